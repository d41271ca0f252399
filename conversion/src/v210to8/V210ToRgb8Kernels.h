// The kernel body shared by every converter from v210 to 8-bit RGB.
//
// Pixel arithmetic, for pixel k with Y = its luma, Cb/Cr = its pair's chroma (an odd pixel takes
// the rounded-up mean (a + b + 1) >> 1 of its pair's and the next pair's raw samples), then
// y = Y - 64, b = Cb - 512, r = Cr - 512 and arithmetic shifts, each bracket one 32-bit sum:
//   even: R = (rY·y >> 16) + (rCr·r >> 16)   G = ((gY·y + gCb·b) >> 16) + (gCr·r >> 16)   B = (bY·y + bCb·b)
//   >> 15 odd:  R = (rY·y + rCr·r) >> 16           G = (gCb·b >> 16) + ((gY·y + gCr·r) >> 16)   B = (bCb·b >>
//   15) + (bY·y >> 15)
// each channel saturated to 0..255, alpha 255. The even/odd split lives in the coefficient
// vectors of the constant block: a 16-bit multiply-add of (Cb, Y, Cr, Y) lanes of an even and
// an odd pixel gives each pixel's two brackets.
//
// Rows are converted in blocks (one 12-pixel group for the 4-byte layouts, four for RGB3).
// Whole blocks are read and written in place; the last, partial block is copied byte-exact
// into a zero-filled staging block, converted as a whole block and copied out byte-exact, so
// no byte outside the row's v210 data is read and none outside its pixels is written.
//
// With AVX2, the leading whole blocks of a row whose following chroma pair lies in the row go
// through an AVX2 loop of 48-pixel units (V210Rgb256.h), and the SSE2 loop does the rest.
#pragma once

#include "BlockRoutines.h"
#include "PixelPackers.h"
#include "SimdConstants.h"
#include "SimdLevel.h"
#include "V210Constants.h"
#include "V210Rgb256.h"
#include "V210Unpack.h"
#include "YuvDecodeStage.h"

#include <immintrin.h>

#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace v210to8 {

enum class Rgb8Layout { ARGB32, BGRA, RGBA };

struct Rgb4
{
    __m128i r, g, b; // one signed 32-bit value per pixel, four pixels, not yet saturated
};

// Pixels 2k .. 2k + 3 from their sample vector `v` and the vector after it, `next`, whose first
// pair (lanes 0 and 2) is the pair that follows v's last pair.
inline Rgb4 convertPixels4(__m128i v, __m128i next, const V210ToRgbConstants &k)
{
    // The pairs shifted by one: lanes 0-3 from v's second pair, lanes 4-7 from next's first.
    const __m128i following = _mm_or_si128(_mm_srli_si128(v, 8), _mm_slli_si128(next, 8));
    const __m128i mean = _mm_avg_epu16(v, following);
    // Odd pixels: the means in the chroma lanes, v's own luma in the luma lanes.
    const __m128i odd =
        _mm_or_si128(_mm_and_si128(mean, load(kMaskLow16)), _mm_and_si128(v, load(kMaskHigh16)));
    const __m128i offsets = k.inputOffsets;
    // (Cb, Y, Cr, Y) of an even pixel, then of the odd pixel after it.
    const __m128i pair01 = _mm_sub_epi16(_mm_unpacklo_epi64(v, odd), offsets);
    const __m128i pair23 = _mm_sub_epi16(_mm_unpackhi_epi64(v, odd), offsets);
    const __m128i ones = load(kOnes16);
    // Each bracket shifted on its own, narrowed to 16 bits (never saturates for 10-bit input),
    // then each pixel's two brackets added.
    const auto channel = [&](__m128i coefficients, auto shift) {
        const __m128i a = _mm_srai_epi32(_mm_madd_epi16(pair01, coefficients), decltype(shift)::value);
        const __m128i b = _mm_srai_epi32(_mm_madd_epi16(pair23, coefficients), decltype(shift)::value);
        return _mm_madd_epi16(_mm_packs_epi32(a, b), ones);
    };
    return {channel(k.coeffR, std::integral_constant<int, 16>{}),
            channel(k.coeffG, std::integral_constant<int, 16>{}),
            channel(k.coeffB, std::integral_constant<int, 15>{})};
}

// Four pixels as 16 bytes of the layout. Each pixel becomes two 32-bit words of two 16-bit
// values (alpha as 16383), and the unsigned saturating pack clamps every value to 0..255.
template <Rgb8Layout L> inline __m128i packPixels4(const Rgb4 &p)
{
    const __m128i low = load(kMaskLow16);
    __m128i first, second;
    if constexpr (L == Rgb8Layout::ARGB32) {
        first = _mm_or_si128(load(kAlpha16383Lo), _mm_slli_epi32(p.r, 16));
        second = _mm_or_si128(_mm_and_si128(p.g, low), _mm_slli_epi32(p.b, 16));
    } else if constexpr (L == Rgb8Layout::BGRA) {
        first = _mm_or_si128(_mm_and_si128(p.b, low), _mm_slli_epi32(p.g, 16));
        second = _mm_or_si128(_mm_and_si128(p.r, low), load(kAlpha16383Hi));
    } else {
        first = _mm_or_si128(_mm_and_si128(p.r, low), _mm_slli_epi32(p.g, 16));
        second = _mm_or_si128(_mm_and_si128(p.b, low), load(kAlpha16383Hi));
    }
    return _mm_packus_epi16(_mm_unpacklo_epi32(first, second), _mm_unpackhi_epi32(first, second));
}

// The 4-byte layouts: a block is one group, 12 pixels, 48 destination bytes.
template <Rgb8Layout L> struct FourByteOutput
{
    static constexpr uint32_t kGroups = 1;
    static constexpr size_t kBlockBytes = 48;
    static constexpr size_t kPixelBytes = 4;
    static constexpr Rgb8Layout kLayout = L;

    static void prefetch(const uint8_t *row, uint32_t block)
    {
        prefetchSource(row + 32 * size_t(block) + 256);
    }
    static void store(const __m128i (&pixels)[3], uint8_t *out)
    {
        for (int i = 0; i < 3; ++i)
            _mm_storeu_si128(reinterpret_cast<__m128i *>(out + 16 * i), pixels[i]);
    }
    // The packer of the AVX2 loop.
    using Pack = std::conditional_t<L == Rgb8Layout::ARGB32, PackARGB32,
                                    std::conditional_t<L == Rgb8Layout::BGRA, PackBGRA, PackRGBA>>;
};

// RGB3: a block is four groups, 48 pixels, 144 destination bytes. Pixels are formed as RGBA
// and compacted to three bytes each.
struct Rgb3Output
{
    static constexpr uint32_t kGroups = 4;
    static constexpr size_t kBlockBytes = 144;
    static constexpr size_t kPixelBytes = 3;
    static constexpr Rgb8Layout kLayout = Rgb8Layout::RGBA;

    static void prefetch(const uint8_t *row, uint32_t block)
    {
        prefetchSource(row + 128 * size_t(block) + 1024);
        prefetchSource(row + 128 * size_t(block) + 1088);
    }

    // Four RGBA pixels to 12 bytes R, G, B each, in bytes 0-11 (bytes 12-15 zero).
    static __m128i compact(__m128i x)
    {
        return _mm_or_si128(_mm_or_si128(_mm_and_si128(x, load(kMaskLane3Bytes0)),
                                         _mm_srli_si128(_mm_and_si128(x, load(kMaskLane3Bytes1)), 1)),
                            _mm_or_si128(_mm_srli_si128(_mm_and_si128(x, load(kMaskLane3Bytes2)), 2),
                                         _mm_srli_si128(_mm_and_si128(x, load(kMaskLane3Bytes3)), 3)));
    }

    static void store(const __m128i (&pixels)[12], uint8_t *out)
    {
        alignas(16) uint8_t result[144];
        for (int run = 0; run < 3; ++run) {
            const __m128i p0 = compact(pixels[4 * run]);
            const __m128i p1 = compact(pixels[4 * run + 1]);
            const __m128i p2 = compact(pixels[4 * run + 2]);
            const __m128i p3 = compact(pixels[4 * run + 3]);
            auto *r = reinterpret_cast<__m128i *>(result + 48 * run);
            _mm_store_si128(r, _mm_or_si128(p0, _mm_slli_si128(p1, 12)));
            _mm_store_si128(r + 1, _mm_or_si128(_mm_srli_si128(p1, 4), _mm_slli_si128(p2, 8)));
            _mm_store_si128(r + 2, _mm_or_si128(_mm_srli_si128(p2, 8), _mm_slli_si128(p3, 4)));
        }
        copyBlock144Unaligned(out, result);
    }

    using Pack = PackRGB3;
};

// The leading pixels of a row with AVX2, in 48-pixel units of three sets of sixteen through the
// decoding stage of the 2vuy converters (which with the 10-bit samples and a shift of 16 is this
// arithmetic), as many whole blocks as leave the pair after them inside the row; returns the
// number of blocks done.
template <class Out, const DecodeCoefficients16 &K>
PM_AVX2 uint32_t convertRowAvx2(const uint8_t *s, uint8_t *d, uint32_t width)
{
    const uint32_t pixels = v210rgb::unitPixels(width);
    v210rgb::convertUnits<16, 64, typename Out::Pack, Out::kPixelBytes, K>(s, d, pixels);
    return pixels / (12 * Out::kGroups);
}

// Converts `height` rows of `width` pixels with the filled constant block `k`.
template <class Out, const DecodeCoefficients16 &K>
void convertV210ToRgb8(const V210ToRgbConstants &k, const uint8_t *source, int32_t sourceRowBytes,
                       uint8_t *destination, int32_t destinationRowBytes, uint32_t width, int32_t height)
{
    if (height <= 0 || width == 0)
        return;
    constexpr uint32_t kGroups = Out::kGroups;
    constexpr uint32_t kBlockPixels = 12 * kGroups;
    constexpr size_t kSourceBlockBytes = 32 * kGroups;
    const uint32_t blocks = width / kBlockPixels;
    const uint32_t rest = width % kBlockPixels;
    const uint64_t rowSourceBytes = (uint64_t(width) + 5) / 6 * 16;
    const size_t restSourceBytes = size_t(rowSourceBytes - uint64_t(kSourceBlockBytes) * blocks);
    const size_t restDestinationBytes = Out::kPixelBytes * rest;
    const uint32_t wholeGroups = blocks * kGroups;
    const uint32_t allGroups = wholeGroups + (rest ? kGroups : 0);
    const __m128i mask10 = k.midFieldMask;
    const bool avx2 = simd_level::useAvx2();

    for (int32_t row = 0; row < height; ++row) {
        const uint8_t *s = rowPointer(source, sourceRowBytes, row);
        uint8_t *d = rowPointer(destination, destinationRowBytes, row);
        alignas(16) uint8_t restSource[kSourceBlockBytes];
        if (rest) {
            loadTailBlock<kSourceBlockBytes>(restSource, s + kSourceBlockBytes * blocks, restSourceBytes);
            if (rest % 2 == 0)
                repeatPreviousChromaPair(restSource, rest / 2);
        }
        const auto groupAt = [&](uint32_t g) {
            return g < wholeGroups ? s + 32 * size_t(g) : restSource + 32 * size_t(g - wholeGroups);
        };

        const uint32_t firstBlock = avx2 ? convertRowAvx2<Out, K>(s, d, width) : 0;
        uint32_t g = firstBlock * kGroups;
        V210Group current = unpackV210Group(groupAt(g), mask10);
        for (uint32_t block = firstBlock; g < allGroups; ++block) {
            __m128i pixels[3 * kGroups];
            if (block < blocks)
                Out::prefetch(s, block);
            for (uint32_t i = 0; i < kGroups; ++i, ++g) {
                V210Group next;
                __m128i lookAhead;
                if (g + 1 < allGroups) {
                    next = unpackV210Group(groupAt(g + 1), mask10);
                    lookAhead = next.v[0];
                } else {
                    // The row ends with this group: its last pixel keeps its own pair.
                    next = current;
                    lookAhead = _mm_srli_si128(current.v[2], 8);
                }
                pixels[3 * i] = packPixels4<Out::kLayout>(convertPixels4(current.v[0], current.v[1], k));
                pixels[3 * i + 1] = packPixels4<Out::kLayout>(convertPixels4(current.v[1], current.v[2], k));
                pixels[3 * i + 2] = packPixels4<Out::kLayout>(convertPixels4(current.v[2], lookAhead, k));
                current = next;
            }
            if (block < blocks) {
                Out::store(pixels, d + Out::kBlockBytes * block);
            } else {
                alignas(16) uint8_t restDestination[Out::kBlockBytes];
                Out::store(pixels, restDestination);
                storeTailBlock<Out::kBlockBytes>(restDestination, d + Out::kBlockBytes * block,
                                                 restDestinationBytes);
            }
        }
    }
}

} // namespace v210to8
