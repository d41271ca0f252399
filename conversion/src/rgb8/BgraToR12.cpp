// BGRA to the 12-bit RGB formats R12L and R12B: every component scaled on its own to 12 bits in
// single precision, c / 255 × 4095, clamped to 0..4095 and truncated (which is 16c + c / 17),
// and the 24 fields R0, G0, B0 ... B7 of a group of 8 pixels laid out as one little-endian bit
// stream over nine 32-bit words, stored little-endian (R12L) or big-endian (R12B).
#include "PixelPackers.h"
#include "SimdConstants.h"
#include "rgb8/Rgb8Converters.h"
#include "rgb8/Rgb8Frame.h"

#include <immintrin.h>

#include <cstring>

namespace rgb8 {
namespace {

// The single-precision steps of the scaling, rounding to nearest at each step: c / 255, times
// 4095, clamped to 0..4095, truncated.
constexpr uint16_t scaleTo12Bit(int c)
{
    float v = float(c) / kFloat255;
    v = v * kFloat4095;
    if (v < 0.0f)
        v = 0.0f;
    if (v > kFloat4095)
        v = kFloat4095;
    return uint16_t(v);
}

// The 256 results, made at compile time by the same steps.
struct Scale12Table
{
    uint16_t value[256];
};
constexpr Scale12Table makeScale12Table()
{
    Scale12Table t{};
    for (int c = 0; c < 256; ++c)
        t.value[c] = scaleTo12Bit(c);
    return t;
}
inline constexpr Scale12Table kScale12 = makeScale12Table();
static_assert(kScale12.value[1] == 16 && kScale12.value[128] == 2055 && kScale12.value[254] == 4078 &&
              kScale12.value[255] == 4095);

// The vector kernel's integer form of the same results: 16c + c / 17, with c / 17 as
// (241c) >> 12, which is exact for every byte. Checked against the table for all 256 values.
constexpr bool integerFormMatchesTable()
{
    for (int c = 0; c < 256; ++c)
        if (kScale12.value[c] != 16 * c + ((241 * c) >> 12))
            return false;
    return true;
}
static_assert(integerFormMatchesTable());

inline uint32_t byteSwap(uint32_t x)
{
    return __builtin_bswap32(x);
}

template <bool BigEndian> struct ToR12
{
    static constexpr uint32_t kBlock = 8;
    static constexpr size_t kSourceBytesPerPixel = 4;
    static constexpr size_t kSourceBlockBytes = 32;
    static constexpr size_t kDestinationBlockBytes = 36;
    static constexpr PixelFormatCode kDestination = BigEndian ? PixelFormat::kR12B : PixelFormat::kR12L;
    static constexpr size_t kPrefetch = 256;
    static constexpr bool kReplicateOddTail = false;
    struct State
    {};

    static void block(const uint8_t *source, uint8_t *destination, State &, bool)
    {
        uint32_t f[24]; // R0, G0, B0, ... B7
        for (size_t k = 0; k < 8; ++k) {
            const uint8_t *p = source + 4 * k;
            f[3 * k] = kScale12.value[p[2]];
            f[3 * k + 1] = kScale12.value[p[1]];
            f[3 * k + 2] = kScale12.value[p[0]];
        }
        // Eight fields fill three words exactly; the pattern repeats three times.
        uint32_t words[9];
        for (size_t g = 0; g < 3; ++g) {
            const uint32_t *x = f + 8 * g;
            words[3 * g] = x[0] | x[1] << 12 | x[2] << 24;
            words[3 * g + 1] = x[2] >> 8 | x[3] << 4 | x[4] << 16 | x[5] << 28;
            words[3 * g + 2] = x[5] >> 4 | x[6] << 8 | x[7] << 20;
        }
        if (BigEndian)
            for (uint32_t &w : words)
                w = byteSwap(w);
        std::memcpy(destination, words, sizeof words); // x86-64: little-endian
    }
};

// Byte shuffles of the AVX2 kernel, per 128-bit half (four pixels B, G, R, A): the fields
// R0 G0 B0 R1 G1 B1 R2 G2 and B2 R3 G3 B3 widened to 16-bit words; the 24-bit field pairs of
// 32-bit lanes gathered into a byte stream (pairs 0..3 to bytes 0..11, pairs 4 and 5 to bytes
// 12..15 and, on their own, their last two bytes to bytes 0..1).
constexpr Vec128 wordsFromBytes(const int (&index)[8])
{
    Vec128 v{};
    for (int i = 0; i < 8; ++i) {
        v.bytes[2 * i] = index[i] < 0 ? 0xFF : uint8_t(index[i]);
        v.bytes[2 * i + 1] = 0xFF;
    }
    return v;
}
constexpr Vec128 bytesFrom(const int (&index)[16])
{
    Vec128 v{};
    for (int i = 0; i < 16; ++i)
        v.bytes[i] = index[i] < 0 ? 0xFF : uint8_t(index[i]);
    return v;
}
constexpr int kFieldsLow[8] = {2, 1, 0, 6, 5, 4, 10, 9};
constexpr int kFieldsHigh[8] = {8, 14, 13, 12, -1, -1, -1, -1};
constexpr int kStreamLow[16] = {0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1};
constexpr int kStreamHigh[16] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 0, 1, 2, 4};
constexpr int kStreamLast[16] = {5, 6, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
inline constexpr Vec128 kShuffleFieldsLow = wordsFromBytes(kFieldsLow);
inline constexpr Vec128 kShuffleFieldsHigh = wordsFromBytes(kFieldsHigh);
inline constexpr Vec128 kShuffleStreamLow = bytesFrom(kStreamLow);
inline constexpr Vec128 kShuffleStreamHigh = bytesFrom(kStreamHigh);
inline constexpr Vec128 kShuffleStreamLast = bytesFrom(kStreamLast);
inline constexpr Vec128 kPairWeights = simd_detail::fromI16(1, 4096, 1, 4096, 1, 4096, 1, 4096);
inline constexpr Vec128 kWord241 = simd_detail::words(241);

// The AVX2 kernel: the eight pixels of a block in one vector, four to a half; each half gives
// 18 bytes of the 36-byte group.
template <bool BigEndian> struct ToR12Avx2 : ToR12<BigEndian>
{
    PM_AVX2_INLINE static __m256i scale(__m256i c)
    {
        return _mm256_add_epi16(_mm256_slli_epi16(c, 4),
                                _mm256_srli_epi16(_mm256_mullo_epi16(c, broadcast(kWord241)), 12));
    }
    PM_AVX2_INLINE static void block(const uint8_t *source, uint8_t *destination, typename ToR12<BigEndian>::State &,
                              bool)
    {
        const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(source));
        const __m256i weights = broadcast(kPairWeights);
        const __m256i low = _mm256_madd_epi16(scale(_mm256_shuffle_epi8(v, broadcast(kShuffleFieldsLow))), weights);
        const __m256i high = _mm256_madd_epi16(scale(_mm256_shuffle_epi8(v, broadcast(kShuffleFieldsHigh))), weights);
        const __m256i first = _mm256_or_si256(_mm256_shuffle_epi8(low, broadcast(kShuffleStreamLow)),
                                              _mm256_shuffle_epi8(high, broadcast(kShuffleStreamHigh)));
        const __m256i last = _mm256_shuffle_epi8(high, broadcast(kShuffleStreamLast));
        const __m128i l0 = _mm256_castsi256_si128(first), l1 = _mm256_extracti128_si256(first, 1);
        const __m128i t0 = _mm256_castsi256_si128(last), t1 = _mm256_extracti128_si256(last, 1);
        __m128i out0 = l0;                                                  // bytes 0..15
        __m128i out1 = _mm_or_si128(t0, _mm_slli_si128(l1, 2));             // bytes 16..31
        __m128i out2 = _mm_or_si128(_mm_srli_si128(l1, 14), _mm_slli_si128(t1, 2)); // bytes 32..35
        if (BigEndian) {
            const __m128i reverse = load(kShuffleReverse32);
            out0 = _mm_shuffle_epi8(out0, reverse);
            out1 = _mm_shuffle_epi8(out1, reverse);
            out2 = _mm_shuffle_epi8(out2, reverse);
        }
        _mm_storeu_si128(reinterpret_cast<__m128i *>(destination), out0);
        _mm_storeu_si128(reinterpret_cast<__m128i *>(destination + 16), out1);
        const uint32_t tail = uint32_t(_mm_cvtsi128_si32(out2));
        std::memcpy(destination + 32, &tail, 4);
    }
};

} // namespace
} // namespace rgb8

using ToR12L = rgb8::ToR12<false>;
using ToR12LAvx2 = rgb8::ToR12Avx2<false>;
using ToR12B = rgb8::ToR12<true>;
using ToR12BAvx2 = rgb8::ToR12Avx2<true>;
PM_RGB8_CONVERTER_AVX2(convert_BGRA_to_R12L, ToR12L, ToR12LAvx2)
PM_RGB8_CONVERTER_AVX2(convert_BGRA_to_R12B, ToR12B, ToR12BAvx2)
