// 10-bit RGB pixel words unpacked for the YCbCr encoders (RgbToYuvEncode.h): with SSE2 four
// words become two vectors of 16-bit lanes B, G, R, 0; with AVX2 eight words become (B, G) word
// pairs and R in 32-bit lanes. The spare bits of a word never reach a component.
#pragma once

#include "PixelPackers.h"
#include "RgbToYuvEncode.h"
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
// The AVX2 unpacking: a byte shuffle puts each component's two bytes into a 16-bit lane, and a
// multiply by a power of two followed by a shift right of 6 moves the component to bit 0 and
// drops the other bits. Per layout, for B, G and R: the bytes of the 16-bit window within a word
// as stored (low byte first) and the multiplier.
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
// Per pixel word, the windows of B and G as a word pair (B, G), and of R as a 32-bit lane.
constexpr Vec128 bgWindowShuffle(WordLayout l)
{
    Vec128 v{};
    for (int p = 0; p < 4; ++p)
        for (int c = 0; c < 2; ++c) {
            v.bytes[4 * p + 2 * c] = uint8_t(4 * p + kWindows[int(l)][c].low);
            v.bytes[4 * p + 2 * c + 1] = uint8_t(4 * p + kWindows[int(l)][c].high);
        }
    return v;
}
constexpr Vec128 rWindowShuffle(WordLayout l)
{
    Vec128 v{};
    for (int p = 0; p < 4; ++p) {
        v.bytes[4 * p] = uint8_t(4 * p + kWindows[int(l)][2].low);
        v.bytes[4 * p + 1] = uint8_t(4 * p + kWindows[int(l)][2].high);
        v.bytes[4 * p + 2] = v.bytes[4 * p + 3] = 0x80;
    }
    return v;
}
template <WordLayout L>
inline constexpr Vec256 kBGWindows = joinHalves(bgWindowShuffle(L), bgWindowShuffle(L));
template <WordLayout L> inline constexpr Vec256 kRWindows = joinHalves(rWindowShuffle(L), rWindowShuffle(L));
} // namespace detail

// The components of eight pixel words (pixels 0..3 in the low half) as 32-bit lanes: bg holds
// B | G << 16, r holds R.
template <WordLayout L> PM_AVX2_INLINE void unpackComponents8(__m256i words, __m256i &bg, __m256i &r)
{
    constexpr const detail::Window *w = detail::kWindows[int(L)];
    const __m256i bgMultipliers = _mm256_set1_epi32(w[1].multiplier << 16 | w[0].multiplier);
    bg = _mm256_srli_epi16(
        _mm256_mullo_epi16(_mm256_shuffle_epi8(words, load(detail::kBGWindows<L>)), bgMultipliers), 6);
    r = _mm256_shuffle_epi8(words, load(detail::kRWindows<L>));
    if (w[2].multiplier != 1)
        r = _mm256_mullo_epi16(r, _mm256_set1_epi32(w[2].multiplier));
    r = _mm256_srli_epi16(r, 6);
}

// The carry of the AVX2 kernels: in their lowest lanes (B, G) and R of the left neighbour of the
// next pixel (see rgbyuv::encode16).
struct CarryAvx2
{
    __m256i left[2];
};

// The samples of the sixteen pixel words at p in 2vuy (and v210) stream order, Cb, Y, Cr, Y per
// pair as 16-bit words with the offsets added: out[0] holds pairs 0, 1 | 2, 3, out[1] pairs 4, 5 |
// 6, 7.
template <WordLayout L, int Shift, const RgbToYuvCoefficients &W, int LumaOffset, int ChromaOffset>
PM_AVX2_INLINE void streamSamples16(const uint8_t *p, CarryAvx2 &carry, bool firstOfRow, __m256i (&out)[2])
{
    __m256i bg[2], r[2];
    for (int i = 0; i < 2; ++i)
        unpackComponents8<L>(_mm256_loadu_si256(reinterpret_cast<const __m256i *>(p + 32 * i)), bg[i], r[i]);
    __m256i y, c;
    rgbyuv::encode16<Shift, W>(bg, r, carry.left, firstOfRow, y, c);
    const __m256i offsets = _mm256_set1_epi32(LumaOffset << 16 | ChromaOffset);
    out[0] = _mm256_add_epi16(_mm256_unpacklo_epi16(c, y), offsets);
    out[1] = _mm256_add_epi16(_mm256_unpackhi_epi16(c, y), offsets);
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

} // namespace rgb10
