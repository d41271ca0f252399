// Converters from the 10-bit RGB sources to 2vuy and v210: worked values under both matrices in
// every layout, the filter's row start and odd end, and the dispatcher's answers for these rows.
#include "conversion/PixelConverter.h"
#include "support/ConvertRows.h"
#include "support/FfmpegRows.h"
#include "support/FfmpegV210.h"
#include "support/V210Samples.h"
#include "support/WorkedColours.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <vector>

using namespace PixelFormat;
using Bytes = std::vector<uint8_t>;

namespace {

const PixelFormatCode kFullRange[] = {kR10B, kR10A, kR10L, kR210};
const PixelFormatCode kVideoRange[] = {kR10b, kR10l, kr210};

// The pixel words of a row in the source's layout, with `spare` in the bits no component uses.
Bytes encode(PixelFormatCode f, const std::vector<Px> &px, uint32_t spare = 0)
{
    Bytes out;
    for (const Px &p : px) {
        const bool r210 = f == kR210 || f == kr210;
        const uint32_t w = r210 ? spare << 30 | uint32_t(p.r) << 20 | uint32_t(p.g) << 10 | uint32_t(p.b)
                                : uint32_t(p.r) << 22 | uint32_t(p.g) << 12 | uint32_t(p.b) << 2 | spare;
        const Bytes be = {uint8_t(w >> 24), uint8_t(w >> 16), uint8_t(w >> 8), uint8_t(w)};
        if (f == kR10L || f == kR10l)
            out.insert(out.end(), be.rbegin(), be.rend());
        else
            out.insert(out.end(), be.begin(), be.end());
    }
    return out;
}

Bytes convert(PixelFormatCode f, ColorMatrix m, const std::vector<Px> &px, uint32_t spare = 0)
{
    return convertRepeatedRow(f, k2vuy, m, encode(f, px, spare), uint32_t(px.size()), 3);
}

// A row of 13 pixels of the case's colour must give its pair (Cb, Y, Cr, Y) everywhere.
void expectFlat(PixelFormatCode f, const WorkedPair &c)
{
    expectPairThroughout(convert(f, c.m, std::vector<Px>(13, c.colour)), f, c, 13);
}

TEST(Rgb10To2vuy, FullRangeColoursUnderBothMatrices)
{
    const WorkedPair cases[] = {
        {0, {0, 0, 0}, {128, 16, 128, 16}},
        {1, {0, 0, 0}, {128, 16, 128, 16}},
        {0, {1023, 1023, 1023}, {0x7F, 0xEA, 0x7F, 0xEA}},
        {1, {1023, 1023, 1023}, {0x7F, 0xEA, 0x7F, 0xEA}},
        {0, {1023, 0, 0}, {90, 81, 240, 81}},
        {0, {0, 0, 1023}, {240, 41, 109, 41}},
        {0, {0, 1023, 0}, {53, 144, 33, 144}},
    };
    for (PixelFormatCode f : kFullRange)
        for (const WorkedPair &c : cases)
            expectFlat(f, c);
}

TEST(Rgb10To2vuy, FullRangeGreysMostlyGiveChroma127)
{
    // The two partial sums of each chroma value are shifted apart, the negative one downwards.
    struct Case
    {
        ColorMatrix m;
        int grey, cb, cr;
    };
    const Case cases[] = {{0, 892, 128, 127}, {0, 893, 127, 128}, {1, 119, 126, 127}, {0, 500, 127, 127}};
    for (const Case &c : cases) {
        const Bytes row = convert(kR10B, c.m, std::vector<Px>(8, Px{c.grey, c.grey, c.grey}));
        EXPECT_EQ(row[0], c.cb) << c.grey;
        EXPECT_EQ(row[2], c.cr) << c.grey;
    }
}

TEST(Rgb10To2vuy, AlternatingRedAndBlueInEveryFullRangeLayout)
{
    // The first pair's filter takes the red pixel as its own left neighbour, the others a blue one.
    std::vector<Px> px;
    for (int i = 0; i < 8; ++i)
        px.push_back(i % 2 ? Px{0, 0, 1023} : Px{1023, 0, 0});
    const Bytes expected = {0x7F, 0x51, 0xCF, 0x29, 0xA5, 0x51, 0xAE, 0x29,
                            0xA5, 0x51, 0xAE, 0x29, 0xA5, 0x51, 0xAE, 0x29};
    for (PixelFormatCode f : kFullRange)
        EXPECT_EQ(convert(f, 0, px), expected) << pixelFormatName(f);
    // The R10B words of the worked example: FF C0 00 00 (red) and 00 00 0F FC (blue).
    EXPECT_EQ(encode(kR10B, {px[0], px[1]}), (Bytes{0xFF, 0xC0, 0x00, 0x00, 0x00, 0x00, 0x0F, 0xFC}));
}

TEST(Rgb10To2vuy, VideoRangeGreysKeepTheirRange)
{
    struct Case
    {
        ColorMatrix m;
        int code;
        Bytes pair;
    };
    const Case cases[] = {
        {0, 64, {127, 15, 127, 15}},     {0, 512, {127, 127, 127, 127}},  {0, 940, {127, 234, 127, 234}},
        {1, 64, {127, 15, 127, 15}},     {1, 512, {128, 127, 127, 127}},  {1, 940, {127, 234, 127, 234}},
        {0, 1023, {127, 255, 127, 255}}, {1, 1023, {127, 255, 127, 255}},
    };
    for (PixelFormatCode f : kVideoRange)
        for (const Case &c : cases) {
            expectFlat(f, {c.m, {c.code, c.code, c.code}, c.pair});
        }
}

TEST(Rgb10To2vuy, ColoursOutsideVideoRangeStayFlatAndStopAtTheLimits)
{
    // Green at full scale with red and blue at 0: chroma stops at 0 under BT.709 and stays the
    // same for every pair, the first included.
    for (PixelFormatCode f : kVideoRange)
        for (ColorMatrix m : {0u, 1u}) {
            const Bytes row = convert(f, m, std::vector<Px>(16, Px{0, 1023, 0}));
            for (size_t i = 4; i < row.size(); ++i)
                EXPECT_EQ(row[i], row[i % 4]) << i;
            EXPECT_EQ(row[1], row[3]);
        }
    const Bytes blue = convert(kr210, 0, std::vector<Px>(8, Px{0, 0, 1023}));
    EXPECT_EQ(blue[0], 255); // 128 + 130 saturates
}

TEST(Rgb10To2vuy, SpareBitsChangeNothing)
{
    std::vector<Px> px;
    for (int i = 0; i < 21; ++i)
        px.push_back({(i * 97) % 1024, (i * 331 + 5) % 1024, (i * 613 + 9) % 1024});
    for (PixelFormatCode f : {kR10B, kR10A, kR10L, kR210, kR10b, kR10l, kr210})
        for (ColorMatrix m : {0u, 1u})
            EXPECT_EQ(convert(f, m, px, 3), convert(f, m, px, 0)) << pixelFormatName(f);
}

TEST(Rgb10To2vuy, OddWidthLastPixelIsItsOwnRightNeighbour)
{
    // Width 9: one whole block, then pixel 8 alone; the row ends on Cb and Y of pixel 8.
    // Filter of pixel 8 (red) with black to its left and itself to its right: R = 768.
    std::vector<Px> px(8, Px{0, 0, 0});
    px.push_back({1023, 0, 0});
    const Bytes row = convert(kR10B, 0, px);
    ASSERT_EQ(row.size(), 18u);
    EXPECT_EQ(row[16], 99); // 128 + ((-4849 × 768) >> 17)
    EXPECT_EQ(row[17], 81);
    for (size_t i = 0; i < 16; ++i)
        EXPECT_EQ(row[i], (Bytes{128, 16, 128, 16})[i % 4]) << i;
}

TEST(Rgb10To2vuy, RowsAreIndependent)
{
    // A row converts alike whatever the row above holds: two rows of different colours.
    const PixelFormatCode f = kR210;
    const Bytes red = encode(f, std::vector<Px>(11, Px{1023, 0, 0}));
    const Bytes blue = encode(f, std::vector<Px>(11, Px{0, 0, 1023}));
    Bytes both = blue;
    both.insert(both.end(), red.begin(), red.end());
    Bytes out(2 * 22, 0);
    getPixelConverter(f, k2vuy, 0)(11, 2, out.data(), 22, both.data(), 44);
    EXPECT_EQ(Bytes(out.begin() + 22, out.end()), convertRepeatedRow(f, k2vuy, 0, red, 11, 1));
}

TEST(Rgb10To2vuy, DispatcherAnswersBothMatricesOnly)
{
    for (PixelFormatCode f : {kR10A, kR10B, kR10L, kR10b, kR10l, kR210, kr210}) {
        EXPECT_NE(getPixelConverter(f, k2vuy, 0), nullptr) << pixelFormatName(f);
        EXPECT_NE(getPixelConverter(f, k2vuy, 1), nullptr) << pixelFormatName(f);
        EXPECT_NE(getPixelConverter(f, k2vuy, 0), getPixelConverter(f, k2vuy, 1));
        EXPECT_EQ(getPixelConverter(f, k2vuy, 2), nullptr) << pixelFormatName(f);
    }
    EXPECT_EQ(getPixelConverter(kR10A, k2vuy, 1), getPixelConverter(kR10B, k2vuy, 1));
    EXPECT_NE(getPixelConverter(kR10b, k2vuy, 0), getPixelConverter(kR10B, k2vuy, 0));
}

// --- 10-bit RGB to v210 --------------------------------------------------------------------------

std::vector<int> convertV210(PixelFormatCode f, ColorMatrix m, const std::vector<Px> &px, uint32_t spare = 0)
{
    return v210Samples(convertRepeatedRow(f, kv210, m, encode(f, px, spare), uint32_t(px.size()), 3));
}

// A row of one colour gives (Cb, Y, Cr) on every pair, the first included, and Y on every pixel.
void expectFlatV210(PixelFormatCode f, ColorMatrix m, Px colour, int y, int cb, int cr, uint32_t width)
{
    const std::vector<int> s = convertV210(f, m, std::vector<Px>(width, colour));
    ASSERT_EQ(s.size(), (width + 5) / 6 * 12u);
    for (uint32_t i = 0; i < width; ++i) {
        EXPECT_EQ(yOf(s, i), y) << pixelFormatName(f) << " matrix " << m << " pixel " << i;
        if (i % 2 == 0) {
            EXPECT_EQ(cbOf(s, i), cb) << pixelFormatName(f) << " matrix " << m << " pixel " << i;
            EXPECT_EQ(crOf(s, i), cr) << pixelFormatName(f) << " matrix " << m << " pixel " << i;
        }
    }
}

TEST(Rgb10ToV210, FullRangeBlackAndWhite)
{
    struct Case
    {
        ColorMatrix m;
        int code, y, cb, cr;
    };
    const Case cases[] = {
        {0, 0, 64, 512, 512},
        {1, 0, 64, 512, 512},
        {0, 1023, 941, 511, 511},
        {1, 1023, 942, 510, 511},
    };
    for (PixelFormatCode f : kFullRange)
        for (const Case &c : cases)
            for (uint32_t width : {12u, 24u, 30u})
                expectFlatV210(f, c.m, {c.code, c.code, c.code}, c.y, c.cb, c.cr, width);
}

TEST(Rgb10ToV210, AlternatingRedAndBlueInEveryFullRangeLayout)
{
    // The first pair's filter takes the red pixel as its own left neighbour, every further pair a
    // blue one.
    std::vector<Px> px;
    for (int i = 0; i < 12; ++i)
        px.push_back(i % 2 ? Px{0, 0, 1023} : Px{1023, 0, 0});
    for (PixelFormatCode f : kFullRange) {
        const std::vector<int> s = convertV210(f, 0, px);
        ASSERT_EQ(s.size(), 24u);
        EXPECT_EQ((std::vector<int>(s.begin(), s.begin() + 4)), (std::vector<int>{510, 326, 830, 164}))
            << pixelFormatName(f);
        for (size_t pixel = 2; pixel < 12; pixel += 2) {
            EXPECT_EQ(cbOf(s, pixel), 660) << pixelFormatName(f) << " pixel " << pixel;
            EXPECT_EQ(crOf(s, pixel), 699) << pixelFormatName(f) << " pixel " << pixel;
            EXPECT_EQ(yOf(s, pixel), 326);
            EXPECT_EQ(yOf(s, pixel + 1), 164);
        }
    }
}

TEST(Rgb10ToV210, VideoRangeGreysKeepTheirRange)
{
    struct Case
    {
        ColorMatrix m;
        int code, y, cb, cr;
    };
    const Case cases[] = {
        {0, 64, 63, 511, 511},   {0, 512, 511, 511, 511}, {0, 940, 939, 511, 511},
        {1, 64, 63, 511, 511},   {1, 512, 511, 512, 511}, {1, 940, 939, 511, 511},
        {0, 1023, 1022, 511, 511}, {1, 1023, 1022, 511, 511},
    };
    for (PixelFormatCode f : kVideoRange)
        for (const Case &c : cases)
            expectFlatV210(f, c.m, {c.code, c.code, c.code}, c.y, c.cb, c.cr, 13);
}

TEST(Rgb10ToV210, ColoursOutsideVideoRangeStayFlatAndStopAtTheLimits)
{
    for (PixelFormatCode f : kVideoRange)
        for (ColorMatrix m : {0u, 1u})
            for (Px colour : {Px{0, 1023, 0}, Px{0, 0, 1023}, Px{1023, 0, 1023}}) {
                const std::vector<int> s = convertV210(f, m, std::vector<Px>(24, colour));
                for (size_t pixel = 2; pixel < 24; pixel += 2) {
                    EXPECT_EQ(cbOf(s, pixel), cbOf(s, 0));
                    EXPECT_EQ(crOf(s, pixel), crOf(s, 0));
                }
            }
    // Blue at full scale: Cb = 512 + ((16757 × 1023) >> 15) = 1035 stops at 1023.
    EXPECT_EQ(cbOf(convertV210(kr210, 0, std::vector<Px>(12, Px{0, 0, 1023})), 0), 1023);
    // Green at full scale under BT.709: Cr = 512 + ((-15221 × 1023) >> 15) = 36; Cb stops above 0.
    const std::vector<int> green = convertV210(kR10l, 1, std::vector<Px>(12, Px{0, 1023, 0}));
    EXPECT_EQ(crOf(green, 0), 36);
    EXPECT_EQ(yOf(green, 0), 731);
}

TEST(Rgb10ToV210, SpareBitsChangeNothing)
{
    std::vector<Px> px;
    for (int i = 0; i < 29; ++i)
        px.push_back({(i * 97) % 1024, (i * 331 + 5) % 1024, (i * 613 + 9) % 1024});
    for (PixelFormatCode f : {kR10B, kR10A, kR10L, kR210, kR10b, kR10l, kr210})
        for (ColorMatrix m : {0u, 1u})
            EXPECT_EQ(convertV210(f, m, px, 3), convertV210(f, m, px, 0)) << pixelFormatName(f);
}

TEST(Rgb10ToV210, PartialLastGroupAndOddWidth)
{
    // Width 13: one whole block and one pixel, written as a whole 16-byte group. The last pixel
    // (red, after black) is its own right neighbour: R of its filter is 768; the group's further
    // positions are black pixels.
    std::vector<Px> px(12, Px{0, 0, 0});
    px.push_back({1023, 0, 0});
    const std::vector<int> s = convertV210(kR10B, 0, px);
    ASSERT_EQ(s.size(), 36u);
    EXPECT_EQ(cbOf(s, 12), 512 + ((-4849 * 768) >> 15));
    EXPECT_EQ(crOf(s, 12), 512 + ((14385 * 768) >> 15));
    EXPECT_EQ(yOf(s, 12), 64 + ((8421 * 1023) >> 15));
    EXPECT_EQ(yOf(s, 13), yOf(s, 12));
    for (size_t pixel = 14; pixel < 18; ++pixel)
        EXPECT_EQ(yOf(s, pixel), 64) << pixel;
    // Pair 14-15 still sees the last pixel's copy as its left neighbour; pair 16-17 is all black.
    EXPECT_EQ(cbOf(s, 14), 512 + ((-4849 * 256) >> 15));
    EXPECT_EQ(cbOf(s, 16), 512);
    EXPECT_EQ(crOf(s, 16), 512);
    // Widths 13, 18 and 19 write 48, 48 and 64 bytes per row (the guard frame checks the rest).
    for (uint32_t width : {13u, 18u, 19u})
        EXPECT_EQ(convertRepeatedRow(kR210, kv210, 1, encode(kR210, std::vector<Px>(width, Px{1, 2, 3})), width,
                                     2)
                      .size(),
                  width == 19 ? 64u : 48u);
}

TEST(Rgb10ToV210, NarrowRowsTakeTheirOwnPath)
{
    // Below one block: the row goes through the partial block alone, its first pixel its own left
    // neighbour, and the same samples come out as in a wider row of the same pixels.
    std::vector<Px> px;
    for (int i = 0; i < 24; ++i)
        px.push_back({(i * 211) % 1024, (i * 57 + 300) % 1024, (i * 401) % 1024});
    for (PixelFormatCode f : {kR10L, kr210})
        for (uint32_t width = 1; width < 12; ++width) {
            const std::vector<Px> narrow(px.begin(), px.begin() + width);
            const std::vector<int> small = convertV210(f, 0, narrow);
            const std::vector<int> wide = convertV210(f, 0, px);
            ASSERT_EQ(small.size(), (width + 5) / 6 * 12u);
            for (uint32_t i = 0; i + 1 < width; ++i) { // the last pixel's chroma sees itself as right neighbour
                EXPECT_EQ(yOf(small, i), yOf(wide, i)) << width;
                if (i % 2 == 0) {
                    EXPECT_EQ(cbOf(small, i), cbOf(wide, i)) << width << " pixel " << i;
                    EXPECT_EQ(crOf(small, i), crOf(wide, i)) << width << " pixel " << i;
                }
            }
        }
}

TEST(Rgb10ToV210, DispatcherAnswersBothMatricesOnly)
{
    for (PixelFormatCode f : {kR10A, kR10B, kR10L, kR10b, kR10l, kR210, kr210}) {
        EXPECT_NE(getPixelConverter(f, kv210, 0), nullptr) << pixelFormatName(f);
        EXPECT_NE(getPixelConverter(f, kv210, 1), nullptr) << pixelFormatName(f);
        EXPECT_NE(getPixelConverter(f, kv210, 0), getPixelConverter(f, kv210, 1));
        EXPECT_EQ(getPixelConverter(f, kv210, 2), nullptr) << pixelFormatName(f);
    }
    EXPECT_EQ(getPixelConverter(kR10A, kv210, 0), getPixelConverter(kR10B, kv210, 0));
    EXPECT_NE(getPixelConverter(kR10b, kv210, 1), getPixelConverter(kR10B, kv210, 1));
}

// --- Both destinations, every matrix and range, worked by hand -----------------------------------

// A flat colour and its samples, worked from the weight tables with the destination's shift and
// offsets (2vuy: shift 17, luma offset 16 in full range and 0 in video range, chroma offset 128;
// v210: shift 15, luma offset 64 or 0, chroma offset 512): X = offset + ((wB·B + wG·G) >> s) +
// ((wR·R) >> s), rounding towards minus infinity. Each colour was picked so that a change of one
// in any single weight of its matrix changes at least one of its six samples. For example full
// range, BT.709, (R, G, B) = (18, 451, 1002) in 2vuy:
//   Y  = 16 + ((2031·1002 + 20119·451) >> 17) + ((5996·18) >> 17) = 16 + 84 + 0 = 100
//   Cb = 128 + ((14385·1002 − 11108·451) >> 17) + ((−3309·18) >> 17) = 128 + 71 − 1 = 198
//   Cr = 128 + ((−1310·1002 − 13074·451) >> 17) + ((14385·18) >> 17) = 128 − 56 + 1 = 73
struct WorkedSamples
{
    ColorMatrix m;
    Px colour;
    int cb2vuy, y2vuy, cr2vuy; // the 2vuy pair's samples
    int yV210, cbV210, crV210; // the v210 samples
};

void expectWorked(const PixelFormatCode (&formats)[4], const std::vector<WorkedSamples> &cases)
{
    for (PixelFormatCode f : formats) {
        if (f == 0)
            continue;
        for (const WorkedSamples &c : cases) {
            const uint8_t y = uint8_t(c.y2vuy);
            expectFlat(f, {c.m, c.colour, {uint8_t(c.cb2vuy), y, uint8_t(c.cr2vuy), y}});
            expectFlatV210(f, c.m, c.colour, c.yV210, c.cbV210, c.crV210, 13);
        }
    }
}

TEST(Rgb10ToYuv, FullRangeWorkedColoursCatchAnyWeightOffByOne)
{
    expectWorked({kR10B, kR10A, kR10L, kR210}, {
                                                   {0, {708, 975, 792}, 116, 203, 101, 814, 470, 406},
                                                   {0, {1000, 970, 846}, 113, 222, 132, 891, 453, 533},
                                                   {0, {836, 966, 736}, 107, 208, 117, 836, 430, 471},
                                                   {0, {838, 596, 698}, 129, 161, 151, 647, 519, 610},
                                                   {0, {502, 564, 125}, 81, 122, 128, 489, 327, 515},
                                                   {1, {913, 1016, 616}, 85, 222, 120, 892, 345, 482},
                                                   {1, {18, 451, 1002}, 198, 100, 73, 406, 796, 298},
                                                   {1, {1000, 77, 874}, 191, 86, 220, 347, 768, 884},
                                                   {1, {713, 675, 675}, 125, 162, 131, 650, 506, 528},
                                                   {1, {705, 726, 513}, 104, 167, 127, 670, 419, 510},
                                               });
}

TEST(Rgb10ToYuv, VideoRangeWorkedColoursCatchAnyWeightOffByOne)
{
    // Among them the BT.709 weight 16758 of R in Cr: at (R, G, B) = (921, 746, 684), 16757 would
    // give Cr 603 in v210.
    expectWorked({kR10b, kR10l, kr210, 0}, {
                                               {0, {788, 898, 679}, 104, 209, 117, 839, 419, 472},
                                               {0, {792, 790, 713}, 117, 195, 129, 780, 471, 519},
                                               {0, {101, 905, 823}, 151, 163, 26, 655, 608, 107},
                                               {0, {960, 504, 779}, 142, 167, 179, 671, 573, 721},
                                               {0, {990, 330, 99}, 69, 124, 216, 499, 279, 868},
                                               {0, {933, 863, 298}, 52, 204, 148, 818, 210, 594},
                                               {0, {921, 746, 684}, 112, 196, 150, 790, 450, 605},
                                               {1, {256, 565, 844}, 172, 129, 84, 518, 690, 339},
                                               {1, {381, 634, 784}, 153, 147, 93, 590, 618, 374},
                                               {1, {648, 652, 835}, 151, 165, 124, 663, 605, 501},
                                               {1, {1007, 586, 293}, 77, 163, 184, 654, 311, 740},
                                               {1, {921, 746, 684}, 114, 193, 150, 777, 459, 604},
                                               {1, {908, 502, 600}, 128, 148, 178, 595, 513, 714},
                                           });
}

#ifdef PM_HAVE_FFMPEG
// A row of `width` pixels (a multiple of 32) in patches of 32 pixels of one random colour.
std::vector<Px> patchRow(uint32_t width, uint32_t seed)
{
    std::mt19937 rng(seed);
    std::vector<Px> px;
    while (px.size() < width) {
        const Px colour{int(rng() % 1024), int(rng() % 1024), int(rng() % 1024)};
        px.insert(px.end(), 32, colour);
    }
    return px;
}

// FFmpeg reads the R210 layout with its r210 decoder and the R10B layout with its r10k decoder;
// its picture, converted by swscale, lies within two codes of ours inside patches of one colour
// (at a patch's edges the chroma filters differ by design).
TEST(Rgb10To2vuyCrossCheck, FfmpegDecodersAndSwscaleAgreeWithinTwoCodes)
{
    const uint32_t width = 640; // a multiple of 64, the r210 decoder's row alignment
    const std::vector<Px> px = patchRow(width, 17);
    for (auto [format, codecId] : {std::pair{kR210, AV_CODEC_ID_R210}, {kR10B, AV_CODEC_ID_R10K}}) {
        const AVFramePtr frame = ffmpegDecodeRow(codecId, encode(format, px), width);
        ASSERT_NE(frame, nullptr);
        for (auto [m, colorspace] : {std::pair{0u, SWS_CS_ITU601}, {1u, SWS_CS_ITU709}}) {
            const Bytes theirs =
                ffmpeg2vuyRow(frame->data, frame->linesize, AVPixelFormat(frame->format), width, colorspace);
            ASSERT_EQ(theirs.size(), 2 * width);
            const Bytes mine = convert(format, m, px);
            int worst = 0;
            for (size_t i = 0; i < mine.size(); ++i) {
                const size_t pixel = i / 4 * 2 % 32;
                if (pixel >= 2 && pixel <= 28)
                    worst = std::max(worst, std::abs(int(mine[i]) - int(theirs[i])));
            }
            EXPECT_LE(worst, 2) << pixelFormatName(format) << " matrix " << m;
        }
    }
}
// The same decoders, then swscale to planar 4:2:2 and FFmpeg's v210 encoder: every sample of
// ours lies within four codes of FFmpeg's, in its place of the v210 groups, inside patches of one
// colour. Video-range sources have no FFmpeg twin (its RGB is full range).
TEST(Rgb10ToV210CrossCheck, FfmpegV210EncoderAgreesWithinFourCodes)
{
    for (uint32_t width : {640u, 1280u}) { // multiples of 64, the r210 decoder's row alignment
        const std::vector<Px> px = patchRow(width, width);
        for (auto [format, codecId] : {std::pair{kR210, AV_CODEC_ID_R210}, {kR10B, AV_CODEC_ID_R10K}}) {
            const AVFramePtr frame = ffmpegDecodeRow(codecId, encode(format, px), width);
            ASSERT_NE(frame, nullptr);
            for (auto [m, colorspace] : {std::pair{0u, SWS_CS_ITU601}, {1u, SWS_CS_ITU709}}) {
                const std::vector<int> theirs = v210Samples(ffmpegV210Row(
                    frame->data, frame->linesize, AVPixelFormat(frame->format), width, colorspace));
                const std::vector<int> mine = convertV210(format, m, px);
                ASSERT_EQ(theirs.size(), mine.size());
                int worst = 0;
                for (uint32_t i = 0; i < width; ++i) {
                    if (i % 32 < 2 || i % 32 > 28)
                        continue; // patch edges: the chroma filters differ by design
                    worst = std::max(worst, std::abs(yOf(mine, i) - yOf(theirs, i)));
                    if (i % 2 == 0)
                        worst = std::max({worst, std::abs(cbOf(mine, i) - cbOf(theirs, i)),
                                          std::abs(crOf(mine, i) - crOf(theirs, i))});
                }
                EXPECT_LE(worst, 4) << pixelFormatName(format) << " matrix " << m << " width " << width;
            }
        }
    }
}
#endif

} // namespace
