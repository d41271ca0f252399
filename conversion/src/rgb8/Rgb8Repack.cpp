// Per-pixel converters from the 8-bit RGB sources: byte-order changes between ARGB32, BGRA and
// RGBA, BGRA to and from the video-range layouts BGRv and vRGB, RGB3 to and from the 4-byte
// layouts, and the widening to the 10-bit RGB formats. Each source pixel gives the destination
// pixel at the same place and nothing else.
#include "rgb8/Rgb8Converters.h"
#include "rgb8/Rgb8Frame.h"
#include "rgb8/Rgb8Pixels.h"

namespace rgb8 {
namespace {

inline constexpr Vec128 kDwordVideoScale10 = simd_detail::dwords(56119);
inline constexpr Vec128 kSpareBits3 = simd_detail::dwords(3);

// Operations on four B, G, R, A pixels.
struct KeepPixels
{
    static __m128i apply(__m128i v) { return v; }
};

// The byte-order changes other than the reversal write 255 as alpha.
struct OpaquePixels
{
    static __m128i apply(__m128i v) { return _mm_or_si128(v, load(kMaskByte3)); }
};

// Full to video range on B, G and R: s(x) = 16 + ((x × 56284 + 32768) >> 16), formed as the upper
// half of the product plus bit 15 of its lower half; alpha passes unchanged.
struct FullToVideo
{
    static __m128i words(__m128i x)
    {
        const __m128i factor = load(kWord56284);
        const __m128i high = _mm_mulhi_epu16(x, factor);
        const __m128i round = _mm_srli_epi16(_mm_mullo_epi16(x, factor), 15);
        const __m128i mapped = _mm_adds_epu16(_mm_add_epi16(high, round), load(kWord16));
        const __m128i alpha = load(kAlphaWords);
        return _mm_or_si128(_mm_andnot_si128(alpha, mapped), _mm_and_si128(alpha, x));
    }
    static __m128i apply(__m128i v)
    {
        const __m128i zero = _mm_setzero_si128();
        return _mm_packus_epi16(words(_mm_unpacklo_epi8(v, zero)), words(_mm_unpackhi_epi8(v, zero)));
    }
};

// Video to full range on B, G and R: u(v) = min(255, ((2 × max(v − 16, 0) + 1) × 38155) >> 16);
// alpha passes unchanged.
struct VideoToFull
{
    static __m128i words(__m128i v)
    {
        const __m128i d = _mm_subs_epu16(v, load(kWord16));
        const __m128i odd = _mm_add_epi16(_mm_slli_epi16(d, 1), load(kOnes16));
        const __m128i mapped = _mm_mulhi_epu16(odd, load(kWord38155));
        const __m128i alpha = load(kAlphaWords);
        return _mm_or_si128(_mm_andnot_si128(alpha, mapped), _mm_and_si128(alpha, v));
    }
    static __m128i apply(__m128i v)
    {
        const __m128i zero = _mm_setzero_si128();
        return _mm_packus_epi16(words(_mm_unpacklo_epi8(v, zero)), words(_mm_unpackhi_epi8(v, zero)));
    }
};

// 8-bit to 10-bit components: full range 4c (0 to 1020), video range 64 + ((4c × 56119) >> 16)
// (64 to 937). Both stay inside 10 bits, so the clamp to 0..1023 never changes a value.
enum class Range { Full, Video };
// Word layouts: R in bits 31-22, G 21-12, B 11-2 (R10B family) or R 29-20, G 19-10, B 9-0 (R210).
enum class Packing { Bits31To2, Bits29To0 };

template <Range R, Packing P, bool BigEndian, bool SpareBitsSet> struct To10BitWord
{
    static __m128i widen(__m128i c)
    {
        const __m128i four = _mm_slli_epi32(c, 2);
        if (R == Range::Full)
            return four;
        return _mm_add_epi32(_mm_mulhi_epu16(four, load(kDwordVideoScale10)), load(kDword64));
    }
    static __m128i apply(__m128i v)
    {
        const __m128i byte = load(kMaskByte0);
        const __m128i b = widen(_mm_and_si128(v, byte));
        const __m128i g = widen(_mm_and_si128(_mm_srli_epi32(v, 8), byte));
        const __m128i r = widen(_mm_and_si128(_mm_srli_epi32(v, 16), byte));
        __m128i word;
        if (P == Packing::Bits31To2)
            word = _mm_or_si128(_mm_or_si128(_mm_slli_epi32(r, 22), _mm_slli_epi32(g, 12)),
                                _mm_slli_epi32(b, 2));
        else
            word = _mm_or_si128(_mm_or_si128(_mm_slli_epi32(r, 20), _mm_slli_epi32(g, 10)), b);
        if (SpareBitsSet)
            word = _mm_or_si128(word, load(kSpareBits3));
        return BigEndian ? reverseBytes32(word) : word;
    }
};

using ToR10B = To10BitWord<Range::Full, Packing::Bits31To2, true, false>;
using ToR10L = To10BitWord<Range::Full, Packing::Bits31To2, false, false>;
using ToR210 = To10BitWord<Range::Full, Packing::Bits29To0, true, false>;
using ToR10A = To10BitWord<Range::Full, Packing::Bits31To2, true, true>;
using ToR10b = To10BitWord<Range::Video, Packing::Bits31To2, true, false>;
using ToR10l = To10BitWord<Range::Video, Packing::Bits31To2, false, false>;
using Tor210 = To10BitWord<Range::Video, Packing::Bits29To0, true, false>;

// Block pixels loaded as B, G, R, A vectors, each vector passed through Op, stored by Destination.
template <class Source, class Op, class Destination, PixelFormatCode DestinationFormat, size_t Block,
          size_t Prefetch>
struct PixelKernel
{
    static_assert(Block % Source::kPixelsPerLoad == 0 && Block % Destination::kPixelsPerStore == 0,
                  "a block is whole loads and stores");
    static constexpr uint32_t kBlock = Block;
    static constexpr size_t kSourceBytesPerPixel = Source::kBytesPerPixel;
    static constexpr size_t kSourceBlockBytes = Block * Source::kBytesPerPixel;
    static constexpr size_t kDestinationBlockBytes = Block * Destination::kBytesPerPixel;
    static constexpr PixelFormatCode kDestination = DestinationFormat;
    static constexpr size_t kPrefetch = Prefetch;
    static constexpr bool kReplicateOddTail = false;
    struct State
    {};

    static void block(const uint8_t *source, uint8_t *destination, State &, bool)
    {
        __m128i v[Block / 4];
        for (size_t i = 0; i < Block / Source::kPixelsPerLoad; ++i)
            Source::load(source + i * Source::kPixelsPerLoad * Source::kBytesPerPixel,
                         v + i * (Source::kPixelsPerLoad / 4));
        for (size_t i = 0; i < Block / 4; ++i)
            v[i] = Op::apply(v[i]);
        for (size_t i = 0; i < Block / Destination::kPixelsPerStore; ++i)
            Destination::store(destination + i * Destination::kPixelsPerStore * Destination::kBytesPerPixel,
                               v + i * (Destination::kPixelsPerStore / 4));
    }
};

} // namespace
} // namespace rgb8

using namespace rgb8;
using namespace PixelFormat;

// Byte orders and video range (4 pixels a block).
PM_RGB8_CONVERTER(swap_ARGB32_BGRA, PixelKernel<SourceBGRA, KeepPixels, DestinationARGB, kBGRA, 4, 128>)
PM_RGB8_CONVERTER(convert_ARGB32_to_RGBA,
                  PixelKernel<SourceARGB, OpaquePixels, DestinationRGBA, kRGBA, 4, 128>)
PM_RGB8_CONVERTER(convert_BGRA_to_RGBA, PixelKernel<SourceBGRA, OpaquePixels, DestinationRGBA, kRGBA, 4, 128>)
PM_RGB8_CONVERTER(convert_RGBA_to_BGRA, PixelKernel<SourceRGBA, OpaquePixels, DestinationBGRA, kBGRA, 4, 128>)
PM_RGB8_CONVERTER(convert_RGBA_to_ARGB32,
                  PixelKernel<SourceRGBA, OpaquePixels, DestinationARGB, kARGB32, 4, 128>)
PM_RGB8_CONVERTER(convert_BGRA_to_BGRv, PixelKernel<SourceBGRA, FullToVideo, DestinationBGRA, kBGRv, 4, 128>)
PM_RGB8_CONVERTER(convert_BGRA_to_vRGB, PixelKernel<SourceBGRA, FullToVideo, DestinationARGB, kvRGB, 4, 128>)
PM_RGB8_CONVERTER(convert_BGRv_to_BGRA, PixelKernel<SourceBGRA, VideoToFull, DestinationBGRA, kBGRA, 4, 128>)
PM_RGB8_CONVERTER(convert_BGRv_to_RGBA, PixelKernel<SourceBGRA, VideoToFull, DestinationRGBA, kRGBA, 4, 128>)
PM_RGB8_CONVERTER(convert_vRGB_to_BGRA, PixelKernel<SourceARGB, VideoToFull, DestinationBGRA, kBGRA, 4, 128>)
PM_RGB8_CONVERTER(convert_vRGB_to_RGBA, PixelKernel<SourceARGB, VideoToFull, DestinationRGBA, kRGBA, 4, 128>)

// RGB3 to and from the 4-byte layouts (16 pixels a block).
PM_RGB8_CONVERTER(convert_RGB3_to_ARGB32,
                  PixelKernel<SourceRGB3, KeepPixels, DestinationARGB, kARGB32, 16, 384>)
PM_RGB8_CONVERTER(convert_RGB3_to_BGRA, PixelKernel<SourceRGB3, KeepPixels, DestinationBGRA, kBGRA, 16, 384>)
PM_RGB8_CONVERTER(convert_RGB3_to_RGBA, PixelKernel<SourceRGB3, KeepPixels, DestinationRGBA, kRGBA, 16, 384>)
PM_RGB8_CONVERTER(convert_RGBA_to_RGB3, PixelKernel<SourceRGBA, KeepPixels, DestinationRGB3, kRGB3, 16, 512>)

// 10-bit RGB: 4 pixels a block (8 for BGRA to R210 and r210), 16 for RGB3.
#define PM_RGB8_TO_10BIT(Src, Source, Block210, Block, Prefetch)                                             \
    PM_RGB8_CONVERTER(convert_##Src##_to_R10B,                                                               \
                      PixelKernel<Source, ToR10B, DestinationWords, kR10B, Block, Prefetch>)                 \
    PM_RGB8_CONVERTER(convert_##Src##_to_R10L,                                                               \
                      PixelKernel<Source, ToR10L, DestinationWords, kR10L, Block, Prefetch>)                 \
    PM_RGB8_CONVERTER(convert_##Src##_to_R10A,                                                               \
                      PixelKernel<Source, ToR10A, DestinationWords, kR10A, Block, Prefetch>)                 \
    PM_RGB8_CONVERTER(convert_##Src##_to_R10b,                                                               \
                      PixelKernel<Source, ToR10b, DestinationWords, kR10b, Block, Prefetch>)                 \
    PM_RGB8_CONVERTER(convert_##Src##_to_R10l,                                                               \
                      PixelKernel<Source, ToR10l, DestinationWords, kR10l, Block, Prefetch>)                 \
    PM_RGB8_CONVERTER(                                                                                       \
        convert_##Src##_to_R210,                                                                             \
        PixelKernel<Source, ToR210, DestinationWords, kR210, Block210, Prefetch * Block210 / Block>)         \
    PM_RGB8_CONVERTER(                                                                                       \
        convert_##Src##_to_r210,                                                                             \
        PixelKernel<Source, Tor210, DestinationWords, kr210, Block210, Prefetch * Block210 / Block>)

PM_RGB8_TO_10BIT(ARGB32, SourceARGB, 4, 4, 128)
PM_RGB8_TO_10BIT(BGRA, SourceBGRA, 8, 4, 128)
PM_RGB8_TO_10BIT(RGBA, SourceRGBA, 4, 4, 128)
PM_RGB8_TO_10BIT(RGB3, SourceRGB3, 16, 16, 384)
