// Packing 10-bit samples into v210 groups with AVX2: two groups at once, one in each 128-bit half.
#pragma once

#include "SimdConstants.h"
#include "SimdLevel.h"
#include "V210Pack.h"

#include <immintrin.h>

#include <cstdint>

namespace v210pack {

// 48 samples (24 pixels in 4:2:2 stream order) as 16-bit words 0..1023, samples 16k..16k+15 in
// w[k] (the first eight in the low half), stored as four v210 groups (64 bytes).
//
// Seen as 32-bit lanes, w holds the sample pairs D[j] = s[2j] | s[2j + 1] << 16, and a multiply-add
// gives M[j] = s[2j] + 1024 · s[2j + 1]. Group g (samples 12g .. 12g + 11, D[6g] .. D[6g + 5]) is
// then, word by word,
//   M[6g] | s[12g + 2] << 20        (s[12g + 2] = low half of D[6g + 1])
//   s[12g + 3] | M[6g + 2] << 10    (s[12g + 3] = high half of D[6g + 1])
//   M[6g + 3] | s[12g + 8] << 20    (low half of D[6g + 4])
//   s[12g + 9] | M[6g + 5] << 10    (high half of D[6g + 4]),
// gathered with lane permutations, the M lanes shifted by 0 or 10 and the D lanes shifted to
// their field by a left shift of 20 or 0 followed by a right shift of 0 or 16.
PM_AVX2_INLINE void storeSamples48(uint8_t *d, const __m256i w[3])
{
    const __m256i weights = _mm256_set1_epi32(1024 << 16 | 1);
    const __m256i m0 = _mm256_madd_epi16(w[0], weights);
    const __m256i m1 = _mm256_madd_epi16(w[1], weights);
    const __m256i m2 = _mm256_madd_epi16(w[2], weights);
    const __m256i shiftM = _mm256_setr_epi32(0, 10, 0, 10, 0, 10, 0, 10);
    const __m256i shiftUp = _mm256_setr_epi32(20, 0, 20, 0, 20, 0, 20, 0);
    const __m256i shiftDown = _mm256_setr_epi32(0, 16, 0, 16, 0, 16, 0, 16);
    // Groups 0 and 1: M[0 2 3 5 6 8 9 11], D[1 1 4 4 7 7 10 10].
    const __m256i mAB =
        _mm256_blend_epi32(_mm256_permutevar8x32_epi32(m0, _mm256_setr_epi32(0, 2, 3, 5, 6, 6, 6, 6)),
                           _mm256_permutevar8x32_epi32(m1, _mm256_setr_epi32(0, 0, 0, 0, 0, 0, 1, 3)), 0xE0);
    const __m256i dAB =
        _mm256_blend_epi32(_mm256_permutevar8x32_epi32(w[0], _mm256_setr_epi32(1, 1, 4, 4, 7, 7, 7, 7)),
                           _mm256_permutevar8x32_epi32(w[1], _mm256_set1_epi32(2)), 0xC0);
    // Groups 2 and 3: M[12 14 15 17 18 20 21 23], D[13 13 16 16 19 19 22 22].
    const __m256i mCD =
        _mm256_blend_epi32(_mm256_permutevar8x32_epi32(m1, _mm256_setr_epi32(4, 6, 7, 7, 7, 7, 7, 7)),
                           _mm256_permutevar8x32_epi32(m2, _mm256_setr_epi32(1, 1, 1, 1, 2, 4, 5, 7)), 0xF8);
    const __m256i dCD =
        _mm256_blend_epi32(_mm256_permutevar8x32_epi32(w[1], _mm256_set1_epi32(5)),
                           _mm256_permutevar8x32_epi32(w[2], _mm256_setr_epi32(0, 0, 0, 0, 3, 3, 6, 6)), 0xFC);
    _mm256_storeu_si256(reinterpret_cast<__m256i *>(d),
                        _mm256_or_si256(_mm256_sllv_epi32(mAB, shiftM),
                                        _mm256_srlv_epi32(_mm256_sllv_epi32(dAB, shiftUp), shiftDown)));
    _mm256_storeu_si256(reinterpret_cast<__m256i *>(d + 32),
                        _mm256_or_si256(_mm256_sllv_epi32(mCD, shiftM),
                                        _mm256_srlv_epi32(_mm256_sllv_epi32(dCD, shiftUp), shiftDown)));
}

} // namespace v210pack
