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
// Blocks of 24 pixels (three source groups, 108 bytes) give four v210 groups (64 bytes). With
// AVX2 the row's whole blocks go two at a time through an AVX2 loop with the same lane operations
// on eight lanes, and the rest through the SSE2 code, which takes the carry over. A row
// reads its whole source groups (36 × ceil(width / 8) bytes) and writes exactly
// 16 × ceil(width / 6) bytes: whole blocks straight to and from the row, the last partial block
// (and any width below one block) through zero-filled stack blocks. In a row of odd width the
// last pixel is also its own right neighbour, and the further positions of the last group are
// pixels of zero components, so the fields of the last source group past the width never reach
// the output.
#include "rgb12/Rgb12ToV210.h"
#include "BlockRoutines.h"
#include "V210Pack.h"
#include "V210Pack256.h"
#include "conversion/PixelFormat.h"
#include "rgb12/Rgb12Entry.h"
#include "rgb12/Rgb12Lanes.h"

#include <immintrin.h>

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

// The AVX2 code leaves out the limit of the reduction to 0..1023: Y, Cb and Cr rise or fall
// with each component (every product and sum is monotone in its operands), so their extremes lie
// at the corners of the component cube, where they reduce to 64..943 and 61..961.
PM_AVX2_INLINE __m256 times1023(__m256 v)
{
    return _mm256_mul_ps(v, _mm256_set1_ps(1023.0f));
}
PM_AVX2_INLINE __m256i rounded(__m256 times1023)
{
    return _mm256_cvttps_epi32(_mm256_add_ps(times1023, _mm256_set1_ps(0.5f)));
}

// The filtered chroma of eight pairs (in the pair order of evenPixels) from two groups' values:
// the left neighbour of a pair is the odd pixel of the pair before, as its rounded sample, or as
// its truncated value where that pair ends a v210 group (the lanes of LastOfGroup); carry holds in
// lane 0 the left neighbour of pair 0 and becomes the odd pixel of pair 7.
template <int LastOfGroup> PM_AVX2_INLINE __m256i filter8(__m256 a, __m256 b, __m256i &carry)
{
    const __m256 pa = times1023(a), pb = times1023(b);
    const __m256 odd = oddPixels(pa, pb);
    const __m256i oddRounded = rounded(odd);
    const __m256i left =
        leftNeighbours(_mm256_blend_epi32(oddRounded, _mm256_cvttps_epi32(odd), LastOfGroup), carry);
    return _mm256_srai_epi32(_mm256_add_epi32(_mm256_srai_epi32(_mm256_add_epi32(left, oddRounded), 1),
                                              rounded(evenPixels(pa, pb))),
                             1);
}

// Pairs 8k..8k + 7 of a unit (from its groups 2k and 2k + 1) as 2vuy-ordered words Cb, Y, Cr, Y
// in v210 stream order: stream[0] holds pairs 8k..8k + 3, stream[1] pairs 8k + 4..8k + 7.
template <ByteOrder Order, Bt M, int LastOfGroup>
PM_AVX2_INLINE void pairs8(const uint8_t *groups, __m256i &cbCarry, __m256i &crCarry, bool rowStart,
                           __m256i *stream)
{
    const YCbCr8 a = toYCbCr8<M>(unpackComponents8<Order>(groups));
    const YCbCr8 b = toYCbCr8<M>(unpackComponents8<Order>(groups + kGroupBytes));
    if (rowStart) { // the row's pixel 0 is its own left neighbour
        cbCarry = _mm256_cvttps_epi32(times1023(a.cb));
        crCarry = _mm256_cvttps_epi32(times1023(a.cr));
    }
    const __m256i cb = filter8<LastOfGroup>(a.cb, b.cb, cbCarry);
    const __m256i cr = filter8<LastOfGroup>(a.cr, b.cr, crCarry);
    const __m256 ya = times1023(a.y), yb = times1023(b.y);
    // Pair by pair Cb, Y(even), Cr, Y(odd) as 16-bit words, in pixel order.
    const __m256i first = _mm256_or_si256(cb, _mm256_slli_epi32(rounded(evenPixels(ya, yb)), 16));
    const __m256i second = _mm256_or_si256(cr, _mm256_slli_epi32(rounded(oddPixels(ya, yb)), 16));
    stream[0] = _mm256_unpacklo_epi32(first, second);
    stream[1] = _mm256_unpackhi_epi32(first, second);
}

// `units` pairs of whole blocks of a row (48 pixels, 216 source bytes, 128 destination bytes
// each) with AVX2, from the row's start; sets the carries for the SSE2 code that goes on. The
// unit's 24 pairs form three vectors of eight (from groups 0 and 1, 2 and 3, 4 and 5); in the
// pair order 0, 1, 4, 5 | 2, 3, 6, 7 of each, v210 groups end at pairs 2, 5 (lanes 4, 3), 8, 11,
// 14 (lanes 0, 5, 6) and 17, 20, 23 (lanes 1, 2, 7).
template <ByteOrder Order, Bt M>
PM_AVX2 void convertUnitsAvx2(const uint8_t *s, uint8_t *d, uint32_t units, int32_t &carryCb, int32_t &carryCr)
{
    __m256i cbCarry = _mm256_setzero_si256(), crCarry = _mm256_setzero_si256();
    for (uint32_t u = 0; u < units; ++u) {
        __m256i stream[6];
        pairs8<Order, M, 0x18>(s, cbCarry, crCarry, u == 0, stream);
        pairs8<Order, M, 0x61>(s + 2 * kGroupBytes, cbCarry, crCarry, false, stream + 2);
        v210pack::storeSamples48(d, stream);
        pairs8<Order, M, 0x86>(s + 4 * kGroupBytes, cbCarry, crCarry, false, stream + 4);
        v210pack::storeSamples48(d + 64, stream + 3);
        s += 2 * kBlockSourceBytes;
        d += 2 * kBlockDestinationBytes;
    }
    carryCb = _mm256_cvtsi256_si32(cbCarry);
    carryCr = _mm256_cvtsi256_si32(crCarry);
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
    const bool avx2 = simd_level::useAvx2();
    for (int32_t row = 0; row < height; ++row) {
        const uint8_t *s = rowPointer(source, sourceRowBytes, row);
        uint8_t *d = rowPointer(destination, destinationRowBytes, row);
        BlockSamples samples;
        int32_t carryCb = 0, carryCr = 0;
        uint32_t b = 0;
        if (avx2 && blocks >= 2) {
            const uint32_t units = blocks / 2;
            convertUnitsAvx2<Order, M>(s, d, units, carryCb, carryCr);
            b = 2 * units;
            s += b * kBlockSourceBytes;
            d += b * kBlockDestinationBytes;
        }
        for (; b < blocks; ++b) {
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
