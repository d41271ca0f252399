// Converters from the 12-bit RGB sources to 2vuy: worked colours under both matrices, the chroma
// filter at the row start, across groups and at an odd end, in both byte orders.
#include "conversion/PixelConverter.h"
#include "support/ConvertRows.h"
#include "support/Rgb12Rows.h"

#include <gtest/gtest.h>

#include <vector>

using namespace PixelFormat;
using Bytes = std::vector<uint8_t>;

namespace {

// Converts a row of `width` pixels; px may hold further pixels past the width (the rest of the
// last source group).
Bytes convert(PixelFormatCode f, ColorMatrix m, const std::vector<Px> &px, uint32_t width)
{
    return convertRepeatedRow(f, k2vuy, m, encode(f, px), width, 3);
}

Bytes convert(PixelFormatCode f, ColorMatrix m, const std::vector<Px> &px)
{
    return convert(f, m, px, uint32_t(px.size()));
}

Bytes pairs(const std::vector<Bytes> &list)
{
    Bytes out;
    for (const Bytes &p : list)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

const Bytes kBlack = {128, 16, 128, 16};

TEST(Rgb12To2vuy, WorkedColoursUnderBothMatrices)
{
    struct Case
    {
        ColorMatrix m;
        Px colour;
        Bytes pair; // Cb, Y, Cr, Y
    };
    const Case cases[] = {
        {0, {0, 0, 0}, {128, 16, 128, 16}},
        {0, {4095, 4095, 4095}, {128, 235, 128, 235}},
        {0, {4095, 0, 0}, {90, 81, 239, 81}},
        {0, {0, 4095, 0}, {53, 144, 34, 144}},
        {0, {0, 0, 4095}, {239, 41, 109, 41}},
        {0, {4095, 4095, 0}, {16, 210, 146, 210}},
        {0, {2048, 2048, 2048}, {128, 125, 128, 125}},
        {1, {0, 0, 0}, {128, 16, 128, 16}},
        {1, {4095, 4095, 4095}, {127, 235, 128, 235}},
        {1, {4095, 0, 0}, {102, 63, 239, 63}},
        {1, {0, 4095, 0}, {41, 173, 26, 173}},
        {1, {0, 0, 4095}, {239, 32, 117, 32}},
        {1, {4095, 4095, 0}, {15, 219, 138, 219}},
        {1, {2048, 2048, 2048}, {127, 125, 128, 125}},
    };
    for (PixelFormatCode f : {kR12L, kR12B})
        for (const Case &c : cases)
            for (uint32_t width : {8u, 13u}) {
                const Bytes row = convert(f, c.m, std::vector<Px>(width, c.colour));
                ASSERT_EQ(row.size(), 2u * width);
                for (size_t i = 0; i < row.size(); ++i)
                    EXPECT_EQ(int(row[i]), int(c.pair[i % 4]))
                        << pixelFormatName(f) << " matrix " << c.m << " colour " << c.colour.r << ","
                        << c.colour.g << "," << c.colour.b << " width " << width << " byte " << i;
            }
}

TEST(Rgb12To2vuy, OneBluePixelInABlackRow)
{
    // BT.601: the filter weighs the previous odd pixel, the even pixel and the odd pixel by
    // 1/4, 1/2, 1/4, and the row's first pair weighs pixel 0 by 3/4.
    struct Case
    {
        size_t blue;
        Bytes firstTwoPairs;
    };
    const Case cases[] = {
        {0, pairs({{211, 41, 114, 16}, kBlack})},
        {1, pairs({{155, 16, 123, 41}, {155, 16, 123, 16}})},
        {2, pairs({kBlack, {183, 41, 118, 16}})},
    };
    for (PixelFormatCode f : {kR12L, kR12B})
        for (const Case &c : cases) {
            std::vector<Px> px(16, Px{0, 0, 0});
            px[c.blue] = {0, 0, 4095};
            const Bytes row = convert(f, 0, px);
            EXPECT_EQ(Bytes(row.begin(), row.begin() + 8), c.firstTwoPairs) << "blue at " << c.blue;
            for (size_t i = 8; i < row.size(); ++i)
                EXPECT_EQ(row[i], kBlack[i % 4]) << "blue at " << c.blue << " byte " << i;
        }
}

TEST(Rgb12To2vuy, ChromaCarriesAcrossTheGroupBoundary)
{
    std::vector<Px> px(16, Px{0, 0, 0});
    px[7] = {0, 0, 4095};
    for (PixelFormatCode f : {kR12L, kR12B}) {
        const Bytes row = convert(f, 0, px);
        EXPECT_EQ(row[16], 155);
        EXPECT_EQ(row[17], 16);
        EXPECT_EQ(row[18], 123);
        EXPECT_EQ(row[15], 41);
    }
}

TEST(Rgb12To2vuy, OddWidthIgnoresTheFieldsPastTheWidth)
{
    // The last pixel of an odd row is its own right neighbour: a blue pixel stored past the width
    // (inside the last source group) changes nothing, for a partial group alone and after a whole one.
    for (uint32_t width : {1u, 5u, 9u, 15u}) {
        std::vector<Px> black(width, Px{0, 0, 0});
        std::vector<Px> blueAfter = black;
        blueAfter.push_back({0, 0, 4095});
        for (PixelFormatCode f : {kR12L, kR12B}) {
            const Bytes row = convert(f, 0, blueAfter, width);
            ASSERT_EQ(row.size(), 2u * width);
            EXPECT_EQ(row, convert(f, 0, black)) << "width " << width;
        }
    }
    // A red last pixel after black ones: R is 3/4 of full scale in its own filter.
    std::vector<Px> px(9, Px{0, 0, 0});
    px[8] = {4095, 0, 0};
    const Bytes row = convert(kR12L, 0, px);
    EXPECT_EQ(row[16], 99); // a quarter of black and three quarters of red
    EXPECT_EQ(row[17], 81);
}

TEST(Rgb12To2vuy, ByteOrdersGiveTheSameBytes)
{
    std::vector<Px> px;
    for (int i = 0; i < 29; ++i)
        px.push_back({(i * 1237) % 4096, (i * 2711 + 17) % 4096, (i * 401 + 3000) % 4096});
    for (ColorMatrix m : {0u, 1u})
        EXPECT_EQ(convert(kR12L, m, px), convert(kR12B, m, px));
}

TEST(Rgb12To2vuy, DispatcherAnswersBothMatricesOnly)
{
    for (PixelFormatCode f : {kR12L, kR12B}) {
        EXPECT_NE(getPixelConverter(f, k2vuy, 0), nullptr);
        EXPECT_NE(getPixelConverter(f, k2vuy, 1), nullptr);
        EXPECT_NE(getPixelConverter(f, k2vuy, 0), getPixelConverter(f, k2vuy, 1));
        EXPECT_EQ(getPixelConverter(f, k2vuy, 2), nullptr);
    }
}

} // namespace
