// FFmpeg's way to v210 from an RGB frame, for cross-checks: swscale to planar 10-bit 4:2:2 (one
// thread, point sampling, accurate rounding, full-range RGB in, video-range YCbCr out), then
// libavcodec's v210 encoder. Only with PM_HAVE_FFMPEG.
#pragma once

#ifdef PM_HAVE_FFMPEG
#include "support/FfmpegRows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

// The first row of the v210 picture (16 × ceil(width / 6) bytes; FFmpeg leaves the samples of a
// last group's positions past the width zero) made from a one-row source in `planes` and
// `strides` of the format `format`; `colorspace` is SWS_CS_ITU601 or SWS_CS_ITU709.
inline std::vector<uint8_t> ffmpegV210Row(const uint8_t *const planes[4], const int strides[4],
                                          AVPixelFormat format, uint32_t width, int colorspace)
{
    std::vector<uint8_t> row;
    SwsContext *sws = ffmpegRowScaler(format, AV_PIX_FMT_YUV422P10LE, width, colorspace);
    if (!sws)
        return row;
    AVFrame *frame = av_frame_alloc();
    frame->format = AV_PIX_FMT_YUV422P10LE;
    frame->width = int(width);
    frame->height = 1;
    EXPECT_EQ(av_frame_get_buffer(frame, 32), 0);
    sws_scale(sws, planes, strides, 0, 1, frame->data, frame->linesize);
    sws_freeContext(sws);

    const AVCodec *encoder = avcodec_find_encoder(AV_CODEC_ID_V210);
    EXPECT_NE(encoder, nullptr);
    AVCodecContext *ctx = avcodec_alloc_context3(encoder);
    ctx->width = int(width);
    ctx->height = 1;
    ctx->pix_fmt = AV_PIX_FMT_YUV422P10LE;
    ctx->time_base = AVRational{1, 25};
    AVPacket *packet = av_packet_alloc();
    if (avcodec_open2(ctx, encoder, nullptr) == 0 && avcodec_send_frame(ctx, frame) == 0 &&
        avcodec_receive_packet(ctx, packet) == 0) {
        const size_t length = (size_t(width) + 5) / 6 * 16;
        EXPECT_GE(size_t(packet->size), length);
        row.assign(packet->data, packet->data + std::min(length, size_t(packet->size)));
    } else {
        ADD_FAILURE() << "the v210 encoder refused the frame";
    }
    av_packet_free(&packet);
    avcodec_free_context(&ctx);
    av_frame_free(&frame);
    return row;
}
#endif
