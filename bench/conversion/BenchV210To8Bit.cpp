// Benchmark cases of the converters from v210 to 2vuy and the 8-bit RGB formats, beside FFmpeg's
// v210 decoder followed by swscale.
#include "BenchCases.h"

extern "C" {
#include <libavutil/pixfmt.h>
#include <libswscale/swscale.h>
}

using namespace PixelFormat;
using peers::ffmpegV210Then;

PM_BENCH_CONVERSION(kv210, k2vuy, 0, ffmpegV210Then(AV_PIX_FMT_UYVY422, SWS_CS_ITU601, 0));
PM_BENCH_CONVERSION(kv210, kARGB32, 0, ffmpegV210Then(AV_PIX_FMT_ARGB, SWS_CS_ITU601, 1));
PM_BENCH_CONVERSION(kv210, kARGB32, 1, ffmpegV210Then(AV_PIX_FMT_ARGB, SWS_CS_ITU709, 1));
PM_BENCH_CONVERSION(kv210, kBGRA, 0, ffmpegV210Then(AV_PIX_FMT_BGRA, SWS_CS_ITU601, 1));
PM_BENCH_CONVERSION(kv210, kBGRA, 1, ffmpegV210Then(AV_PIX_FMT_BGRA, SWS_CS_ITU709, 1));
PM_BENCH_CONVERSION(kv210, kRGBA, 0, ffmpegV210Then(AV_PIX_FMT_RGBA, SWS_CS_ITU601, 1));
PM_BENCH_CONVERSION(kv210, kRGBA, 1, ffmpegV210Then(AV_PIX_FMT_RGBA, SWS_CS_ITU709, 1));
PM_BENCH_CONVERSION(kv210, kRGB3, 0, ffmpegV210Then(AV_PIX_FMT_RGB24, SWS_CS_ITU601, 1));
PM_BENCH_CONVERSION(kv210, kRGB3, 1, ffmpegV210Then(AV_PIX_FMT_RGB24, SWS_CS_ITU709, 1));
