// Converters from the 12-bit RGB sources: unpacking and per-pixel arithmetic against worked
// values, and the 8-bit RGB results of chosen components.
#include "ConverterRows.h"
#include "conversion/PixelConverter.h"
#include "rgb12/Rgb12Unpack.h"
#include "support/ConvertRows.h"
#include "support/GuardedFrame.h"
#include "support/Rgb12Rows.h"

#include <gtest/gtest.h>

#include <vector>

using namespace PixelFormat;
using Bytes = std::vector<uint8_t>;

namespace {

// Packs the pixels in the source's layout and converts a row of px.size() pixels, repeated over
// `height` rows (two by default); matrix is passed through unchanged.
Bytes convert(PixelFormatCode source, PixelFormatCode destination, ColorMatrix matrix,
              const std::vector<Px> &px, int32_t height = 2)
{
    return convertRepeatedRow(source, destination, matrix, encode(source, px), uint32_t(px.size()), height);
}

} // namespace

TEST(Rgb12Unpack, WorkedGroupsInBothByteOrders)
{
    // Both arrays hold the same fields in opposite byte orders, so both unpacks must give the same
    // six components; the bytes after the eighth are zero-initialised.
    uint8_t little[36] = {0x21, 0x43, 0x65, 0x87, 0xA9, 0xCB, 0xED, 0x0F};
    uint8_t big[36] = {0x87, 0x65, 0x43, 0x21, 0x0F, 0xED, 0xCB, 0xA9};
    // Dividing by 4095, not 4096, makes the full field 4095 map to exactly 1.0f, as the all-ones
    // group below checks.
    const float k = 1.0f / 4095.0f;
    const float expected[6] = {0x321 * k, 0x654 * k, 0x987 * k, 0xCBA * k, 0xFED * k, 0.0f};
    const rgb12::NormalisedGroup l = rgb12::unpackR12Group<rgb12::ByteOrder::Little>(little);
    const rgb12::NormalisedGroup b = rgb12::unpackR12Group<rgb12::ByteOrder::Big>(big);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(l.c[i], expected[i]) << i;
        EXPECT_EQ(b.c[i], expected[i]) << i;
    }

    uint8_t ones[36];
    std::fill(std::begin(ones), std::end(ones), 0xFF);
    for (float c : rgb12::unpackR12Group<rgb12::ByteOrder::Big>(ones).c)
        EXPECT_EQ(c, 1.0f);
    // Pins the float rounding of mid-scale, so exact EXPECT_EQ on scaled components stays
    // meaningful.
    EXPECT_EQ(2048.0f * k, 0.50012213f);
}

TEST(Rgb12Unpack, PerPixelYCbCrWorkedValues)
{
    // Starts all components at zero and then sets pixels 0 to 3 to black, white, red and blue.
    rgb12::NormalisedGroup g{};
    auto set = [&](int k, float r, float gr, float b) {
        g.c[3 * k] = r, g.c[3 * k + 1] = gr, g.c[3 * k + 2] = b;
    };
    set(0, 0, 0, 0), set(1, 1, 1, 1), set(2, 1, 0, 0), set(3, 0, 0, 1);
    const rgb12::YCbCr black = rgb12::pixelToYCbCr601(g, 0), white = rgb12::pixelToYCbCr601(g, 1),
                       red = rgb12::pixelToYCbCr601(g, 2);
    // Compared with EXPECT_EQ, not a tolerance, so any reordering of the float arithmetic in the
    // converters shows up here.
    EXPECT_EQ(black.y, 0.0625f);
    EXPECT_EQ(black.cb, 0.5f);
    EXPECT_EQ(black.cr, 0.5f);
    EXPECT_EQ(white.y, 0.921500027f);
    EXPECT_EQ(white.cb, 0.5f);
    EXPECT_EQ(white.cr, 0.5f);
    EXPECT_EQ(red.y, 0.319499999f);
    EXPECT_EQ(red.cb, 0.351999998f);
    EXPECT_EQ(red.cr, 0.93900001f);
    const rgb12::YCbCr white709 = rgb12::pixelToYCbCr709(g, 1), blue709 = rgb12::pixelToYCbCr709(g, 3);
    EXPECT_EQ(white709.y, 0.921500027f);
    EXPECT_EQ(white709.cb, 0.499000013f);
    EXPECT_EQ(white709.cr, 0.5f);
    EXPECT_EQ(blue709.y, 0.124499999f);
    EXPECT_EQ(blue709.cb, 0.93900001f);
    EXPECT_EQ(blue709.cr, 0.460000008f);
}

TEST(Rgb12ToRgb8, WorkedPixelInEveryLayoutAndByteOrder)
{
    // 4095, 0 and 2048 give 0xFF, 0x00 and 0x80, since 2048 * 255 / 4095 is about 127.53 and
    // rounds up; alpha is always 0xFF.
    const std::vector<Px> px(9, Px{4095, 0, 2048});
    for (PixelFormatCode source : {kR12L, kR12B}) {
        Bytes argb, bgra, rgba;
        for (int i = 0; i < 9; ++i) {
            argb.insert(argb.end(), {0xFF, 0xFF, 0x00, 0x80});
            bgra.insert(bgra.end(), {0x80, 0x00, 0xFF, 0xFF});
            rgba.insert(rgba.end(), {0xFF, 0x00, 0x80, 0xFF});
        }
        // The matrix arguments differ (0, 7, 1) while the expected bytes do not.
        EXPECT_EQ(convert(source, kARGB32, 0, px), argb);
        EXPECT_EQ(convert(source, kBGRA, 7, px), bgra);
        EXPECT_EQ(convert(source, kRGBA, 1, px), rgba);
    }
}

TEST(Rgb12ToRgb8, ComponentValuesRoundToTheNearestByte)
{
    // Each output is c * 255 / 4095 rounded to nearest: 8 gives 0.498 and so 0, 9 gives 0.56 and
    // so 1, and 4087 gives 254.502 and so 255.
    const int in[] = {0, 8, 9, 25, 41, 2047, 2048, 4086, 4087, 4095, 24};
    const int out[] = {0, 0, 1, 2, 3, 127, 128, 254, 255, 255, 1};
    std::vector<Px> px;
    for (int c : in)
        px.push_back({c, 4095 - c, c});
    for (PixelFormatCode source : {kR12L, kR12B})
        for (uint32_t width : {1u, 7u, 11u}) {
            // Each width converts only the first `width` entries of in and out.
            const Bytes row = convert(source, kRGBA, 0, std::vector<Px>(px.begin(), px.begin() + width));
            ASSERT_EQ(row.size(), 4u * width);
            for (uint32_t i = 0; i < width; ++i) {
                EXPECT_EQ(row[4 * i], out[i]) << in[i];
                EXPECT_EQ(row[4 * i + 1], 255 - out[i]) << in[i];
                EXPECT_EQ(row[4 * i + 3], 255);
            }
        }
}

TEST(Rgb12SourceDispatcher, RgbDestinationsIgnoreTheMatrix)
{
    for (PixelFormatCode source : {kR12L, kR12B})
        for (PixelFormatCode destination : {kARGB32, kBGRA, kRGBA}) {
            EXPECT_NE(getPixelConverter(source, destination, 0), nullptr);
            EXPECT_EQ(getPixelConverter(source, destination, 0), getPixelConverter(source, destination, 2));
        }
}
