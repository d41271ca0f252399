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

namespace {
// (chroma, luma) offsets of video-range targets: luma enters the matrix without its offset.
constexpr Vec128 kOffsets10BitVideo = simd_detail::fromI16(512, 0, 512, 0, 512, 0, 512, 0);

V210ToRgbConstants *fillNamed(V210ToRgbConstants *block, const YuvToRgbCoefficients &c, const Vec128 &offsets)
{
    block->midFieldMask = load(kMask10);
    block->lowFieldMask0 = load(kV210FieldMask0);
    block->highFieldMask0 = load(kV210FieldMask2);
    block->lowFieldMask1 = load(kV210FieldMask1);
    block->highFieldMask1 = load(kV210FieldMask0);
    block->lowFieldMask2 = load(kV210FieldMask2);
    block->highFieldMask2 = load(kV210FieldMask1);
    block->inputOffsets = load(offsets);
    block->coeffR = load(c.r);
    block->coeffG = load(c.g);
    block->coeffB = load(c.b);
    return block;
}
} // namespace

V210ToRgbConstants *fillV210ToRgbConstants_601(V210ToRgbConstants *block)
{
    return fillNamed(block, kYuvToRgbFull601, kOffsets10Bit);
}

V210ToRgbConstants *fillV210ToRgbConstants_709(V210ToRgbConstants *block)
{
    return fillNamed(block, kYuvToRgbFull709, kOffsets10Bit);
}

V210ToRgbConstants *fillV210ToVideoRgbConstants_601(V210ToRgbConstants *block)
{
    return fillNamed(block, kYuvToRgbVideo601, kOffsets10BitVideo);
}

V210ToRgbConstants *fillV210ToVideoRgbConstants_709(V210ToRgbConstants *block)
{
    return fillNamed(block, kYuvToRgbVideo709, kOffsets10BitVideo);
}
