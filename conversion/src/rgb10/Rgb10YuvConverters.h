// The converters from the 10-bit RGB sources to YCbCr 4:2:2 (2vuy and v210), each with the
// converter signature of PixelConverterFn. The R10B converters also serve R10A sources (the spare
// bits are ignored).
#pragma once

#include <cstdint>

// Expands to a prototype only: destination comes before source, the width is unsigned, and the
// height and both row byte counts are signed.
#define PM_DECLARE_RGB10_YUV_CONVERTER(name)                                                                 \
    void name(uint32_t width, int32_t height, uint8_t *destination, int32_t destinationRowBytes,             \
              const uint8_t *source, int32_t sourceRowBytes)

// These are the twelve 2vuy entries, one for each source spelling under BT.601 or BT.709.
PM_DECLARE_RGB10_YUV_CONVERTER(convert_R10B_to_2vuy_601);
PM_DECLARE_RGB10_YUV_CONVERTER(convert_R10B_to_2vuy_709);
PM_DECLARE_RGB10_YUV_CONVERTER(convert_R10L_to_2vuy_601);
PM_DECLARE_RGB10_YUV_CONVERTER(convert_R10L_to_2vuy_709);
PM_DECLARE_RGB10_YUV_CONVERTER(convert_R210_to_2vuy_601);
PM_DECLARE_RGB10_YUV_CONVERTER(convert_R210_to_2vuy_709);
PM_DECLARE_RGB10_YUV_CONVERTER(convert_R10b_to_2vuy_601);
PM_DECLARE_RGB10_YUV_CONVERTER(convert_R10b_to_2vuy_709);
PM_DECLARE_RGB10_YUV_CONVERTER(convert_R10l_to_2vuy_601);
PM_DECLARE_RGB10_YUV_CONVERTER(convert_R10l_to_2vuy_709);
PM_DECLARE_RGB10_YUV_CONVERTER(convert_r210_to_2vuy_601);
PM_DECLARE_RGB10_YUV_CONVERTER(convert_r210_to_2vuy_709);
// In Rgb10ToV210.cpp the upper-case v210 entries use full-range weights with luma offset 64.
PM_DECLARE_RGB10_YUV_CONVERTER(convert_R10B_to_v210_601);
PM_DECLARE_RGB10_YUV_CONVERTER(convert_R10B_to_v210_709);
PM_DECLARE_RGB10_YUV_CONVERTER(convert_R10L_to_v210_601);
PM_DECLARE_RGB10_YUV_CONVERTER(convert_R10L_to_v210_709);
PM_DECLARE_RGB10_YUV_CONVERTER(convert_R210_to_v210_601);
PM_DECLARE_RGB10_YUV_CONVERTER(convert_R210_to_v210_709);
// R10b, R10l and r210 reuse the R10B, R10L and R210 word layouts with video-range weights and luma
// offset 0. They share the ToV210 kernels and frame with the six above, so a change to block or
// row handling reaches all twelve.
PM_DECLARE_RGB10_YUV_CONVERTER(convert_R10b_to_v210_601);
PM_DECLARE_RGB10_YUV_CONVERTER(convert_R10b_to_v210_709);
PM_DECLARE_RGB10_YUV_CONVERTER(convert_R10l_to_v210_601);
PM_DECLARE_RGB10_YUV_CONVERTER(convert_R10l_to_v210_709);
PM_DECLARE_RGB10_YUV_CONVERTER(convert_r210_to_v210_601);
PM_DECLARE_RGB10_YUV_CONVERTER(convert_r210_to_v210_709);
