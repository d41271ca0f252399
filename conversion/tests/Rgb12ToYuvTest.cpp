// Converters from the 12-bit RGB sources to 2vuy and v210: worked colours under both matrices,
// the chroma filter at the row start, across groups and at an odd end, in both byte orders, and
// FFmpeg's v210 encoder as cross-check.
#include "conversion/PixelConverter.h"
#include "support/ConvertRows.h"
#include "support/FfmpegV210.h"
#include "support/Rgb12Rows.h"
#include "support/V210Samples.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <random>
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
    const WorkedPair cases[] = {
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
        for (const WorkedPair &c : cases)
            for (uint32_t width : {8u, 13u})
                expectPairThroughout(convert(f, c.m, std::vector<Px>(width, c.colour)), f, c, width);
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


// --- 12-bit RGB to v210 --------------------------------------------------------------------------

std::vector<int> convertV210(PixelFormatCode f, ColorMatrix m, const std::vector<Px> &px, uint32_t width)
{
    return v210Samples(convertRepeatedRow(f, kv210, m, encode(f, px), width, 3));
}

std::vector<int> convertV210(PixelFormatCode f, ColorMatrix m, const std::vector<Px> &px)
{
    return convertV210(f, m, px, uint32_t(px.size()));
}

std::vector<int> group(const std::vector<int> &s, size_t g)
{
    return std::vector<int>(s.begin() + long(12 * g), s.begin() + long(12 * g + 12));
}

TEST(Rgb12ToV210, WorkedColoursUnderBothMatrices)
{
    // Every group of a row of one colour; its first pair is filtered with the carried previous
    // pixel, truncated where the pair's own samples are rounded.
    struct Case
    {
        ColorMatrix m;
        Px colour;
        std::vector<int> samples; // Cb0 Y0 Cr0 Y1 Cb1 Y2 Cr1 Y3 Cb2 Y4 Cr2 Y5
    };
    const Case cases[] = {
        {0, {0, 0, 0}, {511, 64, 511, 64, 512, 64, 512, 64, 512, 64, 512, 64}},
        {1, {0, 0, 0}, {511, 64, 511, 64, 512, 64, 512, 64, 512, 64, 512, 64}},
        {0, {4095, 4095, 4095}, {511, 943, 511, 943, 512, 943, 512, 943, 512, 943, 512, 943}},
        {1, {4095, 4095, 4095}, {510, 943, 511, 943, 510, 943, 512, 943, 510, 943, 512, 943}},
        {0, {2048, 2048, 2048}, {511, 503, 511, 503, 512, 503, 512, 503, 512, 503, 512, 503}},
        {1, {2048, 2048, 2048}, {510, 503, 511, 503, 511, 503, 512, 503, 511, 503, 512, 503}},
        {0, {4095, 0, 0}, {360, 327, 960, 327, 360, 327, 961, 327, 360, 327, 961, 327}},
        {1, {4095, 0, 0}, {408, 251, 960, 251, 408, 251, 961, 251, 408, 251, 961, 251}},
        {0, {0, 4095, 0}, {213, 580, 135, 580, 214, 580, 135, 580, 214, 580, 135, 580}},
        {1, {0, 4095, 0}, {164, 692, 103, 692, 165, 692, 103, 692, 165, 692, 103, 692}},
        {0, {0, 0, 4095}, {960, 164, 438, 164, 961, 164, 439, 164, 961, 164, 439, 164}},
        {1, {0, 0, 4095}, {960, 127, 470, 127, 961, 127, 471, 127, 961, 127, 471, 127}},
    };
    for (PixelFormatCode f : {kR12L, kR12B})
        for (const Case &c : cases)
            for (uint32_t width : {24u, 48u, 36u}) {
                const std::vector<int> s = convertV210(f, c.m, std::vector<Px>(width, c.colour));
                ASSERT_EQ(s.size(), width / 6 * 12);
                for (size_t g = 0; g < width / 6; ++g)
                    EXPECT_EQ(group(s, g), c.samples) << pixelFormatName(f) << " matrix " << c.m << " colour "
                                                      << c.colour.r << "," << c.colour.g << "," << c.colour.b
                                                      << " width " << width << " group " << g;
            }
}

TEST(Rgb12ToV210, OneBluePixelInABlackRow)
{
    // BT.601. Pixel 5 blue: the right neighbour of group 0's last pair and, through the carry, the
    // left neighbour of group 1's first pair. Pixel 6 blue: group 0 stays black.
    const std::vector<int> black = {511, 64, 511, 64, 512, 64, 512, 64, 512, 64, 512, 64};
    for (PixelFormatCode f : {kR12L, kR12B}) {
        std::vector<Px> px(24, Px{0, 0, 0});
        px[5] = {0, 0, 4095};
        std::vector<int> s = convertV210(f, 0, px);
        EXPECT_EQ(group(s, 0), (std::vector<int>{511, 64, 511, 64, 512, 64, 512, 64, 624, 64, 493, 164}));
        EXPECT_EQ(group(s, 1), (std::vector<int>{624, 64, 493, 64, 512, 64, 512, 64, 512, 64, 512, 64}));
        EXPECT_EQ(group(s, 2), black);

        px[5] = {0, 0, 0};
        px[6] = {0, 0, 4095};
        s = convertV210(f, 0, px);
        EXPECT_EQ(group(s, 0), black);
        EXPECT_EQ(group(s, 1), (std::vector<int>{736, 164, 475, 64, 512, 64, 512, 64, 512, 64, 512, 64}));
        // The carry runs on across the 24-pixel block: the same blue pixel one block later.
        std::vector<Px> later(48, Px{0, 0, 0});
        later[29] = {0, 0, 4095};
        s = convertV210(f, 0, later);
        EXPECT_EQ(group(s, 4), (std::vector<int>{511, 64, 511, 64, 512, 64, 512, 64, 624, 64, 493, 164}));
        EXPECT_EQ(group(s, 5), (std::vector<int>{624, 64, 493, 64, 512, 64, 512, 64, 512, 64, 512, 64}));
    }
}

TEST(Rgb12ToV210, RowLengthsOfPartialBlocks)
{
    // Bytes written per row (the guard frames check that nothing else is read or written).
    struct Case
    {
        uint32_t width;
        size_t bytes;
    };
    for (const Case &c : {Case{24, 64}, Case{25, 80}, Case{32, 96}, Case{40, 112}, Case{47, 128},
                          Case{48, 128}, Case{1, 16}, Case{7, 32}, Case{23, 64}}) {
        std::vector<Px> px(c.width, Px{1000, 2000, 3000});
        for (PixelFormatCode f : {kR12L, kR12B})
            EXPECT_EQ(convertRepeatedRow(f, kv210, 1, encode(f, px), c.width, 2).size(), c.bytes) << c.width;
    }
}

TEST(Rgb12ToV210, OddWidthIgnoresTheFieldsPastTheWidth)
{
    // The last pixel of an odd row is its own right neighbour and the positions after it are
    // pixels of zero components: what the last source group holds past the width changes nothing.
    for (uint32_t width : {1u, 5u, 25u, 31u, 47u}) {
        std::vector<Px> black(width, Px{0, 0, 0});
        std::vector<Px> blueAfter = black;
        while (blueAfter.size() % 8 != 0 || blueAfter.size() == width)
            blueAfter.push_back({0, 0, 4095});
        for (PixelFormatCode f : {kR12L, kR12B})
            for (ColorMatrix m : {0u, 1u})
                EXPECT_EQ(convertV210(f, m, blueAfter, width), convertV210(f, m, black)) << "width " << width;
    }
    // A red last pixel after black ones, width 25: pixel 24 opens the last group, its pair
    // filtered with the carried black pixel 23 and itself; the group's further positions are black.
    std::vector<Px> px(25, Px{0, 0, 0});
    px[24] = {4095, 0, 0};
    const std::vector<int> s = convertV210(kR12L, 0, px);
    ASSERT_EQ(s.size(), 60u);
    EXPECT_EQ(yOf(s, 24), 327);
    EXPECT_EQ(yOf(s, 25), 327);
    EXPECT_EQ(cbOf(s, 24), (511 + 2 * 360 + 360) / 4);
    EXPECT_EQ(crOf(s, 24), (511 + 2 * 961 + 961) / 4);
    for (size_t pixel = 26; pixel < 30; ++pixel)
        EXPECT_EQ(yOf(s, pixel), 64) << pixel;
    EXPECT_EQ(cbOf(s, 28), 512);
    EXPECT_EQ(crOf(s, 28), 512);
}

TEST(Rgb12ToV210, NarrowRowsAndByteOrders)
{
    // Below one block the row is one partial block, its pixel 0 its own left neighbour; the
    // samples of its pixels are those of a wider row of the same pixels, in both byte orders.
    std::vector<Px> px;
    for (int i = 0; i < 53; ++i)
        px.push_back({(i * 1237) % 4096, (i * 2711 + 17) % 4096, (i * 401 + 3000) % 4096});
    for (ColorMatrix m : {0u, 1u}) {
        const std::vector<int> wide = convertV210(kR12L, m, px);
        EXPECT_EQ(convertV210(kR12B, m, px), wide);
        for (uint32_t width : {2u, 6u, 12u, 18u, 22u}) {
            const std::vector<int> narrow =
                convertV210(kR12B, m, std::vector<Px>(px.begin(), px.begin() + width));
            ASSERT_EQ(narrow.size(), (width + 5) / 6 * 12);
            for (uint32_t i = 0; i < width; ++i) {
                EXPECT_EQ(yOf(narrow, i), yOf(wide, i)) << "width " << width << " pixel " << i;
                if (i % 2 == 0) {
                    EXPECT_EQ(cbOf(narrow, i), cbOf(wide, i)) << "width " << width << " pixel " << i;
                    EXPECT_EQ(crOf(narrow, i), crOf(wide, i)) << "width " << width << " pixel " << i;
                }
            }
        }
    }
}

TEST(Rgb12ToV210, DispatcherAnswersBothMatricesOnly)
{
    for (PixelFormatCode f : {kR12L, kR12B}) {
        EXPECT_NE(getPixelConverter(f, kv210, 0), nullptr);
        EXPECT_NE(getPixelConverter(f, kv210, 1), nullptr);
        EXPECT_NE(getPixelConverter(f, kv210, 0), getPixelConverter(f, kv210, 1));
        EXPECT_EQ(getPixelConverter(f, kv210, 2), nullptr);
    }
}

#ifdef PM_HAVE_FFMPEG
// FFmpeg reads the same components as planar gbrp12le; through swscale and its v210 encoder it
// gives every sample within four codes of ours, in its place of the v210 groups, inside patches
// of one colour (at a patch's edges the chroma filters differ by design).
TEST(Rgb12ToV210CrossCheck, FfmpegV210EncoderAgreesWithinFourCodes)
{
    const uint32_t width = 1280;
    std::mt19937 rng(12);
    std::vector<Px> px;
    while (px.size() < width) {
        const Px colour{int(rng() % 4096), int(rng() % 4096), int(rng() % 4096)};
        px.insert(px.end(), 32, colour);
    }
    std::vector<uint16_t> g(width), b(width), r(width);
    for (uint32_t i = 0; i < width; ++i)
        g[i] = uint16_t(px[i].g), b[i] = uint16_t(px[i].b), r[i] = uint16_t(px[i].r);
    const uint8_t *planes[4] = {reinterpret_cast<const uint8_t *>(g.data()),
                                reinterpret_cast<const uint8_t *>(b.data()),
                                reinterpret_cast<const uint8_t *>(r.data()), nullptr};
    const int strides[4] = {int(2 * width), int(2 * width), int(2 * width), 0};
    for (auto [m, colorspace] : {std::pair{0u, SWS_CS_ITU601}, {1u, SWS_CS_ITU709}}) {
        const std::vector<int> theirs =
            v210Samples(ffmpegV210Row(planes, strides, AV_PIX_FMT_GBRP12LE, width, colorspace));
        for (PixelFormatCode f : {kR12L, kR12B}) {
            const std::vector<int> mine = convertV210(f, m, px);
            ASSERT_EQ(theirs.size(), mine.size());
            int worst = 0;
            for (uint32_t i = 0; i < width; ++i) {
                if (i % 32 < 2 || i % 32 > 28)
                    continue;
                worst = std::max(worst, std::abs(yOf(mine, i) - yOf(theirs, i)));
                if (i % 2 == 0)
                    worst = std::max({worst, std::abs(cbOf(mine, i) - cbOf(theirs, i)),
                                      std::abs(crOf(mine, i) - crOf(theirs, i))});
            }
            EXPECT_LE(worst, 4) << pixelFormatName(f) << " matrix " << m;
        }
    }
}
#endif

} // namespace
