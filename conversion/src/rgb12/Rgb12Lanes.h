// The per-pixel conversion of Rgb12Unpack.h four pixels at a time: a group's 24 components go to
// SSE lanes (R, G and B of pixels 0-3 and of pixels 4-7) and every lane operation is the scalar
// single-precision operation of the per-pixel formulas, in their order, so each lane holds
// exactly the value pixelToYCbCr601 or pixelToYCbCr709 gives.
#pragma once

#include "SimdConstants.h"
#include "SimdLevel.h"
#include "rgb12/Rgb12Unpack.h"

#include <immintrin.h>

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

// --- AVX2: the eight pixels of a group in the eight lanes of one vector ---------------------------

namespace detail {
// The group's 24 components form a bit string, component c at bit 12c: in R12L the string is the
// group's bytes in order, in R12B the bytes of each 32-bit word reversed. A 256-bit load holds
// bytes 0-31 (pixels 0, 1 in its low half, 4, 5 in its high half) and a second one bytes 8-23
// and 20-35 (pixels 2, 3 and 6, 7); all loads start on a word. A byte shuffle puts the two bytes
// of a component's 16-bit window (at byte 1.5c of the string) into a 32-bit lane, and a shift
// right by 0 (c even) or 4 (c odd) with a mask of 12 bits leaves the component.
constexpr int stringByte(ByteOrder order, int k)
{
    return order == ByteOrder::Little ? k : 4 * (k / 4) + 3 - k % 4;
}
// Per half (string bytes from `base`): lanes 0, 1 = channel `first` of pixels p, p + 1; lanes
// 2, 3 = channel `second` of them (-1: zero).
constexpr Vec128 componentShuffle(ByteOrder order, int base, int p, int first, int second)
{
    Vec128 v{};
    const int channels[4] = {first, first, second, second};
    for (int lane = 0; lane < 4; ++lane) {
        const int ch = channels[lane];
        const int pixel = p + lane % 2;
        for (int b = 0; b < 4; ++b)
            v.bytes[4 * lane + b] = 0x80;
        if (ch < 0)
            continue;
        const int at = 3 * (3 * pixel + ch) / 2; // the window's first string byte
        v.bytes[4 * lane] = uint8_t(stringByte(order, at) - base);
        v.bytes[4 * lane + 1] = uint8_t(stringByte(order, at + 1) - base);
    }
    return v;
}
template <ByteOrder O> struct Shuffles
{
    // First load: halves from bytes 0 and 16 (pixels 0, 1 and 4, 5); second: from 8 and 20
    // (pixels 2, 3 and 6, 7).
    static constexpr Vec256 kRGFirst = joinHalves(componentShuffle(O, 0, 0, 0, 1), componentShuffle(O, 16, 4, 0, 1));
    static constexpr Vec256 kRGSecond = joinHalves(componentShuffle(O, 8, 2, 0, 1), componentShuffle(O, 20, 6, 0, 1));
    static constexpr Vec256 kBFirst = joinHalves(componentShuffle(O, 0, 0, 2, -1), componentShuffle(O, 16, 4, 2, -1));
    static constexpr Vec256 kBSecond = joinHalves(componentShuffle(O, 8, 2, 2, -1), componentShuffle(O, 20, 6, 2, -1));
};
} // namespace detail

// R, G and B of a group's pixels 0-7 as 32-bit integers, pixel k in lane k.
struct Components8
{
    __m256i r, g, b;
};

template <ByteOrder Order> PM_AVX2_INLINE Components8 unpackComponents8(const uint8_t *group)
{
    using S = detail::Shuffles<Order>;
    const __m256i first = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(group));
    const __m256i second = _mm256_loadu2_m128i(reinterpret_cast<const __m128i *>(group + 20),
                                               reinterpret_cast<const __m128i *>(group + 8));
    const __m256i rgFirst = _mm256_shuffle_epi8(first, load(S::kRGFirst));
    const __m256i rgSecond = _mm256_shuffle_epi8(second, load(S::kRGSecond));
    const __m256i bFirst = _mm256_shuffle_epi8(first, load(S::kBFirst));
    const __m256i bSecond = _mm256_shuffle_epi8(second, load(S::kBSecond));
    const __m256i mask = _mm256_set1_epi32(0xFFF);
    const __m256i evenFirst = _mm256_setr_epi32(0, 4, 0, 4, 0, 4, 0, 4);
    const __m256i oddFirst = _mm256_setr_epi32(4, 0, 4, 0, 4, 0, 4, 0);
    // Component 3k of pixel k is odd where k is; 3k + 1 where k is even; 3k + 2 where k is.
    return {_mm256_and_si256(_mm256_srlv_epi32(_mm256_unpacklo_epi64(rgFirst, rgSecond), evenFirst), mask),
            _mm256_and_si256(_mm256_srlv_epi32(_mm256_unpackhi_epi64(rgFirst, rgSecond), oddFirst), mask),
            _mm256_and_si256(_mm256_srlv_epi32(_mm256_unpacklo_epi64(bFirst, bSecond), evenFirst), mask)};
}

// groupToYCbCr on eight lanes: every lane operation is the SSE one, in its order.
struct YCbCr8
{
    __m256 y, cb, cr;
};

template <Bt M> PM_AVX2_INLINE YCbCr8 toYCbCr8(const Components8 &c)
{
    const Matrix &k = M == Bt::k601 ? kBt601 : kBt709;
    const __m256 unit = _mm256_set1_ps(kInverse4095);
    const __m256 r = _mm256_mul_ps(_mm256_cvtepi32_ps(c.r), unit);
    const __m256 g = _mm256_mul_ps(_mm256_cvtepi32_ps(c.g), unit);
    const __m256 b = _mm256_mul_ps(_mm256_cvtepi32_ps(c.b), unit);
    YCbCr8 out;
    out.y = _mm256_add_ps(_mm256_add_ps(_mm256_add_ps(_mm256_mul_ps(_mm256_set1_ps(k.yr), r),
                                                      _mm256_mul_ps(_mm256_set1_ps(k.yg), g)),
                                        _mm256_mul_ps(_mm256_set1_ps(k.yb), b)),
                          _mm256_set1_ps(0.0625f));
    out.cb = _mm256_add_ps(_mm256_sub_ps(_mm256_mul_ps(_mm256_set1_ps(k.cbb), b),
                                         _mm256_add_ps(_mm256_mul_ps(_mm256_set1_ps(k.cbr), r),
                                                       _mm256_mul_ps(_mm256_set1_ps(k.cbg), g))),
                           _mm256_set1_ps(0.5f));
    out.cr = _mm256_add_ps(_mm256_sub_ps(_mm256_sub_ps(_mm256_mul_ps(_mm256_set1_ps(k.crr), r),
                                                       _mm256_mul_ps(_mm256_set1_ps(k.crg), g)),
                                         _mm256_mul_ps(_mm256_set1_ps(k.crb), b)),
                           _mm256_set1_ps(0.5f));
    return out;
}

// Lanes 0-7 of two groups' values (a: pixels 0-7, b: pixels 8-15) as the even and odd pixels of
// their eight pairs, in the pair order 0, 1, 4, 5 | 2, 3, 6, 7 of an in-lane split.
PM_AVX2_INLINE __m256 evenPixels(__m256 a, __m256 b)
{
    return _mm256_shuffle_ps(a, b, _MM_SHUFFLE(2, 0, 2, 0));
}
PM_AVX2_INLINE __m256 oddPixels(__m256 a, __m256 b)
{
    return _mm256_shuffle_ps(a, b, _MM_SHUFFLE(3, 1, 3, 1));
}
PM_AVX2_INLINE __m256i evenPixels(__m256i a, __m256i b)
{
    return _mm256_castps_si256(evenPixels(_mm256_castsi256_ps(a), _mm256_castsi256_ps(b)));
}
PM_AVX2_INLINE __m256i oddPixels(__m256i a, __m256i b)
{
    return _mm256_castps_si256(oddPixels(_mm256_castsi256_ps(a), _mm256_castsi256_ps(b)));
}
// The left neighbours of those pairs (the odd pixel of the pair before) from their odd pixels,
// with `carry` (lane 0: the pixel before pair 0) for pair 0; carry becomes the odd pixel of pair
// 7, in lane 0. The same for integers.
PM_AVX2_INLINE __m256i leftOrderOfPairs()
{
    return _mm256_setr_epi32(7, 0, 5, 2, 1, 4, 3, 6); // pair 7's odd pixel to lane 0 for the carry
}
PM_AVX2_INLINE __m256 leftNeighbours(__m256 odd, __m256 &carry)
{
    const __m256 shifted = _mm256_permutevar8x32_ps(odd, leftOrderOfPairs());
    const __m256 left = _mm256_blend_ps(shifted, carry, 0x01);
    carry = shifted;
    return left;
}
PM_AVX2_INLINE __m256i leftNeighbours(__m256i odd, __m256i &carry)
{
    const __m256i shifted = _mm256_permutevar8x32_epi32(odd, leftOrderOfPairs());
    const __m256i left = _mm256_blend_epi32(shifted, carry, 0x01);
    carry = shifted;
    return left;
}

} // namespace rgb12
