// 8-bit RGB to the YCbCr formats 2vuy, v210 and ay10.
//
// Per pixel: Y = offset + ((B·yB + G·yG) >> k) + ((R·yR) >> k), the (B, G) and (R, A) sums of a
// 16-bit multiply-add shifted each on its own (alpha meets a weight of 0). Chroma is sited on the
// even pixels: the filtered colour F = avg(avg(left, right), centre) per component, with the
// row's first pixel as its own left neighbour and the previous block's last pixel as the left
// neighbour of a block's pixel 0; Cb and Cr of F follow the luma rule with their weight rows.
// k is 15 for 8-bit output (offsets 16 and 128) and 13 for 10-bit output (offsets 64 and 512).
#include "RgbToYuvEncode.h"
#include "V210Pack.h"
#include "V210Pack256.h"
#include "rgb8/Rgb8Converters.h"
#include "rgb8/Rgb8Frame.h"
#include "rgb8/Rgb8Pixels.h"

namespace rgb8 {
namespace {

inline constexpr Vec128 kDwordAlphaScale = simd_detail::dwords(56119);

// Luma and chroma of four B, G, R, A pixels (see RgbToYuvEncode.h); left holds the widened
// left neighbour of pixel 0 in its low half and becomes pixel 3 for the next call.
template <int Shift>
inline void encode4(__m128i v, __m128i &left, const RgbToYuvCoefficients &w, __m128i &y, __m128i &c)
{
    const __m128i zero = _mm_setzero_si128();
    rgbyuv::encode4<Shift>(_mm_unpacklo_epi8(v, zero), _mm_unpackhi_epi8(v, zero), left, w, y, c);
}

// The eight samples Cb0, Y0, Cr0, Y1, Cb2, Y2, Cr2, Y3 of four pixels as signed 16-bit words.
template <int Shift>
inline __m128i samples4(__m128i v, __m128i &left, const RgbToYuvCoefficients &w, __m128i lumaOffset,
                        __m128i chromaOffset)
{
    const __m128i zero = _mm_setzero_si128();
    return rgbyuv::samples4<Shift>(_mm_unpacklo_epi8(v, zero), _mm_unpackhi_epi8(v, zero), left, w,
                                   lumaOffset, chromaOffset);
}

template <class Source, size_t Block> struct YuvKernelBase
{
    static_assert(Block % Source::kPixelsPerLoad == 0 && Block % 2 == 0, "a block is whole loads and pairs");
    static constexpr uint32_t kBlock = Block;
    static constexpr size_t kSourceBytesPerPixel = Source::kBytesPerPixel;
    static constexpr size_t kSourceBlockBytes = Block * Source::kBytesPerPixel;
    static constexpr bool kReplicateOddTail = true;
    struct State
    {
        __m128i left;
    };

    // The block's pixels as Block / 4 vectors; on a row's first block pixel 0 becomes its own
    // left neighbour.
    static void loadBlock(const uint8_t *source, __m128i *v, State &state, bool firstOfRow)
    {
        for (size_t i = 0; i < Block / Source::kPixelsPerLoad; ++i)
            Source::load(source + i * Source::kPixelsPerLoad * Source::kBytesPerPixel,
                         v + i * (Source::kPixelsPerLoad / 4));
        if (firstOfRow)
            state.left = _mm_unpacklo_epi8(v[0], _mm_setzero_si128());
    }
};

// 2vuy: 8 pixels give 16 bytes Cb, Y, Cr, Y ...
template <class Source, const RgbToYuvCoefficients &W, size_t Block, size_t Prefetch>
struct To2vuy : YuvKernelBase<Source, Block>
{
    using Base = YuvKernelBase<Source, Block>;
    static_assert(Block % 8 == 0, "2vuy blocks are whole 16-byte groups");
    static constexpr size_t kDestinationBlockBytes = Block * 2;
    static constexpr PixelFormatCode kDestination = PixelFormat::k2vuy;
    static constexpr size_t kPrefetch = Prefetch;

    static void block(const uint8_t *source, uint8_t *destination, typename Base::State &state,
                      bool firstOfRow)
    {
        __m128i v[Block / 4];
        Base::loadBlock(source, v, state, firstOfRow);
        const __m128i lumaOffset = load(kDword16), chromaOffset = load(kDword128);
        for (size_t i = 0; i < Block / 4; i += 2) {
            const __m128i a = samples4<15>(v[i], state.left, W, lumaOffset, chromaOffset);
            const __m128i b = samples4<15>(v[i + 1], state.left, W, lumaOffset, chromaOffset);
            storeu(destination + 8 * i, _mm_packus_epi16(a, b));
        }
    }
};

// v210: 12 pixels give 24 samples in the 2vuy order, packed three to a 32-bit word (x86-64
// stores them little-endian).
template <class Source, const RgbToYuvCoefficients &W, size_t Block, size_t Prefetch>
struct ToV210 : YuvKernelBase<Source, Block>
{
    using Base = YuvKernelBase<Source, Block>;
    static_assert(Block % 12 == 0, "v210 blocks are whole pairs of groups");
    static constexpr size_t kDestinationBlockBytes = Block / 12 * 32;
    static constexpr PixelFormatCode kDestination = PixelFormat::kv210;
    static constexpr size_t kPrefetch = Prefetch;

    static void block(const uint8_t *source, uint8_t *destination, typename Base::State &state,
                      bool firstOfRow)
    {
        __m128i v[Block / 4];
        Base::loadBlock(source, v, state, firstOfRow);
        const __m128i lumaOffset = load(kDword64), chromaOffset = load(kDword512);
        for (size_t i = 0; i < Block / 4; i += 3) {
            // The 24 samples of 12 pixels in stream order, eight to a vector.
            const __m128i a = samples4<13>(v[i], state.left, W, lumaOffset, chromaOffset);
            const __m128i b = samples4<13>(v[i + 1], state.left, W, lumaOffset, chromaOffset);
            const __m128i c = samples4<13>(v[i + 2], state.left, W, lumaOffset, chromaOffset);
            v210pack::storeTwoGroups(destination + i / 3 * 32, a, b, c);
        }
    }
};

// The 2vuy samples of eight B, G, R, A pixels in one 256-bit vector (pixels 0..3 in the low
// half, 4..7 in the high half); see rgbyuv::encode8.
template <int Shift>
PM_AVX2_INLINE void encode8(__m256i v, __m256i &carry, const RgbToYuvCoefficients &w, __m256i &y, __m256i &c)
{
    const __m256i zero = _mm256_setzero_si256();
    rgbyuv::encode8<Shift>(_mm256_unpacklo_epi8(v, zero), _mm256_unpackhi_epi8(v, zero), carry, w, y, c);
}

template <int Shift>
PM_AVX2_INLINE __m256i samples8(__m256i v, __m256i &carry, const RgbToYuvCoefficients &w, __m256i lumaOffset,
                                __m256i chromaOffset)
{
    const __m256i zero = _mm256_setzero_si256();
    return rgbyuv::samples8<Shift>(_mm256_unpacklo_epi8(v, zero), _mm256_unpackhi_epi8(v, zero), carry, w,
                                   lumaOffset, chromaOffset);
}

// Loads Count pixels (a multiple of 16) as Count / 8 vectors of eight B, G, R, A pixels.
template <class Source, size_t Count> PM_AVX2_INLINE void loadPixels256(const uint8_t *source, __m256i *v)
{
    for (size_t i = 0; i < Count / Source::kPixelsPerLoad256; ++i)
        Source::load256(source + i * Source::kPixelsPerLoad256 * Source::kBytesPerPixel,
                        v + i * (Source::kPixelsPerLoad256 / 8));
}

// The AVX2 kernel of 2vuy: 16 pixels give 32 bytes. Every term of the arithmetic is computed in
// its own exact form: the two-product terms (B·wB + G·wG) >> 15 by a 32-bit multiply-add of each
// pixel's (B, G) words, shifted and narrowed to 16 bits with saturation; the one-product terms
// (R·wR) >> 15 as the high half of the 16-bit product of R and 2·wR (every weight below 16384 in
// magnitude, so 2·wR fits), sixteen lanes at once. The chroma filter runs on the bytes of the
// eight even pixels and their neighbours, gathered into one vector.
template <class Source, const RgbToYuvCoefficients &W, size_t Prefetch> struct To2vuyAvx2
{
    static constexpr uint32_t kBlock = 16;
    static constexpr size_t kSourceBytesPerPixel = Source::kBytesPerPixel;
    static constexpr size_t kSourceBlockBytes = 16 * Source::kBytesPerPixel;
    static constexpr size_t kDestinationBlockBytes = 32;
    static constexpr PixelFormatCode kDestination = PixelFormat::k2vuy;
    static constexpr size_t kPrefetch = Prefetch;
    static constexpr bool kReplicateOddTail = true;
    struct State
    {
        __m256i left; // in its lowest 32 bits the left neighbour of the block's pixel 0
    };

    static constexpr int weight(const Vec128 &v, int i)
    {
        return int16_t(uint16_t(v.bytes[2 * i] | v.bytes[2 * i + 1] << 8));
    }
    static constexpr Vec256 both(const Vec128 &v) { return joinHalves(v, v); }
    static constexpr Vec256 perPixel(int b, int g)
    {
        return both(simd_detail::fromI16(b, g, b, g, b, g, b, g));
    }
    struct Constants
    {
        Vec256 bgWords;      // byte shuffle: B and G of every pixel as a word pair
        Vec256 rDwords;      // byte shuffle: R of every pixel as a 32-bit lane
        Vec256 rTwice;       // byte shuffle: R of the four pixels as words 0..3 and again 4..7
        Vec256 lumaBG;       // (yB, yG) per pixel
        Vec256 lumaR;        // 2·yR in every word
        Vec256 cbBG, crBG;   // (bB, bG), (rB, rG) per pixel
        Vec256 chromaR;      // 2·bR in words 0..3, 2·rR in words 4..7
        Vec256 lumaOffset;   // 16 in every word
        Vec256 chromaOffset; // 128 in every word
        Vec256 order;        // byte shuffle: (Y, Y, Cb, Cr) bytes of two pairs to Cb, Y, Cr, Y
    };
    static constexpr Constants make()
    {
        using simd_detail::fromU32;
        const int yB = weight(W.y, 0), yG = weight(W.y, 1), yR = weight(W.y, 2);
        const int bB = weight(W.cb, 0), bG = weight(W.cb, 1), bR = weight(W.cb, 2);
        const int rB = weight(W.cr, 0), rG = weight(W.cr, 1), rR = weight(W.cr, 2);
        return {both(fromU32(0x80018000, 0x80058004, 0x80098008, 0x800D800C)),
                both(fromU32(0x80808002, 0x80808006, 0x8080800A, 0x8080800E)),
                both(fromU32(0x80068002, 0x800E800A, 0x80068002, 0x800E800A)),
                perPixel(yB, yG),
                both(simd_detail::words(2 * yR)),
                perPixel(bB, bG),
                perPixel(rB, rG),
                both(simd_detail::fromI16(2 * bR, 2 * bR, 2 * bR, 2 * bR, 2 * rR, 2 * rR, 2 * rR, 2 * rR)),
                both(simd_detail::words(16)),
                both(simd_detail::words(128)),
                both(fromU32(0x010C0008, 0x030D0209, 0x050E040A, 0x070F060B))};
    }
    static constexpr Constants kK = make();

    // ((x·wB + y·wG) >> 15) of the (B, G) word pairs of eight pixels, as 32-bit lanes.
    PM_AVX2_INLINE static __m256i pairTerm(__m256i pixels, const Vec256 &weights)
    {
        return _mm256_srai_epi32(
            _mm256_madd_epi16(_mm256_shuffle_epi8(pixels, load(kK.bgWords)), load(weights)), 15);
    }

    PM_AVX2_INLINE static void block(const uint8_t *source, uint8_t *destination, State &state, bool firstOfRow)
    {
        __m256i v[2]; // pixels 0..7 and 8..15, B, G, R, A
        loadPixels256<Source, 16>(source, v);

        // Luma in the order pixels 0..3, 8..11 | 4..7, 12..15.
        const __m256i yBG = _mm256_packs_epi32(pairTerm(v[0], kK.lumaBG), pairTerm(v[1], kK.lumaBG));
        const __m256i r = _mm256_packs_epi32(_mm256_shuffle_epi8(v[0], load(kK.rDwords)),
                                             _mm256_shuffle_epi8(v[1], load(kK.rDwords)));
        const __m256i y = _mm256_add_epi16(_mm256_add_epi16(yBG, _mm256_mulhi_epi16(r, load(kK.lumaR))),
                                           load(kK.lumaOffset));

        // The filtered colour of the pairs 0, 1, 4, 5 | 2, 3, 6, 7 (their even pixels 0, 2, 8, 10 |
        // 4, 6, 12, 14): centre, right neighbours 1, 3, 9, 11 | 5, 7, 13, 15, and left neighbours
        // -1, 1, 7, 9 | 3, 5, 11, 13 taken from the right ones; the block's pixel 15 stays in the
        // lowest lane for the next block.
        const __m256 p0 = _mm256_castsi256_ps(v[0]), p1 = _mm256_castsi256_ps(v[1]);
        const __m256i centre = _mm256_castps_si256(_mm256_shuffle_ps(p0, p1, 0x88));
        const __m256i right = _mm256_castps_si256(_mm256_shuffle_ps(p0, p1, 0xDD));
        const __m256i lefts = _mm256_permutevar8x32_epi32(right, _mm256_setr_epi32(7, 0, 5, 2, 1, 4, 3, 6));
        const __m256i left = _mm256_blend_epi32(lefts, firstOfRow ? centre : state.left, 0x01);
        state.left = lefts;
        const __m256i f = _mm256_avg_epu8(_mm256_avg_epu8(left, right), centre);

        // Cb and Cr of the pairs 0, 1, 4, 5 | 2, 3, 6, 7, as Cb0, Cb1, Cb4, Cb5, Cr0, Cr1, Cr4, Cr5 | ...
        const __m256i cBG = _mm256_packs_epi32(pairTerm(f, kK.cbBG), pairTerm(f, kK.crBG));
        const __m256i cR = _mm256_mulhi_epi16(_mm256_shuffle_epi8(f, load(kK.rTwice)), load(kK.chromaR));
        const __m256i c = _mm256_add_epi16(_mm256_add_epi16(cBG, cR), load(kK.chromaOffset));

        // Bytes Y0..Y3 Y8..Y11 Cb Cr | Y4..Y7 Y12..Y15 Cb Cr, to 2vuy order in each half, then the
        // 8-byte runs of pairs 0-1, 4-5 | 2-3, 6-7 put in order.
        const __m256i bytes = _mm256_shuffle_epi8(_mm256_packus_epi16(y, c), load(kK.order));
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(destination),
                            _mm256_permute4x64_epi64(bytes, _MM_SHUFFLE(3, 1, 2, 0)));
    }
};

// The AVX2 kernel of v210: Block (24, or 48 for RGB3) pixels, every 24 giving four groups
// (64 bytes).
template <class Source, const RgbToYuvCoefficients &W, size_t Block, size_t Prefetch> struct ToV210Avx2
{
    static_assert(Block % 24 == 0 && Block % Source::kPixelsPerLoad256 == 0, "whole steps and loads");
    static constexpr uint32_t kBlock = Block;
    static constexpr size_t kSourceBytesPerPixel = Source::kBytesPerPixel;
    static constexpr size_t kSourceBlockBytes = Block * Source::kBytesPerPixel;
    static constexpr size_t kDestinationBlockBytes = Block / 24 * 64;
    static constexpr PixelFormatCode kDestination = PixelFormat::kv210;
    static constexpr size_t kPrefetch = Prefetch;
    static constexpr bool kReplicateOddTail = true;
    struct State
    {
        __m256i left;
    };

    PM_AVX2_INLINE static void block(const uint8_t *source, uint8_t *destination, State &state, bool firstOfRow)
    {
        __m256i v[Block / 8];
        loadPixels256<Source, Block>(source, v);
        if (firstOfRow)
            state.left = _mm256_unpacklo_epi8(v[0], _mm256_setzero_si256());
        const __m256i lumaOffset = broadcast(kDword64), chromaOffset = broadcast(kDword512);
        for (size_t i = 0; i < Block / 8; i += 3) {
            __m256i w[3]; // samples 16k..16k+15 of the 24 pixels
#pragma GCC unroll 3
            for (size_t k = 0; k < 3; ++k)
                w[k] = rgbyuv::clamp10x16(samples8<13>(v[i + k], state.left, W, lumaOffset, chromaOffset));
            v210pack::storeSamples48(destination + i / 3 * 64, w);
        }
    }
};

// The AVX2 kernel of ay10: 16 pixels give 64 bytes.
template <class Source, const RgbToYuvCoefficients &W> struct ToAy10Avx2
{
    static constexpr uint32_t kBlock = 16;
    static constexpr size_t kSourceBytesPerPixel = Source::kBytesPerPixel;
    static constexpr size_t kSourceBlockBytes = 16 * Source::kBytesPerPixel;
    static constexpr size_t kDestinationBlockBytes = 64;
    static constexpr PixelFormatCode kDestination = PixelFormat::kay10;
    static constexpr size_t kPrefetch = 512;
    static constexpr bool kReplicateOddTail = true;
    struct State
    {
        __m256i left;
    };

    PM_AVX2_INLINE static void block(const uint8_t *source, uint8_t *destination, State &state, bool firstOfRow)
    {
        __m256i v[2];
        loadPixels256<Source, 16>(source, v);
        if (firstOfRow)
            state.left = _mm256_unpacklo_epi8(v[0], _mm256_setzero_si256());
        const __m256i zero = _mm256_setzero_si256();
        for (size_t i = 0; i < 2; ++i) {
            __m256i y, c;
            encode8<13>(v[i], state.left, W, y, c);
            y = _mm256_add_epi32(y, broadcast(kDword64));
            c = _mm256_add_epi32(c, broadcast(kDword512));
            const __m256i yc = rgbyuv::clamp10x16(_mm256_packs_epi32(y, c)); // Y0..Y3, C0..C3 per half
            y = _mm256_unpacklo_epi16(yc, zero);
            c = _mm256_unpackhi_epi16(yc, zero);
            const __m256i alpha4 = _mm256_slli_epi32(_mm256_srli_epi32(v[i], 24), 2);
            const __m256i alpha =
                _mm256_add_epi32(_mm256_mulhi_epu16(alpha4, broadcast(kDwordAlphaScale)), broadcast(kDword64));
            const __m256i word =
                _mm256_or_si256(_mm256_or_si256(_mm256_slli_epi32(alpha, 20), _mm256_slli_epi32(c, 10)), y);
            _mm256_storeu_si256(reinterpret_cast<__m256i *>(destination + 32 * i),
                                _mm256_shuffle_epi8(word, broadcast(kShuffleArgbToBgra)));
        }
    }
};

// ay10: one big-endian word per pixel, alpha << 20 | chroma << 10 | Y; Cb of a pair on its even
// pixel, Cr on its odd pixel; alpha 64 + ((4A × 56119) >> 16).
template <class Source, const RgbToYuvCoefficients &W> struct ToAy10 : YuvKernelBase<Source, 4>
{
    using Base = YuvKernelBase<Source, 4>;
    static constexpr size_t kDestinationBlockBytes = 16;
    static constexpr PixelFormatCode kDestination = PixelFormat::kay10;
    static constexpr size_t kPrefetch = 128;

    static void block(const uint8_t *source, uint8_t *destination, typename Base::State &state,
                      bool firstOfRow)
    {
        __m128i v[1];
        Base::loadBlock(source, v, state, firstOfRow);
        __m128i y, c;
        encode4<13>(v[0], state.left, W, y, c);
        y = _mm_add_epi32(y, load(kDword64));
        c = _mm_add_epi32(c, load(kDword512));
        const __m128i yc = v210pack::clamp10(_mm_packs_epi32(y, c)); // Y0..Y3, C0..C3
        const __m128i zero = _mm_setzero_si128();
        y = _mm_unpacklo_epi16(yc, zero);
        c = _mm_unpackhi_epi16(yc, zero);
        const __m128i alpha4 = _mm_slli_epi32(_mm_srli_epi32(v[0], 24), 2);
        const __m128i alpha = _mm_add_epi32(_mm_mulhi_epu16(alpha4, load(kDwordAlphaScale)), load(kDword64));
        const __m128i word = _mm_or_si128(_mm_or_si128(_mm_slli_epi32(alpha, 20), _mm_slli_epi32(c, 10)), y);
        storeu(destination, reverseBytes32(word));
    }
};

} // namespace
} // namespace rgb8

using namespace rgb8;

#define PM_TO_2VUY(name, source, weights, block, prefetch, prefetchAvx2)                                    \
    using name##_kernel = To2vuy<source, weights, block, prefetch>;                                          \
    using name##_kernelAvx2 = To2vuyAvx2<source, weights, prefetchAvx2>;                                     \
    PM_RGB8_CONVERTER_AVX2(name, name##_kernel, name##_kernelAvx2)
PM_TO_2VUY(convert_BGRA_to_2vuy_601, SourceBGRA, kRgbToYuv601, 8, 256, 512)
PM_TO_2VUY(convert_BGRA_to_2vuy_709, SourceBGRA, kRgbToYuv709, 8, 256, 512)
PM_TO_2VUY(convert_BGRA_to_2vuy_2020, SourceBGRA, kRgbToYuv2020, 8, 256, 512)
PM_TO_2VUY(convert_ARGB32_to_2vuy_601, SourceARGB, kRgbToYuv601, 8, 256, 512)
PM_TO_2VUY(convert_ARGB32_to_2vuy_709, SourceARGB, kRgbToYuv709, 8, 256, 512)
PM_TO_2VUY(convert_RGBA_to_2vuy_601, SourceRGBA, kRgbToYuv601, 8, 256, 512)
PM_TO_2VUY(convert_RGBA_to_2vuy_709, SourceRGBA, kRgbToYuv709, 8, 256, 512)
PM_TO_2VUY(convert_RGB3_to_2vuy_601, SourceRGB3, kRgbToYuv601, 16, 384, 384)
PM_TO_2VUY(convert_RGB3_to_2vuy_709, SourceRGB3, kRgbToYuv709, 16, 384, 384)

#define PM_TO_V210(name, source, weights, block, prefetch, blockAvx2, prefetchAvx2)                        \
    using name##_kernel = ToV210<source, weights, block, prefetch>;                                          \
    using name##_kernelAvx2 = ToV210Avx2<source, weights, blockAvx2, prefetchAvx2>;                          \
    PM_RGB8_CONVERTER_AVX2(name, name##_kernel, name##_kernelAvx2)
PM_TO_V210(convert_BGRA_to_v210_601, SourceBGRA, kRgbToYuv601, 12, 384, 24, 768)
PM_TO_V210(convert_BGRA_to_v210_709, SourceBGRA, kRgbToYuv709, 12, 384, 24, 768)
PM_TO_V210(convert_BGRA_to_v210_2020, SourceBGRA, kRgbToYuv2020, 12, 384, 24, 768)
PM_TO_V210(convert_ARGB32_to_v210_601, SourceARGB, kRgbToYuv601, 12, 384, 24, 768)
PM_TO_V210(convert_ARGB32_to_v210_709, SourceARGB, kRgbToYuv709, 12, 384, 24, 768)
PM_TO_V210(convert_RGBA_to_v210_601, SourceRGBA, kRgbToYuv601, 12, 384, 24, 768)
PM_TO_V210(convert_RGBA_to_v210_709, SourceRGBA, kRgbToYuv709, 12, 384, 24, 768)
PM_TO_V210(convert_RGB3_to_v210_601, SourceRGB3, kRgbToYuv601, 48, 1152, 48, 1152)
PM_TO_V210(convert_RGB3_to_v210_709, SourceRGB3, kRgbToYuv709, 48, 1152, 48, 1152)

#define PM_TO_AY10(name, source, weights)                                                                    \
    using name##_kernel = ToAy10<source, weights>;                                                           \
    using name##_kernelAvx2 = ToAy10Avx2<source, weights>;                                                   \
    PM_RGB8_CONVERTER_AVX2(name, name##_kernel, name##_kernelAvx2)
PM_TO_AY10(convert_BGRA_to_ay10_601, SourceBGRA, kRgbToYuv601)
PM_TO_AY10(convert_BGRA_to_ay10_709, SourceBGRA, kRgbToYuv709)
PM_TO_AY10(convert_BGRX_to_ay10_601, SourceBGRX, kRgbToYuv601)
PM_TO_AY10(convert_BGRX_to_ay10_709, SourceBGRX, kRgbToYuv709)
