// Pixels of the 10- and 12-bit RGB sources given by their components, and the check that a row
// of one colour converted to 2vuy holds one pair throughout.
#pragma once

#include "conversion/PixelConverter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

struct Px
{
    int r, g, b;
};

// A worked colour: under matrix `m`, a row of `colour` gives `pair` on every pixel pair.
struct WorkedPair
{
    ColorMatrix m;
    Px colour;
    std::vector<uint8_t> pair; // Cb, Y, Cr, Y
};

// Checks that `row`, the 2vuy row of `width` pixels made from `source` under c.m, is c.pair
// repeated.
inline void expectPairThroughout(const std::vector<uint8_t> &row, PixelFormatCode source, const WorkedPair &c,
                                 uint32_t width)
{
    ASSERT_EQ(row.size(), 2u * width);
    for (size_t i = 0; i < row.size(); ++i)
        EXPECT_EQ(int(row[i]), int(c.pair[i % 4]))
            << pixelFormatName(source) << " matrix " << c.m << " colour " << c.colour.r << "," << c.colour.g
            << "," << c.colour.b << " width " << width << " byte " << i;
}
