// Converters from the 10-bit RGB sources: worked values of the repacks, range conversions and
// reductions to 8 bits, and the dispatcher's answers for these sources.
#include "conversion/PixelConverter.h"

#include <gtest/gtest.h>

#include <vector>

using namespace PixelFormat;
using Bytes = std::vector<uint8_t>;

namespace {

// Converts one row of `width` pixels with matrix 0, taking each buffer's whole size as its stride.
Bytes convert(PixelFormatCode src, PixelFormatCode dst, const Bytes &in, uint32_t width)
{
    PixelConverterFn fn = getPixelConverter(src, dst, 0);
    // A missing converter fails the test, and the prefilled buffer is returned untouched.
    EXPECT_NE(fn, nullptr);
    // Prefilled with 0xAA, so bytes the converter leaves unwritten show up in the comparison.
    Bytes out(pixelRowBytes(dst, width), 0xAA);
    if (fn)
        fn(width, 1, out.data(), int32_t(out.size()), in.data(), int32_t(in.size()));
    return out;
}

// One pixel with one component value in all three components, as an R10B word.
Bytes greyR10B(int x)
{
    // Components sit at bits 22, 12 and 2 with the two low bits zero, stored big-endian; x = 1023
    // gives FF FF FF FC.
    const uint32_t w = uint32_t(x) << 22 | uint32_t(x) << 12 | uint32_t(x) << 2;
    return {uint8_t(w >> 24), uint8_t(w >> 16), uint8_t(w >> 8), uint8_t(w)};
}

int componentR10B(const Bytes &b)
{
    // The top component: the whole first byte as its high eight bits and the top two bits of the
    // second; FF FF FF FC gives 1023.
    return b[0] << 2 | b[1] >> 6;
}

TEST(Rgb10Source, RangeConversionsOfSingleCodes)
{
    struct Case
    {
        PixelFormatCode src, dst;
        int in, out;
    };
    // Video to full range maps 64 to 0 and 940 to 1023, stops codes below 64 at 0 and above 940 at
    // 1023, and takes 502 to 511; the reverse maps 0 and 1 to 64 and 1023 to 940.
    const Case cases[] = {
        {kR10b, kR10B, 0, 0},      {kR10b, kR10B, 63, 0},     {kR10b, kR10B, 64, 0},
        {kR10b, kR10B, 65, 1},     {kR10b, kR10B, 502, 511},  {kR10b, kR10B, 939, 1021},
        {kR10b, kR10B, 940, 1023}, {kR10b, kR10B, 941, 1023}, {kR10b, kR10B, 1023, 1023},
        {kR10B, kR10b, 0, 64},     {kR10B, kR10b, 1, 64},     {kR10B, kR10b, 2, 65},
        {kR10B, kR10b, 1022, 939}, {kR10B, kR10b, 1023, 940},
    };
    for (const Case &c : cases) {
        // A width of 5: one whole block and one pixel through the partial block.
        Bytes in;
        for (int i = 0; i < 5; ++i) {
            const Bytes p = greyR10B(c.in);
            in.insert(in.end(), p.begin(), p.end());
        }
        const Bytes out = convert(c.src, c.dst, in, 5);
        // Every pixel, from the whole block and from the partial one, must hold the expected code;
        // only R is read, the three components being equal.
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(componentR10B(Bytes(out.begin() + 4 * i, out.begin() + 4 * i + 4)), c.out)
                << "code " << c.in << " pixel " << i;
    }
}

TEST(Rgb10Source, ReductionTo8Bits)
{
    struct Case
    {
        PixelFormatCode src;
        int in, out;
    };
    // Full range takes 512 to 128 and already 1018 to 255; video range takes 64 and 65 to 0, 66 to
    // 1 and 936 up to 255.
    const Case cases[] = {
        {kR10B, 0, 0},      {kR10B, 1, 0},      {kR10B, 2, 1},     {kR10B, 512, 128}, {kR10B, 1017, 254},
        {kR10B, 1018, 255}, {kR10B, 1023, 255}, {kR10b, 0, 0},     {kR10b, 64, 0},    {kR10b, 65, 0},
        {kR10b, 66, 1},     {kR10b, 501, 128},  {kR10b, 502, 128}, {kR10b, 935, 254}, {kR10b, 936, 255},
        {kR10b, 940, 255},  {kR10b, 1023, 255},
    };
    for (const Case &c : cases) {
        for (PixelFormatCode dst : {kARGB32, kBGRA, kRGBA, kRGB3}) {
            const Bytes out = convert(c.src, dst, greyR10B(c.in), 1);
            ASSERT_EQ(out.size(), dst == kRGB3 ? 3u : 4u);
            // ARGB32 puts alpha first, so its colour bytes start at 1; the other layouts start at
            // 0.
            const size_t firstColour = dst == kARGB32 ? 1 : 0;
            for (size_t i = 0; i < 3; ++i)
                EXPECT_EQ(out[firstColour + i], c.out) << "code " << c.in;
            if (dst != kRGB3) {
                // The alpha byte, first in ARGB32 and last in BGRA and RGBA, must be 255; RGB3 has
                // none.
                EXPECT_EQ(out[dst == kARGB32 ? 0 : 3], 255);
            }
        }
    }
}

TEST(Rgb10Source, SinglePixelsInEveryLayout)
{
    struct Case
    {
        PixelFormatCode src, dst;
        Bytes in, out;
    };
    // The R210 word 3F F0 00 00 carries R = 1023 in bits 20 to 29, so RGB3 gets FF 00 00; the R10L
    // words are R10B words with their bytes reversed.
    const Case cases[] = {
        {kR210, kRGB3, {0x3F, 0xF0, 0x00, 0x00}, {0xFF, 0x00, 0x00}},
        {kR210, kRGB3, {0x00, 0x00, 0x03, 0xFF}, {0x00, 0x00, 0xFF}},
        {kR10L, kRGB3, {0x00, 0x00, 0xC0, 0xFF}, {0xFF, 0x00, 0x00}},
        {kR10B, kRGB3, {0x00, 0x00, 0x0F, 0xFC}, {0x00, 0x00, 0xFF}},
        {kr210, kRGB3, {0x3A, 0xC7, 0xD8, 0x40}, {0xFF, 0x80, 0x00}},
        {kR10l, kRGB3, {0x9C, 0x2E, 0x04, 0xEA}, {0xFF, 0x01, 0xFE}},
        {kR10B, kARGB32, {0xFF, 0xC0, 0x00, 0x00}, {255, 255, 0, 0}},
        {kR10A, kARGB32, {0xFF, 0xC0, 0x00, 0x03}, {255, 255, 0, 0}},
        {kR210, kARGB32, {0xFF, 0xF0, 0x00, 0x00}, {255, 255, 0, 0}}, // spare bits set, ignored
        {kR10L, kBGRA, {0x00, 0x00, 0xC0, 0xFF}, {0, 0, 255, 255}},
        // r210 R 64, G 512, B 940 to l64a: A 65472, R 4096, G 32768, B 60160.
        {kr210, kl64a, {0x04, 0x08, 0x03, 0xAC}, {0xC0, 0xFF, 0x00, 0x10, 0x00, 0x80, 0x00, 0xEB}},
        // Layout changes keep the components and clear the spare bits, except R10A, which sets them.
        {kR10A, kR210, {0xFF, 0xC0, 0x00, 0x03}, {0x3F, 0xF0, 0x00, 0x00}},
        {kR10A, kR10L, {0x00, 0x00, 0x0F, 0xFF}, {0xFC, 0x0F, 0x00, 0x00}},
        {kR210, kR10A, {0xC0, 0x00, 0x03, 0xFF}, {0x00, 0x00, 0x0F, 0xFF}},
        {kR10B, kR10A, {0x12, 0x34, 0x56, 0x78}, {0x12, 0x34, 0x56, 0x7B}},
        {kR10A, kR10A, {0x12, 0x34, 0x56, 0x7B}, {0x12, 0x34, 0x56, 0x7B}},
    };
    // The whole output row must equal the case's bytes, so any 0xAA left unwritten fails.
    for (const Case &c : cases)
        EXPECT_EQ(convert(c.src, c.dst, c.in, 1), c.out)
            << pixelFormatName(c.src) << " to " << pixelFormatName(c.dst);
}

TEST(Rgb10Source, LayoutRoundTripsKeepEveryComponent)
{
    // Same-range layout changes there and back reproduce the colour bits of every word.
    Bytes in;
    for (uint32_t i = 0; i < 37; ++i) {
        // Varied words from i; the mask clears the two spare bits, which the layout changes clear,
        // so going there and back can reproduce each word exactly.
        const uint32_t w = (i * 2654435761u) & ~3u;
        in.insert(in.end(), {uint8_t(w >> 24), uint8_t(w >> 16), uint8_t(w >> 8), uint8_t(w)});
    }
    // Out through R10L and R210 and back to R10B.
    for (PixelFormatCode via : {kR10L, kR210}) {
        const Bytes there = convert(kR10B, via, in, 37);
        EXPECT_EQ(convert(via, kR10B, there, 37), in) << pixelFormatName(via);
    }
}

TEST(Rgb10Source, DispatcherAnswersEveryRepackAndRgbRow)
{
    const PixelFormatCode sources[] = {kR10A, kR10B, kR10L, kR10b, kR10l, kR210, kr210};
    const PixelFormatCode rgb10[] = {kR10A, kR10B, kR10L, kR10b, kR10l, kR210, kr210};
    for (PixelFormatCode s : sources) {
        for (PixelFormatCode d : {kARGB32, kBGRA, kRGBA, kRGB3}) {
            // RGB 8-bit destinations answer matrices 0, 1 and 2 alike.
            for (ColorMatrix m : {0u, 1u, 2u}) {
                EXPECT_NE(getPixelConverter(s, d, m), nullptr) << pixelFormatName(s) << pixelFormatName(d);
            }
        }
        for (PixelFormatCode d : rgb10) {
            // Expected without a converter: a format to itself, except R10A, which has its own
            // row, and R10A to R10B.
            const bool none =
                (s == d && s != kR10A) || (s == kR10B && d == kR10B) || (s == kR10A && d == kR10B);
            if (!none) {
                EXPECT_NE(getPixelConverter(s, d, 0), nullptr) << pixelFormatName(s) << pixelFormatName(d);
            }
        }
    }
    // r210 reaches l64a while R210 does not.
    EXPECT_NE(getPixelConverter(kr210, kl64a, 0), nullptr);
    EXPECT_EQ(getPixelConverter(kR210, kl64a, 0), nullptr);
}

} // namespace
