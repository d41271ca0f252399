// 10-bit RGB pixel words unpacked for the YCbCr encoders (RgbToYuvEncode.h): four words become
// two vectors of 16-bit lanes B, G, R, 0. The spare bits of a word never reach a component.
#pragma once

#include "PixelPackers.h"

#include <emmintrin.h>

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
