// Cases of the conversion benchmark. A converter family adds one line per converter in its own
// file here:
//
//   PM_BENCH_CONVERSION(PixelFormat::k2vuy, PixelFormat::kBGRA, 0, peers::yuvUyvyToArgb(), peers::sws(...));
//
// Each case runs our converter single-threaded at 1920×1080 and 3840×2160, beside memcpy of the
// same traffic and beside the peers given (libyuv natively and limited to SSSE3, FFmpeg), all in
// one run of many short repetitions interleaved at random; the table at the end shows the best
// repetition's bytes per second (source + destination) of every column and the ratios.
#pragma once

#include "conversion/PixelConverter.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// One frame of the benchmark: tightly packed rows of random content valid for its format.
struct BenchFrame
{
    PixelFormatCode format;
    uint32_t width;
    int32_t height;
    int32_t rowBytes;
    std::vector<uint8_t> storage; // 64-byte aligned data starts at data()
    uint8_t *data() { return storage.data() + offset; }
    const uint8_t *data() const { return storage.data() + offset; }
    size_t offset = 0;
    size_t bytes() const { return size_t(rowBytes) * size_t(height); }
};

// What a peer wrote in its last run: the regions the benchmark checks for output.
struct OutputRegion
{
    const uint8_t *data;
    size_t bytes;
};

// A prepared peer conversion (set-up outside the timing).
struct PeerRun
{
    std::function<bool()> run; // converts the frame once; false when the peer reports an error
    std::function<std::vector<OutputRegion>()> output; // what the last run wrote
    std::function<void()> select;                      // before each timed repetition (may be empty)
};

// A peer conversion: prepared for a source frame, it returns the run, or an empty run when it
// cannot be set up (the benchmark then stops with a message).
struct Peer
{
    std::string kind; // the table column: "libyuv", "libyuv-ssse3" or "ffmpeg"
    std::string name; // what it runs, for example "UYVYToARGB"
    std::function<PeerRun(const BenchFrame &source)> prepare;
};

struct BenchCase
{
    PixelFormatCode source;
    PixelFormatCode destination;
    ColorMatrix matrix;
    std::vector<Peer> peers;
};

int registerBenchCase(BenchCase c);

#define PM_BENCH_CAT2(a, b) a##b
#define PM_BENCH_CAT(a, b) PM_BENCH_CAT2(a, b)
#define PM_BENCH_CONVERSION(src, dst, matrix, ...)                                                           \
    static const int PM_BENCH_CAT(benchCase_, __LINE__) = registerBenchCase({src, dst, matrix, {__VA_ARGS__}})

// Ready-made peers (BenchPeers.cpp).
namespace peers {
// libyuv between two packed frames: fn(src, srcStride, dst, dstStride, width, height).
using YuvPacked = int (*)(const uint8_t *, int, uint8_t *, int, int, int);
Peer libyuv(const std::string &name, YuvPacked fn, uint64_t destinationBytesPerRowPerPixel);
Peer libyuvSsse3(const std::string &name, YuvPacked fn, uint64_t destinationBytesPerRowPerPixel);
// libyuv in two stages through an intermediate ARGB frame (its time includes that frame).
Peer libyuvTwoStage(const std::string &name, YuvPacked toArgb, YuvPacked fromArgb, uint64_t dstBytesPerPixel,
                    bool ssse3Only);
// libyuv UYVYToI422 then H422ToARGB (BT.709), through intermediate planes.
Peer libyuvUyvyToArgb709(bool ssse3Only);
// swscale between packed formats (AVPixelFormat values), single-threaded; colorspace is an
// SWS_CS_* value, ranges 1 for full range.
Peer sws(int srcFormat, int dstFormat, int colorspace, int srcFullRange, int dstFullRange);
// swscale from a planar source format (for example gbrp10le) to a packed one: the source planes
// are made once from the frame's bytes, outside the timing, for formats we have no packed twin of.
Peer swsPlanar(int srcFormat, int dstFormat, int colorspace, int srcFullRange, int dstFullRange);
// FFmpeg's way to v210: swscale from srcFormat to yuv422p10le, then its v210 encoder. A planar
// source (for example gbrp10le) is made once from the frame's bytes, outside the timing.
Peer ffmpegToV210(int srcFormat, int colorspace, int srcFullRange, bool planarSource);
// FFmpeg's v210 decoder (to yuv422p10le), then swscale to a packed format (an AVPixelFormat).
Peer ffmpegV210Then(int dstFormat, int colorspace, int dstFullRange);
// FFmpeg's v210 encoder fed from 2vuy through swscale (uyvy422 to yuv422p10le, then the encoder).
Peer ffmpegUyvyToV210();
} // namespace peers
