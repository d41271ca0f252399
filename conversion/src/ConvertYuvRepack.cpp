// Re-packing converters without colour arithmetic: 2vuy to v210 and ay10, v216 and v212 to
// v210, and the copy between v212 and v216.
#include "BlockRoutines.h"
#include "CoreConverters.h"
#include "PixelPackers.h"
#include "SimdConstants.h"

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
// three 16-byte loads inside the block.
void row2vuyToV210(const uint8_t *s, uint8_t *d, uint32_t width)
{
    const uint32_t blocks = width / 24;
    for (uint32_t b = 0; b < blocks; ++b) {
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

// 2vuy to ay10: one big-endian word per pixel, Y × 4 in bits 0-9, the pixel's own chroma
// sample × 4 in bits 10-19, alpha 1023 in bits 20-29. Exactly 4 × width bytes per row.
void row2vuyToAy10(const uint8_t *s, uint8_t *d, uint32_t width)
{
    const uint32_t blocks = width / 8;
    const __m128i lowWord = load(kMaskLow16);
    const __m128i alpha = _mm_set1_epi32(1023 << 20);
    for (uint32_t b = 0; b < blocks; ++b) {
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
    for (uint32_t i = blocks * 8; i < width; ++i) {
        const uint32_t w =
            1023u << 20 | uint32_t(s[2 * size_t(i)]) << 12 | uint32_t(s[2 * size_t(i) + 1]) << 2;
        const uint8_t be[4] = {uint8_t(w >> 24), uint8_t(w >> 16), uint8_t(w >> 8), uint8_t(w)};
        std::memcpy(d + 4 * size_t(i), be, 4);
    }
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

// v216 / v212 to v210: 24 pixels (96 source bytes, 48 samples) per step.
template <bool V212> void row16ToV210(const uint8_t *s, uint8_t *d, uint32_t width)
{
    const uint32_t blocks = width / 24;
    alignas(16) uint16_t samples[48];
    for (uint32_t b = 0; b < blocks; ++b) {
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

template <void (*Row)(const uint8_t *, uint8_t *, uint32_t)>
void convertFrame(uint32_t width, int32_t height, uint8_t *dst, int32_t dstRowBytes, const uint8_t *src,
                  int32_t srcRowBytes)
{
    if (width == 0)
        return;
    for (int32_t row = 0; row < height; ++row)
        Row(rowPointer(src, srcRowBytes, row), rowPointer(dst, dstRowBytes, row), width);
}
} // namespace

void convert_2vuy_to_v210(uint32_t width, int32_t height, uint8_t *destination, int32_t destinationRowBytes,
                          const uint8_t *source, int32_t sourceRowBytes)
{
    convertFrame<row2vuyToV210>(width, height, destination, destinationRowBytes, source, sourceRowBytes);
}

void convert_2vuy_to_ay10(uint32_t width, int32_t height, uint8_t *destination, int32_t destinationRowBytes,
                          const uint8_t *source, int32_t sourceRowBytes)
{
    convertFrame<row2vuyToAy10>(width, height, destination, destinationRowBytes, source, sourceRowBytes);
}

void convert_v216_to_v210(uint32_t width, int32_t height, uint8_t *destination, int32_t destinationRowBytes,
                          const uint8_t *source, int32_t sourceRowBytes)
{
    convertFrame<row16ToV210<false>>(width, height, destination, destinationRowBytes, source, sourceRowBytes);
}

void convert_v212_to_v210(uint32_t width, int32_t height, uint8_t *destination, int32_t destinationRowBytes,
                          const uint8_t *source, int32_t sourceRowBytes)
{
    convertFrame<row16ToV210<true>>(width, height, destination, destinationRowBytes, source, sourceRowBytes);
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
