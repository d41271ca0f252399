// Cross-checks of the 2vuy converters with FFmpeg and libyuv: the v210 packing exactly, the
// colour conversions within two or three codes on flat-chroma rows (the libraries site and filter chroma
// differently, and round their coefficients otherwise).
#include "conversion/PixelConverter.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <vector>

#if PM_HAVE_FFMPEG
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/frame.h>
#include <libswscale/swscale.h>
}
#endif
#if PM_HAVE_LIBYUV
#include <libyuv/convert_argb.h>
#endif

using namespace PixelFormat;
using Bytes = std::vector<uint8_t>;

namespace {
// Rows whose chroma is constant along the row (every pair the same Cb, Cr) and whose luma
// sweeps the video range: one row per (Cb, Cr) of a grid of in-range values.
struct FlatChromaFrame
{
    uint32_t width = 220;
    int32_t height = 0;
    Bytes data;
};

FlatChromaFrame flatChromaFrame()
{
    FlatChromaFrame f;
    for (int cb = 16; cb <= 240; cb += 28)
        for (int cr = 16; cr <= 240; cr += 28) {
            for (uint32_t p = 0; p < f.width; ++p) {
                if (p % 2 == 0)
                    f.data.push_back(uint8_t(cb));
                else
                    f.data.push_back(uint8_t(cr));
                f.data.push_back(uint8_t(16 + p % 220));
            }
            ++f.height;
        }
    return f;
}

Bytes ours(PixelFormatCode dst, ColorMatrix m, const FlatChromaFrame &f)
{
    Bytes out(pixelRowBytes(dst, f.width) * f.height);
    getPixelConverter(k2vuy, dst, m)(f.width, f.height, out.data(), int32_t(pixelRowBytes(dst, f.width)),
                                     f.data.data(), int32_t(2 * f.width));
    return out;
}

// The largest difference of two frames in the colour bytes of 4-byte pixels (alpha skipped),
// counting only pixels whose colour lies inside the RGB cube with a margin, where neither side
// clamps.
int maxColourDifference(const Bytes &a, const Bytes &b, int alphaIndex)
{
    int worst = 0;
    for (size_t p = 0; p + 4 <= a.size(); p += 4) {
        bool inside = true;
        for (int c = 0; c < 4; ++c)
            if (c != alphaIndex && (a[p + c] < 3 || a[p + c] > 252))
                inside = false;
        if (!inside)
            continue;
        for (int c = 0; c < 4; ++c)
            if (c != alphaIndex)
                worst = std::max(worst, std::abs(int(a[p + c]) - int(b[p + c])));
    }
    return worst;
}
} // namespace

#if PM_HAVE_LIBYUV
// libyuv's 6-bit coefficients err by up to 2 upwards in blue where the odd pixels' split terms
// err by 1 downwards, so three codes apart is the bound there.
TEST(TwoVuyCrossCheck, Bgra601WithinThreeCodesOfLibyuv)
{
    const FlatChromaFrame f = flatChromaFrame();
    const Bytes mine = ours(kBGRA, 0, f);
    Bytes theirs(mine.size());
    ASSERT_EQ(libyuv::UYVYToARGB(f.data.data(), int(2 * f.width), theirs.data(), int(4 * f.width),
                                 int(f.width), f.height),
              0);
    EXPECT_LE(maxColourDifference(mine, theirs, 3), 3);
}
#endif

#if PM_HAVE_FFMPEG
namespace {
Bytes swscale(const FlatChromaFrame &f, AVPixelFormat dst, int colorspace)
{
    SwsContext *ctx =
        sws_getContext(int(f.width), f.height, AV_PIX_FMT_UYVY422, int(f.width), f.height, dst,
                       SWS_POINT | SWS_ACCURATE_RND | SWS_FULL_CHR_H_INT, nullptr, nullptr, nullptr);
    EXPECT_NE(ctx, nullptr);
    const int *coefficients = sws_getCoefficients(colorspace);
    sws_setColorspaceDetails(ctx, coefficients, 0, coefficients, 1, 0, 1 << 16, 1 << 16);
    Bytes out(4 * f.width * f.height);
    const uint8_t *srcPlanes[4] = {f.data.data()};
    const int srcStrides[4] = {int(2 * f.width)};
    uint8_t *dstPlanes[4] = {out.data()};
    const int dstStrides[4] = {int(4 * f.width)};
    sws_scale(ctx, srcPlanes, srcStrides, 0, f.height, dstPlanes, dstStrides);
    sws_freeContext(ctx);
    return out;
}
} // namespace

TEST(TwoVuyCrossCheck, RgbWithinTwoCodesOfSwscale)
{
    const FlatChromaFrame f = flatChromaFrame();
    EXPECT_LE(maxColourDifference(ours(kBGRA, 0, f), swscale(f, AV_PIX_FMT_BGRA, SWS_CS_ITU601), 3), 2);
    EXPECT_LE(maxColourDifference(ours(kBGRA, 1, f), swscale(f, AV_PIX_FMT_BGRA, SWS_CS_ITU709), 3), 2);
    EXPECT_LE(maxColourDifference(ours(kRGBA, 1, f), swscale(f, AV_PIX_FMT_RGBA, SWS_CS_ITU709), 3), 2);
    EXPECT_LE(maxColourDifference(ours(kARGB32, 0, f), swscale(f, AV_PIX_FMT_ARGB, SWS_CS_ITU601), 0), 2);
}

// 10-bit RGB: our R210 word is swscale's x2rgb10le word stored big-endian. swscale's packed
// 10-bit output path is the less precise one here (BT.709, Cb 72, Y 121, Cr 100 gives R 278 where
// the exact value is 288.9 and ours 288), so the bound is three 8-bit codes: 12.
TEST(TwoVuyCrossCheck, R210WithinTwelveCodesOfSwscale)
{
    const FlatChromaFrame f = flatChromaFrame();
    for (auto [m, colorspace] : {std::pair{0u, SWS_CS_ITU601}, {1u, SWS_CS_ITU709}}) {
        const Bytes mine = ours(kR210, m, f);
        const Bytes theirs = swscale(f, AV_PIX_FMT_X2RGB10LE, colorspace);
        int worst = 0;
        for (size_t p = 0; p + 4 <= mine.size(); p += 4) {
            const uint32_t a = uint32_t(mine[p]) << 24 | uint32_t(mine[p + 1]) << 16 |
                               uint32_t(mine[p + 2]) << 8 | mine[p + 3];
            const uint32_t b = uint32_t(theirs[p + 3]) << 24 | uint32_t(theirs[p + 2]) << 16 |
                               uint32_t(theirs[p + 1]) << 8 | theirs[p];
            bool inside = true;
            for (int shift : {0, 10, 20})
                if (((a >> shift) & 0x3FF) < 12 || ((a >> shift) & 0x3FF) > 1011)
                    inside = false;
            if (!inside)
                continue;
            for (int shift : {0, 10, 20})
                worst = std::max(worst, std::abs(int((a >> shift) & 0x3FF) - int((b >> shift) & 0x3FF)));
        }
        EXPECT_LE(worst, 12) << "matrix " << m;
    }
}

// FFmpeg's v210 encoder, fed the 2vuy samples × 4 as planar 4:2:2, writes the same groups as
// our 2vuy to v210 (samples kept inside 1..254, where the encoder's clip to 4..1019 is idle).
TEST(TwoVuyCrossCheck, V210PackingEqualsFfmpegEncoder)
{
    const AVCodec *encoder = avcodec_find_encoder(AV_CODEC_ID_V210);
    ASSERT_NE(encoder, nullptr);
    std::mt19937 rng(5);
    for (uint32_t width : {2u, 6u, 8u, 12u, 48u, 96u, 1280u, 1920u, 1926u}) {
        const int32_t height = 3;
        Bytes src(2 * width * height);
        for (uint8_t &b : src)
            b = uint8_t(1 + rng() % 254);
        const uint64_t rowLength = pixelRowBytes(kv210, width);
        Bytes mine(rowLength * height);
        getPixelConverter(k2vuy, kv210, 0)(width, height, mine.data(), int32_t(rowLength), src.data(),
                                           int32_t(2 * width));

        AVCodecContext *ctx = avcodec_alloc_context3(encoder);
        ctx->width = int(width);
        ctx->height = height;
        ctx->pix_fmt = AV_PIX_FMT_YUV422P10LE;
        ctx->time_base = AVRational{1, 25};
        ASSERT_EQ(avcodec_open2(ctx, encoder, nullptr), 0);
        AVFrame *frame = av_frame_alloc();
        frame->format = AV_PIX_FMT_YUV422P10LE;
        frame->width = int(width);
        frame->height = height;
        ASSERT_EQ(av_frame_get_buffer(frame, 32), 0);
        for (int32_t r = 0; r < height; ++r) {
            auto *y = reinterpret_cast<uint16_t *>(frame->data[0] + r * frame->linesize[0]);
            auto *cb = reinterpret_cast<uint16_t *>(frame->data[1] + r * frame->linesize[1]);
            auto *cr = reinterpret_cast<uint16_t *>(frame->data[2] + r * frame->linesize[2]);
            const uint8_t *s = &src[2 * width * r];
            for (uint32_t j = 0; j < width / 2; ++j) {
                cb[j] = uint16_t(s[4 * j] * 4);
                y[2 * j] = uint16_t(s[4 * j + 1] * 4);
                cr[j] = uint16_t(s[4 * j + 2] * 4);
                y[2 * j + 1] = uint16_t(s[4 * j + 3] * 4);
            }
        }
        AVPacket *packet = av_packet_alloc();
        ASSERT_EQ(avcodec_send_frame(ctx, frame), 0);
        ASSERT_EQ(avcodec_receive_packet(ctx, packet), 0);
        const size_t theirStride = size_t(packet->size) / size_t(height);
        ASSERT_GE(theirStride, rowLength);
        for (int32_t r = 0; r < height; ++r)
            EXPECT_EQ(Bytes(mine.begin() + r * rowLength, mine.begin() + (r + 1) * rowLength),
                      Bytes(packet->data + r * theirStride, packet->data + r * theirStride + rowLength))
                << "width " << width << " row " << r;
        av_packet_free(&packet);
        av_frame_free(&frame);
        avcodec_free_context(&ctx);
    }
}
#endif
