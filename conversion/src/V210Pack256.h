// Packing 10-bit samples into v210 groups with AVX2: two groups at once, one in each 128-bit half.
#pragma once

#include "SimdConstants.h"
#include "SimdLevel.h"
#include "V210Pack.h"

#include <immintrin.h>

#include <cstdint>

namespace v210pack {

// packGroup on two groups at once: twelve samples s0..s11 per 128-bit half (four per vector in
// 32-bit lanes).
PM_AVX2 inline __m256i packGroups(__m256i d0, __m256i d1, __m256i d2)
{
    const __m256i a = broadcast(kLanes03), b = broadcast(kLane1), c = broadcast(kLane2);
    const __m256i low = _mm256_or_si256(_mm256_or_si256(_mm256_and_si256(d0, a), _mm256_and_si256(d1, c)),
                                        _mm256_and_si256(d2, b)); // s0 s9 s6 s3
    const __m256i mid = _mm256_or_si256(_mm256_or_si256(_mm256_and_si256(d0, b), _mm256_and_si256(d1, a)),
                                        _mm256_and_si256(d2, c)); // s4 s1 s10 s7
    const __m256i high = _mm256_or_si256(_mm256_or_si256(_mm256_and_si256(d0, c), _mm256_and_si256(d1, b)),
                                         _mm256_and_si256(d2, a)); // s8 s5 s2 s11
    return _mm256_or_si256(
        _mm256_or_si256(_mm256_shuffle_epi32(low, _MM_SHUFFLE(1, 2, 3, 0)),
                        _mm256_slli_epi32(_mm256_shuffle_epi32(mid, _MM_SHUFFLE(2, 3, 0, 1)), 10)),
        _mm256_slli_epi32(_mm256_shuffle_epi32(high, _MM_SHUFFLE(3, 0, 1, 2)), 20));
}

// 48 samples (24 pixels in 4:2:2 stream order) as 16-bit words 0..1023, samples 16k..16k+15 in
// w[k] (the first eight in the low half), stored as four v210 groups (64 bytes).
PM_AVX2 inline void storeSamples48(uint8_t *d, const __m256i w[3])
{
    const __m256i zero = _mm256_setzero_si256();
    __m256i lo[3], hi[3]; // samples 16k..16k+3 | 16k+8..16k+11 and 16k+4..16k+7 | 16k+12..16k+15
    for (int k = 0; k < 3; ++k) {
        lo[k] = _mm256_unpacklo_epi16(w[k], zero);
        hi[k] = _mm256_unpackhi_epi16(w[k], zero);
    }
    // Groups A = s0..s11, B = s12..s23 in one vector, C = s24..s35, D = s36..s47 in the other.
    const __m256i ab =
        packGroups(_mm256_blend_epi32(lo[0], hi[0], 0xF0), _mm256_permute2x128_si256(hi[0], lo[1], 0x20),
                   _mm256_permute2x128_si256(lo[0], hi[1], 0x21));
    const __m256i cd =
        packGroups(_mm256_permute2x128_si256(lo[1], hi[2], 0x21), _mm256_permute2x128_si256(hi[1], lo[2], 0x31),
                   _mm256_blend_epi32(lo[2], hi[2], 0xF0));
    _mm256_storeu_si256(reinterpret_cast<__m256i *>(d), ab);
    _mm256_storeu_si256(reinterpret_cast<__m256i *>(d + 32), cd);
}

} // namespace v210pack
