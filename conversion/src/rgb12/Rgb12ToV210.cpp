// 12-bit RGB (R12L, R12B) to v210 under BT.601 or BT.709, in single-precision float.
//
// Every group of 8 pixels is unpacked and each pixel converted to Y, Cb, Cr by the per-pixel
// formulas (Rgb12Lanes.h). Each value becomes a 10-bit sample as v × 1023 + 0.5 truncated and
// limited to 0..1023. A pair's chroma is the [1 2 1] filter of the previous pixel, its even pixel
// and its odd pixel on those samples, ((left + odd) >> 1 + even) >> 1; at the start of each v210
// group the left neighbour is the carry instead: the previous pixel's chroma × 1023, truncated
// (neither rounded nor limited), so a grey carry of 0.5 gives 511 where its own sample is 512.
// The carry runs across groups and blocks and starts from the row's pixel 0 itself.
//
// Blocks of 24 pixels (three source groups, 108 bytes) give four v210 groups (64 bytes). A row
// reads its whole source groups (36 × ceil(width / 8) bytes) and writes exactly
// 16 × ceil(width / 6) bytes: whole blocks straight to and from the row, the last partial block
// (and any width below one block) through zero-filled stack blocks. In a row of odd width the
// last pixel is also its own right neighbour, and the further positions of the last group are
// pixels of zero components, so the fields of the last source group past the width never reach
// the output.
#include "rgb12/Rgb12ToV210.h"
#include "BlockRoutines.h"
#include "V210Pack.h"
#include "conversion/PixelFormat.h"
#include "rgb12/Rgb12Entry.h"
#include "rgb12/Rgb12Lanes.h"

#include <emmintrin.h>

namespace rgb12 {
namespace {

constexpr uint32_t kBlockPixels = 24;
constexpr size_t kBlockSourceBytes = 3 * kGroupBytes;
constexpr size_t kBlockDestinationBytes = 64;

// v × 1023 + 0.5, truncated, limited to 0..1023 (limiting before the truncation gives the same
// integers and keeps every value inside the conversion's range).
inline __m128i reduce(__m128 v)
{
    __m128 t = _mm_add_ps(_mm_mul_ps(v, _mm_set1_ps(1023.0f)), _mm_set1_ps(0.5f));
    t = _mm_min_ps(_mm_max_ps(t, _mm_setzero_ps()), _mm_set1_ps(1023.0f));
    return _mm_cvttps_epi32(t);
}

// v × 1023 truncated: a chroma value as the carried left neighbour of a group's first pair.
inline __m128i truncated(__m128 v)
{
    return _mm_cvttps_epi32(_mm_mul_ps(v, _mm_set1_ps(1023.0f)));
}

// The samples of a block's 24 pixels, and their chroma as a carry.
struct BlockSamples
{
    alignas(16) int32_t y[kBlockPixels];
    alignas(16) int32_t cb[kBlockPixels];
    alignas(16) int32_t cr[kBlockPixels];
    alignas(16) int32_t cbCarry[kBlockPixels];
    alignas(16) int32_t crCarry[kBlockPixels];
};

// With Partial, only `pixels` (1 to 23) of the block lie in the row.
template <ByteOrder Order, Bt M, bool Partial>
inline void blockSamples(const uint8_t *block, uint32_t pixels, BlockSamples &s)
{
    for (uint32_t g = 0; g < 3; ++g) {
        const uint32_t first = g * kGroupPixels;
        const uint32_t inGroup =
            !Partial ? kGroupPixels : (pixels <= first ? 0 : (pixels - first < 8 ? pixels - first : 8));
        __m128i rgb[3][2];
        unpackComponents<Order, Partial>(block + g * kGroupBytes, rgb, inGroup);
        const GroupYCbCr v = groupToYCbCr<M>(rgb);
        for (int h = 0; h < 2; ++h) {
            const uint32_t at = first + 4 * uint32_t(h);
            auto store = [at](int32_t *p, __m128i x) { _mm_store_si128(reinterpret_cast<__m128i *>(p + at), x); };
            store(s.y, reduce(v.y[h]));
            store(s.cb, reduce(v.cb[h]));
            store(s.cr, reduce(v.cr[h]));
            store(s.cbCarry, truncated(v.cb[h]));
            store(s.crCarry, truncated(v.cr[h]));
        }
    }
}

// The four v210 groups of a block, 64 bytes at `destination` (any alignment). carryCb and
// carryCr are the left neighbours of the first pair and become the carry of pixel 23.
inline void packBlock(const BlockSamples &s, int32_t &carryCb, int32_t &carryCr, uint8_t *destination)
{
    auto pair = [](int32_t left, int32_t even, int32_t odd) { return (((left + odd) >> 1) + even) >> 1; };
    for (int g = 0; g < 4; ++g) {
        const int32_t *y = s.y + 6 * g, *cb = s.cb + 6 * g, *cr = s.cr + 6 * g;
        alignas(16) const int32_t stream[12] = {
            pair(carryCb, cb[0], cb[1]), y[0], pair(carryCr, cr[0], cr[1]), y[1],
            pair(cb[1], cb[2], cb[3]),   y[2], pair(cr[1], cr[2], cr[3]),   y[3],
            pair(cb[3], cb[4], cb[5]),   y[4], pair(cr[3], cr[4], cr[5]),   y[5],
        };
        auto lanes = [&stream](int i) { return _mm_load_si128(reinterpret_cast<const __m128i *>(stream + i)); };
        _mm_storeu_si128(reinterpret_cast<__m128i *>(destination + 16 * g),
                         v210pack::packGroup(lanes(0), lanes(4), lanes(8)));
        carryCb = s.cbCarry[6 * g + 5];
        carryCr = s.crCarry[6 * g + 5];
    }
}

template <ByteOrder Order, Bt M, bool Tail>
void kernel(const uint8_t *source, int32_t sourceRowBytes, uint8_t *destination, int32_t destinationRowBytes,
            uint32_t width, int32_t height)
{
    if (height <= 0)
        return;
    const uint32_t blocks = width / kBlockPixels;
    const uint32_t rest = Tail ? width % kBlockPixels : 0;
    const size_t restSourceBytes = (size_t(rest) + kGroupPixels - 1) / kGroupPixels * kGroupBytes;
    const size_t restDestinationBytes =
        size_t(pixelRowBytes(PixelFormat::kv210, width) - uint64_t(blocks) * kBlockDestinationBytes);
    for (int32_t row = 0; row < height; ++row) {
        const uint8_t *s = rowPointer(source, sourceRowBytes, row);
        uint8_t *d = rowPointer(destination, destinationRowBytes, row);
        BlockSamples samples;
        int32_t carryCb = 0, carryCr = 0;
        for (uint32_t b = 0; b < blocks; ++b) {
            prefetchSource(s + 8 * kBlockSourceBytes);
            prefetchSource(s + 8 * kBlockSourceBytes + 64);
            blockSamples<Order, M, false>(s, kBlockPixels, samples);
            if (b == 0) { // the row's pixel 0 is its own left neighbour
                carryCb = samples.cbCarry[0];
                carryCr = samples.crCarry[0];
            }
            packBlock(samples, carryCb, carryCr, d);
            s += kBlockSourceBytes;
            d += kBlockDestinationBytes;
        }
        if (rest != 0) {
            alignas(16) uint8_t in[kBlockSourceBytes];
            alignas(16) uint8_t out[kBlockDestinationBytes];
            blockSamples<Order, M, true>(loadTailBlock<kBlockSourceBytes>(in, s, restSourceBytes), rest, samples);
            if (blocks == 0) {
                carryCb = samples.cbCarry[0];
                carryCr = samples.crCarry[0];
            }
            packBlock(samples, carryCb, carryCr, out);
            storeTailBlock<kBlockDestinationBytes>(out, d, restDestinationBytes);
        }
    }
}

} // namespace
} // namespace rgb12

// The entries take the whole kernel when the width is a multiple of 24, else the tail kernel.
PM_RGB12_TO_YUV(convert_R12L_to_v210_601, Little, k601, 24u)
PM_RGB12_TO_YUV(convert_R12L_to_v210_709, Little, k709, 24u)
PM_RGB12_TO_YUV(convert_R12B_to_v210_601, Big, k601, 24u)
PM_RGB12_TO_YUV(convert_R12B_to_v210_709, Big, k709, 24u)
