// The constant block of the converters from v210 to RGB, filled on their own stack.
#pragma once

#include <emmintrin.h>

// One member per vector: the field masks that cut the three 10-bit samples out of a v210 word,
// the (chroma, luma) offsets taken off the samples before the matrix, and the R, G and B
// coefficient vectors that a 16-bit multiply-add pairs with an operand
// (Cb_e, Y_e, Cr_e, Y_o, Cb_o, Y_e, Cr_o, Y_o).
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
