// v210 to 2vuy: every 10-bit sample becomes the 8-bit sample (x + 2) >> 2, saturated to 255
// (1022 and 1023 give 255). The two formats keep their samples in the same order, so the k-th
// sample of a v210 row becomes the k-th byte of the 2vuy row. A block is 24 pixels: 64 source
// bytes, 48 destination bytes.
#include "v210to8/V210To8Bit.h"

#include "BlockRoutines.h"
#include "SimdConstants.h"
#include "V210Unpack.h"

#include <emmintrin.h>

namespace {
constexpr uint32_t kBlockPixels = 24;
constexpr size_t kSourceBlockBytes = 64;
constexpr size_t kDestinationBlockBytes = 48;

// 64 source bytes to 48 destination bytes; neither address needs alignment.
inline void convertBlock(const uint8_t *source, uint8_t *destination, __m128i mask10, __m128i two)
{
    const V210Group a = unpackV210Group(source, mask10);
    const V210Group b = unpackV210Group(source + 32, mask10);
    const __m128i samples[6] = {a.v[0], a.v[1], a.v[2], b.v[0], b.v[1], b.v[2]};
    for (int i = 0; i < 3; ++i) {
        const __m128i lo = _mm_srli_epi16(_mm_adds_epi16(samples[2 * i], two), 2);
        const __m128i hi = _mm_srli_epi16(_mm_adds_epi16(samples[2 * i + 1], two), 2);
        _mm_storeu_si128(reinterpret_cast<__m128i *>(destination + 16 * i), _mm_packus_epi16(lo, hi));
    }
}

// Whole blocks in place; the partial last block through zero-filled staging blocks, so each row
// reads exactly its v210 data and writes exactly its 2vuy bytes (2 × width: an odd width ends
// with the Cb and Y of its last pixel).
void convertFrame(PM_V210_KERNEL_ARGS)
{
    if (height <= 0 || width == 0)
        return;
    const uint32_t blocks = width / kBlockPixels;
    const uint32_t rest = width % kBlockPixels;
    const size_t restSourceBytes = size_t((uint64_t(width) + 5) / 6 * 16 - kSourceBlockBytes * blocks);
    const size_t restDestinationBytes = size_t(2 * uint64_t(width) - kDestinationBlockBytes * blocks);
    const __m128i mask10 = load(kMask10);
    const __m128i two = load(kWord2);
    for (int32_t row = 0; row < height; ++row) {
        const uint8_t *s = rowPointer(source, sourceRowBytes, row);
        uint8_t *d = rowPointer(destination, destinationRowBytes, row);
        for (uint32_t block = 0; block < blocks; ++block) {
            prefetchSource(s + kSourceBlockBytes * block + 512);
            convertBlock(s + kSourceBlockBytes * block, d + kDestinationBlockBytes * block, mask10, two);
        }
        if (rest) {
            alignas(16) uint8_t restSource[kSourceBlockBytes];
            alignas(16) uint8_t restDestination[kDestinationBlockBytes];
            loadTailBlock64(restSource, s + kSourceBlockBytes * blocks, restSourceBytes);
            convertBlock(restSource, restDestination, mask10, two);
            storeTailBlock48(restDestination, d + kDestinationBlockBytes * blocks, restDestinationBytes);
        }
    }
}
} // namespace

void convert_v210_to_2vuy_whole(PM_V210_KERNEL_ARGS)
{
    convertFrame(source, sourceRowBytes, destination, destinationRowBytes, width, height);
}

void convert_v210_to_2vuy_tail(PM_V210_KERNEL_ARGS)
{
    convertFrame(source, sourceRowBytes, destination, destinationRowBytes, width, height);
}

void convert_v210_to_2vuy(PM_V210_CONVERTER_ARGS)
{
    if (width % kBlockPixels == 0)
        convert_v210_to_2vuy_whole(source, sourceRowBytes, destination, destinationRowBytes, width, height);
    else
        convert_v210_to_2vuy_tail(source, sourceRowBytes, destination, destinationRowBytes, width, height);
}
