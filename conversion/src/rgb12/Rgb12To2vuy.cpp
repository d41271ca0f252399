// 12-bit RGB (R12L, R12B) to 2vuy under BT.601 or BT.709, in single-precision float.
//
// Every group of 8 pixels is unpacked and each pixel converted to Y, Cb, Cr by the per-pixel
// formulas, four pixels at a time in SSE lanes (Rgb12Lanes.h). A pair's
// chroma is the [1 2 1] filter of the previous odd pixel, its even pixel and its odd pixel, on
// values scaled by 255: ((left + odd) × 0.5 + even) × 0.5, each operation rounded to single
// precision. The left neighbour runs across groups and is the row's pixel 0 itself at the start
// of every row. Each sample is clamped to 0..255, 0.5 is added and the result truncated.
//
// With AVX2 the row's whole groups go two at a time through an AVX2 loop with the same lane
// operations on eight lanes, and the rest through the SSE2 code, which takes the carry over.
//
// A row reads its whole source groups (36 × ceil(width / 8) bytes) and writes exactly 2 × width
// bytes: whole groups straight to the row, the last partial group through stack blocks. In a
// row of odd width the last pixel is also its own right neighbour, so the fields of the last
// source group past the width never reach the output.
#include "rgb12/Rgb12To2vuy.h"
#include "BlockRoutines.h"
#include "conversion/PixelFormat.h"
#include "rgb12/Rgb12Entry.h"
#include "rgb12/Rgb12Lanes.h"

#include <immintrin.h>

namespace rgb12 {
namespace {

inline __m128i quantise(__m128 v)
{
    v = _mm_min_ps(_mm_max_ps(v, _mm_setzero_ps()), _mm_set1_ps(255.0f));
    return _mm_cvttps_epi32(_mm_add_ps(v, _mm_set1_ps(0.5f)));
}

// The four pairs of a group: every lane holds one pixel and every operation is the scalar
// single-precision one, so the results are those of the per-pixel formulas. carry: the scaled
// Cb and Cr of the pixel before the group in lane 0 of each.
struct Carry
{
    __m128 cb, cr;
};

template <Bt M> inline __m128i convertGroup(const __m128i (&rgb)[3][2], Carry &carry, bool firstOfRow)
{
    const GroupYCbCr v = groupToYCbCr<M>(rgb);
    const __m128 scale = _mm_set1_ps(255.0f);
    __m128 y[2], cb[2], cr[2];
    for (int h = 0; h < 2; ++h) {
        y[h] = _mm_mul_ps(v.y[h], scale);
        cb[h] = _mm_mul_ps(v.cb[h], scale);
        cr[h] = _mm_mul_ps(v.cr[h], scale);
    }
    if (firstOfRow)
        carry = {cb[0], cr[0]};
    // Even pixels 0, 2, 4, 6; odd pixels 1, 3, 5, 7; left neighbours carry, 1, 3, 5.
    auto even = [](const __m128(&v)[2]) { return _mm_shuffle_ps(v[0], v[1], _MM_SHUFFLE(2, 0, 2, 0)); };
    auto odd = [](const __m128(&v)[2]) { return _mm_shuffle_ps(v[0], v[1], _MM_SHUFFLE(3, 1, 3, 1)); };
    auto filter = [](__m128 e, __m128 o, __m128 &left) {
        const __m128 l = _mm_move_ss(_mm_shuffle_ps(o, o, _MM_SHUFFLE(2, 1, 0, 0)), left);
        left = _mm_shuffle_ps(o, o, _MM_SHUFFLE(3, 3, 3, 3));
        const __m128 half = _mm_set1_ps(0.5f);
        return _mm_mul_ps(_mm_add_ps(_mm_mul_ps(_mm_add_ps(l, o), half), e), half);
    };
    const __m128i cbq = quantise(filter(even(cb), odd(cb), carry.cb));
    const __m128i crq = quantise(filter(even(cr), odd(cr), carry.cr));
    const __m128i ye = quantise(even(y)), yo = quantise(odd(y));
    // Every 32-bit lane becomes the pair Cb, Y(even), Cr, Y(odd).
    return _mm_or_si128(_mm_or_si128(cbq, _mm_slli_epi32(ye, 8)),
                        _mm_or_si128(_mm_slli_epi32(crq, 16), _mm_slli_epi32(yo, 24)));
}

// The AVX2 code leaves out the clamp to 0..255: Y, Cb and Cr rise or fall with each component
// (every product and sum is monotone in its operands), so their extremes lie at the corners of
// the component cube, where the scaled values stay inside 15..240, and the filter only averages
// such values.
PM_AVX2_INLINE __m256i quantise8(__m256 v)
{
    return _mm256_cvttps_epi32(_mm256_add_ps(v, _mm256_set1_ps(0.5f)));
}

// The chroma filter of eight pairs: ((left + odd) × 0.5 + even) × 0.5; carry holds in lane 0 the
// left neighbour of pair 0 and becomes the odd pixel of pair 7.
PM_AVX2_INLINE __m256 filter8(__m256 even, __m256 odd, __m256 &carry)
{
    const __m256 half = _mm256_set1_ps(0.5f);
    const __m256 left = leftNeighbours(odd, carry);
    return _mm256_mul_ps(_mm256_add_ps(_mm256_mul_ps(_mm256_add_ps(left, odd), half), even), half);
}

// `pairs` pairs of whole groups of a row (16 pixels, 72 source bytes, 32 destination bytes each)
// with AVX2, from the row's start; returns the carry for the SSE2 code that goes on.
template <ByteOrder Order, Bt M> PM_AVX2 Carry convertGroupPairsAvx2(const uint8_t *s, uint8_t *d, uint32_t pairs)
{
    const __m256 scale = _mm256_set1_ps(255.0f);
    __m256 carryCb = _mm256_setzero_ps(), carryCr = _mm256_setzero_ps();
    for (uint32_t i = 0; i < pairs; ++i) {
        const YCbCr8 a = toYCbCr8<M>(unpackComponents8<Order>(s));
        const YCbCr8 b = toYCbCr8<M>(unpackComponents8<Order>(s + kGroupBytes));
        const __m256 cbA = _mm256_mul_ps(a.cb, scale), cbB = _mm256_mul_ps(b.cb, scale);
        const __m256 crA = _mm256_mul_ps(a.cr, scale), crB = _mm256_mul_ps(b.cr, scale);
        const __m256 yA = _mm256_mul_ps(a.y, scale), yB = _mm256_mul_ps(b.y, scale);
        if (i == 0) { // the row's pixel 0 is its own left neighbour
            carryCb = cbA;
            carryCr = crA;
        }
        const __m256i cbq = quantise8(filter8(evenPixels(cbA, cbB), oddPixels(cbA, cbB), carryCb));
        const __m256i crq = quantise8(filter8(evenPixels(crA, crB), oddPixels(crA, crB), carryCr));
        const __m256i ye = quantise8(evenPixels(yA, yB)), yo = quantise8(oddPixels(yA, yB));
        // Every 32-bit lane becomes the pair Cb, Y(even), Cr, Y(odd); the pairs put in order.
        const __m256i out = _mm256_or_si256(_mm256_or_si256(cbq, _mm256_slli_epi32(ye, 8)),
                                            _mm256_or_si256(_mm256_slli_epi32(crq, 16), _mm256_slli_epi32(yo, 24)));
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(d), _mm256_permute4x64_epi64(out, _MM_SHUFFLE(3, 1, 2, 0)));
        s += 2 * kGroupBytes;
        d += 32;
    }
    return {_mm256_castps256_ps128(carryCb), _mm256_castps256_ps128(carryCr)};
}

template <ByteOrder Order, Bt M, bool Tail>
void kernel(const uint8_t *source, int32_t sourceRowBytes, uint8_t *destination, int32_t destinationRowBytes,
            uint32_t width, int32_t height)
{
    if (height <= 0)
        return;
    const uint32_t groups = width / kGroupPixels;
    const uint32_t rest = Tail ? width % kGroupPixels : 0;
    const size_t tailBytes = size_t(pixelRowBytes(PixelFormat::k2vuy, width) - 16 * uint64_t(groups));
    const bool avx2 = simd_level::useAvx2();
    for (int32_t row = 0; row < height; ++row) {
        const uint8_t *s = rowPointer(source, sourceRowBytes, row);
        uint8_t *d = rowPointer(destination, destinationRowBytes, row);
        Carry carry{_mm_setzero_ps(), _mm_setzero_ps()};
        __m128i rgb[3][2];
        uint32_t i = 0;
        if (avx2 && groups >= 2) {
            const uint32_t pairs = groups / 2;
            carry = convertGroupPairsAvx2<Order, M>(s, d, pairs);
            i = 2 * pairs;
            s += i * kGroupBytes;
            d += 16 * i;
        }
        for (; i < groups; ++i) {
            prefetchSource(s + 8 * kGroupBytes);
            unpackComponents<Order, false>(s, rgb, kGroupPixels);
            _mm_storeu_si128(reinterpret_cast<__m128i *>(d), convertGroup<M>(rgb, carry, i == 0));
            s += kGroupBytes;
            d += 16;
        }
        if (rest != 0) {
            // The row holds its last group whole; it is converted in full and only the row's
            // remaining 2 × rest bytes are written.
            alignas(16) uint8_t in[kGroupBytes];
            alignas(16) uint8_t out[16];
            unpackComponents<Order, true>(loadTailBlock36(in, s, 0), rgb, rest);
            _mm_store_si128(reinterpret_cast<__m128i *>(out), convertGroup<M>(rgb, carry, groups == 0));
            storeTailBlock<16>(out, d, tailBytes);
        }
    }
}

} // namespace
} // namespace rgb12

// The entries take the whole kernel when the width is a multiple of 8, else the tail kernel.
PM_RGB12_TO_YUV(convert_R12L_to_2vuy_601, Little, k601, 8u)
PM_RGB12_TO_YUV(convert_R12L_to_2vuy_709, Little, k709, 8u)
PM_RGB12_TO_YUV(convert_R12B_to_2vuy_601, Big, k601, 8u)
PM_RGB12_TO_YUV(convert_R12B_to_2vuy_709, Big, k709, 8u)
