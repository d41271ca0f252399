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

// The two kernels, and the same two compiled for AVX2 (wholeKernelAvx2, tailKernelAvx2) for
// kernel types whose block() uses AVX2 (so that it is inlined into the row loop): one text of
// the row loops, included once for each target.
#define PM_RGB8_KERNEL_TARGET
#define PM_RGB8_KERNEL_NAME(name) name
#define PM_RGB8_KERNEL_PREFETCH true
#include "Rgb8Kernels.inc"
#undef PM_RGB8_KERNEL_TARGET
#undef PM_RGB8_KERNEL_NAME
#undef PM_RGB8_KERNEL_PREFETCH

#define PM_RGB8_KERNEL_TARGET PM_AVX2
#define PM_RGB8_KERNEL_NAME(name) name##Avx2
#define PM_RGB8_KERNEL_PREFETCH false
#include "Rgb8Kernels.inc"
#undef PM_RGB8_KERNEL_TARGET
#undef PM_RGB8_KERNEL_NAME
#undef PM_RGB8_KERNEL_PREFETCH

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
