// The converters from the 12-bit RGB sources (R12L, R12B) to v210, each with the converter
// signature of PixelConverterFn.
#pragma once

#include <cstdint>

#define PM_DECLARE_RGB12_V210_CONVERTER(name)                                                                \
    void name(uint32_t width, int32_t height, uint8_t *destination, int32_t destinationRowBytes,             \
              const uint8_t *source, int32_t sourceRowBytes)

PM_DECLARE_RGB12_V210_CONVERTER(convert_R12L_to_v210_601);
PM_DECLARE_RGB12_V210_CONVERTER(convert_R12L_to_v210_709);
PM_DECLARE_RGB12_V210_CONVERTER(convert_R12B_to_v210_601);
PM_DECLARE_RGB12_V210_CONVERTER(convert_R12B_to_v210_709);
