// The frame shared by the converters from 8-bit RGB sources: an entry picks the whole kernel
// when the width is a multiple of the block and the tail kernel otherwise; both convert the
// row's whole blocks straight from the source, and the tail kernel moves the row's last,
// partial block through zero-filled scratch blocks on its stack. Every row reads exactly
// width × source bytes a pixel and writes exactly pixelRowBytes(destination, width) bytes,
// for every width >= 1 (a width below one block goes through the scratch blocks alone).
//
// A kernel type K provides:
//   kBlock, kSourceBlockBytes, kDestinationBlockBytes, kSourceBytesPerPixel, kDestination,
//   kPrefetch (distance ahead of the block being read; one hint per 64 bytes of block), kReplicateOddTail (a
//   row of odd width gets a copy of its last pixel as the right neighbour in the chroma filter), State
//   (carried from block to block within a row, value-initialised per row) and block(source, destination,
//   state, firstOfRow).
#pragma once

#include "BlockRoutines.h"
#include "SimdLevel.h"
#include "conversion/PixelFormat.h"

#include <cstdint>
#include <cstring>

namespace rgb8 {

// Non-temporal prefetch hints for the block kPrefetch bytes ahead (hints never fault).
template <class K> inline void prefetchBlock(const uint8_t *s)
{
    for (size_t offset = 0; offset < K::kSourceBlockBytes; offset += 64)
        prefetchSource(s + K::kPrefetch + offset);
}

template <class K>
void wholeKernel(const uint8_t *source, int32_t sourceRowBytes, uint8_t *destination,
                 int32_t destinationRowBytes, uint32_t width, int32_t height)
{
    if (height <= 0)
        return;
    const uint32_t blocks = width / K::kBlock;
    for (int32_t row = 0; row < height; ++row) {
        const uint8_t *s = rowPointer(source, sourceRowBytes, row);
        uint8_t *d = rowPointer(destination, destinationRowBytes, row);
        typename K::State state{};
        for (uint32_t b = 0; b < blocks; ++b) {
            prefetchBlock<K>(s);
            K::block(s, d, state, b == 0);
            s += K::kSourceBlockBytes;
            d += K::kDestinationBlockBytes;
        }
    }
}

template <class K>
void tailKernel(const uint8_t *source, int32_t sourceRowBytes, uint8_t *destination,
                int32_t destinationRowBytes, uint32_t width, int32_t height)
{
    if (height <= 0)
        return;
    const uint32_t blocks = width / K::kBlock;
    const uint32_t rest = width % K::kBlock;
    const size_t sourceTail = size_t(rest) * K::kSourceBytesPerPixel;
    const size_t destinationTail =
        size_t(pixelRowBytes(K::kDestination, width) - uint64_t(blocks) * K::kDestinationBlockBytes);
    for (int32_t row = 0; row < height; ++row) {
        const uint8_t *s = rowPointer(source, sourceRowBytes, row);
        uint8_t *d = rowPointer(destination, destinationRowBytes, row);
        typename K::State state{};
        for (uint32_t b = 0; b < blocks; ++b) {
            prefetchBlock<K>(s);
            K::block(s, d, state, b == 0);
            s += K::kSourceBlockBytes;
            d += K::kDestinationBlockBytes;
        }
        if (rest == 0)
            continue;
        alignas(16) uint8_t in[K::kSourceBlockBytes];
        alignas(16) uint8_t out[K::kDestinationBlockBytes];
        loadTailBlock<K::kSourceBlockBytes>(in, s, sourceTail);
        if (K::kReplicateOddTail && (rest & 1u)) {
            std::memcpy(in + sourceTail, in + sourceTail - K::kSourceBytesPerPixel, K::kSourceBytesPerPixel);
        }
        K::block(in, out, state, blocks == 0);
        storeTailBlock<K::kDestinationBlockBytes>(out, d, destinationTail);
    }
}

// The same two kernels compiled for AVX2, for kernel types whose block() uses AVX2 (so that it
// is inlined into the row loop).
template <class K>
PM_AVX2 void wholeKernelAvx2(const uint8_t *source, int32_t sourceRowBytes, uint8_t *destination,
                 int32_t destinationRowBytes, uint32_t width, int32_t height)
{
    if (height <= 0)
        return;
    const uint32_t blocks = width / K::kBlock;
    for (int32_t row = 0; row < height; ++row) {
        const uint8_t *s = rowPointer(source, sourceRowBytes, row);
        uint8_t *d = rowPointer(destination, destinationRowBytes, row);
        typename K::State state{};
        for (uint32_t b = 0; b < blocks; ++b) {
            prefetchBlock<K>(s);
            K::block(s, d, state, b == 0);
            s += K::kSourceBlockBytes;
            d += K::kDestinationBlockBytes;
        }
    }
}

template <class K>
PM_AVX2 void tailKernelAvx2(const uint8_t *source, int32_t sourceRowBytes, uint8_t *destination,
                int32_t destinationRowBytes, uint32_t width, int32_t height)
{
    if (height <= 0)
        return;
    const uint32_t blocks = width / K::kBlock;
    const uint32_t rest = width % K::kBlock;
    const size_t sourceTail = size_t(rest) * K::kSourceBytesPerPixel;
    const size_t destinationTail =
        size_t(pixelRowBytes(K::kDestination, width) - uint64_t(blocks) * K::kDestinationBlockBytes);
    for (int32_t row = 0; row < height; ++row) {
        const uint8_t *s = rowPointer(source, sourceRowBytes, row);
        uint8_t *d = rowPointer(destination, destinationRowBytes, row);
        typename K::State state{};
        for (uint32_t b = 0; b < blocks; ++b) {
            prefetchBlock<K>(s);
            K::block(s, d, state, b == 0);
            s += K::kSourceBlockBytes;
            d += K::kDestinationBlockBytes;
        }
        if (rest == 0)
            continue;
        alignas(16) uint8_t in[K::kSourceBlockBytes];
        alignas(16) uint8_t out[K::kDestinationBlockBytes];
        loadTailBlock<K::kSourceBlockBytes>(in, s, sourceTail);
        if (K::kReplicateOddTail && (rest & 1u)) {
            std::memcpy(in + sourceTail, in + sourceTail - K::kSourceBytesPerPixel, K::kSourceBytesPerPixel);
        }
        K::block(in, out, state, blocks == 0);
        storeTailBlock<K::kDestinationBlockBytes>(out, d, destinationTail);
    }
}

// Whole or tail kernel by the entry rule: width AND (B - 1) for a power-of-two block, the
// unsigned remainder otherwise.
template <class K> constexpr bool takesTailKernel(uint32_t width)
{
    if constexpr ((K::kBlock & (K::kBlock - 1)) == 0)
        return (width & (K::kBlock - 1)) != 0;
    else
        return width % K::kBlock != 0;
}

} // namespace rgb8

// Defines the entry `name` with the converter signature and its two kernels name_whole and
// name_tail (source first, as kernels take their arguments).
#define PM_RGB8_CONVERTER(name, ...)                                                                         \
    static void name##_whole(const uint8_t *s, int32_t sr, uint8_t *d, int32_t dr, uint32_t w, int32_t h)    \
    {                                                                                                        \
        rgb8::wholeKernel<__VA_ARGS__>(s, sr, d, dr, w, h);                                                  \
    }                                                                                                        \
    static void name##_tail(const uint8_t *s, int32_t sr, uint8_t *d, int32_t dr, uint32_t w, int32_t h)     \
    {                                                                                                        \
        rgb8::tailKernel<__VA_ARGS__>(s, sr, d, dr, w, h);                                                   \
    }                                                                                                        \
    void name(uint32_t w, int32_t h, uint8_t *d, int32_t dr, const uint8_t *s, int32_t sr)                   \
    {                                                                                                        \
        if (rgb8::takesTailKernel<__VA_ARGS__>(w))                                                           \
            name##_tail(s, sr, d, dr, w, h);                                                                 \
        else                                                                                                 \
            name##_whole(s, sr, d, dr, w, h);                                                                \
    }

// A converter with SSE2 kernels of type K and AVX2 kernels of type KAvx2, which give the same
// bytes; the entry takes the AVX2 ones where the processor has AVX2.
#define PM_RGB8_CONVERTER_AVX2(name, K, KAvx2)                                                               \
    static void name##_whole(const uint8_t *s, int32_t sr, uint8_t *d, int32_t dr, uint32_t w, int32_t h)    \
    {                                                                                                        \
        rgb8::wholeKernel<K>(s, sr, d, dr, w, h);                                                            \
    }                                                                                                        \
    static void name##_tail(const uint8_t *s, int32_t sr, uint8_t *d, int32_t dr, uint32_t w, int32_t h)     \
    {                                                                                                        \
        rgb8::tailKernel<K>(s, sr, d, dr, w, h);                                                             \
    }                                                                                                        \
    void name(uint32_t w, int32_t h, uint8_t *d, int32_t dr, const uint8_t *s, int32_t sr)                   \
    {                                                                                                        \
        if (simd_level::useAvx2()) {                                                                         \
            if (rgb8::takesTailKernel<KAvx2>(w))                                                             \
                rgb8::tailKernelAvx2<KAvx2>(s, sr, d, dr, w, h);                                             \
            else                                                                                             \
                rgb8::wholeKernelAvx2<KAvx2>(s, sr, d, dr, w, h);                                            \
        } else if (rgb8::takesTailKernel<K>(w)) {                                                            \
            name##_tail(s, sr, d, dr, w, h);                                                                 \
        } else {                                                                                             \
            name##_whole(s, sr, d, dr, w, h);                                                                \
        }                                                                                                    \
    }
