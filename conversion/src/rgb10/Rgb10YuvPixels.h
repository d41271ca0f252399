// 10-bit RGB pixel words unpacked for the YCbCr encoders (RgbToYuvEncode.h): four words become
// two vectors of 16-bit lanes B, G, R, 0. The spare bits of a word never reach a component.
#pragma once

#include "PixelPackers.h"
#include "SimdLevel.h"

#include <immintrin.h>

#include <cstddef>
#include <cstdint>

namespace rgb10 {

// R10B: big-endian word, R bits 31-22, G 21-12, B 11-2. R10L: the same word little-endian.
// R210: big-endian word, R bits 29-20, G 19-10, B 9-0.
enum class WordLayout { R10B, R10L, R210 };

// The four pixels at p (16 bytes, any alignment): lo holds pixels 0 and 1, hi pixels 2 and 3.
template <WordLayout L> inline void unpackPixels(const uint8_t *p, __m128i &lo, __m128i &hi)
{
    __m128i w = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
    if (L != WordLayout::R10L)
        w = byteSwap32(w);
    const __m128i mask = _mm_set1_epi32(1023);
    __m128i r, g, b;
    if (L == WordLayout::R210) {
        r = _mm_and_si128(_mm_srli_epi32(w, 20), mask);
        g = _mm_and_si128(_mm_srli_epi32(w, 10), mask);
        b = _mm_and_si128(w, mask);
    } else {
        r = _mm_srli_epi32(w, 22);
        g = _mm_and_si128(_mm_srli_epi32(w, 12), mask);
        b = _mm_and_si128(_mm_srli_epi32(w, 2), mask);
    }
    const __m128i bg = _mm_or_si128(b, _mm_slli_epi32(g, 16));
    lo = _mm_unpacklo_epi32(bg, r);
    hi = _mm_unpackhi_epi32(bg, r);
}

namespace detail {
// The AVX2 unpacking: a byte shuffle puts each component's two bytes into a 16-bit lane (the
// fourth lane of a pixel gets zero), and a multiply by a power of two followed by a shift right
// of 6 moves the component to bit 0 and drops the other bits. Per layout, for B, G and R: the
// bytes of the 16-bit window within a word as stored (low byte first) and the multiplier.
struct Window
{
    uint8_t low, high;
    int16_t multiplier;
};
constexpr Window kWindows[3][3] = {
    {{3, 2, 16}, {2, 1, 4}, {1, 0, 1}},  // R10B: big-endian, B bits 11-2, G 21-12, R 31-22
    {{0, 1, 16}, {1, 2, 4}, {2, 3, 1}},  // R10L: the same word little-endian
    {{3, 2, 64}, {2, 1, 16}, {1, 0, 4}}, // R210: big-endian, B bits 9-0, G 19-10, R 29-20
};
// Pixels `first` and first + 1 of each half as lanes B, G, R, 0.
constexpr Vec128 windowShuffle(WordLayout l, int first)
{
    Vec128 v{};
    for (int p = 0; p < 2; ++p) {
        for (int c = 0; c < 3; ++c) {
            v.bytes[8 * p + 2 * c] = uint8_t(4 * (first + p) + kWindows[int(l)][c].low);
            v.bytes[8 * p + 2 * c + 1] = uint8_t(4 * (first + p) + kWindows[int(l)][c].high);
        }
        v.bytes[8 * p + 6] = v.bytes[8 * p + 7] = 0x80;
    }
    return v;
}
constexpr Vec128 windowMultipliers(WordLayout l)
{
    const Window *w = kWindows[int(l)];
    return simd_detail::fromI16(w[0].multiplier, w[1].multiplier, w[2].multiplier, 0, w[0].multiplier,
                                w[1].multiplier, w[2].multiplier, 0);
}
template <WordLayout L> inline constexpr Vec128 kShuffleFirst = windowShuffle(L, 0);
template <WordLayout L> inline constexpr Vec128 kShuffleSecond = windowShuffle(L, 2);
template <WordLayout L> inline constexpr Vec128 kMultipliers = windowMultipliers(L);
} // namespace detail

// The eight pixels at p (32 bytes, any alignment) for rgbyuv::encode8: lo holds pixels 0, 1 | 4, 5
// and hi pixels 2, 3 | 6, 7 as 16-bit lanes B, G, R, 0.
template <WordLayout L> PM_AVX2_INLINE void unpackPixels8(const uint8_t *p, __m256i &lo, __m256i &hi)
{
    const __m256i w = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(p));
    const __m256i m = broadcast(detail::kMultipliers<L>);
    lo = _mm256_srli_epi16(_mm256_mullo_epi16(_mm256_shuffle_epi8(w, broadcast(detail::kShuffleFirst<L>)), m), 6);
    hi = _mm256_srli_epi16(_mm256_mullo_epi16(_mm256_shuffle_epi8(w, broadcast(detail::kShuffleSecond<L>)), m), 6);
}

// What the 2vuy and v210 kernels of the 10-bit RGB sources (in the frame of Rgb8Frame.h) share:
// 4-byte source pixels, a row of odd width continuing with a copy of its last pixel, and the
// chroma filter's left neighbour carried from block to block.
struct YuvKernelBase
{
    static constexpr size_t kSourceBytesPerPixel = 4;
    static constexpr bool kReplicateOddTail = true;
    struct State
    {
        __m128i left; // low half: the left neighbour of the next pixel
    };
};

// The same for the AVX2 kernels.
struct YuvKernelBaseAvx2
{
    static constexpr size_t kSourceBytesPerPixel = 4;
    static constexpr bool kReplicateOddTail = true;
    struct State
    {
        __m256i left; // lowest 64 bits: the left neighbour of the next pixel
    };
};

} // namespace rgb10
