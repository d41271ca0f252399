// The samples of a v210 row in stream order: Cb0 Y0 Cr0 Y1 Cb2 Y2 Cr2 Y3 ... (the chroma of the
// pair that starts at pixel 2k, then the luma of pixels 2k and 2k + 1).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

inline std::vector<int> v210Samples(const std::vector<uint8_t> &row)
{
    std::vector<int> s;
    for (size_t i = 0; i + 4 <= row.size(); i += 4) {
        const uint32_t w = uint32_t(row[i]) | uint32_t(row[i + 1]) << 8 | uint32_t(row[i + 2]) << 16 |
                           uint32_t(row[i + 3]) << 24;
        EXPECT_EQ(w >> 30, 0u) << "word " << i / 4;
        for (int k = 0; k < 3; ++k)
            s.push_back(int((w >> (10 * k)) & 1023));
    }
    return s;
}
inline int cbOf(const std::vector<int> &s, size_t evenPixel)
{
    return s[2 * evenPixel];
}
inline int crOf(const std::vector<int> &s, size_t evenPixel)
{
    return s[2 * evenPixel + 2];
}
inline int yOf(const std::vector<int> &s, size_t pixel)
{
    return s[2 * pixel + 1];
}
