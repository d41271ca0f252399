// ay10 (10-bit YCbCr 4:2:2 with alpha, one big-endian word per pixel) to BGRA.
#include "BlockRoutines.h"
#include "CoreConverters.h"
#include "PixelPackers.h"
#include "SimdLevel.h"
#include "YuvDecodeStage.h"

#include <cstring>

namespace {
inline uint32_t loadBE32(const uint8_t *p)
{
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

// Eight pixels (32 source bytes) with the next pair's two words as look-ahead.
inline void convertBlock(const uint8_t *s, uint32_t nextCb, uint32_t nextCr, uint8_t *d,
                         const DecodeCoefficients16 &k)
{
    const __m128i mask10 = load(kMask10);
    const __m128i w0 = byteSwap32(_mm_loadu_si128(reinterpret_cast<const __m128i *>(s)));
    const __m128i w1 = byteSwap32(_mm_loadu_si128(reinterpret_cast<const __m128i *>(s + 16)));
    const __m128i y = _mm_packs_epi32(_mm_and_si128(w0, mask10), _mm_and_si128(w1, mask10));
    const __m128i c = _mm_packs_epi32(_mm_and_si128(_mm_srli_epi32(w0, 10), mask10),
                                      _mm_and_si128(_mm_srli_epi32(w1, 10), mask10));
    const __m128i a = _mm_packs_epi32(_mm_and_si128(_mm_srli_epi32(w0, 20), mask10),
                                      _mm_and_si128(_mm_srli_epi32(w1, 20), mask10));
    const __m128i n = _mm_cvtsi32_si128(int((nextCb & 0x3FF) | (nextCr & 0x3FF) << 16));
    const __m128i cNext = _mm_or_si128(_mm_srli_si128(c, 4), _mm_slli_si128(n, 12));
    const Rgb16 rgb =
        decodeStage16<16>(_mm_sub_epi16(y, _mm_set1_epi16(64)), c, cNext, _mm_set1_epi16(512), k);
    // Alpha from video range: ((max(A - 64, 0) × 2 × 38267) >> 16) >> 2, saturated when packed.
    const __m128i alpha = _mm_srli_epi16(
        _mm_mulhi_epu16(_mm_slli_epi16(_mm_subs_epu16(a, _mm_set1_epi16(64)), 1), load(kWord38267)), 2);
    PackBGRA::store(d, rgb.r, rgb.g, rgb.b, alpha);
}

inline uint32_t chromaField(uint32_t word)
{
    return (word >> 10) & 0x3FF;
}

// Sixteen pixels (64 source bytes) at once, for the AVX2 kernel; the look-ahead is read from
// the row itself (pixels 2..17), so the row must hold 18 pixels from s on.
PM_AVX2_INLINE __m256i words16(const uint8_t *p, __m256i shuffle)
{
    return _mm256_shuffle_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i *>(p)), shuffle);
}

// One 10-bit field of sixteen words (pixels 0..7 in w0, 8..15 in w1) as sixteen 16-bit lanes in
// pixel order.
PM_AVX2_INLINE __m256i field16(__m256i w0, __m256i w1, int shift, __m256i mask10)
{
    const __m256i packed =
        _mm256_packs_epi32(_mm256_and_si256(_mm256_srli_epi32(w0, shift), mask10),
                           _mm256_and_si256(_mm256_srli_epi32(w1, shift), mask10)); // 0-3, 8-11 | 4-7, 12-15
    return _mm256_permute4x64_epi64(packed, _MM_SHUFFLE(3, 1, 2, 0));
}

PM_AVX2_INLINE void convertBlock16(const uint8_t *s, uint8_t *d, const DecodeCoefficients16 &k)
{
    const __m256i shuffle = broadcast(kShuffleReverse32);
    const __m256i mask10 = broadcast(kMask10);
    const __m256i w0 = words16(s, shuffle), w1 = words16(s + 32, shuffle);
    const __m256i y = field16(w0, w1, 0, mask10);
    const __m256i c = field16(w0, w1, 10, mask10);
    const __m256i a = field16(w0, w1, 20, mask10);
    const __m256i cNext = field16(words16(s + 8, shuffle), words16(s + 40, shuffle), 10, mask10);
    const Rgb256 rgb = decodeStage256<16>(_mm256_sub_epi16(y, _mm256_set1_epi16(64)), c, cNext,
                                          _mm256_set1_epi16(512), k);
    const __m256i alpha = _mm256_srli_epi16(
        _mm256_mulhi_epu16(_mm256_slli_epi16(_mm256_subs_epu16(a, _mm256_set1_epi16(64)), 1), broadcast(kWord38267)),
        2);
    PackBGRA::store256(d, rgb.r, rgb.g, rgb.b, alpha);
}

// Pixels first..width-1 of a row (first even): blocks of 8 while the next pair lies inside the
// row, then the last 1 to 9 pixels through a zero-filled staging block. With an odd width the
// last pair's missing Cr is the pair before's (512 for one pixel); the row's last pair repeats
// itself as look-ahead, so its odd pixel keeps its own chroma.
void convertRowFrom(const uint8_t *s, uint8_t *d, uint32_t width, uint32_t first, const DecodeCoefficients16 &k)
{
    uint32_t x = first;
    for (; x + 10 <= width; x += 8) {
        const uint8_t *block = s + 4 * size_t(x);
        prefetchSource(block + 256);
        convertBlock(block, chromaField(loadBE32(block + 32)), chromaField(loadBE32(block + 36)),
                     d + 4 * size_t(x), k);
    }
    const uint32_t rest = width - x;
    alignas(16) uint8_t stage[96] = {};
    std::memcpy(stage, s + 4 * size_t(x), 4 * rest);
    if (rest & 1) {
        const uint32_t cr = width >= 3 ? chromaField(loadBE32(s + 4 * (size_t(width) - 2))) : 512;
        const uint32_t word = cr << 10;
        const uint8_t be[4] = {uint8_t(word >> 24), uint8_t(word >> 16), uint8_t(word >> 8), uint8_t(word)};
        std::memcpy(stage + 4 * rest, be, 4);
    }
    const uint32_t lastPair = (rest - 1) / 2;
    std::memcpy(stage + 8 * (lastPair + 1), stage + 8 * lastPair, 8);
    alignas(16) uint8_t out[64];
    for (uint32_t j = 0; j * 8 < rest; ++j) {
        const uint8_t *block = stage + 32 * j;
        convertBlock(block, chromaField(loadBE32(block + 32)), chromaField(loadBE32(block + 36)), out + 32 * j, k);
    }
    std::memcpy(d + 4 * size_t(x), out, 4 * size_t(rest));
}

void convertRow(const uint8_t *s, uint8_t *d, uint32_t width, const DecodeCoefficients16 &k)
{
    convertRowFrom(s, d, width, 0, k);
}

// The AVX2 kernel: blocks of 16 while their look-ahead lies inside the row, the rest as the SSE2
// kernel does it.
PM_AVX2 void convertRowAvx2(const uint8_t *s, uint8_t *d, uint32_t width, const DecodeCoefficients16 &k)
{
    uint32_t x = 0;
    for (; x + 18 <= width; x += 16) {
        convertBlock16(s + 4 * size_t(x), d + 4 * size_t(x), k);
    }
    _mm256_zeroupper(); // the SSE2 code that follows must not see dirty upper halves
    convertRowFrom(s, d, width, x, k);
}

void convertFrame(uint32_t width, int32_t height, uint8_t *dst, int32_t dstRowBytes, const uint8_t *src,
                  int32_t srcRowBytes, const DecodeCoefficients16 &k)
{
    if (width == 0)
        return;
    const auto row = simd_level::useAvx2() ? convertRowAvx2 : convertRow;
    for (int32_t y = 0; y < height; ++y)
        row(rowPointer(src, srcRowBytes, y), rowPointer(dst, dstRowBytes, y), width, k);
}
} // namespace

void convert_ay10_to_BGRA_601(uint32_t width, int32_t height, uint8_t *destination,
                              int32_t destinationRowBytes, const uint8_t *source, int32_t sourceRowBytes)
{
    convertFrame(width, height, destination, destinationRowBytes, source, sourceRowBytes, kDecode16Full601);
}

void convert_ay10_to_BGRA_709(uint32_t width, int32_t height, uint8_t *destination,
                              int32_t destinationRowBytes, const uint8_t *source, int32_t sourceRowBytes)
{
    convertFrame(width, height, destination, destinationRowBytes, source, sourceRowBytes, kDecode16Full709);
}
