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
    PM_AVX2_INLINE static __m256i apply256(__m256i v) { return v; }
};

// The byte-order changes other than the reversal write 255 as alpha.
struct OpaquePixels
{
    static __m128i apply(__m128i v) { return _mm_or_si128(v, load(kMaskByte3)); }
    PM_AVX2_INLINE static __m256i apply256(__m256i v) { return _mm256_or_si256(v, broadcast(kMaskByte3)); }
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
    PM_AVX2_INLINE static __m256i words256(__m256i x)
    {
        const __m256i factor = broadcast(kWord56284);
        const __m256i high = _mm256_mulhi_epu16(x, factor);
        const __m256i round = _mm256_srli_epi16(_mm256_mullo_epi16(x, factor), 15);
        const __m256i mapped = _mm256_adds_epu16(_mm256_add_epi16(high, round), broadcast(kWord16));
        return _mm256_blend_epi16(mapped, x, 0x88); // alpha words unchanged
    }
    PM_AVX2_INLINE static __m256i apply256(__m256i v)
    {
        const __m256i zero = _mm256_setzero_si256();
        return _mm256_packus_epi16(words256(_mm256_unpacklo_epi8(v, zero)), words256(_mm256_unpackhi_epi8(v, zero)));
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
    PM_AVX2_INLINE static __m256i words256(__m256i v)
    {
        const __m256i d = _mm256_subs_epu16(v, broadcast(kWord16));
        const __m256i odd = _mm256_add_epi16(_mm256_slli_epi16(d, 1), broadcast(kOnes16));
        const __m256i mapped = _mm256_mulhi_epu16(odd, broadcast(kWord38155));
        return _mm256_blend_epi16(mapped, v, 0x88); // alpha words unchanged
    }
    PM_AVX2_INLINE static __m256i apply256(__m256i v)
    {
        const __m256i zero = _mm256_setzero_si256();
        return _mm256_packus_epi16(words256(_mm256_unpacklo_epi8(v, zero)), words256(_mm256_unpackhi_epi8(v, zero)));
    }
};

// 8-bit to 10-bit components: full range 4c (0 to 1020), video range 64 + ((4c × 56119) >> 16)
// (64 to 937). Both stay inside 10 bits, so the clamp to 0..1023 never changes a value.
enum class Range { Full, Video };
// Word layouts: R in bits 31-22, G 21-12, B 11-2 (R10B family) or R 29-20, G 19-10, B 9-0 (R210).
enum class Packing { Bits31To2, Bits29To0 };

// Full range builds the word from the pixel's bytes in place: B and R, masked into the two 16-bit
// halves of the lane, are each multiplied by the power of two that puts 4c at its field (the
// field of R lies in the upper half), and G is moved by one 32-bit shift.
inline constexpr Vec128 kMaskBytes02 = simd_detail::dwords(0x00FF00FF);
template <Packing P>
inline constexpr Vec128 kFieldMultipliers = P == Packing::Bits31To2 ? simd_detail::fromI16(16, 256, 16, 256, 16, 256, 16, 256)
                                                                    : simd_detail::fromI16(4, 64, 4, 64, 4, 64, 4, 64);

template <Range R, Packing P, bool BigEndian, bool SpareBitsSet> struct To10BitWord
{
    static constexpr int kGreenShift = P == Packing::Bits31To2 ? 6 : 4;
    static __m128i widen(__m128i c)
    {
        const __m128i four = _mm_slli_epi32(c, 2);
        return _mm_add_epi32(_mm_mulhi_epu16(four, load(kDwordVideoScale10)), load(kDword64));
    }
    static __m128i apply(__m128i v)
    {
        __m128i word;
        if (R == Range::Full) {
            word = _mm_or_si128(_mm_mullo_epi16(_mm_and_si128(v, load(kMaskBytes02)), load(kFieldMultipliers<P>)),
                                _mm_slli_epi32(_mm_and_si128(v, load(kMaskByte1)), kGreenShift));
        } else {
            const __m128i byte = load(kMaskByte0);
            const __m128i b = widen(_mm_and_si128(v, byte));
            const __m128i g = widen(_mm_and_si128(_mm_srli_epi32(v, 8), byte));
            const __m128i r = widen(_mm_and_si128(_mm_srli_epi32(v, 16), byte));
            if (P == Packing::Bits31To2)
                word = _mm_or_si128(_mm_or_si128(_mm_slli_epi32(r, 22), _mm_slli_epi32(g, 12)),
                                    _mm_slli_epi32(b, 2));
            else
                word = _mm_or_si128(_mm_or_si128(_mm_slli_epi32(r, 20), _mm_slli_epi32(g, 10)), b);
        }
        if (SpareBitsSet)
            word = _mm_or_si128(word, load(kSpareBits3));
        return BigEndian ? reverseBytes32(word) : word;
    }
    PM_AVX2_INLINE static __m256i widen256(__m256i c)
    {
        const __m256i four = _mm256_slli_epi32(c, 2);
        return _mm256_add_epi32(_mm256_mulhi_epu16(four, broadcast(kDwordVideoScale10)), broadcast(kDword64));
    }
    PM_AVX2_INLINE static __m256i apply256(__m256i v)
    {
        __m256i word;
        if (R == Range::Full) {
            word = _mm256_or_si256(
                _mm256_mullo_epi16(_mm256_and_si256(v, broadcast(kMaskBytes02)), broadcast(kFieldMultipliers<P>)),
                _mm256_slli_epi32(_mm256_and_si256(v, broadcast(kMaskByte1)), kGreenShift));
        } else {
            const __m256i byte = broadcast(kMaskByte0);
            const __m256i b = widen256(_mm256_and_si256(v, byte));
            const __m256i g = widen256(_mm256_and_si256(_mm256_srli_epi32(v, 8), byte));
            const __m256i r = widen256(_mm256_and_si256(_mm256_srli_epi32(v, 16), byte));
            if (P == Packing::Bits31To2)
                word = _mm256_or_si256(_mm256_or_si256(_mm256_slli_epi32(r, 22), _mm256_slli_epi32(g, 12)),
                                       _mm256_slli_epi32(b, 2));
            else
                word = _mm256_or_si256(_mm256_or_si256(_mm256_slli_epi32(r, 20), _mm256_slli_epi32(g, 10)), b);
        }
        if (SpareBitsSet)
            word = _mm256_or_si256(word, broadcast(kSpareBits3));
        return BigEndian ? _mm256_shuffle_epi8(word, broadcast(kShuffleArgbToBgra)) : word;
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

// The AVX2 kernel: 16 pixels a block, loaded eight to a 256-bit vector.
template <class Source, class Op, class Destination, PixelFormatCode DestinationFormat, size_t Prefetch>
struct PixelKernelAvx2
{
    static constexpr uint32_t kBlock = 16;
    static constexpr size_t kSourceBytesPerPixel = Source::kBytesPerPixel;
    static constexpr size_t kSourceBlockBytes = 16 * Source::kBytesPerPixel;
    static constexpr size_t kDestinationBlockBytes = 16 * Destination::kBytesPerPixel;
    static constexpr PixelFormatCode kDestination = DestinationFormat;
    static constexpr size_t kPrefetch = Prefetch;
    static constexpr bool kReplicateOddTail = false;
    struct State
    {};

    PM_AVX2_INLINE static void block(const uint8_t *source, uint8_t *destination, State &, bool)
    {
        __m256i v[2];
        for (size_t i = 0; i < 16 / Source::kPixelsPerLoad256; ++i)
            Source::load256(source + i * Source::kPixelsPerLoad256 * Source::kBytesPerPixel,
                            v + i * (Source::kPixelsPerLoad256 / 8));
        for (size_t i = 0; i < 2; ++i)
            v[i] = Op::apply256(v[i]);
        for (size_t i = 0; i < 16 / Destination::kPixelsPerStore256; ++i)
            Destination::store256(destination + i * Destination::kPixelsPerStore256 * Destination::kBytesPerPixel,
                                  v + i * (Destination::kPixelsPerStore256 / 8));
    }
};

} // namespace
} // namespace rgb8

using namespace rgb8;

// A per-pixel converter with its SSE2 kernel of Block pixels and its AVX2 kernel of 16.
#define PM_PIXEL_CONVERTER(name, Source, Op, Destination, Format, Block, Prefetch)                          \
    using name##_kernel = PixelKernel<Source, Op, Destination, Format, Block, Prefetch>;                     \
    using name##_kernelAvx2 = PixelKernelAvx2<Source, Op, Destination, Format, 16 * (Prefetch) / (Block)>;   \
    PM_RGB8_CONVERTER_AVX2(name, name##_kernel, name##_kernelAvx2)
using namespace PixelFormat;

// Byte orders and video range (4 pixels a block).
PM_PIXEL_CONVERTER(swap_ARGB32_BGRA, SourceBGRA, KeepPixels, DestinationARGB, kBGRA, 4, 128)
PM_PIXEL_CONVERTER(convert_ARGB32_to_RGBA, SourceARGB, OpaquePixels, DestinationRGBA, kRGBA, 4, 128)
PM_PIXEL_CONVERTER(convert_BGRA_to_RGBA, SourceBGRA, OpaquePixels, DestinationRGBA, kRGBA, 4, 128)
PM_PIXEL_CONVERTER(convert_RGBA_to_BGRA, SourceRGBA, OpaquePixels, DestinationBGRA, kBGRA, 4, 128)
PM_PIXEL_CONVERTER(convert_RGBA_to_ARGB32, SourceRGBA, OpaquePixels, DestinationARGB, kARGB32, 4, 128)
PM_PIXEL_CONVERTER(convert_BGRA_to_BGRv, SourceBGRA, FullToVideo, DestinationBGRA, kBGRv, 4, 128)
PM_PIXEL_CONVERTER(convert_BGRA_to_vRGB, SourceBGRA, FullToVideo, DestinationARGB, kvRGB, 4, 128)
PM_PIXEL_CONVERTER(convert_BGRv_to_BGRA, SourceBGRA, VideoToFull, DestinationBGRA, kBGRA, 4, 128)
PM_PIXEL_CONVERTER(convert_BGRv_to_RGBA, SourceBGRA, VideoToFull, DestinationRGBA, kRGBA, 4, 128)
PM_PIXEL_CONVERTER(convert_vRGB_to_BGRA, SourceARGB, VideoToFull, DestinationBGRA, kBGRA, 4, 128)
PM_PIXEL_CONVERTER(convert_vRGB_to_RGBA, SourceARGB, VideoToFull, DestinationRGBA, kRGBA, 4, 128)

// RGB3 to and from the 4-byte layouts (16 pixels a block).
PM_PIXEL_CONVERTER(convert_RGB3_to_ARGB32, SourceRGB3, KeepPixels, DestinationARGB, kARGB32, 16, 384)
PM_PIXEL_CONVERTER(convert_RGB3_to_BGRA, SourceRGB3, KeepPixels, DestinationBGRA, kBGRA, 16, 384)
PM_PIXEL_CONVERTER(convert_RGB3_to_RGBA, SourceRGB3, KeepPixels, DestinationRGBA, kRGBA, 16, 384)
PM_PIXEL_CONVERTER(convert_RGBA_to_RGB3, SourceRGBA, KeepPixels, DestinationRGB3, kRGB3, 16, 512)

// 10-bit RGB: 4 pixels a block (8 for BGRA to R210 and r210), 16 for RGB3.
#define PM_RGB8_TO_10BIT(Src, Source, Block210, Block, Prefetch)                                             \
    PM_PIXEL_CONVERTER(convert_##Src##_to_R10B, Source, ToR10B, DestinationWords, kR10B, Block, Prefetch)    \
    PM_PIXEL_CONVERTER(convert_##Src##_to_R10L, Source, ToR10L, DestinationWords, kR10L, Block, Prefetch)    \
    PM_PIXEL_CONVERTER(convert_##Src##_to_R10A, Source, ToR10A, DestinationWords, kR10A, Block, Prefetch)    \
    PM_PIXEL_CONVERTER(convert_##Src##_to_R10b, Source, ToR10b, DestinationWords, kR10b, Block, Prefetch)    \
    PM_PIXEL_CONVERTER(convert_##Src##_to_R10l, Source, ToR10l, DestinationWords, kR10l, Block, Prefetch)    \
    PM_PIXEL_CONVERTER(convert_##Src##_to_R210, Source, ToR210, DestinationWords, kR210, Block210,           \
                       Prefetch * Block210 / Block)                                                          \
    PM_PIXEL_CONVERTER(convert_##Src##_to_r210, Source, Tor210, DestinationWords, kr210, Block210,           \
                       Prefetch * Block210 / Block)

PM_RGB8_TO_10BIT(ARGB32, SourceARGB, 4, 4, 128)
PM_RGB8_TO_10BIT(BGRA, SourceBGRA, 8, 4, 128)
PM_RGB8_TO_10BIT(RGBA, SourceRGBA, 4, 4, 128)
PM_RGB8_TO_10BIT(RGB3, SourceRGB3, 16, 16, 384)
