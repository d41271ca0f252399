// Benchmark cases of the converters from v210 to 2vuy and the 8-bit RGB formats, beside FFmpeg's
// v210 decoder followed by swscale.
#include "BenchCases.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/frame.h>
#include <libavutil/imgutils.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

#include <cstring>
#include <memory>

using namespace PixelFormat;

namespace {
// FFmpeg's v210 decoder (to yuv422p10le), then swscale to a packed format; both single-threaded
// and set up outside the timing.
Peer ffmpegV210Then(AVPixelFormat dstFormat, int colorspace, int dstFullRange)
{
    struct State
    {
        AVCodecContext *codec = nullptr;
        AVPacket *source = nullptr; // the frame's bytes, copied once
        AVPacket *packet = nullptr;
        AVFrame *frame = nullptr;
        SwsContext *sws = nullptr;
        std::vector<uint8_t> out;
        int outStride = 0;
        ~State()
        {
            sws_freeContext(sws);
            av_frame_free(&frame);
            av_packet_free(&packet);
            av_packet_free(&source);
            avcodec_free_context(&codec);
        }
    };
    const std::string name =
        std::string("v210 decoder, then swscale yuv422p10le -> ") + av_get_pix_fmt_name(dstFormat);
    return {"ffmpeg", name, [=](const BenchFrame &src) -> PeerRun {
                const AVCodec *dec = avcodec_find_decoder(AV_CODEC_ID_V210);
                // The decoder expects rows padded to 48 pixels.
                if (!dec || src.width % 48 != 0)
                    return {};
                auto st = std::make_shared<State>();
                const int w = int(src.width), h = src.height;
                st->codec = avcodec_alloc_context3(dec);
                st->codec->width = w;
                st->codec->height = h;
                st->codec->thread_count = 1;
                if (avcodec_open2(st->codec, dec, nullptr) < 0)
                    return {};
                st->source = av_packet_alloc();
                st->packet = av_packet_alloc();
                st->frame = av_frame_alloc();
                if (av_new_packet(st->source, int(src.bytes())) < 0)
                    return {};
                std::memcpy(st->source->data, src.data(), src.bytes());
                st->sws = sws_getContext(w, h, AV_PIX_FMT_YUV422P10LE, w, h, dstFormat, SWS_BILINEAR, nullptr,
                                         nullptr, nullptr);
                if (!st->sws)
                    return {};
                const int *coefficients = sws_getCoefficients(colorspace);
                sws_setColorspaceDetails(st->sws, coefficients, 0, coefficients, dstFullRange, 0, 1 << 16,
                                         1 << 16);
                st->outStride = av_image_get_linesize(dstFormat, w, 0);
                st->out.assign(size_t(st->outStride) * h, 0);
                const BenchFrame *s = &src;
                // Each run hands the decoder a new reference to the copied bytes (no copy).
                return {[st, s] {
                            if (av_packet_ref(st->packet, st->source) < 0)
                                return false;
                            bool ok = avcodec_send_packet(st->codec, st->packet) == 0 &&
                                      avcodec_receive_frame(st->codec, st->frame) == 0;
                            if (ok) {
                                uint8_t *planes[4] = {st->out.data(), nullptr, nullptr, nullptr};
                                const int strides[4] = {st->outStride, 0, 0, 0};
                                ok = sws_scale(st->sws, st->frame->data, st->frame->linesize, 0, s->height,
                                               planes, strides) == s->height;
                                av_frame_unref(st->frame);
                            }
                            av_packet_unref(st->packet);
                            return ok;
                        },
                        [st] { return std::vector<OutputRegion>{{st->out.data(), st->out.size()}}; }, {}};
            }};
}
} // namespace

PM_BENCH_CONVERSION(kv210, k2vuy, 0, ffmpegV210Then(AV_PIX_FMT_UYVY422, SWS_CS_ITU601, 0));
PM_BENCH_CONVERSION(kv210, kARGB32, 0, ffmpegV210Then(AV_PIX_FMT_ARGB, SWS_CS_ITU601, 1));
PM_BENCH_CONVERSION(kv210, kARGB32, 1, ffmpegV210Then(AV_PIX_FMT_ARGB, SWS_CS_ITU709, 1));
PM_BENCH_CONVERSION(kv210, kBGRA, 0, ffmpegV210Then(AV_PIX_FMT_BGRA, SWS_CS_ITU601, 1));
PM_BENCH_CONVERSION(kv210, kBGRA, 1, ffmpegV210Then(AV_PIX_FMT_BGRA, SWS_CS_ITU709, 1));
PM_BENCH_CONVERSION(kv210, kRGBA, 0, ffmpegV210Then(AV_PIX_FMT_RGBA, SWS_CS_ITU601, 1));
PM_BENCH_CONVERSION(kv210, kRGBA, 1, ffmpegV210Then(AV_PIX_FMT_RGBA, SWS_CS_ITU709, 1));
PM_BENCH_CONVERSION(kv210, kRGB3, 0, ffmpegV210Then(AV_PIX_FMT_RGB24, SWS_CS_ITU601, 1));
PM_BENCH_CONVERSION(kv210, kRGB3, 1, ffmpegV210Then(AV_PIX_FMT_RGB24, SWS_CS_ITU709, 1));
