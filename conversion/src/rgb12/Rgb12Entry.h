// The entries of the 12-bit RGB to YCbCr converters.
#pragma once

#include <cstdint>

// Defines the entry `name` with the converter signature and its two kernels name_whole and
// name_tail, the including file's rgb12::kernel<Order, Matrix, Tail> without and with the
// row's last, partial block: the entry takes the whole kernel when the width is a multiple of
// `block`, else the tail kernel.
#define PM_RGB12_TO_YUV(name, order, matrix, block)                                                          \
    static void name##_whole(const uint8_t *s, int32_t sr, uint8_t *d, int32_t dr, uint32_t w, int32_t h)    \
    {                                                                                                        \
        rgb12::kernel<rgb12::ByteOrder::order, rgb12::Bt::matrix, false>(s, sr, d, dr, w, h);                \
    }                                                                                                        \
    static void name##_tail(const uint8_t *s, int32_t sr, uint8_t *d, int32_t dr, uint32_t w, int32_t h)     \
    {                                                                                                        \
        rgb12::kernel<rgb12::ByteOrder::order, rgb12::Bt::matrix, true>(s, sr, d, dr, w, h);                 \
    }                                                                                                        \
    void name(uint32_t w, int32_t h, uint8_t *d, int32_t dr, const uint8_t *s, int32_t sr)                   \
    {                                                                                                        \
        if (w % (block) != 0)                                                                                \
            name##_tail(s, sr, d, dr, w, h);                                                                 \
        else                                                                                                 \
            name##_whole(s, sr, d, dr, w, h);                                                                \
    }
