// The AVX2 ground of the converters from v210 to RGB: a unit of 48 pixels (eight v210 groups,
// 128 bytes) unpacked into three sets of sixteen pixels, each as the luma, chroma and look-ahead
// chroma words that the 4:2:2 decoding stage of the 2vuy converters takes (YuvDecodeStage.h,
// decodeStage256). Pixels 16k .. 16k + 7 of a set lie in the low 128-bit half, 16k + 8 .. 16k + 15
// in the high half, as the packers of PixelPackers.h take them.
#pragma once

#include "SimdConstants.h"
#include "SimdLevel.h"
#include "YuvDecodeStage.h"

#include <immintrin.h>

#include <cstdint>
#include <cstring>

namespace v210rgb {

namespace detail {
// Four pixels from pixel q on: their eight samples (Cb, Y, Cr, Y, ...) start at sample 2q, in
// word 2q / 3, of which they are field 2q % 3 (the phase). A 16-byte load at that word holds
// them all; a byte shuffle takes each sample's two bytes (field 0: bytes 0-1 of its word,
// field 1: bytes 1-2, field 2: bytes 2-3, the sample at bit 0, 2 or 4 of them), and a multiply
// by 64, 16 or 4 followed by a shift right of 6 moves it to bit 0 and drops the rest.
constexpr Vec128 shuffleForPhase(int phase)
{
    Vec128 v{};
    for (int i = 0; i < 8; ++i) {
        const int f = phase + i;
        const int at = 4 * (f / 3) + f % 3;
        v.bytes[2 * i] = uint8_t(at);
        v.bytes[2 * i + 1] = uint8_t(at + 1);
    }
    return v;
}
constexpr Vec128 multiplierForPhase(int phase)
{
    int m[8] = {};
    for (int i = 0; i < 8; ++i)
        m[i] = 64 >> (2 * ((phase + i) % 3));
    return simd_detail::fromI16(m[0], m[1], m[2], m[3], m[4], m[5], m[6], m[7]);
}

// The samples of pixels q .. q + 3 (low half) and q + 8 .. q + 11 (high half) of a unit.
template <int Q> struct Window
{
    static constexpr int kLow = 2 * Q, kHigh = 2 * (Q + 8);
    static constexpr Vec256 kShuffle = joinHalves(shuffleForPhase(kLow % 3), shuffleForPhase(kHigh % 3));
    static constexpr Vec256 kMultiplier = joinHalves(multiplierForPhase(kLow % 3), multiplierForPhase(kHigh % 3));
};
template <int Q> PM_AVX2_INLINE __m256i samples(const uint8_t *unit)
{
    using W = Window<Q>;
    const __m256i words = _mm256_loadu2_m128i(reinterpret_cast<const __m128i *>(unit + 4 * (W::kHigh / 3)),
                                              reinterpret_cast<const __m128i *>(unit + 4 * (W::kLow / 3)));
    return _mm256_srli_epi16(_mm256_mullo_epi16(_mm256_shuffle_epi8(words, load(W::kShuffle)), load(W::kMultiplier)),
                             6);
}
} // namespace detail

// Sixteen pixels for the decoding stage: y their luma words, c the raw chroma of their eight
// pairs (Cb, Cr, Cb, Cr, ...), cNext the raw chroma of the pairs one on (the pair after the last
// pair of each half in its last two words).
struct Set
{
    __m256i y, c, cNext;
};

namespace detail {
// Set k of a unit without its look-ahead: the luma and chroma lanes of two sample vectors
// (pixels 16k .. 16k + 3 | 16k + 8 .. 16k + 11 and 16k + 4 .. 16k + 7 | 16k + 12 .. 16k + 15),
// each narrowed into its half in pixel order.
template <int K> PM_AVX2_INLINE void splitSet(const uint8_t *unit, __m256i &y, __m256i &c)
{
    const __m256i a = samples<16 * K>(unit);
    const __m256i b = samples<16 * K + 4>(unit);
    const __m256i low = _mm256_set1_epi32(0xFFFF);
    y = _mm256_packus_epi32(_mm256_srli_epi32(a, 16), _mm256_srli_epi32(b, 16));
    c = _mm256_packus_epi32(_mm256_and_si256(a, low), _mm256_and_si256(b, low));
}

// The chroma of the pairs one on: every 32-bit lane from the next lane, and the last from
// `following` (Cb | Cr << 16 of the pair after the set).
PM_AVX2_INLINE __m256i pairsOneOn(__m256i c, __m256i following)
{
    return _mm256_blend_epi32(_mm256_permutevar8x32_epi32(c, _mm256_setr_epi32(1, 2, 3, 4, 5, 6, 7, 7)), following,
                              0x80);
}
} // namespace detail

// The three sets of the 128 bytes at `unit`, with the pair that follows the unit taken from the
// first word after it (which must lie in the row: the unit's last pixel is not the row's last).
// The luma words keep their value; the caller takes the luma offset off.
PM_AVX2_INLINE void unpackUnit(const uint8_t *unit, Set (&sets)[3])
{
    detail::splitSet<0>(unit, sets[0].y, sets[0].c);
    detail::splitSet<1>(unit, sets[1].y, sets[1].c);
    detail::splitSet<2>(unit, sets[2].y, sets[2].c);
    uint32_t word;
    std::memcpy(&word, unit + 128, 4);
    const int following = int((word & 1023u) | (word >> 4 & (1023u << 16)));
    sets[0].cNext = detail::pairsOneOn(sets[0].c, _mm256_broadcastd_epi32(_mm256_castsi256_si128(sets[1].c)));
    sets[1].cNext = detail::pairsOneOn(sets[1].c, _mm256_broadcastd_epi32(_mm256_castsi256_si128(sets[2].c)));
    sets[2].cNext = detail::pairsOneOn(sets[2].c, _mm256_set1_epi32(following));
}

// The number of a row's leading pixels that whole units cover while the pair after each unit
// lies in the row: the largest multiple of 48 below the width.
inline uint32_t unitPixels(uint32_t width)
{
    return width == 0 ? 0 : (width - 1) / 48 * 48;
}

// The leading `pixels` (a multiple of 48) of a row: each set through the decoding stage with shift
// S (16 for 8-bit output, 14 for 10-bit), the luma offset taken off first, and stored by Pack
// (PixelPackers.h) with PixelBytes destination bytes a pixel.
template <int S, int LumaOffset, class Pack, size_t PixelBytes, const DecodeCoefficients16 &K>
PM_AVX2_INLINE void convertUnits(const uint8_t *s, uint8_t *d, uint32_t pixels)
{
    const __m256i lumaOffset = _mm256_set1_epi16(LumaOffset), chromaOffset = _mm256_set1_epi16(512);
    const __m256i alpha = _mm256_set1_epi16(255);
    for (uint32_t x = 0; x < pixels; x += 48) {
        Set sets[3];
        unpackUnit(s + size_t(x) / 6 * 16, sets);
#pragma GCC unroll 3
        for (int k = 0; k < 3; ++k) {
            const Rgb256 p =
                decodeStage256<S>(_mm256_sub_epi16(sets[k].y, lumaOffset), sets[k].c, sets[k].cNext, chromaOffset, K);
            Pack::store256(d + PixelBytes * (x + 16 * size_t(k)), p.r, p.g, p.b, alpha);
        }
    }
}

} // namespace v210rgb
