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

// The AVX2 decoding works on the 2vuy bytes themselves, sixteen pixels (32 bytes) at a time, and
// computes every term of the stage in its own exact form:
// - a term of one product, (c·x) >> s, is the high half of the 16-bit product of x·2^(16-s) and c
//   (vpmulhw, sixteen lanes); x·2^(16-s) fits in 16 bits for every byte input;
// - a term of two products, (c1·x1 + c2·x2) >> s, is a 32-bit multiply-add of the (chroma, luma)
//   word pair of a pixel (vpmaddwd, eight lanes) shifted right arithmetically, then packed back
//   to 16 bits (the sums lie far inside the 16-bit range).
// Per pixel the two-product terms pair the luma with one chroma value (even pixel: its own Cb,
// for G and B; odd pixel: the averaged Cr, for R and G) and the one-product terms take the other
// (even pixel: its own Cr, for R and G; odd pixel: the averaged Cb, for G and B), beside the luma
// product a·y >> s, which is also the odd pixel's b·y >> (s - 1) (b = a / 2).
template <int S, int LumaOffset> struct Decode2vuy256
{
    static constexpr int kScale = 1 << (16 - S); // one-product operands: x·2^(16-s)

    static constexpr int lane0(const Vec128 &v) { return int16_t(uint16_t(v.bytes[0] | v.bytes[1] << 8)); }
    static constexpr Vec256 both(const Vec128 &v) { return joinHalves(v, v); }
    static constexpr Vec256 bytes4(int b0, int b1, int b2, int b3)
    {
        const uint32_t d = uint32_t(uint8_t(b0)) | uint32_t(uint8_t(b1)) << 8 | uint32_t(uint8_t(b2)) << 16 |
                           uint32_t(uint8_t(b3)) << 24;
        return both(simd_detail::dwords(d));
    }
    // Byte shuffle: the pair's Cr (byte 2) and Cb (byte 0) as two words.
    static constexpr Vec256 crCbWords()
    {
        return both(simd_detail::fromU32(0x80008002u, 0x80048006u, 0x8008800Au, 0x800C800Eu));
    }
    static constexpr Vec256 wordPair(int even, int odd)
    {
        return both(simd_detail::fromI16(even, odd, even, odd, even, odd, even, odd));
    }
    // One 32-bit lane per pixel: (chroma, luma) word pairs, even pixel then odd pixel.
    static constexpr Vec256 pixelPairs(int evenChroma, int evenLuma, int oddChroma, int oddLuma)
    {
        return both(simd_detail::fromI16(evenChroma, evenLuma, oddChroma, oddLuma, evenChroma, evenLuma,
                                         oddChroma, oddLuma));
    }

    struct Constants
    {
        Vec256 lumaScale;   // bytes (0, 2^(16-s)): byte pairs (chroma, luma) to luma·2^(16-s)
        Vec256 lumaOffset;  // oY·2^(16-s) in every word
        Vec256 a;           // a in every word
        Vec256 chromaPick;  // shuffle: (Cr of the pair, Cb averaged with the next pair) as words
        Vec256 pickOddCr;   // byte 2 of every pair: the averaged Cr replaces the pair's own
        Vec256 pickOddCb;   // byte 0 of every pair: the averaged Cb replaces the pair's own
        Vec256 chroma128;   // 128 in every word
        Vec256 oneScale;    // words (2^(16-s), 2^(17-s)): even pixel's Cr for R, odd pixel's Cb for B
        Vec256 oneG;        // words (gV, gU)
        Vec256 oneRB;       // words (cR, bU)
        Vec256 pairOffsets; // word pairs (128, oY)
        Vec256 pairG;       // (gU, a) even, (gV, a) odd
        Vec256 pairRB;      // (bU, b) even (B), (cR, a) odd (R)
        Vec256 pairRBShift; // s - 1 even, s odd
    };

    static constexpr Constants make(const DecodeCoefficients16 &k)
    {
        const int a = lane0(k.a), cR = lane0(k.cR), gU = lane0(k.gU), gV = lane0(k.gV), bU = lane0(k.bU);
        return {bytes4(0, kScale, 0, kScale),
                both(simd_detail::words(LumaOffset * kScale)),
                both(simd_detail::words(a)),
                crCbWords(),
                bytes4(0, 0, -1, 0),
                bytes4(-1, 0, 0, 0),
                both(simd_detail::words(128)),
                wordPair(kScale, 2 * kScale),
                wordPair(gV, gU),
                wordPair(cR, bU),
                wordPair(128, LumaOffset),
                pixelPairs(gU, a, gV, a),
                pixelPairs(bU, a / 2, cR, a),
                both(simd_detail::fromU32(S - 1, S, S - 1, S))};
    }
};

// Sixteen pixels at once: v holds their eight pairs, next the pairs one on (the look-ahead).
template <class Stage, class Pack, const typename Decode2vuy256<Stage::kS, Stage::kLumaOffset>::Constants &K,
          bool RowEnd = false>
PM_AVX2_INLINE void convertBlock16(__m256i v, __m256i next, uint8_t *d)
{
    constexpr int S = Stage::kS;
    const __m256i averaged = _mm256_avg_epu8(v, next); // bytes 0 and 2 of a pair: the odd pixel's chroma

    // Two-product terms: (Cb, Y0) and (averaged Cr, Y1) word pairs, offsets removed.
    const __m256i pairs = _mm256_blendv_epi8(v, averaged, load(K.pickOddCr));
    const __m256i zero = _mm256_setzero_si256();
    const __m256i pairOffsets = load(K.pairOffsets);
    const __m256i pairsLow =
        _mm256_sub_epi16(_mm256_unpacklo_epi8(pairs, zero), pairOffsets); // pixels 0..3, 8..11
    const __m256i pairsHigh =
        _mm256_sub_epi16(_mm256_unpackhi_epi8(pairs, zero), pairOffsets); // pixels 4..7, 12..15
    const __m256i g2 = _mm256_packs_epi32(_mm256_srai_epi32(_mm256_madd_epi16(pairsLow, load(K.pairG)), S),
                                          _mm256_srai_epi32(_mm256_madd_epi16(pairsHigh, load(K.pairG)), S));
    const __m256i shifts = load(K.pairRBShift);
    const __m256i rb2 =
        _mm256_packs_epi32(_mm256_srav_epi32(_mm256_madd_epi16(pairsLow, load(K.pairRB)), shifts),
                           _mm256_srav_epi32(_mm256_madd_epi16(pairsHigh, load(K.pairRB)), shifts));

    // One-product terms: the luma, and (Cr, averaged Cb) of each pair.
    const __m256i y = _mm256_sub_epi16(_mm256_maddubs_epi16(v, load(K.lumaScale)), load(K.lumaOffset));
    const __m256i luma = _mm256_mulhi_epi16(y, load(K.a));
    const __m256i others =
        _mm256_shuffle_epi8(_mm256_blendv_epi8(v, averaged, load(K.pickOddCb)), load(K.chromaPick));
    const __m256i chroma = _mm256_sub_epi16(others, load(K.chroma128));
    const __m256i g1 = _mm256_mulhi_epi16(_mm256_slli_epi16(chroma, 16 - S), load(K.oneG));
    const __m256i rb1 = _mm256_add_epi16(
        luma, _mm256_mulhi_epi16(_mm256_mullo_epi16(chroma, load(K.oneScale)), load(K.oneRB)));

    // rb1: R of even pixels, B of odd pixels; rb2: B of even pixels, R of odd pixels.
    Pack::template storeSwapped256<RowEnd>(d, rb1, rb2, _mm256_add_epi16(g1, g2));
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

// One row with the AVX2 kernel: blocks of 16 while their look-ahead lies inside the row (the
// 2 to 17 pixels after them follow, so a block's stores may reach a few bytes past it). An even
// width ends with the row's last 16 pixels as one more block, which repeats its last pair as its
// own look-ahead and rewrites the pixels it shares with the block before with the same bytes; an
// odd width leaves the rest to the SSE2 kernel.
template <class Stage, class Pack, const typename Decode2vuy256<Stage::kS, Stage::kLumaOffset>::Constants &K>
PM_AVX2 void convertRowAvx2(const uint8_t *s, uint8_t *d, uint32_t width, const DecodeCoefficients16 &k)
{
    constexpr int P = Pack::kBytesPerPixel;
    const uint32_t blocks = width >= 18 ? (width - 2) / 16 : 0;
    const uint8_t *from = s;
    uint8_t *to = d;
#pragma GCC unroll 2
    for (const uint8_t *end = s + 32 * size_t(blocks); from != end; from += 32, to += 16 * P)
        convertBlock16<Stage, Pack, K>(_mm256_loadu_si256(reinterpret_cast<const __m256i *>(from)),
                                       _mm256_loadu_si256(reinterpret_cast<const __m256i *>(from + 4)), to);
    if (blocks > 0 && width % 2 == 0) {
        const size_t last = width - 16;
        const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(s + 2 * last));
        const __m256i next = _mm256_permutevar8x32_epi32(v, _mm256_setr_epi32(1, 2, 3, 4, 5, 6, 7, 7));
        convertBlock16<Stage, Pack, K, true>(v, next, d + P * last);
        return;
    }
    _mm256_zeroupper(); // the SSE2 code that follows must not see dirty upper halves
    convertRowFrom<Stage, Pack>(s, d, width, 16 * blocks, k);
}

template <class Stage, const DecodeCoefficients16 &K>
inline constexpr typename Decode2vuy256<Stage::kS, Stage::kLumaOffset>::Constants
    kConstants256 = Decode2vuy256<Stage::kS, Stage::kLumaOffset>::make(K);

template <class Stage, class Pack, const DecodeCoefficients16 &K>
void convertFrame(uint32_t width, int32_t height, uint8_t *dst, int32_t dstRowBytes, const uint8_t *src,
                  int32_t srcRowBytes)
{
    if (width == 0)
        return;
    const auto row = simd_level::useAvx2() ? convertRowAvx2<Stage, Pack, kConstants256<Stage, K>>
                                           : convertRow<Stage, Pack>;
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
