// 10-bit RGB to v210 under BT.601 or BT.709.
//
// The arithmetic is that of the 2vuy converters (RgbToYuvEncode.h) with a shift of 15, which
// keeps 10-bit samples: full-range sources (R10B and R10A, R10L, R210) give
// Y = 64 + ((B·yB + G·yG) >> 15) + ((R·yR) >> 15) and Cb, Cr = 512 + the same of the filtered
// colour with the full-range weights; video-range sources (R10b, R10l, r210) use the video-range
// weights and no luma offset, so black 64 gives Y 63 and white 940 gives 939. Every sample is
// limited to 0..1023.
//
// Blocks of 12 pixels (48 source bytes, two v210 groups of 32 bytes) run through the frame of
// the 8-bit RGB converters: whole blocks straight from the row, the row's last partial block
// (and any width below one block) through zero-filled stack blocks, of which exactly the row's
// 16 × ceil(width / 6) bytes are written. A row of odd width continues with a copy of its last
// pixel, so that pixel is the right neighbour of its own chroma filter; the further positions of
// the last group are black (zero components) and nothing outside the picture is read.
#include "RgbToYuvEncode.h"
#include "V210Pack.h"
#include "V210Pack256.h"
#include "rgb10/Rgb10YuvConverters.h"
#include "rgb10/Rgb10YuvPixels.h"
#include "rgb8/Rgb8Frame.h"

namespace rgb10 {
namespace {

template <WordLayout L, const RgbToYuvCoefficients &W, int LumaOffset> struct ToV210 : YuvKernelBase
{
    static constexpr uint32_t kBlock = 12;
    static constexpr size_t kSourceBlockBytes = 48;
    static constexpr size_t kDestinationBlockBytes = 32;
    static constexpr PixelFormatCode kDestination = PixelFormat::kv210;
    static constexpr size_t kPrefetch = 384;

    static void block(const uint8_t *source, uint8_t *destination, State &state, bool firstOfRow)
    {
        __m128i lo[3], hi[3];
#pragma GCC unroll 3
        for (int k = 0; k < 3; ++k)
            unpackPixels<L>(source + 16 * k, lo[k], hi[k]);
        if (firstOfRow)
            state.left = lo[0]; // the row's first pixel is its own left neighbour
        const __m128i lumaOffset = _mm_set1_epi32(LumaOffset), chromaOffset = load(kDword512);
        const __m128i a = rgbyuv::samples4<15>(lo[0], hi[0], state.left, W, lumaOffset, chromaOffset);
        const __m128i b = rgbyuv::samples4<15>(lo[1], hi[1], state.left, W, lumaOffset, chromaOffset);
        const __m128i c = rgbyuv::samples4<15>(lo[2], hi[2], state.left, W, lumaOffset, chromaOffset);
        v210pack::storeTwoGroups(destination, a, b, c);
    }
};

// The AVX2 kernel: 48 pixels (192 source bytes) give eight groups (128 bytes), sixteen pixels
// at a time through rgbyuv::encode16, whose output interleaves to the samples of v210 stream
// order in place: (Cb, Cr) word pairs and luma words of pairs 0, 1 | 2, 3 give samples 0..15,
// those of pairs 4, 5 | 6, 7 samples 16..31.
template <WordLayout L, const RgbToYuvCoefficients &W, int LumaOffset> struct ToV210Avx2
{
    static constexpr uint32_t kBlock = 48;
    static constexpr size_t kSourceBytesPerPixel = 4;
    static constexpr size_t kSourceBlockBytes = 192;
    static constexpr size_t kDestinationBlockBytes = 128;
    static constexpr PixelFormatCode kDestination = PixelFormat::kv210;
    static constexpr size_t kPrefetch = 1536;
    static constexpr bool kReplicateOddTail = true;
    using State = CarryAvx2;

    // Samples 32k..32k+31 of the block in v210 stream order, limited to 0..1023 where the weights
    // can leave that range.
    PM_AVX2_INLINE static void samples32(const uint8_t *source, State &state, bool firstOfRow,
                                         __m256i *samples)
    {
        constexpr bool kLimit = !rgbyuv::staysIn10Bits<15, W>(LumaOffset, 512);
        __m256i s[2];
        streamSamples16<L, 15, W, LumaOffset, 512>(source, state, firstOfRow, s);
        samples[0] = kLimit ? rgbyuv::clamp10x16(s[0]) : s[0];
        samples[1] = kLimit ? rgbyuv::clamp10x16(s[1]) : s[1];
    }

    PM_AVX2_INLINE static void block(const uint8_t *source, uint8_t *destination, State &state, bool firstOfRow)
    {
        __m256i samples[6];
        samples32(source, state, firstOfRow, samples);
        samples32(source + 64, state, false, samples + 2);
        v210pack::storeSamples48(destination, samples);
        samples32(source + 128, state, false, samples + 4);
        v210pack::storeSamples48(destination + 64, samples + 3);
    }
};

} // namespace
} // namespace rgb10

using rgb10::ToV210;
using rgb10::ToV210Avx2;
using rgb10::WordLayout;

#define PM_RGB10_TO_V210(name, layout, weights, lumaOffset)                                                  \
    using name##_kernel = ToV210<WordLayout::layout, weights, lumaOffset>;                                   \
    using name##_kernelAvx2 = ToV210Avx2<WordLayout::layout, weights, lumaOffset>;                           \
    PM_RGB8_CONVERTER_AVX2(name, name##_kernel, name##_kernelAvx2)
PM_RGB10_TO_V210(convert_R10B_to_v210_601, R10B, kRgbToYuv601, 64)
PM_RGB10_TO_V210(convert_R10B_to_v210_709, R10B, kRgbToYuv709, 64)
PM_RGB10_TO_V210(convert_R10L_to_v210_601, R10L, kRgbToYuv601, 64)
PM_RGB10_TO_V210(convert_R10L_to_v210_709, R10L, kRgbToYuv709, 64)
PM_RGB10_TO_V210(convert_R210_to_v210_601, R210, kRgbToYuv601, 64)
PM_RGB10_TO_V210(convert_R210_to_v210_709, R210, kRgbToYuv709, 64)
PM_RGB10_TO_V210(convert_R10b_to_v210_601, R10B, kVideoRgbToYuv601, 0)
PM_RGB10_TO_V210(convert_R10b_to_v210_709, R10B, kVideoRgbToYuv709, 0)
PM_RGB10_TO_V210(convert_R10l_to_v210_601, R10L, kVideoRgbToYuv601, 0)
PM_RGB10_TO_V210(convert_R10l_to_v210_709, R10L, kVideoRgbToYuv709, 0)
PM_RGB10_TO_V210(convert_r210_to_v210_601, R210, kVideoRgbToYuv601, 0)
PM_RGB10_TO_V210(convert_r210_to_v210_709, R210, kVideoRgbToYuv709, 0)
