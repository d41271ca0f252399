// The 4:2:2 decoding stage shared by the converters from 2vuy and ay10 to RGB: chroma
// reconstruction (even pixels take their pair's chroma, odd pixels the rounded-up average of
// their pair's and the next pair's), offsets, and the matrix with its even/odd split of terms,
// each term a 32-bit product sum shifted right arithmetically on its own:
//   even: R = (a·y >> s) + (cR·v >> s)   G = ((a·y + gU·u) >> s) + (gV·v >> s)   B = (b·y + bU·u) >> sB
//   odd:  R = (a·y + cR·v) >> s          G = (gU·u >> s) + ((a·y + gV·v) >> s)   B = (bU·u >> sB) + (b·y >>
//   sB)
#pragma once

#include "SimdConstants.h"

#include <emmintrin.h>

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

    // Carry out of lA + l: -1 where the unsigned sum wraps.
    const __m128i bias = _mm_set1_epi16(int16_t(0x8000));
    const __m128i lABiased = _mm_xor_si128(lA, bias);
    const __m128i carryRB = _mm_cmpgt_epi16(lABiased, _mm_xor_si128(_mm_add_epi16(lA, lRB), bias));
    const __m128i carryG = _mm_cmpgt_epi16(lABiased, _mm_xor_si128(_mm_add_epi16(lA, lG), bias));

    const __m128i r = _mm_sub_epi16(_mm_add_epi16(hA, hCR), _mm_and_si128(carryRB, highWords));
    const __m128i g = _mm_sub_epi16(_mm_add_epi16(_mm_add_epi16(hA, hGU), hGV), carryG);
    const __m128i b = _mm_sub_epi16(_mm_add_epi16(hA, hBU), _mm_and_si128(carryRB, lowWords));
    return {r, g, b};
}
