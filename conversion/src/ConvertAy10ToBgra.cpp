// ay10 (10-bit YCbCr 4:2:2 with alpha, one big-endian word per pixel) to BGRA.
#include "BlockRoutines.h"
#include "CoreConverters.h"
#include "PixelPackers.h"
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

// One row of any width >= 1; the partial last block goes through a zero-filled staging block.
// With an odd width the last pair's missing Cr is the pair before's (512 for one pixel); the
// row's last pair repeats itself as look-ahead, so its odd pixel keeps its own chroma.
void convertRow(const uint8_t *s, uint8_t *d, uint32_t width, const DecodeCoefficients16 &k)
{
    const uint32_t blocks = width / 8;
    const uint32_t rest = width % 8;
    alignas(16) uint8_t stage[48] = {};
    if (rest) {
        std::memcpy(stage, s + 32 * size_t(blocks), 4 * rest);
        if (rest & 1) {
            const uint32_t cr = width >= 3 ? chromaField(loadBE32(s + 4 * (size_t(width) - 2))) : 512;
            const uint32_t word = cr << 10;
            const uint8_t be[4] = {uint8_t(word >> 24), uint8_t(word >> 16), uint8_t(word >> 8),
                                   uint8_t(word)};
            std::memcpy(stage + 4 * rest, be, 4);
        }
        const uint32_t lastPair = (rest - 1) / 2;
        std::memcpy(stage + 8 * (lastPair + 1), stage + 8 * lastPair, 8);
    }
    for (uint32_t i = 0; i < blocks; ++i) {
        const uint8_t *block = s + 32 * size_t(i);
        prefetchSource(block + 128);
        const uint8_t *next = i + 1 < blocks ? block + 32 : (rest ? stage : block + 24);
        convertBlock(block, chromaField(loadBE32(next)), chromaField(loadBE32(next + 4)), d + 32 * size_t(i),
                     k);
    }
    if (rest) {
        alignas(16) uint8_t out[32];
        const uint8_t *next = stage + 32;
        convertBlock(stage, chromaField(loadBE32(next)), chromaField(loadBE32(next + 4)), out, k);
        std::memcpy(d + 32 * size_t(blocks), out, 4 * size_t(rest));
    }
}

void convertFrame(uint32_t width, int32_t height, uint8_t *dst, int32_t dstRowBytes, const uint8_t *src,
                  int32_t srcRowBytes, const DecodeCoefficients16 &k)
{
    if (width == 0)
        return;
    for (int32_t row = 0; row < height; ++row)
        convertRow(rowPointer(src, srcRowBytes, row), rowPointer(dst, dstRowBytes, row), width, k);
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
