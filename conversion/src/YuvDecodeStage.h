// The 4:2:2 decoding stage shared by the converters from 2vuy and ay10 to RGB: chroma
// reconstruction (even pixels take their pair's chroma, odd pixels the rounded-up average of
// their pair's and the next pair's), offsets, and the matrix with its even/odd split of terms,
// each term a 32-bit product sum shifted right arithmetically on its own:
//   even: R = (a·y >> s) + (cR·v >> s)   G = ((a·y + gU·u) >> s) + (gV·v >> s)   B = (b·y + bU·u) >> sB
//   odd:  R = (a·y + cR·v) >> s          G = (gU·u >> s) + ((a·y + gV·v) >> s)   B = (bU·u >> sB) + (b·y >>
//   sB)
#pragma once

#include "SimdConstants.h"
#include "SimdLevel.h"

#include <immintrin.h>

struct Rgb16
{
    __m128i r, g, b; // eight signed 16-bit results, pixels 0..7 (not yet clamped)
};

// The stage is computed in 16-bit lanes: each product p = c·x·2^(16-s) is split into its
// high half (pmulhw, the floor of p / 65536) and its low half (pmullw). A sum of two products
// shifted together is the sum of their high halves plus the carry out of their low halves, so
// every floor of the stage is reproduced exactly. b = a / 2 and sB = s - 1 in every decoder, so
// the luma products of R, G and B are one and the same.
struct DecodeCoefficients16
{
    Vec128 a, cR, gU, gV, bU; // every lane
    Vec128 lowRB;             // even lanes 2·bU, odd lanes cR (only the low halves are used)
    Vec128 lowG;              // even lanes gU, odd lanes gV
};

constexpr DecodeCoefficients16 makeDecodeCoefficients16(int a, int cR, int gU, int gV, int bU)
{
    using simd_detail::fromI16;
    using simd_detail::words;
    const int bU2 = int(int16_t(uint16_t(2 * bU)));
    return {words(a),
            words(cR),
            words(gU),
            words(gV),
            words(bU),
            fromI16(bU2, cR, bU2, cR, bU2, cR, bU2, cR),
            fromI16(gU, gV, gU, gV, gU, gV, gU, gV)};
}

inline constexpr DecodeCoefficients16 kDecode16Full601 =
    makeDecodeCoefficients16(19070, 26148, -6422, -13320, 16523);
inline constexpr DecodeCoefficients16 kDecode16Full709 =
    makeDecodeCoefficients16(19070, 29376, -3489, -8732, 17301);
inline constexpr DecodeCoefficients16 kDecode16Video601 =
    makeDecodeCoefficients16(16384, 22459, -5513, -11439, 14192);
inline constexpr DecodeCoefficients16 kDecode16Video709 =
    makeDecodeCoefficients16(16384, 25226, -3001, -7498, 14861);

// Carry out of the unsigned 16-bit sum lo + l as a mask (-1 where the sum wraps). When both
// low halves come from operands scaled by 2 or more, the sum is even and never 0xFFFF, so the
// carry is the top bit of the rounded average (lo + l + 1) >> 1.
template <int Scale> inline __m128i carryMask(__m128i lo, __m128i l)
{
    if constexpr (Scale >= 1) {
        return _mm_srai_epi16(_mm_avg_epu16(lo, l), 15);
    } else {
        const __m128i bias = _mm_set1_epi16(int16_t(0x8000));
        return _mm_cmpgt_epi16(_mm_xor_si128(lo, bias), _mm_xor_si128(_mm_add_epi16(lo, l), bias));
    }
}

// y: eight luma words, offset removed; c / cNext: raw chroma words of pairs 0..3 / 1..4.
template <int S>
inline Rgb16 decodeStage16(__m128i y, __m128i c, __m128i cNext, __m128i chromaOffset,
                           const DecodeCoefficients16 &k)
{
    constexpr int kScale = 16 - S;
    const __m128i lowWords = load(kMaskLow16);
    const __m128i highWords = load(kMaskHigh16);
    const __m128i cOdd = _mm_slli_epi16(_mm_sub_epi16(_mm_avg_epu16(c, cNext), chromaOffset), kScale);
    const __m128i cEven = _mm_slli_epi16(_mm_sub_epi16(c, chromaOffset), kScale);
    const __m128i ys = _mm_slli_epi16(y, kScale);
    const __m128i evenLanes = _mm_and_si128(cEven, lowWords);
    const __m128i oddLanes = _mm_and_si128(cOdd, highWords);
    const __m128i u = _mm_or_si128(evenLanes, _mm_slli_epi32(cOdd, 16)); // each pixel's Cb
    const __m128i v = _mm_or_si128(_mm_srli_epi32(cEven, 16), oddLanes); // each pixel's Cr
    const __m128i sel = _mm_or_si128(evenLanes, oddLanes);               // even: Cb, odd: Cr

    const __m128i hA = _mm_mulhi_epi16(ys, load(k.a));
    const __m128i lA = _mm_mullo_epi16(ys, load(k.a));
    const __m128i hCR = _mm_mulhi_epi16(v, load(k.cR));
    const __m128i hGU = _mm_mulhi_epi16(u, load(k.gU));
    const __m128i hGV = _mm_mulhi_epi16(v, load(k.gV));
    const __m128i hBU = _mm_mulhi_epi16(_mm_slli_epi16(u, 1), load(k.bU));
    const __m128i lRB = _mm_mullo_epi16(sel, load(k.lowRB));
    const __m128i lG = _mm_mullo_epi16(sel, load(k.lowG));

    const __m128i carryRB = carryMask<kScale>(lA, lRB);
    const __m128i carryG = carryMask<kScale>(lA, lG);

    const __m128i r = _mm_sub_epi16(_mm_add_epi16(hA, hCR), _mm_and_si128(carryRB, highWords));
    const __m128i g = _mm_sub_epi16(_mm_add_epi16(_mm_add_epi16(hA, hGU), hGV), carryG);
    const __m128i b = _mm_sub_epi16(_mm_add_epi16(hA, hBU), _mm_and_si128(carryRB, lowWords));
    return {r, g, b};
}

// The same stage on sixteen pixels in two 128-bit halves (pixels 0..7 and 8..15), for the AVX2
// kernels. Every operation stays inside its half, so each half gives exactly decodeStage16's words.
struct Rgb256
{
    __m256i r, g, b;
};

template <int Scale> PM_AVX2_INLINE __m256i carryMask256(__m256i lo, __m256i l)
{
    if constexpr (Scale >= 1) {
        return _mm256_srai_epi16(_mm256_avg_epu16(lo, l), 15);
    } else {
        const __m256i bias = _mm256_set1_epi16(int16_t(0x8000));
        return _mm256_cmpgt_epi16(_mm256_xor_si256(lo, bias), _mm256_xor_si256(_mm256_add_epi16(lo, l), bias));
    }
}

template <int S>
PM_AVX2_INLINE Rgb256 decodeStage256(__m256i y, __m256i c, __m256i cNext, __m256i chromaOffset,
                                     const DecodeCoefficients16 &k)
{
    constexpr int kScale = 16 - S;
    const __m256i cOdd =
        _mm256_slli_epi16(_mm256_sub_epi16(_mm256_avg_epu16(c, cNext), chromaOffset), kScale);
    const __m256i cEven = _mm256_slli_epi16(_mm256_sub_epi16(c, chromaOffset), kScale);
    const __m256i ys = _mm256_slli_epi16(y, kScale);
    const __m256i u = _mm256_blend_epi16(cEven, _mm256_slli_epi32(cOdd, 16), 0xAA); // each pixel's Cb
    const __m256i v = _mm256_blend_epi16(_mm256_srli_epi32(cEven, 16), cOdd, 0xAA); // each pixel's Cr
    const __m256i sel = _mm256_blend_epi16(cEven, cOdd, 0xAA);                     // even: Cb, odd: Cr

    const __m256i a = broadcast(k.a);
    const __m256i hA = _mm256_mulhi_epi16(ys, a);
    const __m256i lA = _mm256_mullo_epi16(ys, a);
    const __m256i hCR = _mm256_mulhi_epi16(v, broadcast(k.cR));
    const __m256i hGU = _mm256_mulhi_epi16(u, broadcast(k.gU));
    const __m256i hGV = _mm256_mulhi_epi16(v, broadcast(k.gV));
    const __m256i hBU = _mm256_mulhi_epi16(_mm256_slli_epi16(u, 1), broadcast(k.bU));
    const __m256i lRB = _mm256_mullo_epi16(sel, broadcast(k.lowRB));
    const __m256i lG = _mm256_mullo_epi16(sel, broadcast(k.lowG));

    const __m256i carryRB = carryMask256<kScale>(lA, lRB);
    const __m256i carryG = carryMask256<kScale>(lA, lG);
    const __m256i zero = _mm256_setzero_si256();

    const __m256i r = _mm256_sub_epi16(_mm256_add_epi16(hA, hCR), _mm256_blend_epi16(zero, carryRB, 0xAA));
    const __m256i g = _mm256_sub_epi16(_mm256_add_epi16(_mm256_add_epi16(hA, hGU), hGV), carryG);
    const __m256i b = _mm256_sub_epi16(_mm256_add_epi16(hA, hBU), _mm256_blend_epi16(carryRB, zero, 0xAA));
    return {r, g, b};
}
