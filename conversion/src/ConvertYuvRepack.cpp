// Re-packing converters without colour arithmetic: 2vuy to v210 and ay10, v216 and v212 to
// v210, and the copy between v212 and v216.
#include "BlockRoutines.h"
#include "CoreConverters.h"
#include "PixelPackers.h"
#include "SimdConstants.h"
#include "SimdLevel.h"
#include "V210Pack256.h"

#include <cstring>

namespace {
inline void storeLE32(uint8_t *p, uint32_t v)
{
    std::memcpy(p, &v, 4); // x86-64 is little-endian
}

// Twelve 10-bit samples (one v210 group of six pixels) into four little-endian words.
inline void packV210Group(const uint16_t *samples, uint8_t *d)
{
    for (int k = 0; k < 4; ++k)
        storeLE32(d + 4 * k, uint32_t(samples[3 * k]) | uint32_t(samples[3 * k + 1]) << 10 |
                                 uint32_t(samples[3 * k + 2]) << 20);
}

// Writes the v210 groups of one row: `width` pixels, samples from fetch(index of the first
// pixel of a group, count of pixels, 12-sample buffer) that zero-fills what lies past the row.
template <class Fetch> inline void writeV210Row(uint8_t *d, uint32_t width, Fetch fetch)
{
    alignas(16) uint16_t samples[12];
    for (uint32_t first = 0; first < width; first += 6) {
        fetch(first, width - first < 6 ? width - first : 6, samples);
        packV210Group(samples, d + size_t(first / 6) * 16);
    }
}

// Twelve 8-bit samples in the low 12 bytes of v to one v210 group: each run of three bytes
// is spread to its own 32-bit lane, then its bytes are moved to bits 2, 12 and 22 (× 4 each).
inline __m128i packV210Group8(__m128i v)
{
    const __m128i spread =
        _mm_or_si128(_mm_or_si128(_mm_and_si128(v, load(kMaskLane3Bytes0)),
                                  _mm_and_si128(_mm_slli_si128(v, 1), load(kMaskLane3Bytes1))),
                     _mm_or_si128(_mm_and_si128(_mm_slli_si128(v, 2), load(kMaskLane3Bytes2)),
                                  _mm_and_si128(_mm_slli_si128(v, 3), load(kMaskLane3Bytes3))));
    return _mm_or_si128(_mm_or_si128(_mm_slli_epi32(_mm_and_si128(spread, load(kMaskByte0)), 2),
                                     _mm_slli_epi32(_mm_and_si128(spread, load(kMaskByte1)), 4)),
                        _mm_slli_epi32(_mm_and_si128(spread, load(kMaskByte2)), 6));
}

// 2vuy to v210: every sample × 4, the 4:2:2 order kept. 24 pixels (48 bytes) per step, read as
// three 16-byte loads inside the block, from block `firstBlock` on; the partial last group
// through the zero-filling fetch.
void row2vuyToV210From(const uint8_t *s, uint8_t *d, uint32_t width, uint32_t firstBlock)
{
    const uint32_t blocks = width / 24;
    for (uint32_t b = firstBlock; b < blocks; ++b) {
        const uint8_t *in = s + 48 * size_t(b);
        uint8_t *out = d + 64 * size_t(b);
        prefetchSource(in + 384);
        const __m128i v0 = _mm_loadu_si128(reinterpret_cast<const __m128i *>(in));
        const __m128i v1 = _mm_loadu_si128(reinterpret_cast<const __m128i *>(in + 16));
        const __m128i v2 = _mm_loadu_si128(reinterpret_cast<const __m128i *>(in + 32));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(out), packV210Group8(v0));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(out + 16),
                         packV210Group8(_mm_or_si128(_mm_srli_si128(v0, 12), _mm_slli_si128(v1, 4))));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(out + 32),
                         packV210Group8(_mm_or_si128(_mm_srli_si128(v1, 8), _mm_slli_si128(v2, 8))));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(out + 48), packV210Group8(_mm_srli_si128(v2, 4)));
    }
    const uint32_t done = blocks * 24;
    if (done == width)
        return;
    writeV210Row(d + 64 * size_t(blocks), width - done, [&](uint32_t first, uint32_t count, uint16_t *out) {
        const uint8_t *in = s + 2 * size_t(done + first);
        for (uint32_t i = 0; i < 12; ++i)
            out[i] = i < 2 * count ? uint16_t(in[i] << 2) : 0;
    });
}

void row2vuyToV210(const uint8_t *s, uint8_t *d, uint32_t width)
{
    row2vuyToV210From(s, d, width, 0);
}

// Byte shuffles that spread the twelve samples of a v210 group (from byte `offset` of a 16-byte
// half) to four 32-bit lanes: lane k holds s[3k] and s[3k + 1] as 16-bit words, or s[3k + 2]
// in its third byte.
constexpr Vec128 v210SpreadMask(int offset, bool third)
{
    Vec128 v{};
    for (int k = 0; k < 4; ++k) {
        v.bytes[4 * k] = third ? 0xFF : uint8_t(offset + 3 * k);
        v.bytes[4 * k + 1] = 0xFF;
        v.bytes[4 * k + 2] = uint8_t(offset + 3 * k + (third ? 2 : 1));
        v.bytes[4 * k + 3] = 0xFF;
    }
    return v;
}
inline constexpr Vec128 kSpreadPairs0 = v210SpreadMask(0, false);
inline constexpr Vec128 kSpreadThird0 = v210SpreadMask(0, true);
inline constexpr Vec128 kSpreadPairs4 = v210SpreadMask(4, false);
inline constexpr Vec128 kSpreadThird4 = v210SpreadMask(4, true);
inline constexpr Vec128 kTimes4And4096 = simd_detail::fromI16(4, 4096, 4, 4096, 4, 4096, 4, 4096);

// Two groups of 8-bit samples (one per 128-bit half) to v210 words:
// s0 × 4 + s1 × 4096 by a multiply-add, | s2 << 22.
PM_AVX2_INLINE __m256i packV210Groups8(__m256i v, __m256i pairs, __m256i third)
{
    const __m256i low = _mm256_madd_epi16(_mm256_shuffle_epi8(v, pairs), broadcast(kTimes4And4096));
    return _mm256_or_si256(low, _mm256_slli_epi32(_mm256_shuffle_epi8(v, third), 6));
}

// The AVX2 kernel: 24 pixels (48 bytes) a step, read as 16-byte loads at bytes 0, 12, 24 and 32
// (the last group from byte 4 of its load), so nothing past the step is read.
PM_AVX2 void row2vuyToV210Avx2(const uint8_t *s, uint8_t *d, uint32_t width)
{
    const uint32_t blocks = width / 24;
    const __m256i pairs = broadcast(kSpreadPairs0), third = broadcast(kSpreadThird0);
    const __m256i pairsHigh = _mm256_inserti128_si256(pairs, load(kSpreadPairs4), 1);
    const __m256i thirdHigh = _mm256_inserti128_si256(third, load(kSpreadThird4), 1);
    auto half = [](const uint8_t *p) { return _mm_loadu_si128(reinterpret_cast<const __m128i *>(p)); };
    for (uint32_t b = 0; b < blocks; ++b) {
        const uint8_t *in = s + 48 * size_t(b);
        uint8_t *out = d + 64 * size_t(b);
        const __m256i v0 = _mm256_inserti128_si256(_mm256_castsi128_si256(half(in)), half(in + 12), 1);
        const __m256i v1 = _mm256_inserti128_si256(_mm256_castsi128_si256(half(in + 24)), half(in + 32), 1);
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(out), packV210Groups8(v0, pairs, third));
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(out + 32), packV210Groups8(v1, pairsHigh, thirdHigh));
    }
    _mm256_zeroupper(); // the SSE2 code that follows must not see dirty upper halves
    row2vuyToV210From(s, d, width, blocks);
}

// 2vuy to ay10: one big-endian word per pixel, Y × 4 in bits 0-9, the pixel's own chroma
// sample × 4 in bits 10-19, alpha 1023 in bits 20-29. Exactly 4 × width bytes per row. Pixels
// from `first` (a multiple of 8) on.
void row2vuyToAy10From(const uint8_t *s, uint8_t *d, uint32_t width, uint32_t first)
{
    const uint32_t blocks = width / 8;
    const __m128i lowWord = load(kMaskLow16);
    const __m128i alpha = _mm_set1_epi32(1023 << 20);
    for (uint32_t b = first / 8; b < blocks; ++b) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(s + 16 * size_t(b)));
        prefetchSource(s + 16 * size_t(b) + 128);
        const __m128i y = _mm_srli_epi16(v, 8);
        const __m128i c = _mm_and_si128(v, _mm_set1_epi16(0x00FF));
        for (int half = 0; half < 2; ++half) {
            const __m128i yc = half == 0 ? _mm_unpacklo_epi16(y, c) : _mm_unpackhi_epi16(y, c); // Y | C << 16
            const __m128i w = _mm_or_si128(_mm_or_si128(_mm_slli_epi32(_mm_and_si128(yc, lowWord), 2),
                                                        _mm_slli_epi32(_mm_srli_epi32(yc, 16), 12)),
                                           alpha);
            _mm_storeu_si128(reinterpret_cast<__m128i *>(d + 32 * size_t(b) + 16 * half), byteSwap32(w));
        }
    }
    for (uint32_t i = blocks * 8 > first ? blocks * 8 : first; i < width; ++i) {
        const uint32_t w =
            1023u << 20 | uint32_t(s[2 * size_t(i)]) << 12 | uint32_t(s[2 * size_t(i) + 1]) << 2;
        const uint8_t be[4] = {uint8_t(w >> 24), uint8_t(w >> 16), uint8_t(w >> 8), uint8_t(w)};
        std::memcpy(d + 4 * size_t(i), be, 4);
    }
}

void row2vuyToAy10(const uint8_t *s, uint8_t *d, uint32_t width)
{
    row2vuyToAy10From(s, d, width, 0);
}

// The AVX2 kernel: 16 pixels a step, each pixel's two bytes widened to a 32-bit lane (C | Y << 8).
PM_AVX2 void row2vuyToAy10Avx2(const uint8_t *s, uint8_t *d, uint32_t width)
{
    const uint32_t blocks = width / 16;
    const __m256i alpha = _mm256_set1_epi32(1023 << 20);
    const __m256i yMask = _mm256_set1_epi32(0x3FC), cMask = _mm256_set1_epi32(0xFF);
    const __m256i swap = broadcast(kShuffleReverse32);
    for (uint32_t b = 0; b < blocks; ++b) {
        for (int half = 0; half < 2; ++half) {
            const __m256i x = _mm256_cvtepu16_epi32(
                _mm_loadu_si128(reinterpret_cast<const __m128i *>(s + 32 * size_t(b) + 16 * half)));
            const __m256i w = _mm256_or_si256(_mm256_or_si256(_mm256_and_si256(_mm256_srli_epi32(x, 6), yMask),
                                                              _mm256_slli_epi32(_mm256_and_si256(x, cMask), 12)),
                                              alpha);
            _mm256_storeu_si256(reinterpret_cast<__m256i *>(d + 64 * size_t(b) + 32 * half),
                                _mm256_shuffle_epi8(w, swap));
        }
    }
    _mm256_zeroupper(); // the SSE2 code that follows must not see dirty upper halves
    row2vuyToAy10From(s, d, width, blocks * 16);
}

// 16-bit samples to 10 bits, the nearest value with halves rounded up, capped at 1023:
// v216: (x >> 6) + ((x >> 5) & 1); v212: ((x >> 4) + 2) >> 2. Both equal (x + 32) >> 6.
template <bool V212> inline __m128i reduceSamples(__m128i x)
{
    __m128i s;
    if constexpr (V212)
        s = _mm_srli_epi16(_mm_add_epi16(_mm_srli_epi16(x, 4), _mm_set1_epi16(2)), 2);
    else
        s = _mm_add_epi16(_mm_srli_epi16(x, 6), _mm_and_si128(_mm_srli_epi16(x, 5), load(kOnes16)));
    return _mm_min_epi16(s, load(kWord1023));
}

template <bool V212> inline uint16_t reduceSample(uint16_t x)
{
    const unsigned s = V212 ? ((x >> 4) + 2u) >> 2 : (x >> 6) + ((x >> 5) & 1u);
    return uint16_t(s > 1023 ? 1023 : s);
}

template <bool V212> PM_AVX2_INLINE __m256i reduceSamples256(__m256i x)
{
    __m256i s;
    if constexpr (V212)
        s = _mm256_srli_epi16(_mm256_add_epi16(_mm256_srli_epi16(x, 4), _mm256_set1_epi16(2)), 2);
    else
        s = _mm256_add_epi16(_mm256_srli_epi16(x, 6), _mm256_and_si256(_mm256_srli_epi16(x, 5), broadcast(kOnes16)));
    return _mm256_min_epi16(s, broadcast(kWord1023));
}

// v216 / v212 to v210: 24 pixels (96 source bytes, 48 samples) per step, from block
// `firstBlock` on; the partial last group through the zero-filling fetch.
template <bool V212> void row16ToV210From(const uint8_t *s, uint8_t *d, uint32_t width, uint32_t firstBlock)
{
    const uint32_t blocks = width / 24;
    alignas(16) uint16_t samples[48];
    for (uint32_t b = firstBlock; b < blocks; ++b) {
        const uint8_t *in = s + 96 * size_t(b);
        prefetchSource(in + 768);
        for (int k = 0; k < 6; ++k)
            _mm_store_si128(
                reinterpret_cast<__m128i *>(samples + 8 * k),
                reduceSamples<V212>(_mm_loadu_si128(reinterpret_cast<const __m128i *>(in + 16 * k))));
        for (int g = 0; g < 4; ++g)
            packV210Group(samples + 12 * g, d + 64 * size_t(b) + 16 * g);
    }
    const uint32_t done = blocks * 24;
    if (done == width)
        return;
    writeV210Row(d + 64 * size_t(blocks), width - done, [&](uint32_t first, uint32_t count, uint16_t *out) {
        const uint8_t *in = s + 4 * size_t(done + first);
        for (uint32_t i = 0; i < 12; ++i) {
            uint16_t x = 0;
            if (i < 2 * count)
                std::memcpy(&x, in + 2 * i, 2);
            out[i] = i < 2 * count ? reduceSample<V212>(x) : 0;
        }
    });
}

template <bool V212> void row16ToV210(const uint8_t *s, uint8_t *d, uint32_t width)
{
    row16ToV210From<V212>(s, d, width, 0);
}

// The AVX2 kernel: the 48 samples of a step reduced sixteen at a time, packed two groups at once.
template <bool V212> PM_AVX2 void row16ToV210Avx2(const uint8_t *s, uint8_t *d, uint32_t width)
{
    const uint32_t blocks = width / 24;
    for (uint32_t b = 0; b < blocks; ++b) {
        const uint8_t *in = s + 96 * size_t(b);
        __m256i w[3];
        for (int k = 0; k < 3; ++k)
            w[k] = reduceSamples256<V212>(_mm256_loadu_si256(reinterpret_cast<const __m256i *>(in + 32 * k)));
        v210pack::storeSamples48(d + 64 * size_t(b), w);
    }
    _mm256_zeroupper(); // the SSE2 code that follows must not see dirty upper halves
    row16ToV210From<V212>(s, d, width, blocks);
}

using RowFn = void (*)(const uint8_t *, uint8_t *, uint32_t);

// Rows through the AVX2 kernel where the processor has AVX2, through the SSE2 kernel otherwise.
template <RowFn Row, RowFn RowAvx2>
void convertFrame(uint32_t width, int32_t height, uint8_t *dst, int32_t dstRowBytes, const uint8_t *src,
                  int32_t srcRowBytes)
{
    if (width == 0)
        return;
    const RowFn row = simd_level::useAvx2() ? RowAvx2 : Row;
    for (int32_t y = 0; y < height; ++y)
        row(rowPointer(src, srcRowBytes, y), rowPointer(dst, dstRowBytes, y), width);
}
} // namespace

void convert_2vuy_to_v210(uint32_t width, int32_t height, uint8_t *destination, int32_t destinationRowBytes,
                          const uint8_t *source, int32_t sourceRowBytes)
{
    convertFrame<row2vuyToV210, row2vuyToV210Avx2>(width, height, destination, destinationRowBytes, source, sourceRowBytes);
}

void convert_2vuy_to_ay10(uint32_t width, int32_t height, uint8_t *destination, int32_t destinationRowBytes,
                          const uint8_t *source, int32_t sourceRowBytes)
{
    convertFrame<row2vuyToAy10, row2vuyToAy10Avx2>(width, height, destination, destinationRowBytes, source, sourceRowBytes);
}

void convert_v216_to_v210(uint32_t width, int32_t height, uint8_t *destination, int32_t destinationRowBytes,
                          const uint8_t *source, int32_t sourceRowBytes)
{
    convertFrame<row16ToV210<false>, row16ToV210Avx2<false>>(width, height, destination, destinationRowBytes, source, sourceRowBytes);
}

void convert_v212_to_v210(uint32_t width, int32_t height, uint8_t *destination, int32_t destinationRowBytes,
                          const uint8_t *source, int32_t sourceRowBytes)
{
    convertFrame<row16ToV210<true>, row16ToV210Avx2<true>>(width, height, destination, destinationRowBytes, source, sourceRowBytes);
}

// v212 and v216 share one container: a row-by-row copy of 4 × width bytes, so that the two
// frames may have different or negative row bytes.
void copy_v212_v216(uint32_t width, int32_t height, uint8_t *destination, int32_t destinationRowBytes,
                    const uint8_t *source, int32_t sourceRowBytes)
{
    const size_t rowLength = 4 * size_t(width);
    if (rowLength == 0)
        return;
    for (int32_t row = 0; row < height; ++row)
        std::memmove(rowPointer(destination, destinationRowBytes, row),
                     rowPointer(source, sourceRowBytes, row), rowLength);
}
