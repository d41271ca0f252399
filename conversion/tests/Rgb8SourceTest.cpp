// Converters from the 8-bit RGB sources: worked values of the conversions, the dispatcher's
// answers for these sources, and cross-checks with libyuv and FFmpeg.
#include "ConverterRows.h"
#include "conversion/PixelConverter.h"
#include "support/ConvertRows.h"
#include "support/GuardedFrame.h"
#include "support/V210Samples.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#ifdef PM_HAVE_LIBYUV
#include <libyuv/convert_argb.h>
#include <libyuv/convert_from_argb.h>
#endif
#ifdef PM_HAVE_FFMPEG
#include "support/FfmpegRows.h"
#endif

using namespace PixelFormat;
using Bytes = std::vector<uint8_t>;

namespace {

// Tests the converters that read 8-bit RGB sources (BGRA, BGRX, ARGB32, RGBA, RGB3 and the
// video-range BGRv and vRGB). The destinations are 2vuy, v210, ay10, other 8-bit byte orders and
// ranges, and 10-bit and 12-bit RGB. Each test builds a row of Rgb pixels and lays it out in the
// source format with encode. convert runs it through convertRepeatedRow and compares the first
// output row with worked bytes or samples. Dispatcher tests query getPixelConverter and the
// kRgb8SourceRows table. Cross-checks against libyuv or swscale are compiled only when those
// libraries are present, and they skip pixels at patch edges.
struct Rgb
{
    // Channel values 0 to 255. encode drops a for RGB3, and several destinations shown below
    // ignore it.
    uint8_t r, g, b, a;
};

// A row of pixels in a source layout.
Bytes encode(PixelFormatCode format, const std::vector<Rgb> &px)
{
    Bytes out;
    for (const Rgb &p : px) {
        // BGRX and BGRv share the BGRA byte order, and vRGB shares the ARGB32 order, so each of
        // these tests builds its rows from the same four fields.
        switch (format) {
        case kBGRA:
        case kBGRX:
        case kBGRv:
            out.insert(out.end(), {p.b, p.g, p.r, p.a});
            break;
        case kARGB32:
        case kvRGB:
            out.insert(out.end(), {p.a, p.r, p.g, p.b});
            break;
        case kRGBA:
            out.insert(out.end(), {p.r, p.g, p.b, p.a});
            break;
        case kRGB3:
            // RGB3 takes three bytes a pixel and has no alpha byte.
            out.insert(out.end(), {p.r, p.g, p.b});
            break;
        default:
            // An unknown format records a non-fatal failure and adds no bytes, so the returned row
            // is shorter than the pixel count implies.
            ADD_FAILURE() << "no layout for " << format;
        }
    }
    return out;
}

// Converts `height` identical rows of `px` inside guard pages and returns the first row; checks
// that every row came out alike.
Bytes convert(PixelFormatCode source, PixelFormatCode destination, ColorMatrix matrix,
              const std::vector<Rgb> &px, int32_t height = 1)
{
    // The pixel count is passed as the width, and the encoded bytes serve as the single row that
    // is repeated `height` times.
    return convertRepeatedRow(source, destination, matrix, encode(source, px), uint32_t(px.size()), height);
}

std::vector<Rgb> uniform(Rgb p, size_t width)
{
    return std::vector<Rgb>(width, p);
}

// Every named colour is opaque (alpha 255), so converters that keep alpha and those that force it
// to 255 give the same bytes for these colours.
constexpr Rgb kBlack{0, 0, 0, 255}, kWhite{255, 255, 255, 255}, kGrey{128, 128, 128, 255};
constexpr Rgb kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255};

// `a` is taken by value and extended, so expected rows can be written as sums of pieces without
// changing the operands.
Bytes operator+(Bytes a, const Bytes &b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// A count of zero gives an empty row.
Bytes repeat(const Bytes &unit, size_t times)
{
    Bytes out;
    for (size_t i = 0; i < times; ++i)
        out.insert(out.end(), unit.begin(), unit.end());
    return out;
}

} // namespace

// --- dispatcher ---------------------------------------------------------------------------------

TEST(Rgb8SourceDispatcher, EveryRowOfTheEightBitSourcesHasItsConverter)
{
    // Each of the `count` table rows must name a non-null converter; the name is printed on
    // failure so the row can be found.
    for (size_t i = 0; i < kRgb8SourceRows.count; ++i)
        EXPECT_NE(kRgb8SourceRows.rows[i].converter, nullptr) << kRgb8SourceRows.rows[i].converterName;
    // Pins the table size, so adding or removing a row also means updating this count.
    EXPECT_EQ(kRgb8SourceRows.count, 68u);
}

TEST(Rgb8SourceDispatcher, SharedEntriesMatricesAndMissingPairs)
{
    // ARGB32 to BGRA and BGRA to ARGB32 are both the same full reversal of four bytes. One entry
    // serves both directions, and it is returned whatever the matrix, here 0 and 1.
    EXPECT_EQ(getPixelConverter(kARGB32, kBGRA, 0), getPixelConverter(kBGRA, kARGB32, 1));
    // Matrix 2 is offered for 2vuy only from BGRA, and not from ARGB32. The same holds for v210,
    // where RGB3 has no matrix-2 converter. Matrix 3 has no 2vuy converter at all.
    EXPECT_EQ(getPixelConverter(kARGB32, k2vuy, 2), nullptr);
    EXPECT_NE(getPixelConverter(kBGRA, k2vuy, 2), nullptr);
    EXPECT_NE(getPixelConverter(kBGRA, kv210, 2), nullptr);
    EXPECT_EQ(getPixelConverter(kRGB3, kv210, 2), nullptr);
    EXPECT_EQ(getPixelConverter(kBGRA, k2vuy, 3), nullptr);
    // Pure byte-order changes ignore the matrix, even out-of-range codes such as 7 and 0xFFFFFFFF,
    // and return the matrix-0 entry.
    for (ColorMatrix m : {0u, 1u, 2u, 7u, 0xFFFFFFFFu})
        EXPECT_EQ(getPixelConverter(kBGRA, kRGBA, m), getPixelConverter(kBGRA, kRGBA, 0));
    // Conversions to YCbCr pick a different function for each matrix.
    EXPECT_NE(getPixelConverter(kBGRA, k2vuy, 0), getPixelConverter(kBGRA, k2vuy, 1));
    // Identity pairs have no converter, and neither do the listed cross pairs, including BGRX to
    // BGRA and vRGB to ARGB32.
    for (auto pair : {std::pair{kBGRA, kBGRA},
                      {kRGB3, kRGB3},
                      {kARGB32, kay10},
                      {kRGBA, kR12B},
                      {kBGRA, kRGB3},
                      {kBGRX, kBGRA},
                      {kvRGB, kARGB32}})
        EXPECT_EQ(getPixelConverter(pair.first, pair.second, 0), nullptr);
}

// --- 8-bit RGB to 2vuy --------------------------------------------------------------------------

struct Uniform2vuyCase
{
    Rgb colour;
    // Indexed by the matrix code 0, 1 or 2. A first entry below zero marks a combination with no
    // expectation, and the loop skips it.
    std::array<int, 3> cbYCr[3]; // per matrix 601, 709, 2020
};

TEST(Rgb8To2vuy, UniformRowsInEveryWeightSetAndSourceLayout)
{
    const Uniform2vuyCase cases[] = {
        {kBlack, {{{128, 16, 128}}, {{128, 16, 128}}, {{128, 16, 128}}}},
        {kWhite, {{{127, 234, 127}}, {{127, 234, 127}}, {{127, 234, 127}}}},
        {kGrey, {{{127, 125, 127}}, {{127, 125, 127}}, {{127, 125, 127}}}},
        {kRed, {{{90, 81, 239}}, {{102, 62, 239}}, {{96, 73, 239}}}},
        {kBlue, {{{239, 40, 109}}, {{239, 31, 117}}, {{239, 28, 118}}}},
        {kGreen, {{{53, 144, 34}}, {{41, 172, 26}}, {{-1, -1, -1}}}},
    };
    for (const Uniform2vuyCase &c : cases) {
        for (ColorMatrix m : {0u, 1u, 2u}) {
            const auto &want = c.cbYCr[m];
            if (want[0] < 0)
                continue;
            // A 2vuy group covers a pixel pair as Cb, Y0, Cr, Y1. In a uniform row both Y values
            // are equal, so one group repeats width / 2 times.
            const Bytes group = {uint8_t(want[0]), uint8_t(want[1]), uint8_t(want[2]), uint8_t(want[1])};
            for (PixelFormatCode src : {kBGRA, kARGB32, kRGBA, kRGB3}) {
                // Matches the dispatcher, which offers matrix 2 only from BGRA.
                if (m == 2 && src != kBGRA)
                    continue;
                for (size_t width : {8u, 16u, 48u}) {
                    SCOPED_TRACE(std::to_string(src) + " matrix " + std::to_string(m) + " width " +
                                 std::to_string(width));
                    // A height of 2 also checks that both rows come out alike.
                    EXPECT_EQ(convert(src, k2vuy, m, uniform(c.colour, width), 2), repeat(group, width / 2));
                }
            }
        }
    }
}

TEST(Rgb8To2vuy, ChromaFilterAtTheRowStartAndAcrossBlocks)
{
    // In the expected rows below, each pair's chroma is taken from the left neighbour, the pair's
    // first pixel and the right neighbour, weighted 1, 2, 1. At the row start the first pixel is
    // its own left neighbour, so blue counts three quarters: Cb is 212, between black's 128 and
    // blue's 239.
    const Bytes black = {128, 16, 128, 16};
    // Pixel 0 blue: filtered B of the first pair is avg(avg(255, 0), 255) = 192.
    std::vector<Rgb> px = uniform(kBlack, 8);
    px[0] = kBlue;
    // Four-byte sources are tested at 8 pixels and RGB3 at 16. This matches the block widths that
    // the cross-block cases below treat as a block.
    for (PixelFormatCode src : {kBGRA, kARGB32, kRGBA})
        EXPECT_EQ(convert(src, k2vuy, 0, px), (Bytes{212, 40, 114, 16} + repeat(black, 3)));
    px = uniform(kBlack, 16);
    px[0] = kBlue;
    EXPECT_EQ(convert(kRGB3, k2vuy, 0, px), (Bytes{212, 40, 114, 16} + repeat(black, 7)));
    EXPECT_EQ(convert(kRGB3, k2vuy, 1, px), (Bytes{212, 31, 120, 16} + repeat(black, 7)));

    // The last pixel of a block is the left neighbour of the next block's first pixel.
    px = uniform(kBlack, 16);
    px[7] = kBlue;
    // Blue at pixel 7 is the right neighbour of pixel 6 and the left neighbour of pixel 8. Each of
    // those pairs therefore gets a quarter of blue (Cb 156, Cr 123), while only pixel 7 gets
    // blue's Y of 40.
    EXPECT_EQ(convert(kBGRA, k2vuy, 0, px),
              (repeat(black, 3) + Bytes{156, 16, 123, 40, 156, 16, 123, 16} + repeat(black, 3)));
    px = uniform(kBlack, 32);
    px[15] = kBlue;
    EXPECT_EQ(convert(kRGB3, k2vuy, 0, px),
              (repeat(black, 7) + Bytes{156, 16, 123, 40, 156, 16, 123, 16} + repeat(black, 7)));
    EXPECT_EQ(convert(kRGB3, k2vuy, 1, px),
              (repeat(black, 7) + Bytes{156, 16, 125, 31, 156, 16, 125, 16} + repeat(black, 7)));
    px = uniform(kBlack, 32);
    px[16] = kRed;
    // Red at pixel 16 is the centre of its pair's filter with black on both sides, so it counts
    // one half. Cr is then 184, about midway between 128 and 239. Pair 7 does not reach pixel 16
    // and stays black.
    EXPECT_EQ(convert(kRGB3, k2vuy, 0, px), (repeat(black, 8) + Bytes{109, 81, 184, 16} + repeat(black, 7)));
    EXPECT_EQ(convert(kRGB3, k2vuy, 1, px), (repeat(black, 8) + Bytes{115, 62, 184, 16} + repeat(black, 7)));
}

TEST(Rgb8To2vuy, AlphaAndSourceLayoutDoNotChangeTheResult)
{
    // Fixed seeds keep the random rows the same on every run.
    std::mt19937 rng(7);
    // These widths cover one pixel, block edges on either side, and a long odd width.
    for (uint32_t width : {1u, 9u, 15u, 16u, 17u, 64u, 1281u}) {
        std::vector<Rgb> px(width), otherAlpha(width);
        for (uint32_t i = 0; i < width; ++i) {
            px[i] = {uint8_t(rng()), uint8_t(rng()), uint8_t(rng()), uint8_t(rng())};
            otherAlpha[i] = px[i];
            otherAlpha[i].a = uint8_t(rng());
        }
        for (ColorMatrix m : {0u, 1u}) {
            const Bytes want = convert(kBGRA, k2vuy, m, px);
            // 2vuy takes two bytes a pixel, and an odd width still gets its last half pair.
            EXPECT_EQ(want.size(), 2 * size_t(width));
            EXPECT_EQ(convert(kBGRA, k2vuy, m, otherAlpha), want);
            EXPECT_EQ(convert(kARGB32, k2vuy, m, px), want);
            EXPECT_EQ(convert(kRGBA, k2vuy, m, px), want);
            EXPECT_EQ(convert(kRGB3, k2vuy, m, px), want);
        }
    }
}

TEST(Rgb8To2vuy, OddWidthLastPixelTakesItsOwnChroma)
{
    // A row of odd width ends with half a pair: the last pixel's Cb and Y. Its chroma filter sees
    // the pixel itself on the right, so a uniform colour keeps its chroma up to the last pixel.
    for (uint32_t width : {1u, 3u, 7u, 9u, 15u, 17u}) {
        // Red in matrix 0 gives Cb 90 and Y 81 in the uniform case, so the last half pair must
        // carry the same values.
        const Bytes row = convert(kBGRA, k2vuy, 0, uniform(kRed, width));
        ASSERT_EQ(row.size(), 2 * size_t(width));
        EXPECT_EQ(row[row.size() - 2], 90) << "width " << width;
        EXPECT_EQ(row[row.size() - 1], 81) << "width " << width;
    }
}

// --- 8-bit RGB to v210 --------------------------------------------------------------------------

TEST(Rgb8ToV210, BlackAndWhiteBlocks)
{
    // Each unit of 8 bytes covers 3 pixels, so a 16-byte v210 group of 6 pixels is two units. The
    // widths are multiples of 12, so the units repeat exactly.
    const Bytes black = {0x00, 0x02, 0x01, 0x20, 0x40, 0x00, 0x08, 0x04};
    const Bytes white = {0xff, 0xb1, 0xfe, 0x1f, 0xac, 0xff, 0xc7, 0x3a};
    for (PixelFormatCode src : {kBGRA, kARGB32, kRGBA, kRGB3}) {
        for (size_t width : {12u, 48u, 96u}) {
            EXPECT_EQ(convert(src, kv210, 0, uniform(kBlack, width), 2), repeat(black, width / 3));
            EXPECT_EQ(convert(src, kv210, 0, uniform(kWhite, width), 2), repeat(white, width / 3));
        }
    }
}

TEST(Rgb8ToV210, UniformColours)
{
    struct Case
    {
        Rgb colour;
        ColorMatrix matrix;
        int y, cb, cr;
    };
    // White comes out as Y 940 under matrix 0 but 939 under matrices 1 and 2. Cb and Cr also
    // differ slightly between matrices, so the cases pin each combination.
    const Case cases[] = {
        {kGrey, 0, 503, 511, 511},  {kGrey, 1, 503, 511, 511},  {kGrey, 2, 503, 511, 511},
        {kRed, 0, 326, 361, 959},   {kGreen, 0, 578, 215, 136}, {kBlue, 0, 163, 959, 439},
        {kRed, 1, 250, 408, 959},   {kGreen, 1, 690, 166, 105}, {kBlue, 1, 127, 959, 471},
        {kWhite, 1, 939, 510, 511}, {kRed, 2, 294, 386, 959},   {kGreen, 2, 657, 189, 100},
        {kBlue, 2, 115, 959, 475},  {kWhite, 2, 939, 511, 511}, {kWhite, 0, 940, 511, 511},
        {kBlack, 1, 64, 512, 512},
    };
    for (const Case &c : cases) {
        for (PixelFormatCode src : {kBGRA, kARGB32, kRGBA, kRGB3}) {
            if (c.matrix == 2 && src != kBGRA)
                continue;
            SCOPED_TRACE(std::to_string(src) + " matrix " + std::to_string(c.matrix));
            // The samples of a uniform 48-pixel row repeat in the order Cb, Y, Cr, Y, which the
            // inner loop checks four at a time.
            const std::vector<int> s = v210Samples(convert(src, kv210, c.matrix, uniform(c.colour, 48)));
            for (size_t i = 0; i < s.size(); i += 4) {
                EXPECT_EQ(s[i], c.cb);
                EXPECT_EQ(s[i + 1], c.y);
                EXPECT_EQ(s[i + 2], c.cr);
                EXPECT_EQ(s[i + 3], c.y);
            }
        }
    }
}

TEST(Rgb8ToV210, ChromaFilterAtTheRowStartAndAcrossBlocks)
{
    std::vector<Rgb> px = uniform(kBlack, 12);
    px[0] = kRed;
    std::vector<int> s = v210Samples(convert(kBGRA, kv210, 0, px));
    // Pixel 0 counts three quarters as its own left neighbour: Cb moves from 512 three quarters of
    // the way to red's 361. Pixel 1 keeps black's Y of 64, and the next pair's chroma stays black.
    EXPECT_EQ(cbOf(s, 0), 398);
    EXPECT_EQ(crOf(s, 0), 849);
    EXPECT_EQ(yOf(s, 0), 326);
    EXPECT_EQ(yOf(s, 1), 64);
    EXPECT_EQ(cbOf(s, 2), 512);

    px = uniform(kBlack, 12);
    px[1] = kRed;
    s = v210Samples(convert(kBGRA, kv210, 0, px));
    // Red at pixel 1 counts one quarter, both as the right neighbour of pair 0 and as the left
    // neighbour of pair 1, so both get 474.
    EXPECT_EQ(cbOf(s, 0), 474);
    EXPECT_EQ(cbOf(s, 2), 474);
    EXPECT_EQ(crOf(s, 0), 624);
    EXPECT_EQ(crOf(s, 2), 624);
    EXPECT_EQ(yOf(s, 1), 326);

    px = uniform(kBlack, 12);
    px[11] = kRed;
    s = v210Samples(convert(kBGRA, kv210, 0, px));
    // The last pixel of the row is the right neighbour of pixel 10 and reaches that pair's chroma.
    EXPECT_EQ(cbOf(s, 10), 474);
    EXPECT_EQ(crOf(s, 10), 624);
    EXPECT_EQ(yOf(s, 11), 326);

    px = uniform(kBlack, 24);
    px[12] = kRed;
    s = v210Samples(convert(kBGRA, kv210, 0, px));
    // Even samples are chroma and odd samples are luma. The first 24 samples cover pixels 0 to 11,
    // so red at pixel 12 must not reach them.
    for (size_t i = 0; i < 24; ++i)
        EXPECT_EQ(s[i], (i % 2 ? 64 : 512)) << "sample " << i; // first block all black
    // Red at pixel 12 counts one half, with black on both sides: Cb is 436.
    EXPECT_EQ(cbOf(s, 12), 436);
    EXPECT_EQ(crOf(s, 12), 736);

    // RGB3: a strong red at the row start and between black pixels.
    px = uniform(kBlack, 48);
    px[0] = {200, 0, 0, 255};
    px[4] = {200, 0, 0, 255};
    s = v210Samples(convert(kRGB3, kv210, 0, px));
    // At the row start, pixel 0 pulls the chroma further from 512 (423) than the mid-row red at
    // pixel 4 does (452). Both pixels get the same Y.
    EXPECT_EQ(cbOf(s, 0), 423);
    EXPECT_EQ(crOf(s, 0), 775);
    EXPECT_EQ(cbOf(s, 4), 452);
    EXPECT_EQ(crOf(s, 4), 687);
    EXPECT_EQ(yOf(s, 0), 269);
    EXPECT_EQ(yOf(s, 4), 269);
}

TEST(Rgb8ToV210, RowLengthsAndTheSameSamplesFromEverySourceLayout)
{
    std::mt19937 rng(11);
    for (uint32_t width : {1u, 5u, 13u, 18u, 19u, 23u, 47u, 49u, 59u, 95u, 96u}) {
        std::vector<Rgb> px(width);
        for (Rgb &p : px)
            p = {uint8_t(rng()), uint8_t(rng()), uint8_t(rng()), uint8_t(rng())};
        const Bytes want = convert(kBGRA, kv210, 1, px);
        // Rows round up to whole 6-pixel groups of 16 bytes. For example, width 13 gives (13 + 5)
        // / 6 = 3 groups, or 48 bytes, and width 1 gives 16 bytes.
        EXPECT_EQ(want.size(), (width + 5) / 6 * 16u);
        EXPECT_EQ(convert(kARGB32, kv210, 1, px), want);
        EXPECT_EQ(convert(kRGBA, kv210, 1, px), want);
        EXPECT_EQ(convert(kRGB3, kv210, 1, px), want);
    }
}

// --- BGRA and BGRX to ay10 ----------------------------------------------------------------------

TEST(Rgb8ToAy10, WorkedWords)
{
    struct Case
    {
        ColorMatrix matrix;
        std::vector<Rgb> px;
        Bytes want;
    };
    // Each pixel is one 4-byte word. The last case has alpha 0, which changes the words compared
    // with opaque grey.
    const Case cases[] = {
        {0,
         {kBlack, kBlack, kWhite, kWhite},
         {0x3a, 0x98, 0x00, 0x40, 0x3a, 0x98, 0x00, 0x40, 0x3a, 0x97, 0xff, 0xac, 0x3a, 0x97, 0xff, 0xac}},
        {1,
         {kBlack, kBlack, kWhite, kWhite},
         {0x3a, 0x98, 0x00, 0x40, 0x3a, 0x98, 0x00, 0x40, 0x3a, 0x97, 0xfb, 0xab, 0x3a, 0x97, 0xff, 0xab}},
        {0,
         {kBlue, kRed, kGreen, kWhite},
         {0x3a, 0x9c, 0xac, 0xa3, 0x3a, 0x98, 0xe5, 0x46, 0x3a, 0x95, 0x12, 0x42, 0x3a, 0x96, 0xcf, 0xac}},
        {0, uniform({128, 128, 128, 0}, 4), repeat({0x04, 0x07, 0xfd, 0xf7}, 4)},
    };
    // A height of 2 checks that the rows repeat.
    for (const Case &c : cases)
        EXPECT_EQ(convert(kBGRA, kay10, c.matrix, c.px, 2), c.want);

    // BGRX: the fourth byte reads as 255 whatever it holds.
    std::vector<Rgb> px = {kBlue, kRed, kGreen, kWhite};
    for (Rgb &p : px)
        p.a = 17;
    // The alphas of 17 must give the same words as the opaque case 2.
    EXPECT_EQ(convert(kBGRX, kay10, 0, px), cases[2].want);
}

TEST(Rgb8ToAy10, WritesExactlyTheRowAndTheFirstPixelIsItsOwnLeftNeighbour)
{
    // Widths below and between blocks write 4 bytes a pixel, never a whole 16-byte group past
    // the row (the guard page would fault).
    for (uint32_t width : {1u, 2u, 3u, 5u, 6u, 7u}) {
        // A height of 3 puts several short rows in the guarded buffer. A white row gives the same
        // word at every pixel, pixel 0 included.
        const Bytes row = convert(kBGRA, kay10, 0, uniform(kWhite, width), 3);
        ASSERT_EQ(row.size(), 4 * size_t(width));
        for (uint32_t i = 0; i < width; ++i)
            EXPECT_EQ(Bytes(row.begin() + 4 * i, row.begin() + 4 * i + 4), (Bytes{0x3a, 0x97, 0xff, 0xac}))
                << "width " << width << " pixel " << i;
    }
}

// --- byte orders and video-range 8-bit RGB ------------------------------------------------------

TEST(Rgb8Reorder, WorkedPixels)
{
    // Converting to RGBA sets alpha to 255, while ARGB32, BGRA from ARGB32, and the video-range
    // destinations keep it. BGRv takes 1, 2, 3 to 17, 18, 19.
    const std::vector<Rgb> px = {{3, 2, 1, 4}}; // BGRA bytes 1, 2, 3, 4
    EXPECT_EQ(convert(kBGRA, kRGBA, 0, px), (Bytes{3, 2, 1, 255}));
    EXPECT_EQ(convert(kBGRA, kARGB32, 0, px), (Bytes{4, 3, 2, 1}));
    EXPECT_EQ(convert(kARGB32, kBGRA, 0, px), (Bytes{1, 2, 3, 4}));
    EXPECT_EQ(convert(kBGRA, kBGRv, 0, px), (Bytes{17, 18, 19, 4}));
    EXPECT_EQ(convert(kBGRA, kvRGB, 0, px), (Bytes{4, 19, 18, 17}));
    EXPECT_EQ(convert(kARGB32, kRGBA, 0, px), (Bytes{3, 2, 1, 255}));
    EXPECT_EQ(convert(kRGBA, kBGRA, 0, px), (Bytes{1, 2, 3, 255}));
    EXPECT_EQ(convert(kRGBA, kARGB32, 0, px), (Bytes{255, 3, 2, 1}));

    const std::vector<Rgb> video = {{235, 16, 126, 9}}; // vRGB A 9, R 235, G 16, B 126
    // Video-range 235, 16 and 126 map to 255, 0 and 128 in full range, whichever of the two video
    // byte orders is read.
    EXPECT_EQ(convert(kvRGB, kBGRA, 0, video), (Bytes{128, 0, 255, 9}));
    EXPECT_EQ(convert(kvRGB, kRGBA, 0, video), (Bytes{255, 0, 128, 9}));
    EXPECT_EQ(convert(kBGRv, kBGRA, 0, video), (Bytes{128, 0, 255, 9}));
    EXPECT_EQ(convert(kBGRv, kRGBA, 0, video), (Bytes{255, 0, 128, 9}));
}

TEST(Rgb8Reorder, RangeMappingsOverEveryValue)
{
    // Each value as B, G and R of one pixel; alpha carries the value too and must pass.
    std::vector<Rgb> px;
    for (int v = 0; v < 256; ++v)
        px.push_back({uint8_t(v), uint8_t(v), uint8_t(v), uint8_t(255 - v)});
    // The same pixels are read once as full-range BGRA and once as video-range BGRv, so each
    // mapping is tested over all 256 values.
    const Bytes video = convert(kBGRA, kBGRv, 0, px);
    const Bytes full = convert(kBGRv, kBGRA, 0, px);
    // Both lambdas read the B byte of pixel v. The loop then checks that G, and in the other
    // direction R, are the same.
    auto s = [&](int v) { return int(video[4 * v]); };
    auto u = [&](int v) { return int(full[4 * v]); };
    for (int v = 0; v < 256; ++v) {
        // For example, v = 128 gives 16 + (56064 + 255) / 510 = 16 + 110 = 126.
        EXPECT_EQ(s(v), 16 + (v * 219 * 2 + 255) / 510) << v; // 16 + v × 219 / 255, halves up
        EXPECT_EQ(int(video[4 * v + 3]), 255 - v);
        EXPECT_EQ(int(full[4 * v + 3]), 255 - v);
        EXPECT_EQ(int(video[4 * v + 1]), s(v));
        EXPECT_EQ(int(full[4 * v + 2]), u(v));
    }
    EXPECT_EQ((std::vector<int>{s(0), s(1), s(127), s(128), s(254), s(255)}),
              (std::vector<int>{16, 17, 125, 126, 234, 235}));
    // Video values at or below 16 clip to 0, and values from 235 up clip to 255.
    for (int v = 0; v <= 16; ++v)
        EXPECT_EQ(u(v), 0);
    EXPECT_EQ((std::vector<int>{u(17), u(19), u(125), u(126), u(127), u(234)}),
              (std::vector<int>{1, 4, 127, 128, 129, 254}));
    for (int v = 235; v < 256; ++v)
        EXPECT_EQ(u(v), 255);

    // Round trips: video values survive video → full → video; 36 full values do not.
    int changed = 0;
    for (int v = 0; v < 256; ++v) {
        if (v >= 16 && v <= 235) {
            // s(u(v)) must give back v only for values inside the video range 16 to 235.
            EXPECT_EQ(s(u(v)), v);
        }
        changed += u(s(v)) != v;
    }
    EXPECT_EQ(changed, 36);
    // Full values that change on the round trip move up by one.
    EXPECT_EQ(u(s(3)), 4);
    EXPECT_EQ(u(s(10)), 11);
    EXPECT_EQ(u(s(17)), 18);
}

// --- RGB3 to and from 4-byte RGB ----------------------------------------------------------------

TEST(Rgb3Repack, WorkedPixelsAndRoundTripAtEveryWidth)
{
    const std::vector<Rgb> px = {{10, 20, 30, 40}};
    // RGB3 has no alpha, so destinations with alpha get 255, and the source alpha of 40 is
    // dropped.
    EXPECT_EQ(convert(kRGB3, kARGB32, 0, px), (Bytes{255, 10, 20, 30}));
    EXPECT_EQ(convert(kRGB3, kBGRA, 0, px), (Bytes{30, 20, 10, 255}));
    EXPECT_EQ(convert(kRGB3, kRGBA, 0, px), (Bytes{10, 20, 30, 255}));
    EXPECT_EQ(convert(kRGBA, kRGB3, 0, px), (Bytes{10, 20, 30}));

    std::mt19937 rng(3);
    // Every width from 1 to 40 is tried, covering partial blocks on both sides of any block width.
    for (uint32_t width = 1; width <= 40; ++width) {
        std::vector<Rgb> row(width);
        for (Rgb &p : row)
            p = {uint8_t(rng()), uint8_t(rng()), uint8_t(rng()), uint8_t(rng())};
        const Bytes rgba = convert(kRGB3, kRGBA, 0, row);
        std::vector<Rgb> back(width);
        for (uint32_t i = 0; i < width; ++i)
            back[i] = {rgba[4 * i], rgba[4 * i + 1], rgba[4 * i + 2], rgba[4 * i + 3]};
        EXPECT_EQ(convert(kRGBA, kRGB3, 0, back), encode(kRGB3, row)) << "width " << width;
    }
}

// --- 8-bit RGB to 10-bit RGB --------------------------------------------------------------------

TEST(Rgb8To10Bit, WorkedWords)
{
    struct Case
    {
        Rgb colour;
        PixelFormatCode destination;
        Bytes word;
    };
    // The L variants hold the same words as the B variants with their bytes reversed. The
    // lowercase destinations give non-zero words for black, unlike the uppercase ones.
    const Case cases[] = {
        {kBlack, kR10B, {0x00, 0x00, 0x00, 0x00}},
        {kBlack, kR10L, {0x00, 0x00, 0x00, 0x00}},
        {kBlack, kR210, {0x00, 0x00, 0x00, 0x00}},
        {kBlack, kR10A, {0x00, 0x00, 0x00, 0x03}},
        {kWhite, kR10B, {0xff, 0x3f, 0xcf, 0xf0}},
        {kWhite, kR10L, {0xf0, 0xcf, 0x3f, 0xff}},
        {kWhite, kR210, {0x3f, 0xcf, 0xf3, 0xfc}},
        {kWhite, kR10A, {0xff, 0x3f, 0xcf, 0xf3}},
        {kBlack, kR10b, {0x10, 0x04, 0x01, 0x00}},
        {kBlack, kR10l, {0x00, 0x01, 0x04, 0x10}},
        {kBlack, kr210, {0x04, 0x01, 0x00, 0x40}},
        {kWhite, kR10b, {0xea, 0x7a, 0x9e, 0xa4}},
        {kWhite, kR10l, {0xa4, 0x9e, 0x7a, 0xea}},
        {kWhite, kr210, {0x3a, 0x9e, 0xa7, 0xa9}},
        {{128, 64, 32, 0}, kR10B, {0x80, 0x10, 0x02, 0x00}},
        {{128, 64, 32, 0}, kR10b, {0x7d, 0x91, 0xb2, 0xb4}},
        {{1, 2, 3, 0}, kR10B, {0x01, 0x00, 0x80, 0x30}},
        {{1, 2, 3, 0}, kR10L, {0x30, 0x80, 0x00, 0x01}},
        {kGrey, kR10b, {0x7d, 0x9f, 0x67, 0xd8}},
    };
    for (const Case &c : cases) {
        for (PixelFormatCode src : {kARGB32, kBGRA, kRGBA, kRGB3}) {
            for (uint32_t width : {1u, 3u, 4u, 5u, 8u, 9u, 16u, 17u, 33u}) {
                SCOPED_TRACE(std::to_string(src) + " to " + std::to_string(c.destination) + " width " +
                             std::to_string(width));
                std::vector<Rgb> px = uniform(c.colour, width);
                for (size_t i = 0; i < px.size(); ++i)
                    px[i].a = uint8_t(i * 37); // alpha never shows
                // Each pixel is one 4-byte word, at these widths around 4, 8, 16 and 32, and over
                // two rows.
                EXPECT_EQ(convert(src, c.destination, 0, px, 2), repeat(c.word, width));
            }
        }
    }
}

// --- BGRA to 12-bit RGB -------------------------------------------------------------------------

TEST(BgraToR12, WorkedGroups)
{
    // Eight pixels of three 12-bit fields make 288 bits, or 36 bytes, so 8 pixels give one group
    // and 16 pixels give two.
    EXPECT_EQ(convert(kBGRA, kR12L, 0, uniform(kWhite, 8)), Bytes(36, 0xff));
    EXPECT_EQ(convert(kBGRA, kR12B, 0, uniform(kWhite, 16)), Bytes(72, 0xff));
    EXPECT_EQ(convert(kBGRA, kR12L, 0, uniform(kBlack, 8)), Bytes(36, 0));

    // The other pixels carry alpha 77 and still come out as zero bytes.
    std::vector<Rgb> px = uniform({0, 0, 0, 77}, 8);
    px[0] = {255, 128, 1, 9};
    EXPECT_EQ(convert(kBGRA, kR12L, 0, px), (Bytes{0xff, 0x7f, 0x80, 0x10} + Bytes(32, 0)));
    // R12B holds the first word of R12L with its four bytes reversed, and the same holds for the
    // last word at 524.
    EXPECT_EQ(convert(kBGRA, kR12B, 0, px), (Bytes{0x10, 0x80, 0x7f, 0xff} + Bytes(32, 0)));
    px = uniform(kBlack, 8);
    px[7] = {1, 2, 3, 255};
    EXPECT_EQ(convert(kBGRA, kR12L, 0, px), (Bytes(32, 0) + Bytes{0x01, 0x20, 0x00, 0x03}));
    EXPECT_EQ(convert(kBGRA, kR12B, 0, px), (Bytes(32, 0) + Bytes{0x03, 0x00, 0x20, 0x01}));

    // Widths 1 to 7 write one whole group, width 9 two; fields past the width are 0.
    for (uint32_t width : {1u, 7u, 9u}) {
        const Bytes row = convert(kBGRA, kR12L, 0, uniform(kWhite, width), 2);
        // Rows round up to whole 8-pixel groups of 36 bytes, so width 9 takes 72 bytes. The last
        // byte is 0 unless the width fills its group.
        ASSERT_EQ(row.size(), (width + 7) / 8 * 36u);
        EXPECT_EQ(row[row.size() - 1], width % 8 == 0 ? 0xff : 0x00);
    }
}

TEST(BgraToR12, ScalingOfEveryValue)
{
    // R of pixel 0 is bits 0-11 of the first little-endian word: floor(c × 4095 / 255) = 16c + c / 17.
    for (int c = 0; c < 256; ++c) {
        std::vector<Rgb> px = uniform(kBlack, 8);
        px[0].r = uint8_t(c);
        const Bytes row = convert(kBGRA, kR12L, 0, px);
        // For example, c = 255 gives 4080 + 15 = 4095, and c = 17 gives 273.
        EXPECT_EQ(int(row[0]) | (int(row[1]) & 0x0f) << 8, 16 * c + c / 17) << c;
    }
}

// --- cross-checks with libyuv and FFmpeg --------------------------------------------------------

namespace {
// Flat patches of many colours and gentle horizontal gradients, as BGRA rows.
std::vector<Rgb> crossCheckRow(uint32_t width, uint32_t seed)
{
    std::mt19937 rng(seed);
    std::vector<Rgb> px(width);
    // Each 32-pixel patch is flat or a ramp that rises by 1 a pixel. Ramp starts stay below 224,
    // so 223 + 31 = 254 never wraps past 255.
    for (uint32_t i = 0; i < width; i += 32) {
        const bool ramp = rng() % 2;
        auto start = [&] { return int(ramp ? rng() % 224 : rng() % 256); };
        const int r = start(), g = start(), b = start();
        const int step = ramp ? 1 : 0;
        for (uint32_t k = 0; k < 32 && i + k < width; ++k)
            px[i + k] = {uint8_t(r + step * int(k)), uint8_t(g + step * int(k)), uint8_t(b + step * int(k)),
                         255};
    }
    return px;
}

// Largest difference between two 2vuy rows, over the groups that lie inside a 32-pixel patch
// (at a patch's edges the chroma filters of the implementations differ by design).
int maxDifferenceInsidePatches(const Bytes &a, const Bytes &b)
{
    int worst = 0;
    // Rows of different lengths are compared only over their common length.
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
        // Four bytes make a 2-pixel group, so `pixel` is the group's first pixel within its patch.
        // Only pairs starting at 2 to 28 are compared, which drops pairs 0 and 30.
        const size_t pixel = i / 4 * 2 % 32;
        if (pixel >= 2 && pixel <= 28)
            worst = std::max(worst, std::abs(int(a[i]) - int(b[i])));
    }
    return worst;
}
} // namespace

#ifdef PM_HAVE_LIBYUV
TEST(Rgb8CrossCheck, BgraTo2vuyAgreesWithLibyuvWithinTwoCodes)
{
    const uint32_t width = 640;
    const std::vector<Rgb> px = crossCheckRow(width, 5);
    const Bytes ours = convert(kBGRA, k2vuy, 0, px);
    const Bytes bgra = encode(kBGRA, px);
    Bytes theirs(2 * width);
    // In memory, libyuv's ARGB is B, G, R, A, which is this BGRA row, and its UYVY matches the
    // 2vuy byte order. A return of 0 means success.
    ASSERT_EQ(
        libyuv::ARGBToUYVY(bgra.data(), int(bgra.size()), theirs.data(), int(theirs.size()), int(width), 1),
        0);
    EXPECT_LE(maxDifferenceInsidePatches(ours, theirs), 2);
}

TEST(Rgb8CrossCheck, ByteOrderChangesMatchLibyuvExactly)
{
    std::mt19937 rng(9);
    for (uint32_t width : {1u, 5u, 16u, 33u, 1920u}) {
        std::vector<Rgb> px(width), opaque(width);
        for (uint32_t i = 0; i < width; ++i) {
            px[i] = {uint8_t(rng()), uint8_t(rng()), uint8_t(rng()), uint8_t(rng())};
            opaque[i] = px[i];
            opaque[i].a = 255;
        }
        const int w = int(width);
        const Bytes bgra = encode(kBGRA, px), opaqueBgra = encode(kBGRA, opaque), rgb3 = encode(kRGB3, px);
        const Bytes rgba = encode(kRGBA, px);
        Bytes out(4 * width);
        // libyuv's BGRA is stored A, R, G, B, so this reversal is the same as converting BGRA to
        // ARGB32.
        libyuv::ARGBToBGRA(bgra.data(), 4 * w, out.data(), 4 * w, w, 1);
        EXPECT_EQ(convert(kBGRA, kARGB32, 0, px), out);
        // Opaque pixels are used because converting to RGBA sets alpha to 255, while libyuv's ABGR
        // (R, G, B, A in memory) keeps the source alpha.
        libyuv::ARGBToABGR(opaqueBgra.data(), 4 * w, out.data(), 4 * w, w, 1);
        EXPECT_EQ(convert(kBGRA, kRGBA, 0, opaque), out);
        // libyuv's RAW is R, G, B in memory, the same as RGB3, and becomes libyuv ARGB, which is
        // BGRA here.
        libyuv::RAWToARGB(rgb3.data(), 3 * w, out.data(), 4 * w, w, 1);
        EXPECT_EQ(convert(kRGB3, kBGRA, 0, px), out);
        Bytes packed(3 * width);
        libyuv::ARGBToRGB24(rgba.data(), 4 * w, packed.data(), 3 * w, w, 1); // R, G, B, A read as B, G, R, A
        EXPECT_EQ(convert(kRGBA, kRGB3, 0, px), packed);
    }
}

TEST(Rgb8CrossCheck, BgraToR210AgreesWithLibyuvWithinThreeCodes)
{
    const uint32_t width = 256;
    std::vector<Rgb> px(width);
    for (uint32_t i = 0; i < width; ++i)
        px[i] = {uint8_t(i), uint8_t(255 - i), uint8_t(i * 7), 255};
    const Bytes ours = convert(kBGRA, kR210, 0, px);
    const Bytes bgra = encode(kBGRA, px);
    Bytes theirs(4 * width);
    libyuv::ARGBToAR30(bgra.data(), int(4 * width), theirs.data(), int(4 * width), int(width), 1);
    for (uint32_t i = 0; i < width; ++i) {
        // Our R210 word is read big-endian. libyuv's AR30 is read little-endian with its two alpha
        // bits masked off. The three 10-bit fields at shifts 0, 10 and 20 are then compared.
        const uint32_t a = uint32_t(ours[4 * i]) << 24 | uint32_t(ours[4 * i + 1]) << 16 |
                           uint32_t(ours[4 * i + 2]) << 8 | ours[4 * i + 3];
        const uint32_t b = uint32_t(theirs[4 * i]) | uint32_t(theirs[4 * i + 1]) << 8 |
                           uint32_t(theirs[4 * i + 2]) << 16 | uint32_t(theirs[4 * i + 3] & 0x3f) << 24;
        for (int shift : {0, 10, 20})
            EXPECT_LE(std::abs(int((a >> shift) & 1023) - int((b >> shift) & 1023)), 3) << "pixel " << i;
    }
}
#endif

#ifdef PM_HAVE_FFMPEG
TEST(Rgb8CrossCheck, BgraTo2vuyAgreesWithSwscaleWithinTwoCodes)
{
    const uint32_t width = 640;
    const std::vector<Rgb> px = crossCheckRow(width, 21);
    const Bytes bgra = encode(kBGRA, px);
    for (ColorMatrix m : {0u, 1u}) {
        const Bytes ours = convert(kBGRA, k2vuy, m, px);
        const uint8_t *srcPlanes[4] = {bgra.data(), nullptr, nullptr, nullptr};
        const int srcStrides[4] = {int(bgra.size()), 0, 0, 0};
        // Matrix 0 selects swscale's ITU-R 601 coefficients and matrix 1 selects 709.
        const Bytes theirs = ffmpeg2vuyRow(srcPlanes, srcStrides, AV_PIX_FMT_BGRA, width,
                                           m == 0 ? SWS_CS_ITU601 : SWS_CS_ITU709);
        ASSERT_EQ(theirs.size(), 2 * width);
        EXPECT_LE(maxDifferenceInsidePatches(ours, theirs), 2) << "matrix " << m;
    }
}

TEST(Rgb8CrossCheck, BgraToV210AgreesWithSwscaleWithinFourCodes)
{
    const uint32_t width = 640;
    const std::vector<Rgb> px = crossCheckRow(width, 33);
    const Bytes bgra = encode(kBGRA, px);
    for (ColorMatrix m : {0u, 1u}) {
        const std::vector<int> ours = v210Samples(convert(kBGRA, kv210, m, px));
        // YUV422P10LE gives 16-bit samples in three planes: full-width Y, and Cb and Cr at half
        // width.
        SwsContext *ctx = ffmpegRowScaler(AV_PIX_FMT_BGRA, AV_PIX_FMT_YUV422P10LE, width,
                                          m == 0 ? SWS_CS_ITU601 : SWS_CS_ITU709);
        ASSERT_NE(ctx, nullptr);
        std::vector<uint16_t> y(width), cb(width / 2), cr(width / 2);
        const uint8_t *srcPlanes[4] = {bgra.data(), nullptr, nullptr, nullptr};
        const int srcStrides[4] = {int(bgra.size()), 0, 0, 0};
        uint8_t *dstPlanes[4] = {reinterpret_cast<uint8_t *>(y.data()),
                                 reinterpret_cast<uint8_t *>(cb.data()),
                                 reinterpret_cast<uint8_t *>(cr.data()), nullptr};
        // Strides are in bytes: 2 bytes × width for Y, and 2 bytes × width / 2 for each chroma
        // plane.
        const int dstStrides[4] = {int(2 * width), int(width), int(width), 0};
        sws_scale(ctx, srcPlanes, srcStrides, 0, 1, dstPlanes, dstStrides);
        // The context serves one row and is freed before the comparison, once for each matrix.
        sws_freeContext(ctx);
        int worst = 0;
        // `i` steps over pairs, so pair i takes Cb and Cr from plane index i / 2 and Y from
        // samples i and i + 1.
        for (uint32_t i = 0; i < width; i += 2) {
            if (i % 32 < 2 || i % 32 > 28)
                continue; // patch edges: the chroma filters differ by design
            worst = std::max({worst, std::abs(yOf(ours, i) - y[i]), std::abs(yOf(ours, i + 1) - y[i + 1]),
                              std::abs(cbOf(ours, i) - cb[i / 2]), std::abs(crOf(ours, i) - cr[i / 2])});
        }
        EXPECT_LE(worst, 4) << "matrix " << m;
    }
}
#endif
