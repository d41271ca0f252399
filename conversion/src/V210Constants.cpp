#include "V210Constants.h"

#include "SimdConstants.h"

namespace {
V210ToRgbConstantBlock *fill(V210ToRgbConstantBlock *block, const YuvToRgbCoefficients &c)
{
    block->slot[kV210SlotMask10] = load(kMask10);
    block->slot[2] = block->slot[5] = load(kV210FieldMask0);
    block->slot[3] = block->slot[6] = load(kV210FieldMask2);
    block->slot[4] = block->slot[7] = load(kV210FieldMask1);
    block->slot[kV210SlotOffsets] = load(kOffsets10Bit);
    block->slot[kV210SlotCoeffR] = load(c.r);
    block->slot[kV210SlotCoeffG] = load(c.g);
    block->slot[kV210SlotCoeffB] = load(c.b);
    return block;
}
} // namespace

V210ToRgbConstantBlock *fillV210ToRgbConstants_601(V210ToRgbConstantBlock *block)
{
    return fill(block, kYuvToRgbFull601);
}

V210ToRgbConstantBlock *fillV210ToRgbConstants_709(V210ToRgbConstantBlock *block)
{
    return fill(block, kYuvToRgbFull709);
}
