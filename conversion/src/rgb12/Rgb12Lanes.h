// The per-pixel conversion of Rgb12Unpack.h four pixels at a time: a group's 24 components go to
// SSE lanes (R, G and B of pixels 0-3 and of pixels 4-7) and every lane operation is the scalar
// single-precision operation of the per-pixel formulas, in their order, so each lane holds
// exactly the value pixelToYCbCr601 or pixelToYCbCr709 gives.
#pragma once

#include "rgb12/Rgb12Unpack.h"

#include <emmintrin.h>

#include <cstdint>

namespace rgb12 {

enum class Bt { k601, k709 };

// The 8 pixels of a group as components, four pixels to a vector: rgb[0][0] holds R of pixels
// 0-3, rgb[0][1] R of pixels 4-7, then G and B. With Partial, only `pixels` (0 to 7) of them lie
// in the row: in a row of odd width the last pixel is also its own right neighbour (the next
// position takes a copy of it), and every further position is a pixel of zero components, so
// nothing of the source group past the width reaches a result.
template <ByteOrder Order, bool Partial>
inline void unpackComponents(const uint8_t *group, __m128i (&rgb)[3][2], uint32_t pixels)
{
    uint32_t u[3 * kGroupPixels];
    unpackR12Components<Order>(group, u);
    if (Partial) {
        for (uint32_t i = 3 * pixels; i < 3 * kGroupPixels; ++i)
            u[i] = 0;
        if (pixels % 2 == 1)
            for (uint32_t k = 0; k < 3; ++k)
                u[3 * pixels + k] = u[3 * (pixels - 1) + k];
    }
    for (int k = 0; k < 3; ++k)
        for (int h = 0; h < 2; ++h)
            rgb[k][h] = _mm_setr_epi32(int(u[12 * h + k]), int(u[12 * h + 3 + k]), int(u[12 * h + 6 + k]),
                                       int(u[12 * h + 9 + k]));
}

// Y, Cb and Cr of the group's pixels 0-3 ([0]) and 4-7 ([1]).
struct GroupYCbCr
{
    __m128 y[2], cb[2], cr[2];
};

template <Bt M> inline GroupYCbCr groupToYCbCr(const __m128i (&rgb)[3][2])
{
    const Matrix &k = M == Bt::k601 ? kBt601 : kBt709;
    const __m128 unit = _mm_set1_ps(kInverse4095);
    auto mul = [](float a, __m128 b) { return _mm_mul_ps(_mm_set1_ps(a), b); };
    GroupYCbCr out;
    for (int h = 0; h < 2; ++h) {
        const __m128 r = _mm_mul_ps(_mm_cvtepi32_ps(rgb[0][h]), unit);
        const __m128 g = _mm_mul_ps(_mm_cvtepi32_ps(rgb[1][h]), unit);
        const __m128 b = _mm_mul_ps(_mm_cvtepi32_ps(rgb[2][h]), unit);
        out.y[h] = _mm_add_ps(_mm_add_ps(_mm_add_ps(mul(k.yr, r), mul(k.yg, g)), mul(k.yb, b)),
                              _mm_set1_ps(0.0625f));
        out.cb[h] = _mm_add_ps(_mm_sub_ps(mul(k.cbb, b), _mm_add_ps(mul(k.cbr, r), mul(k.cbg, g))),
                               _mm_set1_ps(0.5f));
        out.cr[h] = _mm_add_ps(_mm_sub_ps(_mm_sub_ps(mul(k.crr, r), mul(k.crg, g)), mul(k.crb, b)),
                               _mm_set1_ps(0.5f));
    }
    return out;
}

} // namespace rgb12
