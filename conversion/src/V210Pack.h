// Packing of 10-bit samples into v210 groups, shared by the converters that write v210.
//
// A v210 group holds six pixels in 16 bytes: four little-endian 32-bit words, word k holding the
// samples 3k, 3k + 1 and 3k + 2 of the stream Cb0 Y0 Cr0 Y1 Cb1 Y2 Cr1 Y3 Cb2 Y4 Cr2 Y5 in bits
// 0-9, 10-19 and 20-29; bits 30-31 are zero.
#pragma once

#include "SimdConstants.h"

#include <emmintrin.h>

#include <cstdint>

namespace v210pack {

inline constexpr Vec128 kLanes03 = simd_detail::fromU32(~0u, 0, 0, ~0u);
inline constexpr Vec128 kLane1 = simd_detail::fromU32(0, ~0u, 0, 0);
inline constexpr Vec128 kLane2 = simd_detail::fromU32(0, 0, ~0u, 0);

// Twelve samples s0..s11, already within 0..1023, one to a 32-bit lane (d0 = s0..s3,
// d1 = s4..s7, d2 = s8..s11), packed into one group: word k = s[3k] | s[3k + 1] << 10 |
// s[3k + 2] << 20. Each field position takes its samples from distinct lanes of the three
// vectors, so masks gather them and one shuffle orders them.
inline __m128i packGroup(__m128i d0, __m128i d1, __m128i d2)
{
    const __m128i a = load(kLanes03), b = load(kLane1), c = load(kLane2);
    auto pick = [](__m128i x, __m128i m) { return _mm_and_si128(x, m); };
    const __m128i low = _mm_or_si128(_mm_or_si128(pick(d0, a), pick(d1, c)), pick(d2, b));  // s0 s9 s6 s3
    const __m128i mid = _mm_or_si128(_mm_or_si128(pick(d0, b), pick(d1, a)), pick(d2, c));  // s4 s1 s10 s7
    const __m128i high = _mm_or_si128(_mm_or_si128(pick(d0, c), pick(d1, b)), pick(d2, a)); // s8 s5 s2 s11
    return _mm_or_si128(_mm_or_si128(_mm_shuffle_epi32(low, _MM_SHUFFLE(1, 2, 3, 0)),
                                     _mm_slli_epi32(_mm_shuffle_epi32(mid, _MM_SHUFFLE(2, 3, 0, 1)), 10)),
                        _mm_slli_epi32(_mm_shuffle_epi32(high, _MM_SHUFFLE(3, 0, 1, 2)), 20));
}

// Signed 16-bit samples limited to 0..1023.
inline __m128i clamp10(__m128i words)
{
    return _mm_min_epi16(_mm_max_epi16(words, _mm_setzero_si128()), load(kWord1023));
}

// The 24 samples of 12 pixels in stream order as signed 16-bit words (a = samples 0-7, b = 8-15,
// c = 16-23), limited to 0..1023 and written as two groups, 32 bytes at `destination` (any
// alignment).
inline void storeTwoGroups(uint8_t *destination, __m128i a, __m128i b, __m128i c)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i words[3] = {clamp10(a), clamp10(b), clamp10(c)};
    __m128i d[6];
    for (int k = 0; k < 3; ++k) {
        d[2 * k] = _mm_unpacklo_epi16(words[k], zero);
        d[2 * k + 1] = _mm_unpackhi_epi16(words[k], zero);
    }
    _mm_storeu_si128(reinterpret_cast<__m128i *>(destination), packGroup(d[0], d[1], d[2]));
    _mm_storeu_si128(reinterpret_cast<__m128i *>(destination + 16), packGroup(d[3], d[4], d[5]));
}

} // namespace v210pack
