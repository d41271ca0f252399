// The converters from v210 to the 10-bit RGB formats, their kernels and width selectors.
// A converter picks the fixed-width kernel at widths 1280 and 2048, the width-4096 kernel at
// 4096 and otherwise the selector, which picks the whole-group or the tail kernel by width mod 12.
#pragma once

#include <cstdint>

#define PM_V210_TO_10BIT_KERNEL(name)                                                                        \
    void name(const uint8_t *source, int32_t sourceRowBytes, uint8_t *destination,                           \
              int32_t destinationRowBytes, uint32_t width, int32_t height)
#define PM_V210_TO_10BIT_CONVERTER(name)                                                                     \
    void name(uint32_t width, int32_t height, uint8_t *destination, int32_t destinationRowBytes,             \
              const uint8_t *source, int32_t sourceRowBytes)

#define PM_DECLARE_V210_TO_10BIT(stem)                                                                       \
    PM_V210_TO_10BIT_CONVERTER(convert_v210_to_##stem);                                                      \
    PM_V210_TO_10BIT_KERNEL(select_v210_to_##stem);                                                          \
    PM_V210_TO_10BIT_KERNEL(select_v210_to_##stem##_w4096);                                                  \
    PM_V210_TO_10BIT_KERNEL(convert_v210_to_##stem##_whole);                                                 \
    PM_V210_TO_10BIT_KERNEL(convert_v210_to_##stem##_tail);                                                  \
    PM_V210_TO_10BIT_KERNEL(convert_v210_to_##stem##_w4096_tail);                                            \
    PM_V210_TO_10BIT_KERNEL(convert_v210_to_##stem##_fixed)

PM_DECLARE_V210_TO_10BIT(R10A_601);
PM_DECLARE_V210_TO_10BIT(R10A_709);
PM_DECLARE_V210_TO_10BIT(R10B_601);
PM_DECLARE_V210_TO_10BIT(R10B_709);
PM_DECLARE_V210_TO_10BIT(R10L_601);
PM_DECLARE_V210_TO_10BIT(R10L_709);
PM_DECLARE_V210_TO_10BIT(R210_601);
PM_DECLARE_V210_TO_10BIT(R210_709);
PM_DECLARE_V210_TO_10BIT(R10b_601);
PM_DECLARE_V210_TO_10BIT(R10b_709);
PM_DECLARE_V210_TO_10BIT(R10l_601);
PM_DECLARE_V210_TO_10BIT(R10l_709);
PM_DECLARE_V210_TO_10BIT(r210_601);
PM_DECLARE_V210_TO_10BIT(r210_709);
