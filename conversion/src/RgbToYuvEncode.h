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

// Byte shuffle: the low word of every 32-bit lane in both of its words.
inline constexpr Vec128 kShuffleLowWordTwice =
    simd_detail::fromU32(0x01000100, 0x05040504, 0x09080908, 0x0D0C0D0C);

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

// The arithmetic on sixteen pixels whose components come as 32-bit lanes, bg[i] = B | G << 16
// and r[i] = R for pixels 8i..8i + 7 (pixels 8i..8i + 3 in the low half). Each two-product term
// (B·wB + G·wG) >> Shift is one 32-bit multiply-add shifted right, narrowed to 16 bits; each
// one-product term (R·wR) >> Shift the high half of the 16-bit product of R and 2·wR (or of 2·R
// and wR where 2·wR leaves 16 bits), shifted right by Shift - 15 more, sixteen lanes at once.
// The filter runs on the components of the eight even pixels and their neighbours, gathered in
// the pair order 0, 1, 4, 5 | 2, 3, 6, 7; carry[0] (B, G) and carry[1] (R) hold the left
// neighbour of pixel 0 in their lowest lane and become pixel 15 for the next call (firstOfRow:
// pixel 0 is its own left neighbour).
// y: Y of pixels 0..3, 8..11 | 4..7, 12..15; c: (Cb, Cr) word pairs of pairs 0, 1, 4, 5 | 2, 3, 6,
// 7; neither with offsets.
namespace detail {
constexpr int weight(const Vec128 &v, int i)
{
    return int16_t(uint16_t(v.bytes[2 * i] | v.bytes[2 * i + 1] << 8));
}
constexpr bool doublesIn16Bits(int x)
{
    return 2 * x >= -32768 && 2 * x <= 32767;
}
// A 32-bit lane of two 16-bit words, low first.
constexpr int wordPair(int low, int high)
{
    return int(uint32_t(uint16_t(high)) << 16 | uint16_t(low));
}
template <int Shift> PM_AVX2_INLINE __m256i pairTerm(__m256i components, int weights)
{
    return _mm256_srai_epi32(_mm256_madd_epi16(components, _mm256_set1_epi32(weights)), Shift);
}
// The one-product terms from their high halves (>> 15).
template <int Shift> PM_AVX2_INLINE __m256i oneTerm(__m256i products)
{
    return Shift > 15 ? _mm256_srai_epi16(products, Shift - 15) : products;
}
} // namespace detail

template <int Shift, const RgbToYuvCoefficients &W>
PM_AVX2_INLINE void encode16(const __m256i (&bg)[2], const __m256i (&r)[2], __m256i (&carry)[2],
                             bool firstOfRow, __m256i &y, __m256i &c)
{
    using namespace detail;
    static_assert(Shift >= 15, "whole components");
    constexpr int yR = weight(W.y, 2), cbR = weight(W.cb, 2), crR = weight(W.cr, 2);
    static_assert(doublesIn16Bits(yR), "the luma weight of R doubles within 16 bits");
    constexpr bool kDoubleChromaWeights = doublesIn16Bits(cbR) && doublesIn16Bits(crR);
    constexpr int kScale = kDoubleChromaWeights ? 2 : 1;

    const int wY = wordPair(weight(W.y, 0), weight(W.y, 1));
    y = _mm256_add_epi16(_mm256_packs_epi32(pairTerm<Shift>(bg[0], wY), pairTerm<Shift>(bg[1], wY)),
                         oneTerm<Shift>(_mm256_mulhi_epi16(_mm256_packs_epi32(r[0], r[1]),
                                                           _mm256_set1_epi16(int16_t(2 * yR)))));

    // The filtered (B, G) and R of the pairs; the left neighbours' order puts pixel 15 in lane 0
    // for the next block.
    __m256i f[2];
    const __m256i lefts = _mm256_setr_epi32(7, 0, 5, 2, 1, 4, 3, 6);
    for (int k = 0; k < 2; ++k) {
        const __m256 a = _mm256_castsi256_ps(k == 0 ? bg[0] : r[0]),
                     b = _mm256_castsi256_ps(k == 0 ? bg[1] : r[1]);
        const __m256i centre =
            _mm256_castps_si256(_mm256_shuffle_ps(a, b, 0x88)); // pixels 0, 2, 8, 10 | 4, 6, 12, 14
        const __m256i right =
            _mm256_castps_si256(_mm256_shuffle_ps(a, b, 0xDD)); // pixels 1, 3, 9, 11 | 5, 7, 13, 15
        const __m256i shifted =
            _mm256_permutevar8x32_epi32(right, lefts); // pixels 15, 1, 7, 9 | 3, 5, 11, 13
        const __m256i left = _mm256_blend_epi32(shifted, firstOfRow ? centre : carry[k], 0x01);
        carry[k] = shifted;
        f[k] = _mm256_avg_epu16(_mm256_avg_epu16(left, right), centre);
    }

    const __m256i cb = pairTerm<Shift>(f[0], wordPair(weight(W.cb, 0), weight(W.cb, 1)));
    const __m256i cr = pairTerm<Shift>(f[0], wordPair(weight(W.cr, 0), weight(W.cr, 1)));
    __m256i rr = _mm256_shuffle_epi8(f[1], broadcast(kShuffleLowWordTwice));
    if (!kDoubleChromaWeights)
        rr = _mm256_slli_epi16(rr, 1);
    c = _mm256_add_epi16(
        _mm256_blend_epi16(cb, _mm256_slli_epi32(cr, 16), 0xAA),
        oneTerm<Shift>(_mm256_mulhi_epi16(rr, _mm256_set1_epi32(wordPair(kScale * cbR, kScale * crR)))));
}

// Whether offset + ((x·w1 + y·w2) >> Shift) + ((z·w3) >> Shift) stays inside 0..1023 for every
// 10-bit x, y, z and each weight row of W with its offset (then no sample needs limiting).
template <int Shift, const RgbToYuvCoefficients &W>
constexpr bool staysIn10Bits(int lumaOffset, int chromaOffset)
{
    auto floorShift = [](long long v) { return v >= 0 ? v >> Shift : -((-v + (1LL << Shift) - 1) >> Shift); };
    auto bounds = [&](const Vec128 &row, int offset) {
        long long low = 0, high = 0; // of the (B, G) sum, then of R
        for (int i = 0; i < 2; ++i) {
            const long long w = detail::weight(row, i);
            (w < 0 ? low : high) += 1023 * w;
        }
        const long long r = 1023LL * detail::weight(row, 2);
        const long long min = offset + floorShift(low) + floorShift(r < 0 ? r : 0);
        const long long max = offset + floorShift(high) + floorShift(r > 0 ? r : 0);
        return min >= 0 && max <= 1023;
    };
    return bounds(W.y, lumaOffset) && bounds(W.cb, chromaOffset) && bounds(W.cr, chromaOffset);
}

// Signed 16-bit samples limited to 0..1023.
PM_AVX2_INLINE __m256i clamp10x16(__m256i words)
{
    return _mm256_min_epi16(_mm256_max_epi16(words, _mm256_setzero_si256()), _mm256_set1_epi16(1023));
}

} // namespace rgbyuv
