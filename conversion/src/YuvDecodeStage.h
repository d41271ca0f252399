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

// Multiply-add coefficients for dword lanes holding (y, chroma) of pixels even, odd, even, odd.
struct DecodeCoefficients
{
    Vec128 r1, r2; // with (y, v)
    Vec128 g1;     // with (y, u)
    Vec128 g2;     // with (y, v)
    Vec128 b1, b2; // with (y, u)
};

constexpr DecodeCoefficients makeDecodeCoefficients(int a, int b, int cR, int gU, int gV, int bU)
{
    using simd_detail::fromI16;
    return {fromI16(a, 0, a, cR, a, 0, a, cR),   fromI16(0, cR, 0, 0, 0, cR, 0, 0),
            fromI16(a, gU, 0, gU, a, gU, 0, gU), fromI16(0, gV, a, gV, 0, gV, a, gV),
            fromI16(b, bU, 0, bU, b, bU, 0, bU), fromI16(0, 0, b, 0, 0, 0, b, 0)};
}

inline constexpr DecodeCoefficients kDecodeFull601 =
    makeDecodeCoefficients(19070, 9535, 26148, -6422, -13320, 16523);
inline constexpr DecodeCoefficients kDecodeFull709 =
    makeDecodeCoefficients(19070, 9535, 29376, -3489, -8732, 17301);
inline constexpr DecodeCoefficients kDecodeVideo601 =
    makeDecodeCoefficients(16384, 8192, 22459, -5513, -11439, 14192);
inline constexpr DecodeCoefficients kDecodeVideo709 =
    makeDecodeCoefficients(16384, 8192, 25226, -3001, -7498, 14861);

struct Rgb16
{
    __m128i r, g, b; // eight signed 16-bit results, pixels 0..7 (not yet clamped)
};

// y: eight luma words with the offset removed. c: chroma words Cb0 Cr0 Cb1 Cr1 .. Cb3 Cr3 of
// pairs 0..3 and cNext: the same of pairs 1..4, both still raw (offset not removed).
template <int S, int SB>
inline Rgb16 decodeStage(__m128i y, __m128i c, __m128i cNext, __m128i chromaOffset,
                         const DecodeCoefficients &k)
{
    const __m128i cOdd = _mm_sub_epi16(_mm_avg_epu16(c, cNext), chromaOffset);
    const __m128i cEven = _mm_sub_epi16(c, chromaOffset);
    const __m128i highMask = load(kMaskHigh16);
    const __m128i zero = _mm_setzero_si128();
    __m128i out[3][2];
    for (int half = 0; half < 2; ++half) {
        const __m128i cc = half == 0 ? _mm_unpacklo_epi32(cEven, cOdd) : _mm_unpackhi_epi32(cEven, cOdd);
        const __m128i yd = half == 0 ? _mm_unpacklo_epi16(y, zero) : _mm_unpackhi_epi16(y, zero);
        const __m128i yu = _mm_or_si128(yd, _mm_slli_epi32(cc, 16));
        const __m128i yv = _mm_or_si128(yd, _mm_and_si128(cc, highMask));
        out[0][half] = _mm_add_epi32(_mm_srai_epi32(_mm_madd_epi16(yv, load(k.r1)), S),
                                     _mm_srai_epi32(_mm_madd_epi16(yv, load(k.r2)), S));
        out[1][half] = _mm_add_epi32(_mm_srai_epi32(_mm_madd_epi16(yu, load(k.g1)), S),
                                     _mm_srai_epi32(_mm_madd_epi16(yv, load(k.g2)), S));
        out[2][half] = _mm_add_epi32(_mm_srai_epi32(_mm_madd_epi16(yu, load(k.b1)), SB),
                                     _mm_srai_epi32(_mm_madd_epi16(yu, load(k.b2)), SB));
    }
    return {_mm_packs_epi32(out[0][0], out[0][1]), _mm_packs_epi32(out[1][0], out[1][1]),
            _mm_packs_epi32(out[2][0], out[2][1])};
}
