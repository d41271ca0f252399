// 2vuy to 8-bit RGB (ARGB32, BGRA, RGBA, RGB3) and to 10-bit RGB (full and video range).
#include "BlockRoutines.h"
#include "CoreConverters.h"
#include "PixelPackers.h"
#include "SimdLevel.h"
#include "YuvDecodeStage.h"

#include <cstring>

namespace {
inline __m128i loadu128(const uint8_t *p)
{
    return _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
}

struct Stage8Bit
{
    static constexpr int kS = 14, kLumaOffset = 16;
};
struct Stage10BitFull
{
    static constexpr int kS = 12, kLumaOffset = 16;
};
struct Stage10BitVideo
{
    static constexpr int kS = 12, kLumaOffset = 0;
};

// Decodes eight pixels: the 16 bytes at s and, as look-ahead, the 16 bytes at s + 4, whose
// chroma bytes are those of pairs 1..4.
template <class Stage, class Pack>
inline void convertBlock(const uint8_t *s, uint8_t *d, const DecodeCoefficients16 &k)
{
    const __m128i v = loadu128(s);
    const __m128i lowBytes = _mm_set1_epi16(0x00FF);
    const __m128i y = _mm_sub_epi16(_mm_srli_epi16(v, 8), _mm_set1_epi16(Stage::kLumaOffset));
    const __m128i c = _mm_and_si128(v, lowBytes);
    const __m128i cNext = _mm_and_si128(loadu128(s + 4), lowBytes);
    const Rgb16 rgb = decodeStage16<Stage::kS>(y, c, cNext, _mm_set1_epi16(128), k);
    Pack::store(d, rgb.r, rgb.g, rgb.b, _mm_set1_epi16(255));
}

// Sixteen pixels at once: the 32 bytes at s, the 32 bytes at s + 4 as look-ahead.
template <class Stage, class Pack>
PM_AVX2_INLINE void convertBlock16(const uint8_t *s, uint8_t *d, const DecodeCoefficients16 &k)
{
    const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(s));
    const __m256i lowBytes = _mm256_set1_epi16(0x00FF);
    const __m256i y = _mm256_sub_epi16(_mm256_srli_epi16(v, 8), _mm256_set1_epi16(Stage::kLumaOffset));
    const __m256i c = _mm256_and_si256(v, lowBytes);
    const __m256i cNext =
        _mm256_and_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i *>(s + 4)), lowBytes);
    const Rgb256 rgb = decodeStage256<Stage::kS>(y, c, cNext, _mm256_set1_epi16(128), k);
    Pack::store256(d, rgb.r, rgb.g, rgb.b, _mm256_set1_epi16(255));
}

// Pixels first..width-1 of a row (first even): blocks of 8 while the block's look-ahead lies
// inside the row (first + 10 <= width), then the last 1 to 9 pixels through a zero-filled
// staging block: when the width is odd the last pixel's missing Cr is taken from the pair
// before (128 for a one-pixel row), and the last pair is repeated as its own look-ahead, so the
// row's last pixel keeps its own pair's chroma.
template <class Stage, class Pack>
inline void convertRowFrom(const uint8_t *s, uint8_t *d, uint32_t width, uint32_t first,
                           const DecodeCoefficients16 &k)
{
    constexpr int P = Pack::kBytesPerPixel;
    uint32_t x = first;
    for (; x + 10 <= width; x += 8) {
        prefetchSource(s + 2 * size_t(x) + 256);
        convertBlock<Stage, Pack>(s + 2 * size_t(x), d + size_t(P) * x, k);
    }
    const uint32_t rest = width - x;
    alignas(16) uint8_t stage[48] = {};
    std::memcpy(stage, s + 2 * size_t(x), 2 * rest);
    if (rest & 1)
        stage[2 * rest] = width >= 3 ? s[2 * size_t(width) - 4] : 128;
    const uint32_t lastPair = (rest - 1) / 2;
    std::memcpy(stage + 4 * (lastPair + 1), stage + 4 * lastPair, 4);
    alignas(16) uint8_t out[16 * P];
    convertBlock<Stage, Pack>(stage, out, k);
    if (rest > 8)
        convertBlock<Stage, Pack>(stage + 16, out + 8 * P, k);
    std::memcpy(d + size_t(P) * x, out, size_t(P) * rest);
}

// One row of any width >= 1 with the SSE2 kernel.
template <class Stage, class Pack>
void convertRow(const uint8_t *s, uint8_t *d, uint32_t width, const DecodeCoefficients16 &k)
{
    convertRowFrom<Stage, Pack>(s, d, width, 0, k);
}

// One row with the AVX2 kernel: blocks of 16 while their look-ahead lies inside the row, the
// rest as the SSE2 kernel does it.
template <class Stage, class Pack>
PM_AVX2 void convertRowAvx2(const uint8_t *s, uint8_t *d, uint32_t width, const DecodeCoefficients16 &k)
{
    constexpr int P = Pack::kBytesPerPixel;
    uint32_t x = 0;
    for (; x + 18 <= width; x += 16) {
        convertBlock16<Stage, Pack>(s + 2 * size_t(x), d + size_t(P) * x, k);
    }
    _mm256_zeroupper(); // the SSE2 code that follows must not see dirty upper halves
    convertRowFrom<Stage, Pack>(s, d, width, x, k);
}

template <class Stage, class Pack, const DecodeCoefficients16 &K>
void convertFrame(uint32_t width, int32_t height, uint8_t *dst, int32_t dstRowBytes, const uint8_t *src,
                  int32_t srcRowBytes)
{
    if (width == 0)
        return;
    const auto row = simd_level::useAvx2() ? convertRowAvx2<Stage, Pack> : convertRow<Stage, Pack>;
    for (int32_t y = 0; y < height; ++y)
        row(rowPointer(src, srcRowBytes, y), rowPointer(dst, dstRowBytes, y), width, K);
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
