// 2vuy to 8-bit RGB (ARGB32, BGRA, RGBA, RGB3) and to 10-bit RGB (full and video range).
#include "BlockRoutines.h"
#include "CoreConverters.h"
#include "PixelPackers.h"
#include "YuvDecodeStage.h"

#include <cstring>

namespace {
inline uint32_t load4(const uint8_t *p)
{
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

struct Stage8Bit
{
    static constexpr int kS = 14, kSB = 13, kLumaOffset = 16;
};
struct Stage10BitFull
{
    static constexpr int kS = 12, kSB = 11, kLumaOffset = 16;
};
struct Stage10BitVideo
{
    static constexpr int kS = 12, kSB = 11, kLumaOffset = 0;
};

// Decodes eight pixels: 16 source bytes and the next pair's four bytes.
template <class Stage, class Pack>
inline void convertBlock(const uint8_t *s, uint32_t nextPair, uint8_t *d, const DecodeCoefficients16 &k)
{
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(s));
    const __m128i lowBytes = _mm_set1_epi16(0x00FF);
    const __m128i y = _mm_sub_epi16(_mm_srli_epi16(v, 8), _mm_set1_epi16(Stage::kLumaOffset));
    const __m128i c = _mm_and_si128(v, lowBytes);
    const __m128i n = _mm_and_si128(_mm_cvtsi32_si128(int(nextPair)), lowBytes);
    const __m128i cNext = _mm_or_si128(_mm_srli_si128(c, 4), _mm_slli_si128(n, 12));
    const Rgb16 rgb = decodeStage16<Stage::kS>(y, c, cNext, _mm_set1_epi16(128), k);
    Pack::store(d, rgb.r, rgb.g, rgb.b, _mm_set1_epi16(255));
}

// One row of any width >= 1. Blocks of 8 pixels; every block reads the next pair as look-ahead,
// the row's last pixel keeps its own pair's chroma. The partial last block goes through a
// zero-filled staging block: when the width is odd its missing Cr is taken from the pair
// before (128 for a one-pixel row), and its last pair is repeated as its look-ahead.
template <class Stage, class Pack>
void convertRow(const uint8_t *s, uint8_t *d, uint32_t width, const DecodeCoefficients16 &k)
{
    constexpr int P = Pack::kBytesPerPixel;
    const uint32_t blocks = width / 8;
    const uint32_t rest = width % 8;
    alignas(16) uint8_t stage[32] = {};
    if (rest) {
        std::memcpy(stage, s + 16 * size_t(blocks), 2 * rest);
        if (rest & 1)
            stage[2 * rest] = width >= 3 ? s[2 * size_t(width) - 4] : 128;
        const uint32_t lastPair = (rest - 1) / 2;
        std::memcpy(stage + 4 * (lastPair + 1), stage + 4 * lastPair, 4);
    }
    for (uint32_t i = 0; i < blocks; ++i) {
        const uint8_t *block = s + 16 * size_t(i);
        prefetchSource(block + 128);
        uint32_t next;
        if (i + 1 < blocks)
            next = load4(block + 16);
        else if (rest)
            next = load4(stage);
        else
            next = load4(block + 12);
        convertBlock<Stage, Pack>(block, next, d + size_t(8 * P) * i, k);
    }
    if (rest) {
        alignas(16) uint8_t out[32];
        convertBlock<Stage, Pack>(stage, load4(stage + 16), out, k);
        std::memcpy(d + size_t(8 * P) * blocks, out, size_t(P) * rest);
    }
}

template <class Stage, class Pack, const DecodeCoefficients16 &K>
void convertFrame(uint32_t width, int32_t height, uint8_t *dst, int32_t dstRowBytes, const uint8_t *src,
                  int32_t srcRowBytes)
{
    if (width == 0)
        return;
    for (int32_t row = 0; row < height; ++row)
        convertRow<Stage, Pack>(rowPointer(src, srcRowBytes, row), rowPointer(dst, dstRowBytes, row), width,
                                K);
}
} // namespace

#define PM_2VUY_CONVERTER(name, stage, pack, coefficients)                                                   \
    void name(uint32_t width, int32_t height, uint8_t *destination, int32_t destinationRowBytes,             \
              const uint8_t *source, int32_t sourceRowBytes)                                                 \
    {                                                                                                        \
        convertFrame<stage, pack, coefficients>(width, height, destination, destinationRowBytes, source,     \
                                                sourceRowBytes);                                             \
    }

PM_2VUY_CONVERTER(convert_2vuy_to_ARGB32_601, Stage8Bit, PackARGB32, kDecode16Full601)
PM_2VUY_CONVERTER(convert_2vuy_to_ARGB32_709, Stage8Bit, PackARGB32, kDecode16Full709)
PM_2VUY_CONVERTER(convert_2vuy_to_BGRA_601, Stage8Bit, PackBGRA, kDecode16Full601)
PM_2VUY_CONVERTER(convert_2vuy_to_BGRA_709, Stage8Bit, PackBGRA, kDecode16Full709)
PM_2VUY_CONVERTER(convert_2vuy_to_RGBA_601, Stage8Bit, PackRGBA, kDecode16Full601)
PM_2VUY_CONVERTER(convert_2vuy_to_RGBA_709, Stage8Bit, PackRGBA, kDecode16Full709)
PM_2VUY_CONVERTER(convert_2vuy_to_RGB3_601, Stage8Bit, PackRGB3, kDecode16Full601)
PM_2VUY_CONVERTER(convert_2vuy_to_RGB3_709, Stage8Bit, PackRGB3, kDecode16Full709)
PM_2VUY_CONVERTER(convert_2vuy_to_R10B_601, Stage10BitFull, Pack10BitRgb<Word10::R10B>, kDecode16Full601)
PM_2VUY_CONVERTER(convert_2vuy_to_R10B_709, Stage10BitFull, Pack10BitRgb<Word10::R10B>, kDecode16Full709)
PM_2VUY_CONVERTER(convert_2vuy_to_R10L_601, Stage10BitFull, Pack10BitRgb<Word10::R10L>, kDecode16Full601)
PM_2VUY_CONVERTER(convert_2vuy_to_R10L_709, Stage10BitFull, Pack10BitRgb<Word10::R10L>, kDecode16Full709)
PM_2VUY_CONVERTER(convert_2vuy_to_R210_601, Stage10BitFull, Pack10BitRgb<Word10::R210>, kDecode16Full601)
PM_2VUY_CONVERTER(convert_2vuy_to_R210_709, Stage10BitFull, Pack10BitRgb<Word10::R210>, kDecode16Full709)
PM_2VUY_CONVERTER(convert_2vuy_to_R10A_601, Stage10BitFull, Pack10BitRgb<Word10::R10A>, kDecode16Full601)
PM_2VUY_CONVERTER(convert_2vuy_to_R10A_709, Stage10BitFull, Pack10BitRgb<Word10::R10A>, kDecode16Full709)
PM_2VUY_CONVERTER(convert_2vuy_to_R10b_601, Stage10BitVideo, Pack10BitRgb<Word10::R10B>, kDecode16Video601)
PM_2VUY_CONVERTER(convert_2vuy_to_R10b_709, Stage10BitVideo, Pack10BitRgb<Word10::R10B>, kDecode16Video709)
PM_2VUY_CONVERTER(convert_2vuy_to_R10l_601, Stage10BitVideo, Pack10BitRgb<Word10::R10L>, kDecode16Video601)
PM_2VUY_CONVERTER(convert_2vuy_to_R10l_709, Stage10BitVideo, Pack10BitRgb<Word10::R10L>, kDecode16Video709)
PM_2VUY_CONVERTER(convert_2vuy_to_r210_601, Stage10BitVideo, Pack10BitRgb<Word10::R210>, kDecode16Video601)
PM_2VUY_CONVERTER(convert_2vuy_to_r210_709, Stage10BitVideo, Pack10BitRgb<Word10::R210>, kDecode16Video709)
