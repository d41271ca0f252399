// Packers that write eight decoded pixels (16-bit R, G, B lanes) in a destination layout.
#pragma once

#include "SimdConstants.h"
#include "SimdLevel.h"

#include <immintrin.h>

#include <cstdint>

// Byte shuffle that reverses the bytes of each 32-bit lane.
inline constexpr Vec128 kShuffleReverse32 = simd_detail::fromU32(0x00010203, 0x04050607, 0x08090A0B, 0x0C0D0E0F);

// Reverse the bytes of each 32-bit lane.
inline __m128i byteSwap32(__m128i v)
{
    v = _mm_or_si128(_mm_slli_epi16(v, 8), _mm_srli_epi16(v, 8));
    v = _mm_shufflelo_epi16(v, 0xB1);
    return _mm_shufflehi_epi16(v, 0xB1);
}

// Bytes 0..7 of a lane hold R of even and B of odd pixels, bytes 8..15 B of even and R of odd
// pixels: kRbPairShuffle[0] makes (R, B) byte pairs pixel by pixel, kRbPairShuffle[1] (B, R).
inline constexpr Vec128 kRbPairShuffle[2] = {
    simd_detail::fromU32(0x01090800, 0x030B0A02, 0x050D0C04, 0x070F0E06),
    simd_detail::fromU32(0x09010008, 0x0B03020A, 0x0D05040C, 0x0F07060E)};

// 8-bit RGB with alpha, channel bytes in memory order C0 C1 C2 C3 (0 = R, 1 = G, 2 = B, 3 = A).
template <int C0, int C1, int C2, int C3> struct Pack8BitRgba
{
    static constexpr int kBytesPerPixel = 4;
    static void store(uint8_t *d, __m128i r, __m128i g, __m128i b, __m128i a)
    {
        const __m128i ch[4] = {r, g, b, a};
        const __m128i x = _mm_packus_epi16(ch[C0], ch[C2]);
        const __m128i y = _mm_packus_epi16(ch[C1], ch[C3]);
        const __m128i c01 = _mm_unpacklo_epi8(x, y);
        const __m128i c23 = _mm_unpackhi_epi8(x, y);
        _mm_storeu_si128(reinterpret_cast<__m128i *>(d), _mm_unpacklo_epi16(c01, c23));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(d + 16), _mm_unpackhi_epi16(c01, c23));
    }
    // Sixteen pixels from two 128-bit halves (pixels 0..7, 8..15): the same interleave in each
    // half, then the halves' quarters put back in pixel order.
    PM_AVX2_INLINE static void store256(uint8_t *d, __m256i r, __m256i g, __m256i b, __m256i a)
    {
        const __m256i ch[4] = {r, g, b, a};
        const __m256i x = _mm256_packus_epi16(ch[C0], ch[C2]);
        const __m256i y = _mm256_packus_epi16(ch[C1], ch[C3]);
        const __m256i c01 = _mm256_unpacklo_epi8(x, y);
        const __m256i c23 = _mm256_unpackhi_epi8(x, y);
        const __m256i p0 = _mm256_unpacklo_epi16(c01, c23); // pixels 0..3, 8..11
        const __m256i p1 = _mm256_unpackhi_epi16(c01, c23); // pixels 4..7, 12..15
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(d), _mm256_permute2x128_si256(p0, p1, 0x20));
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(d + 32), _mm256_permute2x128_si256(p0, p1, 0x31));
    }
    // Sixteen pixels whose R and B come swapped on the odd pixels (as the 2vuy decoding gives
    // them): rb holds R of even and B of odd pixels, br B of even and R of odd pixels. One byte
    // shuffle puts them back while it pairs R with B, so the interleave needs no blends.
    template <bool RowEnd = false>
    PM_AVX2_INLINE static void storeSwapped256(uint8_t *d, __m256i rb, __m256i br, __m256i g)
    {
        static_assert((C0 == 0 || C0 == 2) == (C2 == 0 || C2 == 2), "R and B two bytes apart");
        constexpr bool kRbFirst = C0 == 0 || C0 == 2;
        constexpr int kFirst = kRbFirst ? C0 : C1; // R or B, the lower of the pair's bytes
        const __m256i rbBytes =
            _mm256_shuffle_epi8(_mm256_packus_epi16(rb, br), broadcast(kRbPairShuffle[kFirst == 0 ? 0 : 1]));
        const __m256i gBytes = _mm256_packus_epi16(g, g);
        const __m256i ones = _mm256_set1_epi8(-1);
        const bool gFirst = (kRbFirst ? C1 : C0) == 1;
        const __m256i gaPairs =
            gFirst ? _mm256_unpacklo_epi8(gBytes, ones) : _mm256_unpacklo_epi8(ones, gBytes);
        const __m256i first = kRbFirst ? rbBytes : gaPairs, second = kRbFirst ? gaPairs : rbBytes;
        const __m256i p0 = _mm256_unpacklo_epi8(first, second); // pixels 0..3, 8..11
        const __m256i p1 = _mm256_unpackhi_epi8(first, second); // pixels 4..7, 12..15
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(d), _mm256_permute2x128_si256(p0, p1, 0x20));
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(d + 32), _mm256_permute2x128_si256(p0, p1, 0x31));
    }
};
using PackARGB32 = Pack8BitRgba<3, 0, 1, 2>;
using PackBGRA = Pack8BitRgba<2, 1, 0, 3>;
using PackRGBA = Pack8BitRgba<0, 1, 2, 3>;

// Four pixels R G B x in 32-bit lanes to twelve bytes R G B R G B ... at the bottom of a vector.
inline __m128i dropFourthBytes(__m128i v)
{
    const __m128i p0 = _mm_and_si128(v, load(kMaskLane3Bytes0));
    const __m128i p1 = _mm_srli_si128(_mm_and_si128(v, load(kMaskLane3Bytes1)), 1);
    const __m128i p2 = _mm_srli_si128(_mm_and_si128(v, load(kMaskLane3Bytes2)), 2);
    const __m128i p3 = _mm_srli_si128(_mm_and_si128(v, load(kMaskLane3Bytes3)), 3);
    return _mm_or_si128(_mm_or_si128(p0, p1), _mm_or_si128(p2, p3));
}

// Bytes 0-2 of every 32-bit lane to the bottom 12 bytes in their order, zero above.
inline constexpr Vec128 kShuffleDropFourthBytes =
    simd_detail::fromU32(0x04020100, 0x09080605, 0x0E0D0C0A, 0xFFFFFFFF);

struct PackRGB3
{
    static constexpr int kBytesPerPixel = 3;
    static void store(uint8_t *d, __m128i r, __m128i g, __m128i b, __m128i)
    {
        const __m128i x = _mm_packus_epi16(r, b);
        const __m128i y = _mm_packus_epi16(g, _mm_setzero_si128());
        const __m128i rg = _mm_unpacklo_epi8(x, y);
        const __m128i b0 = _mm_unpackhi_epi8(x, y);
        const __m128i c0 = dropFourthBytes(_mm_unpacklo_epi16(rg, b0));
        const __m128i c1 = dropFourthBytes(_mm_unpackhi_epi16(rg, b0));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(d), _mm_or_si128(c0, _mm_slli_si128(c1, 12)));
        _mm_storel_epi64(reinterpret_cast<__m128i *>(d + 16), _mm_srli_si128(c1, 4));
    }
    // Sixteen pixels: R, G, B, 0 words interleaved in each half, the zero bytes dropped by a
    // byte shuffle, and the four runs of 12 bytes joined.
    PM_AVX2_INLINE static void store256(uint8_t *d, __m256i r, __m256i g, __m256i b, __m256i)
    {
        const __m256i x = _mm256_packus_epi16(r, b);
        const __m256i y = _mm256_packus_epi16(g, _mm256_setzero_si256());
        const __m256i rg = _mm256_unpacklo_epi8(x, y);
        const __m256i b0 = _mm256_unpackhi_epi8(x, y);
        const __m256i drop = _mm256_broadcastsi128_si256(load(kShuffleDropFourthBytes));
        const __m256i p0 = _mm256_shuffle_epi8(_mm256_unpacklo_epi16(rg, b0), drop); // pixels 0..3, 8..11
        const __m256i p1 = _mm256_shuffle_epi8(_mm256_unpackhi_epi16(rg, b0), drop); // pixels 4..7, 12..15
        const __m128i g0 = _mm256_castsi256_si128(p0), g1 = _mm256_castsi256_si128(p1);
        const __m128i g2 = _mm256_extracti128_si256(p0, 1), g3 = _mm256_extracti128_si256(p1, 1);
        _mm_storeu_si128(reinterpret_cast<__m128i *>(d), _mm_or_si128(g0, _mm_slli_si128(g1, 12)));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(d + 16),
                         _mm_or_si128(_mm_srli_si128(g1, 4), _mm_slli_si128(g2, 8)));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(d + 32),
                         _mm_or_si128(_mm_srli_si128(g2, 8), _mm_slli_si128(g3, 4)));
    }
    // Sixteen pixels with R and B swapped on the odd pixels (see Pack8BitRgba::storeSwapped256):
    // (R, B) byte pairs and (G, 0) pairs interleave to R, G, B, 0 words, a byte shuffle drops the
    // zero bytes, and the four runs of 12 bytes are written with overlapping 16-byte stores, each
    // run's four spare bytes overwritten by the next. The last store reaches 4 bytes past the
    // 48 bytes of the block unless RowEnd is set: callers leave at least that much of the row
    // after any other block.
    template <bool RowEnd = false>
    PM_AVX2_INLINE static void storeSwapped256(uint8_t *d, __m256i rb, __m256i br, __m256i g)
    {
        const __m256i rbBytes =
            _mm256_shuffle_epi8(_mm256_packus_epi16(rb, br), broadcast(kRbPairShuffle[0]));
        const __m256i gBytes = _mm256_packus_epi16(g, g);
        const __m256i gPairs = _mm256_unpacklo_epi8(gBytes, _mm256_setzero_si256());
        const __m256i drop = broadcast(kShuffleDropFourthBytes);
        const __m256i p0 =
            _mm256_shuffle_epi8(_mm256_unpacklo_epi8(rbBytes, gPairs), drop); // pixels 0..3, 8..11
        const __m256i p1 =
            _mm256_shuffle_epi8(_mm256_unpackhi_epi8(rbBytes, gPairs), drop); // pixels 4..7, 12..15
        _mm_storeu_si128(reinterpret_cast<__m128i *>(d), _mm256_castsi256_si128(p0));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(d + 12), _mm256_castsi256_si128(p1));
        const __m128i run2 = _mm256_extracti128_si256(p0, 1), run3 = _mm256_extracti128_si256(p1, 1);
        _mm_storeu_si128(reinterpret_cast<__m128i *>(d + 24), run2);
        if (RowEnd) // the last 16 bytes of the block, ending where it ends
            _mm_storeu_si128(reinterpret_cast<__m128i *>(d + 32),
                             _mm_or_si128(_mm_srli_si128(run2, 8), _mm_slli_si128(run3, 4)));
        else
            _mm_storeu_si128(reinterpret_cast<__m128i *>(d + 36), run3);
    }
};

// 10-bit RGB words. Layout: R10B-style (R<<22 | G<<12 | B<<2) or R210-style (R<<20 | G<<10 | B),
// stored big- or little-endian, with the two spare bits of an R10A word set.
enum class Word10 { R10B, R10L, R10A, R210 };

template <Word10 L> struct Pack10BitRgb
{
    static constexpr int kBytesPerPixel = 4;
    static __m128i word(__m128i r, __m128i g, __m128i b)
    {
        __m128i w;
        if constexpr (L == Word10::R210)
            w = _mm_or_si128(_mm_or_si128(_mm_slli_epi32(r, 20), _mm_slli_epi32(g, 10)), b);
        else
            w = _mm_or_si128(_mm_or_si128(_mm_slli_epi32(r, 22), _mm_slli_epi32(g, 12)),
                             _mm_slli_epi32(b, 2));
        if constexpr (L == Word10::R10A)
            w = _mm_or_si128(w, _mm_set1_epi32(3));
        if constexpr (L != Word10::R10L)
            w = byteSwap32(w);
        return w;
    }
    static void store(uint8_t *d, __m128i r, __m128i g, __m128i b, __m128i)
    {
        const __m128i zero = _mm_setzero_si128();
        const __m128i max = load(kWord1023);
        r = _mm_min_epi16(_mm_max_epi16(r, zero), max);
        g = _mm_min_epi16(_mm_max_epi16(g, zero), max);
        b = _mm_min_epi16(_mm_max_epi16(b, zero), max);
        _mm_storeu_si128(
            reinterpret_cast<__m128i *>(d),
            word(_mm_unpacklo_epi16(r, zero), _mm_unpacklo_epi16(g, zero), _mm_unpacklo_epi16(b, zero)));
        _mm_storeu_si128(
            reinterpret_cast<__m128i *>(d + 16),
            word(_mm_unpackhi_epi16(r, zero), _mm_unpackhi_epi16(g, zero), _mm_unpackhi_epi16(b, zero)));
    }
    PM_AVX2_INLINE static __m256i word256(__m256i r, __m256i g, __m256i b)
    {
        __m256i w;
        if constexpr (L == Word10::R210)
            w = _mm256_or_si256(_mm256_or_si256(_mm256_slli_epi32(r, 20), _mm256_slli_epi32(g, 10)), b);
        else
            w = _mm256_or_si256(_mm256_or_si256(_mm256_slli_epi32(r, 22), _mm256_slli_epi32(g, 12)),
                                _mm256_slli_epi32(b, 2));
        if constexpr (L == Word10::R10A)
            w = _mm256_or_si256(w, _mm256_set1_epi32(3));
        if constexpr (L != Word10::R10L)
            w = _mm256_shuffle_epi8(w, broadcast(kShuffleReverse32));
        return w;
    }
    // Sixteen pixels from two 128-bit halves (pixels 0..7, 8..15).
    PM_AVX2_INLINE static void store256(uint8_t *d, __m256i r, __m256i g, __m256i b, __m256i)
    {
        const __m256i zero = _mm256_setzero_si256();
        const __m256i max = _mm256_set1_epi16(1023);
        r = _mm256_min_epi16(_mm256_max_epi16(r, zero), max);
        g = _mm256_min_epi16(_mm256_max_epi16(g, zero), max);
        b = _mm256_min_epi16(_mm256_max_epi16(b, zero), max);
        const __m256i w0 = word256(_mm256_unpacklo_epi16(r, zero), _mm256_unpacklo_epi16(g, zero),
                                   _mm256_unpacklo_epi16(b, zero)); // pixels 0..3, 8..11
        const __m256i w1 = word256(_mm256_unpackhi_epi16(r, zero), _mm256_unpackhi_epi16(g, zero),
                                   _mm256_unpackhi_epi16(b, zero)); // pixels 4..7, 12..15
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(d), _mm256_permute2x128_si256(w0, w1, 0x20));
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(d + 32), _mm256_permute2x128_si256(w0, w1, 0x31));
    }
    // Sixteen pixels with R and B swapped on the odd pixels (see Pack8BitRgba::storeSwapped256).
    template <bool RowEnd = false>
    PM_AVX2_INLINE static void storeSwapped256(uint8_t *d, __m256i rb, __m256i br, __m256i g)
    {
        store256(d, _mm256_blend_epi16(rb, br, 0xAA), g, _mm256_blend_epi16(br, rb, 0xAA),
                 _mm256_setzero_si256());
    }
};
