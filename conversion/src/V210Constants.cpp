/*
 * Fills the constant block of the v210-to-RGB converters for the four matrix and range choices.
 * Each public filler hands its coefficient set and (chroma, luma) offsets to one shared helper.
 * The helper loads the field masks, offsets and coefficients into the caller's block and returns
 * that block.
 */
#include "V210Constants.h"

#include "SimdConstants.h"

namespace {
// (chroma, luma) offsets of video-range targets: luma enters the matrix without its offset.
constexpr Vec128 kOffsets10BitVideo = simd_detail::fromI16(512, 0, 512, 0, 512, 0, 512, 0);

V210ToRgbConstants *fillNamed(V210ToRgbConstants *block, const YuvToRgbCoefficients &c, const Vec128 &offsets)
{
    block->midFieldMask = load(kMask10);
    // Each of the three lane patterns serves once as a low mask and once as a high mask, paired
    // low/high as 0/2, 1/0 and 2/1.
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
