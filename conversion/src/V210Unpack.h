// Unpacking of v210 sample groups into 16-bit lanes, shared by the converters that read v210.
//
// A v210 row is a run of 16-byte blocks of six pixels: four little-endian 32-bit words, each
// holding three 10-bit samples at bits 0-9, 10-19 and 20-29 (bits 30-31 are ignored), in the
// stream order Cb0 Y0 Cr0 Y1 Cb1 Y2 Cr1 Y3 Cb2 Y4 Cr2 Y5 (chroma pair j serves pixels 2j, 2j + 1).
#pragma once

#include <emmintrin.h>

#include <cstdint>
#include <cstring>

// The 24 samples of 12 pixels (32 source bytes) in stream order, eight to a vector: vector i
// holds samples 8i .. 8i + 7, that is (Cb, Y, Cr, Y, Cb, Y, Cr, Y) of pixels 4i .. 4i + 3.
struct V210Group
{
    __m128i v[3];
};

// Unpacks the 32 bytes at `p` (no alignment needed). `mask10` holds 1023 in every 32-bit lane.
inline V210Group unpackV210Group(const uint8_t *p, __m128i mask10)
{
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + 16));
    // Field f of words 0..7 as eight 16-bit lanes.
    const __m128i f0 = _mm_packs_epi32(_mm_and_si128(a, mask10), _mm_and_si128(b, mask10));
    const __m128i f1 = _mm_packs_epi32(_mm_and_si128(_mm_srli_epi32(a, 10), mask10),
                                       _mm_and_si128(_mm_srli_epi32(b, 10), mask10));
    const __m128i f2 = _mm_packs_epi32(_mm_and_si128(_mm_srli_epi32(a, 20), mask10),
                                       _mm_and_si128(_mm_srli_epi32(b, 20), mask10));
    // One word's three samples per 64-bit lane (the lane's top 16 bits zero).
    const __m128i zero = _mm_setzero_si128();
    const __m128i f01lo = _mm_unpacklo_epi16(f0, f1);
    const __m128i f01hi = _mm_unpackhi_epi16(f0, f1);
    const __m128i f2lo = _mm_unpacklo_epi16(f2, zero);
    const __m128i f2hi = _mm_unpackhi_epi16(f2, zero);
    const __m128i w01 = _mm_unpacklo_epi32(f01lo, f2lo);
    const __m128i w23 = _mm_unpackhi_epi32(f01lo, f2lo);
    const __m128i w45 = _mm_unpacklo_epi32(f01hi, f2hi);
    const __m128i w67 = _mm_unpackhi_epi32(f01hi, f2hi);
    // Close the 16-bit gaps: eight runs of three samples become three vectors of eight.
    V210Group g;
    g.v[0] = _mm_or_si128(_mm_or_si128(_mm_move_epi64(w01), _mm_slli_si128(_mm_srli_si128(w01, 8), 6)),
                          _mm_slli_si128(w23, 12));
    g.v[1] = _mm_or_si128(
        _mm_or_si128(_mm_srli_si128(_mm_move_epi64(w23), 4), _mm_srli_si128(w23, 6)),
        _mm_or_si128(_mm_slli_si128(_mm_move_epi64(w45), 8), _mm_slli_si128(_mm_srli_si128(w45, 8), 14)));
    g.v[2] = _mm_or_si128(_mm_or_si128(_mm_srli_si128(w45, 10), _mm_slli_si128(_mm_move_epi64(w67), 4)),
                          _mm_slli_si128(_mm_srli_si128(w67, 8), 10));
    return g;
}

// Sample `index` (in stream order) of a block of v210 words, read and written in place.
inline uint32_t v210Sample(const uint8_t *block, uint32_t index)
{
    uint32_t word;
    std::memcpy(&word, block + 4 * (index / 3), 4);
    return (word >> (10 * (index % 3))) & 1023u;
}

inline void setV210Sample(uint8_t *block, uint32_t index, uint32_t value)
{
    uint32_t word;
    std::memcpy(&word, block + 4 * (index / 3), 4);
    const uint32_t shift = 10 * (index % 3);
    word = (word & ~(1023u << shift)) | ((value & 1023u) << shift);
    std::memcpy(block + 4 * (index / 3), &word, 4);
}

// Gives chroma pair `pair` the Cb and Cr of pair `pair` - 1. A row whose last pixel is odd ends
// inside a group; writing its own pair over the pair that follows it (which belongs to no pixel
// of the picture) makes the last pixel's chroma its own, unmixed.
inline void repeatPreviousChromaPair(uint8_t *block, uint32_t pair)
{
    setV210Sample(block, 4 * pair, v210Sample(block, 4 * (pair - 1)));
    setV210Sample(block, 4 * pair + 2, v210Sample(block, 4 * (pair - 1) + 2));
}
