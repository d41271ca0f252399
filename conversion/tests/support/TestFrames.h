// Widths that every converter is run at: each small width (scalar paths and partial blocks),
// both sides of the common block sizes, and the picture widths with kernels of their own.
#pragma once

#include <cstdint>

inline constexpr uint32_t kTestWidths[] = {1,  2,  3,  4,  5,  6,    7,    8,    9,    10,  11,
                                           12, 13, 47, 48, 49, 1280, 1281, 1920, 2048, 4096};
