// The constant block that the converters from v210 to full-range RGB keep in their own frame.
#pragma once

#include <emmintrin.h>

// Slots: 1 the 10-bit field mask (1023 in each 32-bit lane); 2..4 and again 5..7 the v210 field
// masks (1023 at 16-bit lanes 0,3,6 / 2,5 / 1,4,7); 11 the offsets (512, 64) four times;
// 12, 13, 14 the R, G and B coefficient vectors. Slots 0, 8, 9, 10 and 15 are the kernel's own.
struct alignas(16) V210ToRgbConstantBlock
{
    __m128i slot[16];
};

enum V210ConstantSlot : int {
    kV210SlotMask10 = 1,
    kV210SlotFieldMaskLow0 = 2,
    kV210SlotFieldMaskMid = 3,
    kV210SlotFieldMaskHigh = 4,
    kV210SlotFieldMaskLow0Copy = 5,
    kV210SlotFieldMaskMidCopy = 6,
    kV210SlotFieldMaskHighCopy = 7,
    kV210SlotOffsets = 11,
    kV210SlotCoeffR = 12,
    kV210SlotCoeffG = 13,
    kV210SlotCoeffB = 14,
};

// Fill slots 1-7 and 11-14 with the BT.601 / BT.709 full-range set; the other slots are left
// as they were. The block must be 16-byte aligned. Returns the block.
V210ToRgbConstantBlock *fillV210ToRgbConstants_601(V210ToRgbConstantBlock *block);
V210ToRgbConstantBlock *fillV210ToRgbConstants_709(V210ToRgbConstantBlock *block);
