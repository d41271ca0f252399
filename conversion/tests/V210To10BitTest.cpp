// Converters from v210 to the 10-bit RGB formats: worked values in every layout, the widths with
// kernels of their own, the row's last pixel keeping its own chroma pair, the ignored top bits,
// and the relations between the layouts.
#include "conversion/PixelConverter.h"
#include "support/Reference.h"

#include <gtest/gtest.h>

#ifdef PM_HAVE_FFMPEG
#include "support/FfmpegRows.h"
extern "C" {
#include <libavutil/imgutils.h>
#include <libavutil/pixdesc.h>
}
#endif

#include <array>
#include <random>
#include <string>
#include <vector>

using namespace PixelFormat;

namespace {
using Bytes = std::array<uint8_t, 4>;

const PixelFormatCode kTargets[] = {kR10A, kR10B, kR10L, kR10b, kR10l, kR210, kr210};

uint32_t v210Bytes(uint32_t width)
{
    return uint32_t(pixelRowBytes(kv210, width));
}

void setSample(uint8_t *row, uint32_t k, uint32_t value)
{
    uint8_t *p = row + 4 * (k / 3);
    const uint32_t shift = 10 * (k % 3);
    ref::writeLE32(p, (ref::readLE32(p) & ~(1023u << shift)) | (value << shift));
}

// One row of one colour in every sample of its data, followed by `extra` bytes of 0xFF.
std::vector<uint8_t> flatRow(uint32_t width, int y, int cb, int cr, size_t extra = 0)
{
    std::vector<uint8_t> row(v210Bytes(width) + extra, 0xFF);
    for (uint32_t k = 0; k < v210Bytes(width) / 4 * 3; ++k)
        setSample(row.data(), k, uint32_t(k % 2 ? y : (k % 4 == 0 ? cb : cr)));
    return row;
}

std::vector<uint8_t> convert(PixelFormatCode destination, ColorMatrix matrix,
                             const std::vector<uint8_t> &source, uint32_t width, int32_t height = 1)
{
    PixelConverterFn fn = getPixelConverter(kv210, destination, matrix);
    EXPECT_NE(fn, nullptr);
    std::vector<uint8_t> out(size_t(4) * width * height + 8, 0x5A);
    if (fn)
        fn(width, height, out.data(), int32_t(4 * width), source.data(), int32_t(source.size() / height));
    return out;
}

Bytes pixelAt(const std::vector<uint8_t> &out, uint32_t p)
{
    return {out[4 * p], out[4 * p + 1], out[4 * p + 2], out[4 * p + 3]};
}

struct Worked
{
    PixelFormatCode target;
    ColorMatrix matrix;
    int y, cb, cr;
    Bytes even, odd;
};

// Uniform rows; even and odd pixels differ where the split of the fixed-point sums rounds apart.
const Worked kWorked[] = {
    // Neutral chroma: full range stretches 64..940 to 0..1019, video range keeps luma.
    {kR10B, 0, 940, 512, 512, {0xFE, 0xFF, 0xBF, 0xEC}, {0xFE, 0xFF, 0xBF, 0xEC}},
    {kR10B, 1, 64, 512, 512, {0, 0, 0, 0}, {0, 0, 0, 0}},
    {kR10B, 0, 1023, 512, 512, {0xFF, 0xFF, 0xFF, 0xFC}, {0xFF, 0xFF, 0xFF, 0xFC}},
    {kR10L, 1, 940, 512, 512, {0xEC, 0xBF, 0xFF, 0xFE}, {0xEC, 0xBF, 0xFF, 0xFE}},
    {kR210, 0, 940, 512, 512, {0x3F, 0xBF, 0xEF, 0xFB}, {0x3F, 0xBF, 0xEF, 0xFB}},
    {kR210, 1, 64, 512, 512, {0, 0, 0, 0}, {0, 0, 0, 0}},
    {kR10b, 0, 940, 512, 512, {0xEB, 0x3A, 0xCE, 0xB0}, {0xEB, 0x3A, 0xCE, 0xB0}},
    {kR10b, 1, 64, 512, 512, {0x10, 0x04, 0x01, 0x00}, {0x10, 0x04, 0x01, 0x00}},
    {kR10b, 0, 0, 512, 512, {0, 0, 0, 0}, {0, 0, 0, 0}},
    {kR10l, 1, 940, 512, 512, {0xB0, 0xCE, 0x3A, 0xEB}, {0xB0, 0xCE, 0x3A, 0xEB}},
    {kR10l, 0, 64, 512, 512, {0x00, 0x01, 0x04, 0x10}, {0x00, 0x01, 0x04, 0x10}},
    {kr210, 0, 940, 512, 512, {0x3A, 0xCE, 0xB3, 0xAC}, {0x3A, 0xCE, 0xB3, 0xAC}},
    {kr210, 1, 64, 512, 512, {0x04, 0x01, 0x00, 0x40}, {0x04, 0x01, 0x00, 0x40}},
    // R 4 on even and 5 on odd pixels (G 2, B 3); B 114 on even and 113 on odd pixels.
    {kR10B, 0, 67, 512, 513, {0x01, 0x00, 0x20, 0x0C}, {0x01, 0x40, 0x20, 0x0C}},
    {kR10B, 1, 67, 512, 513, {0x01, 0x00, 0x20, 0x0C}, {0x01, 0x40, 0x20, 0x0C}},
    {kR10B, 0, 164, 511, 512, {0x1D, 0x07, 0x41, 0xC8}, {0x1D, 0x07, 0x41, 0xC4}},
    // BT.601 full range, Y 69, Cb 512, Cr 513: (6, 4, 5) even, (7, 5, 5) odd.
    {kR10L, 0, 69, 512, 513, {0x14, 0x40, 0x80, 0x01}, {0x14, 0x50, 0xC0, 0x01}},
    {kR210, 0, 69, 512, 513, {0x00, 0x60, 0x10, 0x05}, {0x00, 0x70, 0x14, 0x05}},
    // BT.601 full range, Y 201, Cb 646, Cr 931: R 827/828, G 0, B 429.
    {kR10B, 0, 201, 646, 931, {0xCE, 0xC0, 0x06, 0xB4}, {0xCF, 0x00, 0x06, 0xB4}},
    {kR10L, 0, 201, 646, 931, {0xB4, 0x06, 0xC0, 0xCE}, {0xB4, 0x06, 0x00, 0xCF}},
    {kR210, 0, 201, 646, 931, {0x33, 0xB0, 0x01, 0xAD}, {0x33, 0xC0, 0x01, 0xAD}},
    // Video range results outside 64..940 are kept: BT.601, Y = Cb = Cr = 4 gives (0, 528, 0).
    {kR10b, 0, 4, 4, 4, {0x00, 0x21, 0x00, 0x00}, {0x00, 0x21, 0x00, 0x00}},
    // R10A: the R10B word with bits 1-0 set.
    {kR10A, 0, 64, 512, 512, {0x00, 0x00, 0x00, 0x03}, {0x00, 0x00, 0x00, 0x03}},
    {kR10A, 1, 940, 512, 512, {0xFE, 0xFF, 0xBF, 0xEF}, {0xFE, 0xFF, 0xBF, 0xEF}},
    {kR10A, 0, 943, 512, 512, {0xFF, 0xFF, 0xFF, 0xFF}, {0xFF, 0xFF, 0xFF, 0xFF}},
    {kR10A, 0, 300, 200, 900, {0xDF, 0x45, 0x00, 0x03}, {0xDF, 0x45, 0x10, 0x03}},
    {kR10A, 1, 500, 600, 700, {0xD3, 0x18, 0x3A, 0xD7}, {0xD3, 0x18, 0x4A, 0xD3}},
    {kR10A, 0, 0, 0, 0, {0x00, 0x21, 0xE0, 0x03}, {0x00, 0x21, 0xD0, 0x03}},
    {kR10A, 1, 0, 0, 0, {0x00, 0x13, 0x20, 0x03}, {0x00, 0x13, 0x30, 0x03}},
};

// Whole and partial last groups, remainder 6, and the widths with kernels of their own.
const uint32_t kWorkedWidths[] = {1, 2, 13, 18, 24, 1280, 1282, 2048, 4096};
} // namespace

TEST(V210To10Bit, WorkedValuesAtEveryPixelOfEveryKernelWidth)
{
    for (const Worked &w : kWorked) {
        for (uint32_t width : kWorkedWidths) {
            const std::vector<uint8_t> out =
                convert(w.target, w.matrix, flatRow(width, w.y, w.cb, w.cr), width);
            for (uint32_t p = 0; p < width; ++p)
                ASSERT_EQ(pixelAt(out, p), p % 2 ? w.odd : w.even)
                    << "Y " << w.y << " Cb " << w.cb << " Cr " << w.cr << " width " << width << " pixel "
                    << p;
            EXPECT_EQ(out[4 * width], 0x5A) << "wrote past the row at width " << width;
        }
    }
}

TEST(V210To10Bit, LastPixelKeepsItsOwnPairWhateverFollowsIt)
{
    // Grey Y 502 gives 509 in full range and 502 in video range; the pair stored after the last
    // pixel (Cb 1023, Cr 0), the rest of the last block and 16 bytes after the row's data must
    // not reach the output.
    struct Case
    {
        PixelFormatCode target;
        Bytes grey;
    };
    const Case cases[] = {{kR10B, {0x7F, 0x5F, 0xD7, 0xF4}},
                          {kR10L, {0xF4, 0xD7, 0x5F, 0x7F}},
                          {kR210, {0x1F, 0xD7, 0xF5, 0xFD}},
                          {kR10b, {0x7D, 0x9F, 0x67, 0xD8}},
                          {kR10A, {0x7F, 0x5F, 0xD7, 0xF7}}};
    for (uint32_t width : {14u, 18u, 24u, 1280u, 1282u, 2048u, 4096u}) {
        std::vector<uint8_t> row = flatRow(width, 502, 512, 512, 16);
        const uint32_t nextPair = width / 2;
        for (uint32_t k = 4 * nextPair; k < v210Bytes(width) / 4 * 3; ++k)
            setSample(row.data(), k, k == 4 * nextPair ? 1023 : 0);
        for (const Case &c : cases)
            for (ColorMatrix m : {0u, 1u}) {
                const std::vector<uint8_t> out = convert(c.target, m, row, width);
                EXPECT_EQ(pixelAt(out, width - 1), c.grey) << "width " << width;
                EXPECT_EQ(pixelAt(out, width - 2), c.grey) << "width " << width;
            }
    }
}

TEST(V210To10Bit, OddPixelsAverageWithTheNextPairAcrossGroups)
{
    // Pairs alternate Cb 100 / 101 (Cr 512): an odd pixel between them takes Cb (100 + 101 + 1) >> 1
    // = 101, also pixel 11 of a group, whose next pair opens the following group.
    const uint32_t width = 26;
    std::vector<uint8_t> row = flatRow(width, 500, 512, 512);
    for (uint32_t j = 0; j < 13; ++j)
        setSample(row.data(), 4 * j, j % 2 ? 101 : 100);
    std::vector<uint8_t> withOwn = flatRow(width, 500, 101, 512);
    std::vector<uint8_t> even100 = flatRow(width, 500, 100, 512);
    const std::vector<uint8_t> out = convert(kR10B, 0, row, width);
    const std::vector<uint8_t> all101 = convert(kR10B, 0, withOwn, width);
    const std::vector<uint8_t> all100 = convert(kR10B, 0, even100, width);
    for (uint32_t p = 0; p + 1 < width; ++p) {
        const uint32_t pair = p / 2;
        if (p % 2)
            EXPECT_EQ(pixelAt(out, p), pixelAt(all101, p)) << "pixel " << p;
        else
            EXPECT_EQ(pixelAt(out, p), pixelAt(pair % 2 ? all101 : all100, p)) << "pixel " << p;
    }
}

TEST(V210To10Bit, LayoutsShareComponentsAndTopBitsAreIgnored)
{
    std::mt19937 rng(16);
    for (uint32_t width : {13u, 24u, 29u, 1280u, 4096u}) {
        const int32_t height = 2;
        std::vector<uint8_t> src(size_t(v210Bytes(width)) * height);
        for (auto &b : src)
            b = uint8_t(rng());
        std::vector<uint8_t> topBits = src;
        for (size_t i = 3; i < topBits.size(); i += 4)
            topBits[i] ^= 0xC0;
        for (ColorMatrix m : {0u, 1u}) {
            const auto r10b = convert(kR10B, m, src, width, height);
            const auto r10a = convert(kR10A, m, src, width, height);
            const auto r10l = convert(kR10L, m, src, width, height);
            const auto r210 = convert(kR210, m, src, width, height);
            for (uint32_t p = 0; p < width * height; ++p) {
                const uint32_t word = ref::readBE32(&r10b[4 * p]);
                ASSERT_EQ(ref::readBE32(&r10a[4 * p]), word | 3u) << "pixel " << p;
                ASSERT_EQ(ref::readLE32(&r10l[4 * p]), word) << "pixel " << p;
                const uint32_t r = word >> 22, g = (word >> 12) & 1023, b = (word >> 2) & 1023;
                ASSERT_EQ(ref::readBE32(&r210[4 * p]), r << 20 | g << 10 | b) << "pixel " << p;
            }
            for (PixelFormatCode t : kTargets)
                EXPECT_EQ(convert(t, m, topBits, width, height), convert(t, m, src, width, height));
        }
    }
}

TEST(V210To10Bit, DispatcherAnswersBothMatricesAndNothingElse)
{
    for (PixelFormatCode t : kTargets) {
        EXPECT_NE(getPixelConverter(kv210, t, 0), nullptr);
        EXPECT_NE(getPixelConverter(kv210, t, 1), nullptr);
        EXPECT_NE(getPixelConverter(kv210, t, 0), getPixelConverter(kv210, t, 1));
        for (ColorMatrix m : {2u, 3u, 0xFFFFFFFFu})
            EXPECT_EQ(getPixelConverter(kv210, t, m), nullptr);
    }
}

#ifdef PM_HAVE_FFMPEG
// FFmpeg's r210 decoder reads the R210 layout and its r10k decoder the R10B layout. Fed with
// what the converters write, they must give back the worked components exactly: this pins
// which bits hold red, green and blue independently of our own reading of the words.
TEST(V210To10Bit, FfmpegDecodersReadTheWorkedComponents)
{
    // BT.601 full range, Y 201, Cb 646, Cr 931: R 827 on even and 828 on odd pixels, G 0, B 429.
    const uint32_t width = 640; // a multiple of 64, the r210 decoder's row alignment
    const std::vector<uint8_t> src = flatRow(width, 201, 646, 931);
    for (auto [format, codecId] : {std::pair{kR210, AV_CODEC_ID_R210}, {kR10B, AV_CODEC_ID_R10K}}) {
        const AVFramePtr frame = ffmpegDecodeRow(codecId, convert(format, 0, src, width), width);
        ASSERT_NE(frame, nullptr);
        const AVPixFmtDescriptor *desc = av_pix_fmt_desc_get(AVPixelFormat(frame->format));
        ASSERT_NE(desc, nullptr);
        ASSERT_TRUE(desc->flags & AV_PIX_FMT_FLAG_RGB) << desc->name;
        const uint8_t *planes[4] = {frame->data[0], frame->data[1], frame->data[2], frame->data[3]};
        std::vector<uint16_t> component[3];
        for (int c = 0; c < 3; ++c) {
            component[c].resize(width);
            av_read_image_line2(component[c].data(), planes, frame->linesize, desc, 0, 0, c, int(width), 0, 2);
            for (uint16_t &v : component[c])
                v = uint16_t(v >> (desc->comp[c].depth - 10));
        }
        for (uint32_t p = 0; p < width; ++p) {
            ASSERT_EQ(component[0][p], p % 2 ? 828 : 827) << pixelFormatName(format) << " pixel " << p;
            ASSERT_EQ(component[1][p], 0) << pixelFormatName(format) << " pixel " << p;
            ASSERT_EQ(component[2][p], 429) << pixelFormatName(format) << " pixel " << p;
        }
    }
}
#endif
