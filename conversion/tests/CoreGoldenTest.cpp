// Worked values of the converters from 2vuy, ay10, v212 and v216.
#include "conversion/PixelConverter.h"
#include "support/GuardedFrame.h"
#include "support/Reference.h"

#include <gtest/gtest.h>

#include <vector>

using namespace PixelFormat;
using Bytes = std::vector<uint8_t>;

namespace {
// Converts one row (height 1) inside guard pages and returns the destination row.
Bytes convertRow(PixelFormatCode src, PixelFormatCode dst, ColorMatrix matrix, uint32_t width,
                 const Bytes &in)
{
    // A missing converter fails the expectation and yields an empty row, so the caller's
    // comparison fails instead of calling null.
    PixelConverterFn fn = getPixelConverter(src, dst, matrix);
    EXPECT_NE(fn, nullptr);
    if (!fn)
        return {};
    // The input must be exactly one source row for this width.
    EXPECT_EQ(in.size(), pixelRowBytes(src, width));
    GuardedFrame s(in.size(), 1, false), d(pixelRowBytes(dst, width), 1, false);
    s.setRows(in);
    s.makeReadOnly();
    // The 0xEE fill lets slackIntact confirm that nothing outside the destination row changed.
    d.fill(0xEE);
    fn(width, 1, d.base(), d.rowBytes(), s.base(), s.rowBytes());
    EXPECT_TRUE(d.slackIntact());
    return d.tightRows();
}

Bytes repeat(const Bytes &unit, int times)
{
    Bytes out;
    for (int i = 0; i < times; ++i)
        out.insert(out.end(), unit.begin(), unit.end());
    return out;
}

struct Rgb10
{
    int r, g, b;
    bool operator==(const Rgb10 &o) const { return r == o.r && g == o.g && b == o.b; }
};
std::ostream &operator<<(std::ostream &os, const Rgb10 &c)
{
    return os << c.r << "," << c.g << "," << c.b;
}

// Reads big-endian 10-bit RGB words: R in bits 22-31, G in 12-21, B in 2-11, with bits 0-1
// dropped. For example, R 1023 with G and B 0 is the word 0xFFC00000.
std::vector<Rgb10> r10bPixels(const Bytes &row)
{
    std::vector<Rgb10> px;
    for (size_t i = 0; i + 4 <= row.size(); i += 4) {
        const uint32_t w = ref::readBE32(&row[i]);
        px.push_back({int(w >> 22), int(w >> 12) & 0x3FF, int(w >> 2) & 0x3FF});
    }
    return px;
}

// Builds one big-endian ay10 word with Y in bits 0-9, the chroma sample in bits 10-19 and alpha in
// bits 20-29; bits 30-31 stay zero unless a test sets them.
Bytes ay10Word(int y, int c, int a)
{
    Bytes b(4);
    ref::writeBE32(b.data(), uint32_t(a) << 20 | uint32_t(c) << 10 | uint32_t(y));
    return b;
}

Bytes concat(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const Bytes &p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}
} // namespace

TEST(TwoVuyToRgb8, BlackWhiteAndGreyInBothMatrices)
{
    // Neutral chroma makes both matrices agree; Y 235 lands at 254, only Y 236 reaches 255, and Y
    // 126 gives 128.
    for (ColorMatrix m : {0u, 1u}) {
        // Y 16, 235, 236, 126 with neutral chroma.
        const Bytes row = convertRow(k2vuy, kBGRA, m, 4, {128, 16, 128, 235, 128, 236, 128, 126});
        EXPECT_EQ(row, (Bytes{0, 0, 0, 255, 254, 254, 254, 255, 255, 255, 255, 255, 128, 128, 128, 255}))
            << m;
    }
}

TEST(TwoVuyToRgb8, EvenOddSplitAndByteOrders)
{
    struct Case
    {
        PixelFormatCode dst;
        ColorMatrix m;
        Bytes even, odd;
    };
    // Chroma is constant along the row, yet the odd pixel is one code higher than the even one in
    // two channels, so each byte order checks the even and odd paths separately.
    const Case cases[] = {
        {kBGRA, 1, {116, 110, 133, 255}, {116, 111, 134, 255}},
        {kBGRA, 0, {116, 107, 131, 255}, {116, 108, 132, 255}},
        {kRGBA, 1, {133, 110, 116, 255}, {134, 111, 116, 255}},
        {kARGB32, 0, {255, 131, 107, 116}, {255, 132, 108, 116}},
        {kRGB3, 1, {133, 110, 116}, {134, 111, 116}},
        {kRGB3, 0, {131, 107, 116}, {132, 108, 116}},
    };
    for (const Case &c : cases) {
        // Two widths, so the alternating pattern is checked at more than one row length.
        for (uint32_t width : {8u, 16u}) {
            const Bytes row =
                convertRow(k2vuy, c.dst, c.m, width, repeat({128, 116, 138, 116}, int(width / 2)));
            const size_t n = c.even.size();
            for (uint32_t p = 0; p < width; ++p)
                EXPECT_EQ(Bytes(row.begin() + p * n, row.begin() + (p + 1) * n), p % 2 ? c.odd : c.even)
                    << pixelFormatName(c.dst) << " m" << c.m << " px " << p;
        }
    }
    // A red written as ARGB32 with BT.601.
    EXPECT_EQ(convertRow(k2vuy, kARGB32, 0, 2, {90, 81, 240, 81}), (Bytes{255, 253, 0, 0, 255, 254, 0, 0}));
}

TEST(TwoVuyToRgb8, OddPixelsAverageWithTheNextPairAndTheLastKeepsItsOwn)
{
    // BT.709, Y 128, pairs (100,200) (110,190) (120,180) (130,170).
    const Bytes src = {100, 128, 200, 128, 110, 128, 190, 128, 120, 128, 180, 128, 130, 128, 170, 128};
    // Four pairs. The R byte (index 2 in BGRA) of odd pixels 1, 3 and 5 comes from the average of
    // their own pair's chroma and the next pair's.
    const Bytes row = convertRow(k2vuy, kBGRA, 1, 8, src);
    EXPECT_EQ(row[4 * 1 + 2], 250);
    EXPECT_EQ(row[4 * 3 + 2], 232);
    EXPECT_EQ(row[4 * 5 + 2], 214);
    // Pixels 6 and 7 form the last pair; with no next pair, odd pixel 7 keeps its own chroma and
    // equals pixel 6.
    for (int p : {6, 7})
        EXPECT_EQ(Bytes(row.begin() + 4 * p, row.begin() + 4 * p + 4), (Bytes{134, 106, 205, 255})) << p;
    // Rounding up: (100,200) then (101,201).
    const Bytes up = convertRow(k2vuy, kRGBA, 1, 4, {100, 128, 200, 128, 101, 128, 201, 128});
    // Pixel 1 averages Cb 100 and 101 with Cr 200 and 201, and must stay one code below pixel 2,
    // which has Cb 101 and Cr 201 itself, in G and B.
    EXPECT_EQ(Bytes(up.begin() + 4, up.begin() + 8), (Bytes{255, 96, 72, 255}));
    EXPECT_EQ(Bytes(up.begin() + 8, up.begin() + 12), (Bytes{255, 97, 73, 255}));
    // Clamping.
    const Bytes lo = convertRow(k2vuy, kBGRA, 1, 2, {0, 0, 0, 0});
    // All-zero input drives B and R to 0 and all-255 input drives them to 255, while G stays
    // inside the range at 76 and 183.
    EXPECT_EQ(Bytes(lo.begin(), lo.begin() + 4), (Bytes{0, 76, 0, 255}));
    const Bytes hi = convertRow(k2vuy, kBGRA, 1, 2, {255, 255, 255, 255});
    EXPECT_EQ(Bytes(hi.begin(), hi.begin() + 4), (Bytes{255, 183, 255, 255}));
}

TEST(TwoVuyToRgb3, TailAcrossABlockBoundary)
{
    // Width 20, BT.709, Y 128, pairs (100 + 5i, 200 - 5i).
    Bytes src;
    for (int i = 0; i < 10; ++i)
        src.insert(src.end(), {uint8_t(100 + 5 * i), 128, uint8_t(200 - 5 * i), 128});
    // Width 20 gives ten pairs in 60 RGB bytes, 3 bytes per pixel.
    const Bytes row = convertRow(k2vuy, kRGB3, 1, 20, src);
    ASSERT_EQ(row.size(), 60u);
    // Pixel 15 is odd and averages the chroma of pairs 7 and 8.
    EXPECT_EQ(Bytes(row.begin() + 45, row.begin() + 48), (Bytes{193, 108, 151}));
    // Pixels 18 and 19 are the last pair: 19 keeps its own chroma and differs from 18 only by one
    // code in blue.
    EXPECT_EQ(Bytes(row.begin() + 54, row.begin() + 57), (Bytes{178, 111, 166}));
    EXPECT_EQ(Bytes(row.begin() + 57, row.begin() + 60), (Bytes{178, 111, 165}));
}

TEST(TwoVuyToRgb10, FullRangeValuesAndWords)
{
    // With Y 16 and 235 and neutral chroma, black is an all-zero word in every layout except R10A,
    // whose last byte carries 3.
    const Bytes bw = {128, 16, 128, 235};
    for (ColorMatrix m : {0u, 1u}) {
        EXPECT_EQ(convertRow(k2vuy, kR10B, m, 2, bw), (Bytes{0, 0, 0, 0, 0xFE, 0xFF, 0xBF, 0xEC}));
        EXPECT_EQ(convertRow(k2vuy, kR10L, m, 2, bw), (Bytes{0, 0, 0, 0, 0xEC, 0xBF, 0xFF, 0xFE}));
        EXPECT_EQ(convertRow(k2vuy, kR210, m, 2, bw), (Bytes{0, 0, 0, 0, 0x3F, 0xBF, 0xEF, 0xFB}));
        EXPECT_EQ(convertRow(k2vuy, kR10A, m, 2, bw), (Bytes{0, 0, 0, 3, 0xFE, 0xFF, 0xBF, 0xEF}));
        // Full-range output clamps: Y 0 gives 0 and Y 255 gives 1023 in each channel.
        EXPECT_EQ(r10bPixels(convertRow(k2vuy, kR10B, m, 2, {128, 0, 128, 255})),
                  (std::vector<Rgb10>{{0, 0, 0}, {1023, 1023, 1023}}));
    }
    const Bytes red = {90, 81, 240, 81};
    // The same red under BT.601 gives R 1016 for the even pixel and 1017 for the odd one; under
    // BT.709, R clamps at 1023 for both pixels.
    EXPECT_EQ(r10bPixels(convertRow(k2vuy, kR10B, 0, 2, red)),
              (std::vector<Rgb10>{{1016, 0, 0}, {1017, 0, 0}}));
    EXPECT_EQ(r10bPixels(convertRow(k2vuy, kR10B, 1, 2, red)),
              (std::vector<Rgb10>{{1023, 95, 0}, {1023, 95, 0}}));
    // Pixel 1 is odd and averages the red pair's chroma with the neutral pair after it; pixels 2
    // and 3 are grey Y 128, at 521.
    const Bytes four = {90, 81, 240, 81, 128, 128, 128, 128};
    EXPECT_EQ(r10bPixels(convertRow(k2vuy, kR10B, 0, 4, four)),
              (std::vector<Rgb10>{{1016, 0, 0}, {660, 149, 148}, {521, 521, 521}, {521, 521, 521}}));
    EXPECT_EQ(r10bPixels(convertRow(k2vuy, kR10B, 1, 4, four)),
              (std::vector<Rgb10>{{1023, 95, 0}, {704, 199, 141}, {521, 521, 521}, {521, 521, 521}}));
}

TEST(TwoVuyToRgb10, VideoRangeValuesAndWords)
{
    const Bytes bw = {128, 16, 128, 235};
    for (ColorMatrix m : {0u, 1u}) {
        EXPECT_EQ(convertRow(k2vuy, kR10b, m, 2, bw),
                  (Bytes{0x10, 0x04, 0x01, 0x00, 0xEB, 0x3A, 0xCE, 0xB0}));
        EXPECT_EQ(convertRow(k2vuy, kR10l, m, 2, bw),
                  (Bytes{0x00, 0x01, 0x04, 0x10, 0xB0, 0xCE, 0x3A, 0xEB}));
        EXPECT_EQ(convertRow(k2vuy, kr210, m, 2, bw),
                  (Bytes{0x04, 0x01, 0x00, 0x40, 0x3A, 0xCE, 0xB3, 0xAC}));
        // In video-range output, Y 0 and 255 clamp to 0 and 1020, and Y 128 gives 512 rather than
        // the full-range 521.
        EXPECT_EQ(r10bPixels(convertRow(k2vuy, kR10b, m, 2, {128, 0, 128, 255})),
                  (std::vector<Rgb10>{{0, 0, 0}, {1020, 1020, 1020}}));
        EXPECT_EQ(r10bPixels(convertRow(k2vuy, kR10b, m, 2, {128, 128, 128, 128})),
                  (std::vector<Rgb10>{{512, 512, 512}, {512, 512, 512}}));
    }
    const Bytes red = {90, 81, 240, 81};
    EXPECT_EQ(r10bPixels(convertRow(k2vuy, kR10b, 0, 2, red)),
              (std::vector<Rgb10>{{938, 62, 60}, {938, 62, 60}}));
    EXPECT_EQ(r10bPixels(convertRow(k2vuy, kR10b, 1, 2, red)),
              (std::vector<Rgb10>{{1013, 145, 48}, {1013, 145, 48}}));
    const Bytes four = {90, 81, 240, 81, 128, 128, 128, 128};
    EXPECT_EQ(r10bPixels(convertRow(k2vuy, kR10b, 0, 4, four)),
              (std::vector<Rgb10>{{938, 62, 60}, {631, 192, 192}, {512, 512, 512}, {512, 512, 512}}));
    EXPECT_EQ(r10bPixels(convertRow(k2vuy, kR10b, 1, 4, four)),
              (std::vector<Rgb10>{{1013, 145, 48}, {668, 234, 186}, {512, 512, 512}, {512, 512, 512}}));
}

TEST(Ay10ToBgra, WorkedValues)
{
    for (ColorMatrix m : {0u, 1u}) {
        // Y 64 gives black and Y 940 gives 254, matching 8-bit Y 16 and 235; alpha 940 gives 255,
        // 1023 gives 255, 502 gives 127 and 64 gives 0.
        EXPECT_EQ(convertRow(kay10, kBGRA, m, 2, concat({ay10Word(64, 512, 940), ay10Word(64, 512, 940)})),
                  (Bytes{0, 0, 0, 255, 0, 0, 0, 255}));
        EXPECT_EQ(convertRow(kay10, kBGRA, m, 2, concat({ay10Word(940, 512, 940), ay10Word(940, 512, 940)})),
                  (Bytes{254, 254, 254, 255, 254, 254, 254, 255}));
        EXPECT_EQ(
            convertRow(kay10, kBGRA, m, 2, concat({ay10Word(1023, 512, 1023), ay10Word(1023, 512, 1023)})),
            (Bytes{255, 255, 255, 255, 255, 255, 255, 255}));
        EXPECT_EQ(convertRow(kay10, kBGRA, m, 2, concat({ay10Word(502, 512, 502), ay10Word(502, 512, 502)})),
                  (Bytes{127, 127, 127, 127, 127, 127, 127, 127}));
        // Alpha 64 → 0; bits 30-31 are not read.
        Bytes top = concat({ay10Word(64, 512, 64), ay10Word(64, 512, 64)});
        // Sets the top two bits of each word's first byte; the expected output does not change.
        top[0] |= 0xC0;
        top[4] |= 0xC0;
        EXPECT_EQ(convertRow(kay10, kBGRA, m, 2, top), (Bytes{0, 0, 0, 0, 0, 0, 0, 0}));
    }
    // The samples are four times the 8-bit ones of the 2vuy case (Y 116, Cb 128, Cr 138), so the
    // expected pixels are those of EvenOddSplitAndByteOrders.
    const Bytes pair = concat({ay10Word(464, 512, 940), ay10Word(464, 552, 940)});
    for (uint32_t width : {4u, 8u, 12u}) {
        const Bytes row601 = convertRow(kay10, kBGRA, 0, width, repeat(pair, int(width / 2)));
        const Bytes row709 = convertRow(kay10, kBGRA, 1, width, repeat(pair, int(width / 2)));
        for (uint32_t p = 0; p < width; ++p) {
            const Bytes want601 = p % 2 ? Bytes{116, 108, 132, 255} : Bytes{116, 107, 131, 255};
            const Bytes want709 = p % 2 ? Bytes{116, 111, 134, 255} : Bytes{116, 110, 133, 255};
            EXPECT_EQ(Bytes(row601.begin() + 4 * p, row601.begin() + 4 * p + 4), want601)
                << width << " " << p;
            EXPECT_EQ(Bytes(row709.begin() + 4 * p, row709.begin() + 4 * p + 4), want709)
                << width << " " << p;
        }
    }
}

TEST(TwoVuyToV210, WorkedWordsAndRowLengths)
{
    const Bytes six = repeat({128, 16, 128, 235}, 3);
    EXPECT_EQ(convertRow(k2vuy, kv210, 0, 6, six), (Bytes{0x00, 0x02, 0x01, 0x20, 0xAC, 0x03, 0x08, 0x04,
                                                          0x00, 0xB2, 0x0E, 0x20, 0x40, 0x00, 0xC8, 0x3A}));
    // Matrix 7 still yields a converter for this packing.
    const Bytes first = convertRow(k2vuy, kv210, 7, 2, {0, 255, 255, 16});
    EXPECT_EQ(Bytes(first.begin(), first.begin() + 4), (Bytes{0x00, 0xF0, 0xCF, 0x3F}));
    // A row is whole 16-byte groups of six pixels: width 20 needs four groups (64 bytes), 26 needs
    // five (80) and 1280 needs 214 (3424).
    for (auto [width, bytes] : {std::pair{2u, 16u}, {8u, 32u}, {20u, 64u}, {26u, 80u}, {1280u, 3424u}})
        EXPECT_EQ(convertRow(k2vuy, kv210, 0, width, Bytes(2 * width, 128)).size(), bytes);
}

TEST(TwoVuyToAy10, WorkedWords)
{
    EXPECT_EQ(convertRow(k2vuy, kay10, 0, 2, {128, 16, 128, 235}),
              (Bytes{0x3F, 0xF8, 0x00, 0x40, 0x3F, 0xF8, 0x03, 0xAC}));
    EXPECT_EQ(convertRow(k2vuy, kay10, 1, 2, {90, 81, 240, 81}),
              (Bytes{0x3F, 0xF5, 0xA1, 0x44, 0x3F, 0xFF, 0x01, 0x44}));
}

TEST(SixteenBitToV210, EverySampleValueRoundsToTheNearestTenBitValue)
{
    // All 65536 sample values, in v216 and in v212, through one row of 32768 pixels.
    const uint32_t width = 32768;
    // Each pixel takes 4 bytes, holding two 16-bit little-endian samples, so 32768 pixels carry
    // each value from 0 to 65535 exactly once.
    Bytes src(4 * width);
    for (uint32_t x = 0; x < 65536; ++x)
        src[2 * x] = uint8_t(x), src[2 * x + 1] = uint8_t(x >> 8);
    for (PixelFormatCode format : {kv216, kv212}) {
        const Bytes out = convertRow(format, kv210, 0, width, src);
        for (uint32_t x = 0; x < 65536; ++x) {
            // The test reads three samples per 32-bit little-endian word, in order, so sample x is
            // field x % 3 of word x / 3.
            const uint32_t word = ref::readLE32(&out[4 * (x / 3)]);
            const uint32_t got = (word >> (10 * (x % 3))) & 0x3FF;
            // (x + 32) >> 6 rounds to the nearest value: 0x1F gives 63 >> 6 = 0 and 0x20 gives 64
            // >> 6 = 1. 0xFFFF would give 1024, so the result is capped at 1023.
            ASSERT_EQ(got, std::min<uint32_t>((x + 32) >> 6, 1023)) << pixelFormatName(format) << " " << x;
        }
    }
    auto sample = [](uint16_t x) {
        const Bytes out = convertRow(kv216, kv210, 0, 1, {uint8_t(x), uint8_t(x >> 8), 0, 0});
        return ref::readLE32(out.data()) & 0x3FF;
    };
    EXPECT_EQ(sample(0x001F), 0u);
    EXPECT_EQ(sample(0x0020), 1u);
    EXPECT_EQ(sample(0x8000), 512u);
    EXPECT_EQ(sample(0xEB00), 940u);
    EXPECT_EQ(sample(0xFFDF), 1023u);
    EXPECT_EQ(sample(0xFFFF), 1023u);
    // Width 25 writes five groups.
    EXPECT_EQ(convertRow(kv212, kv210, 0, 25, Bytes(100, 0)).size(), 80u);
}

TEST(CopyV212V216, RowByRowWithTheirOwnRowBytes)
{
    const uint32_t width = 5;
    // Bottom-up source and top-down destination, 20-byte rows. tightRows lists rows in order, so
    // the copy must follow each frame's own row step.
    GuardedFrame src(4 * width, 3, true), dst(4 * width, 3, false);
    std::mt19937 rng(7);
    src.fillRandom(rng);
    dst.fill(0);
    PixelConverterFn copy = getPixelConverter(kv212, kv216, 0);
    // One copy routine serves both directions and ignores the matrix.
    ASSERT_EQ(copy, getPixelConverter(kv216, kv212, 3));
    copy(width, 3, dst.base(), dst.rowBytes(), src.base(), src.rowBytes());
    EXPECT_EQ(dst.tightRows(), src.tightRows());
    EXPECT_TRUE(dst.slackIntact());
}
