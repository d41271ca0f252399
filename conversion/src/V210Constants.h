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

// The constant block of the converters from v210 to 10-bit RGB, one member per vector: the
// field masks that cut the three 10-bit samples out of a v210 word, the (chroma, luma) offsets
// taken off the samples before the matrix, and the R, G and B coefficient vectors that a 16-bit
// multiply-add pairs with an operand (Cb_e, Y_e, Cr_e, Y_o, Cb_o, Y_e, Cr_o, Y_o).
struct alignas(16) V210ToRgbConstants
{
    __m128i midFieldMask;
    __m128i lowFieldMask0;
    __m128i highFieldMask0;
    __m128i lowFieldMask1;
    __m128i highFieldMask1;
    __m128i lowFieldMask2;
    __m128i highFieldMask2;
    __m128i inputOffsets;
    __m128i coeffR; // units of 1/16384
    __m128i coeffG; // units of 1/16384
    __m128i coeffB; // units of 1/8192
};

// Full range (luma offset 64, luma gain 1.164) and video range (no luma offset, gain 1), BT.601
// and BT.709. Each writes every member of the 16-byte aligned block and returns it.
V210ToRgbConstants *fillV210ToRgbConstants_601(V210ToRgbConstants *block);
V210ToRgbConstants *fillV210ToRgbConstants_709(V210ToRgbConstants *block);
V210ToRgbConstants *fillV210ToVideoRgbConstants_601(V210ToRgbConstants *block);
V210ToRgbConstants *fillV210ToVideoRgbConstants_709(V210ToRgbConstants *block);
