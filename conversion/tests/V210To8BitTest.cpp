// Converters from v210 to 2vuy and the 8-bit RGB formats: worked values, the row's last pixel,
// the ignored top bits, a width sweep against the reference inside guard pages, odd strides,
// and approximate agreement with FFmpeg's v210 decoder followed by swscale.
#include "conversion/PixelConverter.h"
#include "support/GuardedFrame.h"
#include "support/Reference.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#ifdef PM_HAVE_FFMPEG
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/frame.h>
#include <libswscale/swscale.h>
}
#endif

using namespace PixelFormat;

namespace {
struct Layout
{
    PixelFormatCode format;
    int bytes;      // per pixel
    int r, g, b, a; // byte positions, a = -1 without alpha
};
const Layout kLayouts[] = {
    {kARGB32, 4, 1, 2, 3, 0}, {kBGRA, 4, 2, 1, 0, 3}, {kRGBA, 4, 0, 1, 2, 3}, {kRGB3, 3, 0, 1, 2, -1}};
const PixelFormatCode kDestinations[] = {k2vuy, kARGB32, kBGRA, kRGBA, kRGB3};

uint32_t v210Bytes(uint32_t width)
{
    return uint32_t(pixelRowBytes(kv210, width));
}

void setSample(uint8_t *row, uint32_t k, uint32_t value)
{
    uint8_t *p = row + 4 * (k / 3);
    const uint32_t shift = 10 * (k % 3);
    uint32_t w = ref::readLE32(p);
    w = (w & ~(1023u << shift)) | (value << shift);
    ref::writeLE32(p, w);
}

// Tight rows of one colour in every sample of the row's data; samples from index `firstOther`
// on get `other` instead (to make the samples past the last pixel differ).
std::vector<uint8_t> flatFrame(uint32_t width, int32_t height, int y, int cb, int cr,
                               uint32_t firstOther = ~0u, int other = 0)
{
    const uint32_t rowBytes = v210Bytes(width);
    std::vector<uint8_t> frame(size_t(rowBytes) * height, 0);
    for (int32_t r = 0; r < height; ++r)
        for (uint32_t k = 0; k < rowBytes / 4 * 3; ++k)
            setSample(frame.data() + size_t(r) * rowBytes, k,
                      k >= firstOther ? other : (k % 2 ? y : (k % 4 == 0 ? cb : cr)));
    return frame;
}

std::vector<uint8_t> convert(PixelFormatCode destination, ColorMatrix matrix,
                             const std::vector<uint8_t> &source, uint32_t width, int32_t height)
{
    PixelConverterFn fn = getPixelConverter(kv210, destination, matrix);
    EXPECT_NE(fn, nullptr);
    const uint64_t dstRow = pixelRowBytes(destination, width);
    std::vector<uint8_t> out(dstRow * height, 0x5A);
    if (fn)
        fn(width, height, out.data(), int32_t(dstRow), source.data(), int32_t(v210Bytes(width)));
    return out;
}

struct Rgb
{
    int r, g, b;
};

void expectPixel(const Layout &l, const uint8_t *p, Rgb want, const std::string &where)
{
    EXPECT_EQ(p[l.r], want.r) << where;
    EXPECT_EQ(p[l.g], want.g) << where;
    EXPECT_EQ(p[l.b], want.b) << where;
    if (l.a >= 0) {
        EXPECT_EQ(p[l.a], 255) << where;
    }
}
} // namespace

TEST(V210To8Bit, DispatcherAnswersEveryRow)
{
    PixelConverterFn toUyvy = getPixelConverter(kv210, k2vuy, 0);
    ASSERT_NE(toUyvy, nullptr);
    for (ColorMatrix m : {1u, 2u, 3u, 0xFFFFFFFFu})
        EXPECT_EQ(getPixelConverter(kv210, k2vuy, m), toUyvy);
    for (const Layout &l : kLayouts) {
        PixelConverterFn bt601 = getPixelConverter(kv210, l.format, 0);
        PixelConverterFn bt709 = getPixelConverter(kv210, l.format, 1);
        EXPECT_NE(bt601, nullptr);
        EXPECT_NE(bt709, nullptr);
        EXPECT_NE(bt601, bt709);
        for (ColorMatrix m : {2u, 3u, 0xFFFFFFFFu})
            EXPECT_EQ(getPixelConverter(kv210, l.format, m), nullptr);
    }
}

// Flat frames: every even pixel has one colour and every odd pixel another (the two truncate
// their brackets differently), in every layout and at widths that reach every kernel.
TEST(V210To8Bit, WorkedValuesOfFlatFrames)
{
    struct Case
    {
        ColorMatrix matrix;
        int y, cb, cr;
        Rgb even, odd;
    };
    const Case cases[] = {
        {0, 138, 491, 488, {11, 27, 10}, {11, 28, 10}},
        {1, 101, 552, 541, {22, 4, 31}, {23, 3, 31}},
        {0, 500, 400, 600, {161, 119, 70}, {161, 118, 69}},
        {1, 500, 400, 600, {165, 120, 67}, {166, 120, 66}},
        {0, 64, 512, 512, {0, 0, 0}, {0, 0, 0}},
        {1, 940, 512, 512, {254, 254, 254}, {254, 254, 254}},
        {0, 1023, 512, 512, {255, 255, 255}, {255, 255, 255}},
        {1, 0, 512, 512, {0, 0, 0}, {0, 0, 0}},
        {0, 502, 512, 512, {127, 127, 127}, {127, 127, 127}},
        {0, 0, 0, 0, {0, 135, 0}, {0, 135, 0}},
        {1, 0, 0, 0, {0, 76, 0}, {0, 76, 0}},
        {0, 1023, 1023, 1023, {255, 124, 255}, {255, 124, 255}},
        {1, 1023, 1023, 1023, {255, 182, 255}, {255, 182, 255}},
        {0, 0, 1023, 1023, {184, 0, 239}, {185, 0, 238}},
        {1, 0, 1023, 1023, {210, 0, 251}, {210, 0, 250}},
        {1, 4, 4, 4, {0, 76, 0}, {0, 77, 0}},
        {1, 65, 402, 402, {0, 20, 0}, {0, 19, 0}},
        {0, 65, 402, 402, {0, 33, 0}, {0, 32, 0}},
    };
    for (const Case &c : cases) {
        for (uint32_t width : {1u, 7u, 12u, 14u, 48u, 54u, 96u, 1280u, 1920u, 2048u, 4096u}) {
            const std::vector<uint8_t> src = flatFrame(width, 2, c.y, c.cb, c.cr);
            for (const Layout &l : kLayouts) {
                const std::vector<uint8_t> out = convert(l.format, c.matrix, src, width, 2);
                for (uint32_t x = 0; x < 2 * width; x += (x % width == 2 ? std::max(1u, width - 5) : 1)) {
                    const std::string where = std::string(pixelFormatName(l.format)) + " matrix " +
                                              std::to_string(c.matrix) + " Y " + std::to_string(c.y) +
                                              " width " + std::to_string(width) + " pixel " +
                                              std::to_string(x);
                    expectPixel(l, out.data() + size_t(l.bytes) * x, x % width % 2 ? c.odd : c.even, where);
                }
            }
        }
    }
}

// The row's last pixel, when odd, keeps its own chroma pair: the samples stored after it (padding
// of the last group, or the next row when the row fills its groups) never reach the output.
TEST(V210To8Bit, LastPixelKeepsItsOwnChromaWhateverFollowsIt)
{
    for (uint32_t width : {2u, 6u, 14u, 20u, 54u, 56u, 96u, 1280u, 2048u, 4096u}) {
        // Every sample after the last pixel's luma is 0 (an average with that pair would give
        // 42, 199, 0 under BT.601), the second row all 0.
        std::vector<uint8_t> src = flatFrame(width, 1, 500, 400, 600, 2 * width, 0);
        src.resize(src.size() * 2, 0);
        for (const Layout &l : kLayouts) {
            const std::vector<uint8_t> out = convert(l.format, 0, src, width, 1);
            const std::string where =
                std::string(pixelFormatName(l.format)) + " width " + std::to_string(width);
            expectPixel(l, out.data() + size_t(l.bytes) * (width - 1), {161, 118, 69}, where + " last pixel");
            expectPixel(l, out.data() + size_t(l.bytes) * (width - 2), {161, 119, 70},
                        where + " pixel before");
        }
    }
    // Spelled out at width 4096: ARGB32 bytes 255, 161, 118, 69 and RGB3 bytes 161, 118, 69.
    std::vector<uint8_t> src = flatFrame(4096, 1, 500, 400, 600, 8192, 0);
    const std::vector<uint8_t> argb = convert(kARGB32, 0, src, 4096, 1);
    EXPECT_EQ(std::vector<uint8_t>(argb.end() - 4, argb.end()), (std::vector<uint8_t>{255, 161, 118, 69}));
    const std::vector<uint8_t> rgb3 = convert(kRGB3, 0, src, 4096, 1);
    EXPECT_EQ(std::vector<uint8_t>(rgb3.end() - 3, rgb3.end()), (std::vector<uint8_t>{161, 118, 69}));
}

TEST(V210To8Bit, TwoVuyReducesEverySampleRoundingToNearest)
{
    const int samples[] = {0, 1, 2, 5, 6, 1021, 1022, 1023};
    const uint8_t want[] = {0, 0, 1, 1, 2, 255, 255, 255};
    std::vector<uint8_t> src(v210Bytes(4), 0);
    for (uint32_t k = 0; k < 8; ++k)
        setSample(src.data(), k, samples[k]);
    const std::vector<uint8_t> out = convert(k2vuy, 0, src, 4, 1);
    EXPECT_EQ(out, std::vector<uint8_t>(want, want + 8));
}

TEST(V210To8Bit, TopTwoBitsOfEveryWordAreIgnored)
{
    std::mt19937 rng(210);
    for (uint32_t width : {1u, 13u, 100u, 1280u, 4096u}) {
        std::vector<uint8_t> clear(size_t(v210Bytes(width)) * 2);
        for (uint8_t &b : clear)
            b = uint8_t(rng());
        for (size_t i = 3; i < clear.size(); i += 4)
            clear[i] &= 0x3F;
        std::vector<uint8_t> set = clear;
        for (size_t i = 3; i < set.size(); i += 4)
            set[i] |= uint8_t(rng() & 0xC0);
        for (PixelFormatCode dst : kDestinations)
            for (ColorMatrix m : {0u, 1u})
                EXPECT_EQ(convert(dst, m, clear, width, 2), convert(dst, m, set, width, 2))
                    << pixelFormatName(dst) << " width " << width;
    }
}

// Every width up to 100 (each remainder of the 12-, 24- and 48-pixel blocks, rows shorter than a
// block) and the neighbours of the widths with kernels of their own, against the reference, with
// every row between guard pages.
TEST(V210To8Bit, WidthSweepMatchesReferenceInsideGuardPages)
{
    std::vector<uint32_t> widths;
    for (uint32_t w = 1; w <= 100; ++w)
        widths.push_back(w);
    for (uint32_t w : {1279u, 2047u, 2049u, 3840u, 4095u, 4097u})
        widths.push_back(w);
    std::mt19937 rng(8);
    for (PixelFormatCode dst : kDestinations) {
        for (ColorMatrix m : {0u, 1u}) {
            if (dst == k2vuy && m == 1)
                continue;
            PixelConverterFn fn = getPixelConverter(kv210, dst, m);
            PixelConverterFn reference = referenceConverter(kv210, dst, m);
            ASSERT_NE(fn, nullptr);
            ASSERT_NE(reference, nullptr);
            for (uint32_t width : widths) {
                for (GuardPlacement placement :
                     {GuardPlacement::RowEndsAtGuard, GuardPlacement::RowStartsAfterGuard}) {
                    const uint64_t srcLength = v210Bytes(width), dstLength = pixelRowBytes(dst, width);
                    GuardedFrame src(srcLength, 2, false, placement);
                    src.fillRandom(rng);
                    src.makeReadOnly();
                    GuardedFrame out(dstLength, 2, true, placement);
                    out.fill(0x5A);
                    const std::vector<uint8_t> tight = src.tightRows();
                    std::vector<uint8_t> want(dstLength * 2);
                    reference(width, 2, want.data(), int32_t(dstLength), tight.data(), int32_t(srcLength));
                    fn(width, 2, out.base(), out.rowBytes(), src.base(), src.rowBytes());
                    ASSERT_EQ(out.tightRows(), want)
                        << pixelFormatName(dst) << " matrix " << m << " width " << width;
                    ASSERT_TRUE(out.slackIntact());
                }
            }
        }
    }
}

// Misaligned frames with odd row bytes give the bytes of tight, aligned ones, and the bytes
// between rows stay as they were.
TEST(V210To8Bit, OddRowBytesAndMisalignedFramesConvertAlike)
{
    std::mt19937 rng(16);
    const int32_t height = 3;
    for (uint32_t width : {13u, 97u, 1280u, 2048u, 4096u}) {
        const uint32_t srcLength = v210Bytes(width);
        std::vector<uint8_t> tight(size_t(srcLength) * height);
        for (uint8_t &b : tight)
            b = uint8_t(rng());
        const int32_t srcRowBytes = int32_t(srcLength) + 7;
        std::vector<uint8_t> srcStore(size_t(srcRowBytes) * height + 1);
        for (int32_t r = 0; r < height; ++r)
            std::memcpy(srcStore.data() + 1 + size_t(r) * srcRowBytes, tight.data() + size_t(r) * srcLength,
                        srcLength);
        for (PixelFormatCode dst : kDestinations) {
            const uint32_t dstLength = uint32_t(pixelRowBytes(dst, width));
            const std::vector<uint8_t> want = convert(dst, 1, tight, width, height);
            const int32_t dstRowBytes = int32_t(dstLength) + 3;
            std::vector<uint8_t> dstStore(size_t(dstRowBytes) * height + 3, 0xEE);
            getPixelConverter(kv210, dst, 1)(width, height, dstStore.data() + 3, dstRowBytes,
                                             srcStore.data() + 1, srcRowBytes);
            for (int32_t r = 0; r < height; ++r) {
                const uint8_t *row = dstStore.data() + 3 + size_t(r) * dstRowBytes;
                EXPECT_EQ(std::vector<uint8_t>(row, row + dstLength),
                          std::vector<uint8_t>(want.begin() + size_t(r) * dstLength,
                                               want.begin() + size_t(r + 1) * dstLength))
                    << pixelFormatName(dst) << " width " << width << " row " << r;
                EXPECT_EQ(std::vector<uint8_t>(row + dstLength, row + dstRowBytes),
                          std::vector<uint8_t>(dstRowBytes - dstLength, 0xEE));
            }
        }
    }
}

#ifdef PM_HAVE_FFMPEG
namespace {
// Decodes a tight v210 frame (width a multiple of 48, so FFmpeg's row size matches) with
// FFmpeg's decoder and converts it with swscale to `format`; empty on failure.
std::vector<uint8_t> ffmpegDecode(const std::vector<uint8_t> &v210, int width, int height,
                                  AVPixelFormat format, int colorspace, int dstFullRange, int *rowBytes)
{
    std::vector<uint8_t> result;
    const AVCodec *codec = avcodec_find_decoder(AV_CODEC_ID_V210);
    if (!codec)
        return result;
    AVCodecContext *ctx = avcodec_alloc_context3(codec);
    ctx->width = width;
    ctx->height = height;
    AVPacket *packet = av_packet_alloc();
    AVFrame *frame = av_frame_alloc();
    if (avcodec_open2(ctx, codec, nullptr) == 0 && av_new_packet(packet, int(v210.size())) == 0) {
        std::memcpy(packet->data, v210.data(), v210.size());
        if (avcodec_send_packet(ctx, packet) == 0 && avcodec_receive_frame(ctx, frame) == 0) {
            SwsContext *sws =
                sws_getContext(width, height, AVPixelFormat(frame->format), width, height, format,
                               SWS_POINT | SWS_ACCURATE_RND | SWS_BITEXACT, nullptr, nullptr, nullptr);
            if (sws) {
                const int *coefficients = sws_getCoefficients(colorspace);
                sws_setColorspaceDetails(sws, coefficients, 0, coefficients, dstFullRange, 0, 1 << 16,
                                         1 << 16);
                *rowBytes = (format == AV_PIX_FMT_RGB24 ? 3 : format == AV_PIX_FMT_UYVY422 ? 2 : 4) * width;
                result.assign(size_t(*rowBytes) * height, 0);
                uint8_t *planes[4] = {result.data(), nullptr, nullptr, nullptr};
                const int strides[4] = {*rowBytes, 0, 0, 0};
                sws_scale(sws, frame->data, frame->linesize, 0, height, planes, strides);
                sws_freeContext(sws);
            }
        }
    }
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&ctx);
    return result;
}
} // namespace

// Rows of one colour each, and rows of slow horizontal ramps: FFmpeg agrees within a few codes
// (its coefficients round differently, and it does not interpolate the chroma of odd pixels).
TEST(V210To8Bit, AgreesApproximatelyWithFfmpegDecoderAndSwscale)
{
    const int width = 96, height = 16;
    const uint32_t rowBytes = v210Bytes(width);
    std::vector<uint8_t> src(size_t(rowBytes) * height);
    for (int r = 0; r < height; ++r) {
        uint8_t *row = src.data() + size_t(r) * rowBytes;
        for (uint32_t k = 0; k < rowBytes / 4 * 3; ++k) {
            const int x = int(k / 2);
            int value;
            if (r < 8)
                value = k % 2 ? 100 + 100 * r : (k % 4 == 0 ? 300 + 60 * r : 700 - 50 * r);
            else
                value = k % 2 ? 80 + 8 * x
                              : (k % 4 == 0 ? 200 + 4 * x + 20 * (r - 8) : 800 - 4 * x - 20 * (r - 8));
            setSample(row, k, uint32_t(value));
        }
    }
    struct Target
    {
        PixelFormatCode ours;
        AVPixelFormat theirs;
        int dstFullRange;
    };
    const Target targets[] = {{k2vuy, AV_PIX_FMT_UYVY422, 0},
                              {kBGRA, AV_PIX_FMT_BGRA, 1},
                              {kARGB32, AV_PIX_FMT_ARGB, 1},
                              {kRGBA, AV_PIX_FMT_RGBA, 1},
                              {kRGB3, AV_PIX_FMT_RGB24, 1}};
    for (const Target &t : targets) {
        for (ColorMatrix m : {0u, 1u}) {
            if (t.ours == k2vuy && m == 1)
                continue;
            int theirRowBytes = 0;
            const std::vector<uint8_t> theirs =
                ffmpegDecode(src, width, height, t.theirs, m == 0 ? SWS_CS_ITU601 : SWS_CS_ITU709,
                             t.dstFullRange, &theirRowBytes);
            if (theirs.empty())
                GTEST_SKIP() << "FFmpeg's v210 decoder or swscale is not available";
            const std::vector<uint8_t> ours = convert(t.ours, m, src, width, height);
            ASSERT_EQ(ours.size(), theirs.size());
            // Flat rows differ by FFmpeg's rounding alone; on the ramps its odd pixels take their
            // own pair's chroma where ours average it with the next pair.
            const size_t rowLength = ours.size() / height;
            int worstFlat = 0, worstRamp = 0;
            for (size_t i = 0; i < ours.size(); ++i) {
                int &worst = i / rowLength < 8 ? worstFlat : worstRamp;
                worst = std::max(worst, std::abs(int(ours[i]) - int(theirs[i])));
            }
            EXPECT_LE(worstFlat, 3) << pixelFormatName(t.ours) << " matrix " << m;
            EXPECT_LE(worstRamp, 4) << pixelFormatName(t.ours) << " matrix " << m;
        }
    }
}
#endif
