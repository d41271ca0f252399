// Converters from 2vuy, ay10, v212 and v216.
#pragma once

#include "conversion/PixelFormat.h"

// Declares the converters whose source is 2vuy, ay10, v212 or v216. Each is declared through
// PM_DECLARE_CONVERTER, so all of them share one signature. Each name gives the source and
// destination formats, and most end in a 601 or 709 suffix, one function for each suffix.
#define PM_DECLARE_CONVERTER(name)                                                                           \
    void name(uint32_t width, int32_t height, uint8_t *destination, int32_t destinationRowBytes,             \
              const uint8_t *source, int32_t sourceRowBytes)

PM_DECLARE_CONVERTER(convert_2vuy_to_ARGB32_601);
PM_DECLARE_CONVERTER(convert_2vuy_to_ARGB32_709);
PM_DECLARE_CONVERTER(convert_2vuy_to_BGRA_601);
PM_DECLARE_CONVERTER(convert_2vuy_to_BGRA_709);
PM_DECLARE_CONVERTER(convert_2vuy_to_RGBA_601);
PM_DECLARE_CONVERTER(convert_2vuy_to_RGBA_709);
PM_DECLARE_CONVERTER(convert_2vuy_to_RGB3_601);
PM_DECLARE_CONVERTER(convert_2vuy_to_RGB3_709);
PM_DECLARE_CONVERTER(convert_2vuy_to_R10B_601);
PM_DECLARE_CONVERTER(convert_2vuy_to_R10B_709);
PM_DECLARE_CONVERTER(convert_2vuy_to_R10L_601);
PM_DECLARE_CONVERTER(convert_2vuy_to_R10L_709);
PM_DECLARE_CONVERTER(convert_2vuy_to_R210_601);
PM_DECLARE_CONVERTER(convert_2vuy_to_R210_709);
PM_DECLARE_CONVERTER(convert_2vuy_to_R10A_601);
PM_DECLARE_CONVERTER(convert_2vuy_to_R10A_709);
PM_DECLARE_CONVERTER(convert_2vuy_to_R10b_601);
PM_DECLARE_CONVERTER(convert_2vuy_to_R10b_709);
PM_DECLARE_CONVERTER(convert_2vuy_to_R10l_601);
PM_DECLARE_CONVERTER(convert_2vuy_to_R10l_709);
PM_DECLARE_CONVERTER(convert_2vuy_to_r210_601);
PM_DECLARE_CONVERTER(convert_2vuy_to_r210_709);
PM_DECLARE_CONVERTER(convert_ay10_to_BGRA_601);
PM_DECLARE_CONVERTER(convert_ay10_to_BGRA_709);
PM_DECLARE_CONVERTER(convert_2vuy_to_v210);
PM_DECLARE_CONVERTER(convert_2vuy_to_ay10);
PM_DECLARE_CONVERTER(convert_v216_to_v210);
PM_DECLARE_CONVERTER(convert_v212_to_v210);
PM_DECLARE_CONVERTER(copy_v212_v216);
