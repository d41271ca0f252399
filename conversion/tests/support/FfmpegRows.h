// One-row pictures through FFmpeg for cross-checks: swscale contexts set up the way every
// cross-check compares (one row, point sampling, accurate rounding, full-range RGB in,
// video-range YCbCr out), 2vuy rows made by swscale, and rows of RGB words decoded by one of
// libavcodec's raw RGB decoders. Only with PM_HAVE_FFMPEG.
#pragma once

#ifdef PM_HAVE_FFMPEG
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/frame.h>
#include <libswscale/swscale.h>
}

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

// A swscale context from a one-row `format` picture of `width` pixels to `destination`;
// `colorspace` is SWS_CS_ITU601 or SWS_CS_ITU709. Null (with a recorded failure) if swscale
// refuses the pair; the caller frees it with sws_freeContext.
inline SwsContext *ffmpegRowScaler(AVPixelFormat format, AVPixelFormat destination, uint32_t width,
                                   int colorspace)
{
    SwsContext *sws = sws_getContext(int(width), 1, format, int(width), 1, destination,
                                     SWS_POINT | SWS_ACCURATE_RND, nullptr, nullptr, nullptr);
    EXPECT_NE(sws, nullptr);
    if (!sws)
        return nullptr;
    const int *coefficients = sws_getCoefficients(colorspace);
    sws_setColorspaceDetails(sws, coefficients, 1, coefficients, 0, 0, 1 << 16, 1 << 16);
    return sws;
}

// The 2vuy row (2 × width bytes) swscale makes from a one-row source in `planes` and `strides`
// of the format `format`; empty if swscale refuses it.
inline std::vector<uint8_t> ffmpeg2vuyRow(const uint8_t *const planes[4], const int strides[4],
                                          AVPixelFormat format, uint32_t width, int colorspace)
{
    SwsContext *sws = ffmpegRowScaler(format, AV_PIX_FMT_UYVY422, width, colorspace);
    if (!sws)
        return {};
    std::vector<uint8_t> row(2 * size_t(width));
    uint8_t *dstPlanes[4] = {row.data(), nullptr, nullptr, nullptr};
    const int dstStrides[4] = {int(row.size()), 0, 0, 0};
    sws_scale(sws, planes, strides, 0, 1, dstPlanes, dstStrides);
    sws_freeContext(sws);
    return row;
}

struct AVFrameFree
{
    void operator()(AVFrame *frame) const { av_frame_free(&frame); }
};
using AVFramePtr = std::unique_ptr<AVFrame, AVFrameFree>;

// The picture libavcodec's decoder `codecId` makes from one row of `width` pixels held in
// `words` (4 bytes a pixel); null, with a recorded failure, if the decoder is missing or refuses
// the row.
inline AVFramePtr ffmpegDecodeRow(AVCodecID codecId, std::vector<uint8_t> words, uint32_t width)
{
    const AVCodec *decoder = avcodec_find_decoder(codecId);
    EXPECT_NE(decoder, nullptr);
    if (!decoder)
        return nullptr;
    AVCodecContext *ctx = avcodec_alloc_context3(decoder);
    ctx->width = int(width);
    ctx->height = 1;
    words.resize(4 * size_t(width) + AV_INPUT_BUFFER_PADDING_SIZE, 0);
    AVPacket *packet = av_packet_alloc();
    packet->data = words.data();
    packet->size = int(4 * width);
    AVFramePtr frame(av_frame_alloc());
    const bool decoded = avcodec_open2(ctx, decoder, nullptr) == 0 && avcodec_send_packet(ctx, packet) == 0 &&
                         avcodec_receive_frame(ctx, frame.get()) == 0;
    EXPECT_TRUE(decoded) << "the " << avcodec_get_name(codecId) << " decoder refused the row";
    av_packet_free(&packet);
    avcodec_free_context(&ctx);
    if (!decoded)
        frame.reset();
    return frame;
}
#endif
