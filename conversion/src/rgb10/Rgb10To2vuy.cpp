// 10-bit RGB to 2vuy under BT.601 or BT.709.
//
// Full-range sources (R10B and R10A, R10L, R210): Y = 16 + ((B·yB + G·yG) >> 17) + ((R·yR) >> 17),
// Cb and Cr = 128 + the same of the filtered colour, with the full-range weight sets. Video-range
// sources (R10b, R10l, r210) keep their range: the video-range weight sets and no luma offset,
// so black 64 gives Y 15 and white 940 gives 234. The shift of 17 is the 15 bits of the weights
// and 2 bits from 10-bit to 8-bit samples; every sample saturates to 0..255.
//
// Blocks of 8 pixels (32 source bytes, 16 destination bytes) run through the frame of the 8-bit
// RGB converters: whole blocks straight from the row, the row's last partial block (and any
// width below one block) through zero-filled stack blocks, of which exactly the row's 2 × width
// bytes are written. A row of odd width continues with a copy of its last pixel, so that pixel
// is the right neighbour of its own chroma filter and nothing outside the picture is read.
#include "RgbToYuvEncode.h"
#include "rgb10/Rgb10YuvConverters.h"
#include "rgb10/Rgb10YuvPixels.h"
#include "rgb8/Rgb8Frame.h"

namespace rgb10 {
namespace {

template <WordLayout L, const RgbToYuvCoefficients &W, int LumaOffset> struct To2vuy : YuvKernelBase
{
    static constexpr uint32_t kBlock = 8;
    static constexpr size_t kSourceBlockBytes = 32;
    static constexpr size_t kDestinationBlockBytes = 16;
    static constexpr PixelFormatCode kDestination = PixelFormat::k2vuy;
    static constexpr size_t kPrefetch = 256;

    static void block(const uint8_t *source, uint8_t *destination, State &state, bool firstOfRow)
    {
        __m128i lo0, hi0, lo1, hi1;
        unpackPixels<L>(source, lo0, hi0);
        unpackPixels<L>(source + 16, lo1, hi1);
        if (firstOfRow)
            state.left = lo0; // the row's first pixel is its own left neighbour
        const __m128i lumaOffset = _mm_set1_epi32(LumaOffset), chromaOffset = load(kDword128);
        const __m128i a = rgbyuv::samples4<17>(lo0, hi0, state.left, W, lumaOffset, chromaOffset);
        const __m128i b = rgbyuv::samples4<17>(lo1, hi1, state.left, W, lumaOffset, chromaOffset);
        _mm_storeu_si128(reinterpret_cast<__m128i *>(destination), _mm_packus_epi16(a, b));
    }
};

// The AVX2 kernel: 16 pixels (64 source bytes) give 32 bytes, through rgbyuv::encode16, whose
// (Cb, Cr) word pairs and luma words interleave to the 2vuy samples of pairs 0, 1 | 2, 3 and
// 4, 5 | 6, 7.
template <WordLayout L, const RgbToYuvCoefficients &W, int LumaOffset> struct To2vuyAvx2
{
    static constexpr uint32_t kBlock = 16;
    static constexpr size_t kSourceBytesPerPixel = 4;
    static constexpr size_t kSourceBlockBytes = 64;
    static constexpr size_t kDestinationBlockBytes = 32;
    static constexpr PixelFormatCode kDestination = PixelFormat::k2vuy;
    static constexpr size_t kPrefetch = 512;
    static constexpr bool kReplicateOddTail = true;
    using State = CarryAvx2;

    PM_AVX2_INLINE static void block(const uint8_t *source, uint8_t *destination, State &state, bool firstOfRow)
    {
        __m256i samples[2]; // pairs 0, 1 | 2, 3 and 4, 5 | 6, 7
        streamSamples16<L, 17, W, LumaOffset, 128>(source, state, firstOfRow, samples);
        _mm256_storeu_si256(
            reinterpret_cast<__m256i *>(destination),
            _mm256_permute4x64_epi64(_mm256_packus_epi16(samples[0], samples[1]), _MM_SHUFFLE(3, 1, 2, 0)));
    }
};

} // namespace
} // namespace rgb10

using rgb10::To2vuy;
using rgb10::To2vuyAvx2;
using rgb10::WordLayout;

#define PM_RGB10_TO_2VUY(name, layout, weights, lumaOffset)                                                  \
    using name##_kernel = To2vuy<WordLayout::layout, weights, lumaOffset>;                                   \
    using name##_kernelAvx2 = To2vuyAvx2<WordLayout::layout, weights, lumaOffset>;                           \
    PM_RGB8_CONVERTER_AVX2(name, name##_kernel, name##_kernelAvx2)
PM_RGB10_TO_2VUY(convert_R10B_to_2vuy_601, R10B, kRgbToYuv601, 16)
PM_RGB10_TO_2VUY(convert_R10B_to_2vuy_709, R10B, kRgbToYuv709, 16)
PM_RGB10_TO_2VUY(convert_R10L_to_2vuy_601, R10L, kRgbToYuv601, 16)
PM_RGB10_TO_2VUY(convert_R10L_to_2vuy_709, R10L, kRgbToYuv709, 16)
PM_RGB10_TO_2VUY(convert_R210_to_2vuy_601, R210, kRgbToYuv601, 16)
PM_RGB10_TO_2VUY(convert_R210_to_2vuy_709, R210, kRgbToYuv709, 16)
PM_RGB10_TO_2VUY(convert_R10b_to_2vuy_601, R10B, kVideoRgbToYuv601, 0)
PM_RGB10_TO_2VUY(convert_R10b_to_2vuy_709, R10B, kVideoRgbToYuv709, 0)
PM_RGB10_TO_2VUY(convert_R10l_to_2vuy_601, R10L, kVideoRgbToYuv601, 0)
PM_RGB10_TO_2VUY(convert_R10l_to_2vuy_709, R10L, kVideoRgbToYuv709, 0)
PM_RGB10_TO_2VUY(convert_r210_to_2vuy_601, R210, kVideoRgbToYuv601, 0)
PM_RGB10_TO_2VUY(convert_r210_to_2vuy_709, R210, kVideoRgbToYuv709, 0)
