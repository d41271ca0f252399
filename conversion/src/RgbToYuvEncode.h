// The integer RGB to YCbCr 4:2:2 arithmetic shared by the converters from 8-bit and 10-bit RGB.
//
// Pixels come as 16-bit lanes B, G, R, X (X meets a weight of 0), two pixels to a vector.
// Per pixel: Y = ((B·yB + G·yG) >> k) + ((R·yR) >> k), the (B, G) and (R, X) sums of a 16-bit
// multiply-add shifted each on its own, rounding towards minus infinity. Chroma is sited on the
// even pixels: the filtered colour F = avg(avg(left, right), centre) per component, halves
// rounded up, with the previous pixel as left neighbour; Cb and Cr of F follow the luma rule with
// their weight rows. Offsets are the caller's.
#pragma once

#include "SimdConstants.h"
#include "SimdLevel.h"

#include <immintrin.h>

namespace rgbyuv {

// lo: pixels 0 and 1, hi: pixels 2 and 3. y: Y of pixels 0 to 3 without offset; c: Cb0, Cr0,
// Cb2, Cr2 (chroma of the pairs 0-1 and 2-3) without offset. left holds the left neighbour of
// pixel 0 in its low half and becomes pixel 3 for the next call.
template <int Shift>
inline void encode4(__m128i lo, __m128i hi, __m128i &left, const RgbToYuvCoefficients &w, __m128i &y,
                    __m128i &c)
{
    const __m128i ones = load(kOnes16);
    const __m128i wy = load(w.y);
    const __m128i ylo = _mm_srai_epi32(_mm_madd_epi16(lo, wy), Shift);
    const __m128i yhi = _mm_srai_epi32(_mm_madd_epi16(hi, wy), Shift);
    y = _mm_madd_epi16(_mm_packs_epi32(ylo, yhi), ones);

    const __m128i centre = _mm_unpacklo_epi64(lo, hi);        // pixels 0, 2
    const __m128i right = _mm_unpackhi_epi64(lo, hi);         // pixels 1, 3
    const __m128i leftPair = _mm_unpacklo_epi64(left, right); // pixel -1, pixel 1
    const __m128i f = _mm_avg_epu16(_mm_avg_epu16(leftPair, right), centre);
    const __m128i cb = _mm_srai_epi32(_mm_madd_epi16(f, load(w.cb)), Shift);
    const __m128i cr = _mm_srai_epi32(_mm_madd_epi16(f, load(w.cr)), Shift);
    c = _mm_madd_epi16(_mm_packs_epi32(cb, cr), ones); // Cb0, Cb2, Cr0, Cr2
    c = _mm_shuffle_epi32(c, _MM_SHUFFLE(3, 1, 2, 0)); // Cb0, Cr0, Cb2, Cr2
    left = _mm_srli_si128(hi, 8);
}

// The eight samples Cb0, Y0, Cr0, Y1, Cb2, Y2, Cr2, Y3 of four pixels, offsets added, as signed
// 16-bit words (the 2vuy sample order).
template <int Shift>
inline __m128i samples4(__m128i lo, __m128i hi, __m128i &left, const RgbToYuvCoefficients &w,
                        __m128i lumaOffset, __m128i chromaOffset)
{
    __m128i y, c;
    encode4<Shift>(lo, hi, left, w, y, c);
    y = _mm_add_epi32(y, lumaOffset);
    c = _mm_add_epi32(c, chromaOffset);
    return _mm_packs_epi32(_mm_unpacklo_epi32(c, y), _mm_unpackhi_epi32(c, y));
}

// encode4 on eight pixels for the AVX2 kernels: lo holds pixels 0, 1 | 4, 5 and hi pixels 2, 3 |
// 6, 7 (16-bit lanes B, G, R, X); y: Y0..Y3 | Y4..Y7, c: Cb0, Cr0, Cb2, Cr2 | Cb4, Cr4, Cb6, Cr6,
// each half exactly as encode4 gives it for its four pixels. carry holds in its lowest 64 bits
// the left neighbour of pixel 0 (the previous group's pixel 7, or pixel 0 at a row's start) and
// becomes this group's pixel 7; pixel 4's left neighbour, pixel 3, comes across from the low half.
template <int Shift>
PM_AVX2_INLINE void encode8(__m256i lo, __m256i hi, __m256i &carry, const RgbToYuvCoefficients &w, __m256i &y,
                            __m256i &c)
{
    const __m256i ones = broadcast(kOnes16);
    const __m256i wy = broadcast(w.y);
    const __m256i ylo = _mm256_srai_epi32(_mm256_madd_epi16(lo, wy), Shift);
    const __m256i yhi = _mm256_srai_epi32(_mm256_madd_epi16(hi, wy), Shift);
    y = _mm256_madd_epi16(_mm256_packs_epi32(ylo, yhi), ones); // Y0..Y3 | Y4..Y7

    const __m256i centre = _mm256_unpacklo_epi64(lo, hi); // pixels 0, 2 | 4, 6
    const __m256i right = _mm256_unpackhi_epi64(lo, hi);  // pixels 1, 3 | 5, 7
    const __m256i lastOfHalves = _mm256_permute4x64_epi64(hi, _MM_SHUFFLE(1, 1, 3, 3)); // pixel 7 | pixel 3
    const __m256i left = _mm256_blend_epi32(lastOfHalves, carry, 0x03);                  // pixel -1 | pixel 3
    carry = lastOfHalves;
    const __m256i leftPair = _mm256_unpacklo_epi64(left, right); // pixels -1, 1 | 3, 5
    const __m256i f = _mm256_avg_epu16(_mm256_avg_epu16(leftPair, right), centre);
    const __m256i cb = _mm256_srai_epi32(_mm256_madd_epi16(f, broadcast(w.cb)), Shift);
    const __m256i cr = _mm256_srai_epi32(_mm256_madd_epi16(f, broadcast(w.cr)), Shift);
    c = _mm256_madd_epi16(_mm256_packs_epi32(cb, cr), ones); // Cb0, Cb2, Cr0, Cr2 per half
    c = _mm256_shuffle_epi32(c, _MM_SHUFFLE(3, 1, 2, 0));    // Cb0, Cr0, Cb2, Cr2 per half
}

// The eight samples of every four pixels in 2vuy order, offsets added, as signed 16-bit words.
template <int Shift>
PM_AVX2_INLINE __m256i samples8(__m256i lo, __m256i hi, __m256i &carry, const RgbToYuvCoefficients &w,
                                __m256i lumaOffset, __m256i chromaOffset)
{
    __m256i y, c;
    encode8<Shift>(lo, hi, carry, w, y, c);
    y = _mm256_add_epi32(y, lumaOffset);
    c = _mm256_add_epi32(c, chromaOffset);
    return _mm256_packs_epi32(_mm256_unpacklo_epi32(c, y), _mm256_unpackhi_epi32(c, y));
}

// Signed 16-bit samples limited to 0..1023.
PM_AVX2_INLINE __m256i clamp10x16(__m256i words)
{
    return _mm256_min_epi16(_mm256_max_epi16(words, _mm256_setzero_si256()), _mm256_set1_epi16(1023));
}

} // namespace rgbyuv
