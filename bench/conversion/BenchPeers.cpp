// Peer conversions of the benchmark: libyuv (native and limited to SSSE3) and FFmpeg.
#include "BenchCases.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/imgutils.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}
#include <libyuv/convert_argb.h>
#include <libyuv/cpu_id.h>
#include <libyuv/planar_functions.h>

#include <cstring>
#include <memory>

namespace peers {
namespace {
// Passed to libyuv::MaskCpuFlags by the libyuv-ssse3 columns: it sets kCpuInitialized so libyuv
// keeps this set as it stands, and enables only the x86, SSE2 and SSSE3 bits, so no AVX2 row
// functions are chosen. The plain libyuv columns pass -1 instead.
constexpr int kSsse3Mask =
    libyuv::kCpuInitialized | libyuv::kCpuHasX86 | libyuv::kCpuHasSSE2 | libyuv::kCpuHasSSSE3;

// Planes of a planar format made once from a frame's bytes, each sample masked to the format's
// depth (for formats we have no packed twin of); false when they cannot be allocated.
bool makePlanes(const BenchFrame &src, int format, uint8_t *planes[4], int strides[4])
{
    // One 64-byte-aligned allocation holds every plane, starting at planes[0]; the return value is
    // its total size in bytes, or negative on failure.
    const int size = av_image_alloc(planes, strides, int(src.width), src.height, AVPixelFormat(format), 64);
    if (size < 0)
        return false;
    // Only the first component's depth is read. For a 10-bit format the mask is (1 << 10) - 1 =
    // 1023.
    const int depth = av_pix_fmt_desc_get(AVPixelFormat(format))->comp[0].depth;
    const uint16_t mask = uint16_t((1u << depth) - 1);
    // Walks the whole allocation through planes[0], covering all planes because they are
    // contiguous. It writes little-endian 16-bit samples made from pairs of frame bytes. The
    // source index wraps modulo bytes() - 1, so at + 1 stays inside the frame and the frame's
    // bytes repeat when the planes are larger.
    for (int i = 0; i + 1 < size; i += 2) {
        const size_t at = size_t(i) % (src.bytes() - 1);
        const uint16_t v = uint16_t((src.data()[at] | src.data()[at + 1] << 8) & mask);
        std::memcpy(planes[0] + i, &v, 2);
    }
    return true;
}

// The returned function becomes a PeerRun's select, which BenchMain calls before each repetition's
// runs. libyuv's CPU flags are global, so every libyuv column sets its own mask again rather than
// relying on the previous one.
std::function<void()> cpuMask(int mask)
{
    return [mask] { libyuv::MaskCpuFlags(mask); };
}

// The destination is tightly packed: stride = bytes per pixel × width. For 4 bytes at 1920×1080
// that is 7680 × 1080 = 8,294,400 bytes. It is made once per prepare and reused by every run of
// that PeerRun.
Peer yuvPeer(const std::string &kind, const std::string &name, YuvPacked fn, uint64_t dstBytesPerPixel,
             int mask)
{
    return {kind, name, [fn, dstBytesPerPixel, mask](const BenchFrame &src) -> PeerRun {
                const int dstStride = int(dstBytesPerPixel * src.width);
                // Held by shared_ptr so the run and output lambdas, and their copies, all point at
                // one buffer. It lives as long as the last of them.
                auto dst = std::make_shared<std::vector<uint8_t>>(size_t(dstStride) * src.height);
                // Only a pointer to the frame is kept. The frame must outlive the PeerRun, which
                // holds for BenchMain's sourceFrame, since it keeps every frame in a static map.
                const BenchFrame *s = &src;
                return {[fn, s, dst, dstStride] {
                            // libyuv returns 0 on success, so any other value makes the run report
                            // an error.
                            return fn(s->data(), s->rowBytes, dst->data(), dstStride, int(s->width), s->height) ==
                                   0;
                        },
                        [dst] { return std::vector<OutputRegion>{{dst->data(), dst->size()}}; }, cpuMask(mask)};
            }};
}

// Owns one swscale context and frees it on destruction; an empty holder frees a null pointer.
struct SwsHolder
{
    SwsContext *ctx = nullptr;
    ~SwsHolder() { sws_freeContext(ctx); }
};

// Source and destination sizes are equal, so swscale only converts format. Both sides get the same
// coefficients, chosen by a SWS_CS_ constant, with their own full-range flags. Brightness 0 and
// contrast and saturation of 1 << 16 are the neutral 16.16 values. The result is null when no
// context can be made, and every caller checks for that.
SwsContext *makeSws(int w, int h, int srcFormat, int dstFormat, int colorspace, int srcFull, int dstFull)
{
    SwsContext *ctx = sws_getContext(w, h, AVPixelFormat(srcFormat), w, h, AVPixelFormat(dstFormat),
                                     SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (ctx) {
        const int *coefficients = sws_getCoefficients(colorspace);
        sws_setColorspaceDetails(ctx, coefficients, srcFull, coefficients, dstFull, 0, 1 << 16, 1 << 16);
    }
    return ctx;
}
} // namespace

Peer libyuv(const std::string &name, YuvPacked fn, uint64_t dstBytesPerPixel)
{
    return yuvPeer("libyuv", name, fn, dstBytesPerPixel, -1);
}

Peer libyuvSsse3(const std::string &name, YuvPacked fn, uint64_t dstBytesPerPixel)
{
    return yuvPeer("libyuv-ssse3", name, fn, dstBytesPerPixel, kSsse3Mask);
}

// Runs in two stages through a full ARGB frame of 4 × w × h bytes. The && skips the second stage
// when the first fails. Only the final destination is reported as output, so the canary check
// ignores the intermediate.
Peer libyuvTwoStage(const std::string &name, YuvPacked toArgb, YuvPacked fromArgb, uint64_t dstBytesPerPixel,
                    bool ssse3Only)
{
    const int mask = ssse3Only ? kSsse3Mask : -1;
    return {ssse3Only ? "libyuv-ssse3" : "libyuv", name, [=](const BenchFrame &src) -> PeerRun {
                const int w = int(src.width), h = src.height;
                auto argb = std::make_shared<std::vector<uint8_t>>(size_t(4) * w * h);
                auto dst = std::make_shared<std::vector<uint8_t>>(size_t(dstBytesPerPixel) * w * h);
                const BenchFrame *s = &src;
                return {[=] {
                            return toArgb(s->data(), s->rowBytes, argb->data(), 4 * w, w, h) == 0 &&
                                   fromArgb(argb->data(), 4 * w, dst->data(), int(dstBytesPerPixel) * w, w, h) == 0;
                        },
                        [dst] { return std::vector<OutputRegion>{{dst->data(), dst->size()}}; }, cpuMask(mask)};
            }};
}

Peer libyuvUyvyToArgb709(bool ssse3Only)
{
    const int mask = ssse3Only ? kSsse3Mask : -1;
    return {ssse3Only ? "libyuv-ssse3" : "libyuv", "UYVYToI422 + H422ToARGB",
            [=](const BenchFrame &src) -> PeerRun {
                // cw rounds the chroma width up, so an odd width of 1921 gives 961.
                const int w = int(src.width), h = src.height, cw = (w + 1) / 2;
                // One buffer holds Y (w × h) followed by U and V (cw × h each). At 1920×1080 that
                // is 2,073,600 + 2 × 1,036,800 = 4,147,200 bytes.
                auto planes = std::make_shared<std::vector<uint8_t>>(size_t(w) * h + 2 * size_t(cw) * h);
                auto dst = std::make_shared<std::vector<uint8_t>>(size_t(4) * w * h);
                const BenchFrame *s = &src;
                return {[=] {
                            uint8_t *y = planes->data();
                            uint8_t *u = y + size_t(w) * h;
                            uint8_t *v = u + size_t(cw) * h;
                            return libyuv::UYVYToI422(s->data(), s->rowBytes, y, w, u, cw, v, cw, w, h) == 0 &&
                                   libyuv::H422ToARGB(y, w, u, cw, v, cw, dst->data(), 4 * w, w, h) == 0;
                        },
                        [dst] { return std::vector<OutputRegion>{{dst->data(), dst->size()}}; }, cpuMask(mask)};
            }};
}

// Every plane of a frame of one format in one allocation (planar ones such as yuv422p10le
// included), freed with it.
struct Image
{
    // All planes point into the one block that allocate makes, so region() can report every plane
    // as a single span of bytes.
    uint8_t *planes[4] = {};
    int strides[4] = {};
    int bytes = 0;
    // Freeing planes[0] releases every plane. Before a successful allocate it is null and nothing
    // is freed.
    ~Image() { av_freep(&planes[0]); }
    bool allocate(int w, int h, int format)
    {
        // A negative return means failure. In that case bytes is not positive, and allocate
        // reports false.
        bytes = av_image_alloc(planes, strides, w, h, AVPixelFormat(format), 64);
        return bytes > 0;
    }
    std::vector<OutputRegion> region() const { return {{planes[0], size_t(bytes)}}; }
};

// The frame is taken as packed, one plane with its own row bytes. A failed context or allocation
// returns an empty PeerRun, and BenchMain then stops with "cannot be set up".
Peer sws(int srcFormat, int dstFormat, int colorspace, int srcFullRange, int dstFullRange)
{
    const std::string name = std::string("swscale ") + av_get_pix_fmt_name(AVPixelFormat(srcFormat)) +
                             " -> " + av_get_pix_fmt_name(AVPixelFormat(dstFormat));
    return {"ffmpeg", name, [=](const BenchFrame &src) -> PeerRun {
                auto holder = std::make_shared<SwsHolder>();
                holder->ctx = makeSws(int(src.width), src.height, srcFormat, dstFormat, colorspace,
                                      srcFullRange, dstFullRange);
                auto dst = std::make_shared<Image>();
                if (!holder->ctx || !dst->allocate(int(src.width), src.height, dstFormat))
                    return {};
                const BenchFrame *s = &src;
                return {[holder, s, dst] {
                            const uint8_t *srcPlanes[4] = {s->data(), nullptr, nullptr, nullptr};
                            const int srcStrides[4] = {s->rowBytes, 0, 0, 0};
                            // sws_scale returns the number of output rows it wrote, so success
                            // means every source row was converted.
                            return sws_scale(holder->ctx, srcPlanes, srcStrides, 0, s->height, dst->planes,
                                             dst->strides) == s->height;
                        },
                        [dst] { return dst->region(); }, {}};
            }};
}

// The planar source is built from the frame's bytes once, inside prepare and so outside the
// timing. The timed run only calls sws_scale.
Peer swsPlanar(int srcFormat, int dstFormat, int colorspace, int srcFullRange, int dstFullRange)
{
    const std::string name = std::string("swscale ") + av_get_pix_fmt_name(AVPixelFormat(srcFormat)) +
                             " -> " + av_get_pix_fmt_name(AVPixelFormat(dstFormat));
    struct State
    {
        SwsHolder sws;
        uint8_t *planes[4] = {};
        int strides[4] = {};
        Image dst;
        ~State() { av_freep(&planes[0]); }
    };
    // State holds the context, the source planes and the destination, and it is shared by both
    // lambdas. Everything is released when the last copy of the PeerRun goes away.
    return {"ffmpeg", name, [=](const BenchFrame &src) -> PeerRun {
                auto st = std::make_shared<State>();
                const int w = int(src.width), h = src.height;
                st->sws.ctx = makeSws(w, h, srcFormat, dstFormat, colorspace, srcFullRange, dstFullRange);
                if (!st->sws.ctx || !makePlanes(src, srcFormat, st->planes, st->strides) ||
                    !st->dst.allocate(w, h, dstFormat))
                    return {};
                return {[st, h] {
                            return sws_scale(st->sws.ctx, st->planes, st->strides, 0, h, st->dst.planes,
                                             st->dst.strides) == h;
                        },
                        [st] { return st->dst.region(); }, {}};
            }};
}

Peer ffmpegToV210(int srcFormat, int colorspace, int srcFullRange, bool planarSource)
{
    struct State
    {
        SwsHolder sws;
        AVCodecContext *codec = nullptr;
        AVFrame *frame = nullptr;
        AVPacket *packet = nullptr;
        uint8_t *planes[4] = {};
        int strides[4] = {};
        ~State()
        {
            av_packet_free(&packet);
            av_frame_free(&frame);
            avcodec_free_context(&codec);
            av_freep(&planes[0]);
        }
    };
    const std::string name = std::string("swscale ") + av_get_pix_fmt_name(AVPixelFormat(srcFormat)) +
                             " -> yuv422p10le, then the v210 encoder";
    return {"ffmpeg", name, [=](const BenchFrame &src) -> PeerRun {
                auto st = std::make_shared<State>();
                const int w = int(src.width), h = src.height;
                // The intermediate is written as video range (destination full-range flag 0),
                // since the v210 encoder takes yuv422p10le as is.
                st->sws.ctx =
                    makeSws(w, h, srcFormat, AV_PIX_FMT_YUV422P10LE, colorspace, srcFullRange, 0);
                const AVCodec *enc = avcodec_find_encoder(AV_CODEC_ID_V210);
                if (!st->sws.ctx || !enc)
                    return {};
                if (planarSource) {
                    if (!makePlanes(src, srcFormat, st->planes, st->strides))
                        return {};
                } else {
                    // A packed source needs only the first stride. Its plane pointer is taken from
                    // the frame on each run.
                    st->strides[0] = src.rowBytes;
                }
                st->codec = avcodec_alloc_context3(enc);
                st->codec->width = w;
                st->codec->height = h;
                st->codec->pix_fmt = AV_PIX_FMT_YUV422P10LE;
                // Encoders need a time base to open. A single thread keeps this peer
                // single-threaded like every other column.
                st->codec->time_base = AVRational{1, 25};
                st->codec->thread_count = 1;
                if (avcodec_open2(st->codec, enc, nullptr) < 0)
                    return {};
                st->frame = av_frame_alloc();
                st->frame->format = AV_PIX_FMT_YUV422P10LE;
                st->frame->width = w;
                st->frame->height = h;
                if (av_frame_get_buffer(st->frame, 64) < 0)
                    return {};
                st->packet = av_packet_alloc();
                const BenchFrame *s = &src;
                // The packet of a run is kept until the next run, so that its bytes can be checked.
                return {[st, s, planarSource] {
                            // The previous run's packet is kept until here, so BenchMain's canary
                            // check can read its bytes after the run.
                            av_packet_unref(st->packet);
                            const uint8_t *packed[4] = {s->data(), nullptr, nullptr, nullptr};
                            const uint8_t *const *srcPlanes = planarSource ? st->planes : packed;
                            // Each step runs only if the previous one succeeded. The encoder must
                            // hand back one non-empty packet for each frame it is sent, or the run
                            // counts as an error.
                            return sws_scale(st->sws.ctx, srcPlanes, st->strides, 0, s->height, st->frame->data,
                                             st->frame->linesize) == s->height &&
                                   avcodec_send_frame(st->codec, st->frame) == 0 &&
                                   avcodec_receive_packet(st->codec, st->packet) == 0 && st->packet->size > 0;
                        },
                        [st] {
                            return std::vector<OutputRegion>{{st->packet->data, size_t(st->packet->size)}};
                        },
                        {}};
            }};
}

Peer ffmpegV210Then(int dstFormatCode, int colorspace, int dstFullRange)
{
    const AVPixelFormat dstFormat = AVPixelFormat(dstFormatCode);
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
                // Allocates the frame's byte count plus libav's padding. The copy follows once, so
                // the timed runs only reference it.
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
                // This is the linesize of plane 0 only, so the output is held as one plane of
                // outStride × h bytes.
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
                                // Releases the decoder's frame buffers before the next receive.
                                av_frame_unref(st->frame);
                            }
                            // Runs on success and failure alike, so references to the source bytes
                            // do not pile up across runs.
                            av_packet_unref(st->packet);
                            return ok;
                        },
                        [st] { return std::vector<OutputRegion>{{st->out.data(), st->out.size()}}; }, {}};
            }};
}

Peer ffmpegUyvyToV210()
{
    // A packed UYVY source with BT.601 coefficients and video-range input.
    return ffmpegToV210(AV_PIX_FMT_UYVY422, SWS_CS_ITU601, 0, false);
}
} // namespace peers
