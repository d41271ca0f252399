// Loading and storing 8-bit RGB pixels four to a 16-byte vector. Every source layout is brought
// to the byte order B, G, R, A on load (one vector = four pixels), and every destination layout
// is made from that order on store, so the converters between the layouts share one arithmetic.
#pragma once

#include "BlockRoutines.h"
#include "SimdConstants.h"

#include <immintrin.h>

#include <cstddef>
#include <cstdint>

namespace rgb8 {

inline constexpr Vec128 kMaskBytes13 = simd_detail::dwords(0xFF00FF00u);
inline constexpr Vec128 kAlphaWords = simd_detail::fromI16(0, 0, 0, -1, 0, 0, 0, -1);

inline __m128i loadu(const uint8_t *p)
{
    return _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
}
inline void storeu(uint8_t *p, __m128i v)
{
    _mm_storeu_si128(reinterpret_cast<__m128i *>(p), v);
}

// Reverses the four bytes of every 32-bit lane: the two words are exchanged, then the two
// bytes of every word.
inline __m128i reverseBytes32(__m128i v)
{
    v = _mm_shufflehi_epi16(_mm_shufflelo_epi16(v, _MM_SHUFFLE(2, 3, 0, 1)), _MM_SHUFFLE(2, 3, 0, 1));
    return _mm_or_si128(_mm_slli_epi16(v, 8), _mm_srli_epi16(v, 8));
}

// Exchanges bytes 0 and 2 of every 32-bit lane (R, G, B, A and B, G, R, A into each other).
inline __m128i swapBytes02(__m128i v)
{
    const __m128i keep = load(kMaskBytes13);
    const __m128i rotated = _mm_or_si128(_mm_slli_epi32(v, 16), _mm_srli_epi32(v, 16));
    return _mm_or_si128(_mm_and_si128(v, keep), _mm_andnot_si128(keep, rotated));
}

// Four 3-byte pixels in bytes 0-11 of a window spread into four 32-bit lanes R, G, B, 255.
inline __m128i spreadRgb3(__m128i w)
{
    const __m128i p0 = _mm_and_si128(w, load(kMaskRun3Bytes0));
    const __m128i p1 = _mm_slli_si128(_mm_and_si128(w, load(kMaskRun3Bytes1)), 1);
    const __m128i p2 = _mm_slli_si128(_mm_and_si128(w, load(kMaskRun3Bytes2)), 2);
    const __m128i p3 = _mm_slli_si128(_mm_and_si128(w, load(kMaskRun3Bytes3)), 3);
    return _mm_or_si128(_mm_or_si128(p0, p1), _mm_or_si128(_mm_or_si128(p2, p3), load(kMaskByte3)));
}

// The colour bytes of four 4-byte lanes gathered into bytes 0-11 (bytes 12-15 zero).
inline __m128i gatherRgb3(__m128i v)
{
    const __m128i p0 = _mm_and_si128(v, load(kMaskLane3Bytes0));
    const __m128i p1 = _mm_srli_si128(_mm_and_si128(v, load(kMaskLane3Bytes1)), 1);
    const __m128i p2 = _mm_srli_si128(_mm_and_si128(v, load(kMaskLane3Bytes2)), 2);
    const __m128i p3 = _mm_srli_si128(_mm_and_si128(v, load(kMaskLane3Bytes3)), 3);
    return _mm_or_si128(_mm_or_si128(p0, p1), _mm_or_si128(p2, p3));
}

PM_AVX2_INLINE __m256i loadu256(const uint8_t *p)
{
    return _mm256_loadu_si256(reinterpret_cast<const __m256i *>(p));
}
PM_AVX2_INLINE __m256i loadTwo128(const uint8_t *low, const uint8_t *high)
{
    return _mm256_inserti128_si256(_mm256_castsi128_si256(loadu(low)), loadu(high), 1);
}

// Byte shuffles (within each 16-byte half) that bring four pixels to B, G, R, A; -1 gives 0.
inline constexpr Vec128 kShuffleArgbToBgra = simd_detail::fromU32(0x00010203, 0x04050607, 0x08090A0B, 0x0C0D0E0F);
inline constexpr Vec128 kShuffleRgbaToBgra = simd_detail::fromU32(0x03000102, 0x07040506, 0x0B08090A, 0x0F0C0D0E);
inline constexpr Vec128 kShuffleRgb3ToBgra = simd_detail::fromU32(0xFF000102, 0xFF030405, 0xFF060708, 0xFF090A0B);
inline constexpr Vec128 kShuffleRgb3ToBgraFrom4 =
    simd_detail::fromU32(0xFF040506, 0xFF070809, 0xFF0A0B0C, 0xFF0D0E0F);

// Sources: kBytesPerPixel, kPixelsPerLoad (4 or 16) and load(), which gives kPixelsPerLoad / 4
// vectors of B, G, R, A pixels; for the AVX2 kernels kPixelsPerLoad256 (8 or 16) and load256(),
// which gives kPixelsPerLoad256 / 8 vectors of eight B, G, R, A pixels (pixels 0..3 in the low
// half). No load reads outside the kPixelsPerLoad256 pixels it is given.
struct SourceBGRA
{
    static constexpr size_t kBytesPerPixel = 4;
    static constexpr size_t kPixelsPerLoad = 4;
    static void load(const uint8_t *p, __m128i *out) { out[0] = loadu(p); }
    static constexpr size_t kPixelsPerLoad256 = 8;
    PM_AVX2_INLINE static void load256(const uint8_t *p, __m256i *out) { out[0] = loadu256(p); }
};

struct SourceARGB
{
    static constexpr size_t kBytesPerPixel = 4;
    static constexpr size_t kPixelsPerLoad = 4;
    static void load(const uint8_t *p, __m128i *out) { out[0] = reverseBytes32(loadu(p)); }
    static constexpr size_t kPixelsPerLoad256 = 8;
    PM_AVX2_INLINE static void load256(const uint8_t *p, __m256i *out)
    {
        out[0] = _mm256_shuffle_epi8(loadu256(p), broadcast(kShuffleArgbToBgra));
    }
};

struct SourceRGBA
{
    static constexpr size_t kBytesPerPixel = 4;
    static constexpr size_t kPixelsPerLoad = 4;
    static void load(const uint8_t *p, __m128i *out) { out[0] = swapBytes02(loadu(p)); }
    static constexpr size_t kPixelsPerLoad256 = 8;
    PM_AVX2_INLINE static void load256(const uint8_t *p, __m256i *out)
    {
        out[0] = _mm256_shuffle_epi8(loadu256(p), broadcast(kShuffleRgbaToBgra));
    }
};

// BGRX: the fourth byte is replaced by 255 at once.
struct SourceBGRX
{
    static constexpr size_t kBytesPerPixel = 4;
    static constexpr size_t kPixelsPerLoad = 4;
    static void load(const uint8_t *p, __m128i *out) { out[0] = _mm_or_si128(loadu(p), ::load(kMaskByte3)); }
    static constexpr size_t kPixelsPerLoad256 = 8;
    PM_AVX2_INLINE static void load256(const uint8_t *p, __m256i *out)
    {
        out[0] = _mm256_or_si256(loadu256(p), broadcast(kMaskByte3));
    }
};

// RGB3: 48 bytes, 16 pixels, in four windows that each start at a pixel; alpha becomes 255.
struct SourceRGB3
{
    static constexpr size_t kBytesPerPixel = 3;
    static constexpr size_t kPixelsPerLoad = 16;
    static void load(const uint8_t *p, __m128i *out)
    {
        const __m128i v0 = loadu(p), v1 = loadu(p + 16), v2 = loadu(p + 32);
        out[0] = swapBytes02(spreadRgb3(v0));
        out[1] = swapBytes02(spreadRgb3(_mm_or_si128(_mm_srli_si128(v0, 12), _mm_slli_si128(v1, 4))));
        out[2] = swapBytes02(spreadRgb3(_mm_or_si128(_mm_srli_si128(v1, 8), _mm_slli_si128(v2, 8))));
        out[3] = swapBytes02(spreadRgb3(_mm_srli_si128(v2, 4)));
    }
    // Sixteen pixels: 16-byte loads at bytes 0, 12, 24 and 32 (the last one's pixels start at
    // its byte 4), so nothing past the 48 bytes is read.
    static constexpr size_t kPixelsPerLoad256 = 16;
    PM_AVX2_INLINE static void load256(const uint8_t *p, __m256i *out)
    {
        const __m256i alpha = broadcast(kMaskByte3);
        const __m256i shuffle = broadcast(kShuffleRgb3ToBgra);
        const __m256i shuffleHigh =
            _mm256_inserti128_si256(shuffle, ::load(kShuffleRgb3ToBgraFrom4), 1);
        out[0] = _mm256_or_si256(_mm256_shuffle_epi8(loadTwo128(p, p + 12), shuffle), alpha);
        out[1] = _mm256_or_si256(_mm256_shuffle_epi8(loadTwo128(p + 24, p + 32), shuffleHigh), alpha);
    }
};

inline constexpr Vec128 kShuffleBgraToRgb3 = simd_detail::fromU32(0x06000102, 0x090A0405, 0x0C0D0E08, 0xFFFFFFFF);
// Bytes 0-2 of every 32-bit lane to the bottom 12 bytes, in their order.
inline constexpr Vec128 kShuffleDropFourth = simd_detail::fromU32(0x04020100, 0x09080605, 0x0E0D0C0A, 0xFFFFFFFF);

// Four runs of 12 bytes (at the bottom of g0..g3, zero above) stored as 48 contiguous bytes.
inline void storeRgb3Groups(uint8_t *p, __m128i g0, __m128i g1, __m128i g2, __m128i g3)
{
    storeu(p, _mm_or_si128(g0, _mm_slli_si128(g1, 12)));
    storeu(p + 16, _mm_or_si128(_mm_srli_si128(g1, 4), _mm_slli_si128(g2, 8)));
    storeu(p + 32, _mm_or_si128(_mm_srli_si128(g2, 8), _mm_slli_si128(g3, 4)));
}

// Destinations of B, G, R, A vectors: kBytesPerPixel, kPixelsPerStore and store(); for the AVX2
// kernels kPixelsPerStore256 (8 or 16) and store256(), which takes kPixelsPerStore256 / 8
// vectors of eight pixels (pixels 0..3 in the low half).
struct DestinationBGRA
{
    static constexpr size_t kBytesPerPixel = 4;
    static constexpr size_t kPixelsPerStore = 4;
    static void store(uint8_t *p, const __m128i *v) { storeu(p, v[0]); }
    static constexpr size_t kPixelsPerStore256 = 8;
    PM_AVX2_INLINE static void store256(uint8_t *p, const __m256i *v)
    {
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(p), v[0]);
    }
};

struct DestinationARGB
{
    static constexpr size_t kBytesPerPixel = 4;
    static constexpr size_t kPixelsPerStore = 4;
    static void store(uint8_t *p, const __m128i *v) { storeu(p, reverseBytes32(v[0])); }
    static constexpr size_t kPixelsPerStore256 = 8;
    PM_AVX2_INLINE static void store256(uint8_t *p, const __m256i *v)
    {
        // Reversing the bytes of a lane is its own inverse.
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(p), _mm256_shuffle_epi8(v[0], broadcast(kShuffleArgbToBgra)));
    }
};

struct DestinationRGBA
{
    static constexpr size_t kBytesPerPixel = 4;
    static constexpr size_t kPixelsPerStore = 4;
    static void store(uint8_t *p, const __m128i *v) { storeu(p, swapBytes02(v[0])); }
    static constexpr size_t kPixelsPerStore256 = 8;
    PM_AVX2_INLINE static void store256(uint8_t *p, const __m256i *v)
    {
        // Exchanging bytes 0 and 2 is its own inverse.
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(p), _mm256_shuffle_epi8(v[0], broadcast(kShuffleRgbaToBgra)));
    }
};

// RGB3: sixteen pixels, the alpha dropped, joined into three vectors.
struct DestinationRGB3
{
    static constexpr size_t kBytesPerPixel = 3;
    static constexpr size_t kPixelsPerStore = 16;
    static void store(uint8_t *p, const __m128i *v)
    {
        const __m128i g0 = gatherRgb3(swapBytes02(v[0])), g1 = gatherRgb3(swapBytes02(v[1]));
        const __m128i g2 = gatherRgb3(swapBytes02(v[2])), g3 = gatherRgb3(swapBytes02(v[3]));
        storeu(p, _mm_or_si128(g0, _mm_slli_si128(g1, 12)));
        storeu(p + 16, _mm_or_si128(_mm_srli_si128(g1, 4), _mm_slli_si128(g2, 8)));
        storeu(p + 32, _mm_or_si128(_mm_srli_si128(g2, 8), _mm_slli_si128(g3, 4)));
    }
    static constexpr size_t kPixelsPerStore256 = 16;
    PM_AVX2_INLINE static void store256(uint8_t *p, const __m256i *v)
    {
        const __m256i shuffle = broadcast(kShuffleBgraToRgb3);
        const __m256i a = _mm256_shuffle_epi8(v[0], shuffle), b = _mm256_shuffle_epi8(v[1], shuffle);
        storeRgb3Groups(p, _mm256_castsi256_si128(a), _mm256_extracti128_si256(a, 1), _mm256_castsi256_si128(b),
                        _mm256_extracti128_si256(b, 1));
    }
};

// 32-bit words made by the converter itself (10-bit RGB), stored as they are.
struct DestinationWords
{
    static constexpr size_t kBytesPerPixel = 4;
    static constexpr size_t kPixelsPerStore = 4;
    static void store(uint8_t *p, const __m128i *v) { storeu(p, v[0]); }
    static constexpr size_t kPixelsPerStore256 = 8;
    PM_AVX2_INLINE static void store256(uint8_t *p, const __m256i *v)
    {
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(p), v[0]);
    }
};

} // namespace rgb8
