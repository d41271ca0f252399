// Widths that every converter is run at: each small width (scalar paths and partial blocks),
// both sides of the common block sizes (the AVX2 kernels' 16- and 32-pixel blocks and their
// look-ahead included), and the picture widths with kernels of their own.
#pragma once

#include <cstdint>

inline constexpr uint32_t kTestWidths[] = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11,   12,   13,   15,   16,  17,
                                           18, 19, 31, 32, 33, 34, 35, 47, 48, 49, 1280, 1281, 1920, 2048, 4096};
