// Converters from v210 to 2vuy and to the 8-bit RGB formats (ARGB32, BGRA, RGBA, RGB3), with
// their width selectors and kernels.
//
// A converter has the library's signature and picks a kernel by the width: the fixed-width
// kernel for rows of 1280 or 2048 pixels, the width-4096 selector for rows of 4096 pixels and
// the general selector for every other width; a selector takes the whole-block kernel when the
// width is a whole number of blocks (12 pixels, 48 for RGB3) and the tail kernel otherwise.
// Kernels take (source, source row bytes, destination, destination row bytes, width, height).
//
// Every kernel is safe for every width >= 1: it reads exactly the row's v210 data, writes
// exactly the row's destination bytes, and gives a row's last pixel, when odd, the chroma of its
// own pair (the pair stored after it belongs to no pixel of the picture).
#pragma once

#include "conversion/PixelFormat.h"

#include <cstdint>

#define PM_V210_KERNEL_ARGS                                                                                  \
    const uint8_t *source, int32_t sourceRowBytes, uint8_t *destination, int32_t destinationRowBytes,        \
        uint32_t width, int32_t height

#define PM_V210_CONVERTER_ARGS                                                                               \
    uint32_t width, int32_t height, uint8_t *destination, int32_t destinationRowBytes,                       \
        const uint8_t *source, int32_t sourceRowBytes

void convert_v210_to_2vuy(PM_V210_CONVERTER_ARGS);
void convert_v210_to_2vuy_whole(PM_V210_KERNEL_ARGS);
void convert_v210_to_2vuy_tail(PM_V210_KERNEL_ARGS);

// One destination and matrix: the converter, its two selectors and its four kernels. The
// width-4096 selectors only ever see the width 4096, which is no whole number of blocks, so
// they always reach the width-4096 tail kernel; no width-4096 whole-block kernel exists.
#define PM_DECLARE_V210_TO_RGB8(LAYOUT, MATRIX)                                                              \
    void convert_v210_to_##LAYOUT##_##MATRIX(PM_V210_CONVERTER_ARGS);                                        \
    void select_v210_to_##LAYOUT##_##MATRIX(PM_V210_KERNEL_ARGS);                                            \
    void select_v210_to_##LAYOUT##_##MATRIX##_w4096(PM_V210_KERNEL_ARGS);                                    \
    void convert_v210_to_##LAYOUT##_##MATRIX##_whole(PM_V210_KERNEL_ARGS);                                   \
    void convert_v210_to_##LAYOUT##_##MATRIX##_tail(PM_V210_KERNEL_ARGS);                                    \
    void convert_v210_to_##LAYOUT##_##MATRIX##_w4096_tail(PM_V210_KERNEL_ARGS);                              \
    void convert_v210_to_##LAYOUT##_##MATRIX##_fixed(PM_V210_KERNEL_ARGS)

PM_DECLARE_V210_TO_RGB8(ARGB32, 601);
PM_DECLARE_V210_TO_RGB8(ARGB32, 709);
PM_DECLARE_V210_TO_RGB8(BGRA, 601);
PM_DECLARE_V210_TO_RGB8(BGRA, 709);
PM_DECLARE_V210_TO_RGB8(RGBA, 601);
PM_DECLARE_V210_TO_RGB8(RGBA, 709);
PM_DECLARE_V210_TO_RGB8(RGB3, 601);
PM_DECLARE_V210_TO_RGB8(RGB3, 709);
