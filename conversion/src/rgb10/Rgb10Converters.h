// The converters from the 10-bit RGB sources (R10B and R10A, R10L, R210 full range; R10b, R10l,
// r210 video range) to the other 10-bit RGB layouts, l64a and the 8-bit RGB formats, each with the
// converter signature of PixelConverterFn.
#pragma once

#include <cstdint>

// (converter, source layout, range step, destination)
#define PM_RGB10_CONVERTERS(X)                                                                               \
    X(convert_R210_to_R10B, R210, Keep, WordB)                                                               \
    X(convert_R210_to_R10L, R210, Keep, WordL)                                                               \
    X(convert_R10L_to_R10B, L, Keep, WordB)                                                                  \
    X(convert_R10L_to_R210, L, Keep, WordR210)                                                               \
    X(convert_R10B_to_R10L, B, Keep, WordL)                                                                  \
    X(convert_R10B_to_R210, B, Keep, WordR210)                                                               \
    X(convert_R10L_to_R10A, L, Keep, WordA)                                                                  \
    X(convert_R210_to_R10A, R210, Keep, WordA)                                                               \
    X(convert_R10B_to_R10A, B, Keep, SetSpare)                                                               \
    X(convert_r210_to_l64a, R210, Keep, L64a)                                                                \
    X(convert_r210_to_R10B, R210, VideoToFull, WordB)                                                        \
    X(convert_r210_to_R10L, R210, VideoToFull, WordL)                                                        \
    X(convert_r210_to_R210, R210, VideoToFull, WordR210)                                                     \
    X(convert_r210_to_R10A, R210, VideoToFull, WordA)                                                        \
    X(convert_R10l_to_R10B, L, VideoToFull, WordB)                                                           \
    X(convert_R10l_to_R10L, L, VideoToFull, WordL)                                                           \
    X(convert_R10l_to_R210, L, VideoToFull, WordR210)                                                        \
    X(convert_R10l_to_R10A, L, VideoToFull, WordA)                                                           \
    X(convert_R10b_to_R10B, B, VideoToFull, WordB)                                                           \
    X(convert_R10b_to_R10L, B, VideoToFull, WordL)                                                           \
    X(convert_R10b_to_R210, B, VideoToFull, WordR210)                                                        \
    X(convert_R10b_to_R10A, B, VideoToFull, WordA)                                                           \
    X(convert_R10L_to_R10b, L, FullToVideo, WordB)                                                           \
    X(convert_R10L_to_R10l, L, FullToVideo, WordL)                                                           \
    X(convert_R10L_to_r210, L, FullToVideo, WordR210)                                                        \
    X(convert_R10B_to_R10b, B, FullToVideo, WordB)                                                           \
    X(convert_R10B_to_R10l, B, FullToVideo, WordL)                                                           \
    X(convert_R10B_to_r210, B, FullToVideo, WordR210)                                                        \
    X(convert_R210_to_R10b, R210, FullToVideo, WordB)                                                        \
    X(convert_R210_to_R10l, R210, FullToVideo, WordL)                                                        \
    X(convert_R210_to_r210, R210, FullToVideo, WordR210)                                                     \
    X(convert_R10B_to_ARGB32, B, Keep, ARGB)                                                                 \
    X(convert_R10B_to_BGRA, B, Keep, BGRA)                                                                   \
    X(convert_R10B_to_RGBA, B, Keep, RGBA)                                                                   \
    X(convert_R10B_to_RGB3, B, Keep, RGB3)                                                                   \
    X(convert_R10L_to_ARGB32, L, Keep, ARGB)                                                                 \
    X(convert_R10L_to_BGRA, L, Keep, BGRA)                                                                   \
    X(convert_R10L_to_RGBA, L, Keep, RGBA)                                                                   \
    X(convert_R10L_to_RGB3, L, Keep, RGB3)                                                                   \
    X(convert_R210_to_ARGB32, R210, Keep, ARGB)                                                              \
    X(convert_R210_to_BGRA, R210, Keep, BGRA)                                                                \
    X(convert_R210_to_RGBA, R210, Keep, RGBA)                                                                \
    X(convert_R210_to_RGB3, R210, Keep, RGB3)                                                                \
    X(convert_R10b_to_ARGB32, B, VideoToFull, ARGB)                                                          \
    X(convert_R10b_to_BGRA, B, VideoToFull, BGRA)                                                            \
    X(convert_R10b_to_RGBA, B, VideoToFull, RGBA)                                                            \
    X(convert_R10b_to_RGB3, B, VideoToFull, RGB3)                                                            \
    X(convert_R10l_to_ARGB32, L, VideoToFull, ARGB)                                                          \
    X(convert_R10l_to_BGRA, L, VideoToFull, BGRA)                                                            \
    X(convert_R10l_to_RGBA, L, VideoToFull, RGBA)                                                            \
    X(convert_R10l_to_RGB3, L, VideoToFull, RGB3)                                                            \
    X(convert_r210_to_ARGB32, R210, VideoToFull, ARGB)                                                       \
    X(convert_r210_to_BGRA, R210, VideoToFull, BGRA)                                                         \
    X(convert_r210_to_RGBA, R210, VideoToFull, RGBA)                                                         \
    X(convert_r210_to_RGB3, R210, VideoToFull, RGB3)

// Turns one list entry into a declaration. Only the name column is used here; the layout, range
// and destination columns are consumed by the definitions in Rgb10Repack.cpp, which expand the
// same list with their own macro. The pointer is spelled destination_ because destination is a
// parameter of this macro. Writing destination in the body would substitute the entry's
// destination column (WordB, ARGB and so on) into the parameter list and break the declaration.
#define PM_DECLARE_RGB10_CONVERTER(name, layout, range, destination)                                         \
    void name(uint32_t width, int32_t height, uint8_t *destination_, int32_t destinationRowBytes,            \
              const uint8_t *source, int32_t sourceRowBytes);

// Declares every converter in the list with the same signature. Width is in pixels, and each
// source pixel is one 4-byte word. Each row is addressed as base + row · rowBytes in 64-bit
// arithmetic. Nothing is written when height is at most 0 or width is 0. When width is not a
// multiple of four, the last one to three pixels go through zeroed buffers. Only those pixels'
// output bytes are stored: for example, width 6 to RGB3 writes 18 bytes per row.
PM_RGB10_CONVERTERS(PM_DECLARE_RGB10_CONVERTER)
