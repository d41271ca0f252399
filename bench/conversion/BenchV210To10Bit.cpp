// Benchmark cases of the converters from v210 to the 10-bit RGB formats. FFmpeg's nearest job is
// its v210 decoder followed by swscale to x2rgb10le (R210 with its bytes reversed).
#include "BenchCases.h"

extern "C" {
#include <libavutil/pixfmt.h>
#include <libswscale/swscale.h>
}

using namespace PixelFormat;

PM_BENCH_CONVERSION(kv210, kR10A, 0);
PM_BENCH_CONVERSION(kv210, kR10A, 1);
PM_BENCH_CONVERSION(kv210, kR10B, 0);
PM_BENCH_CONVERSION(kv210, kR10B, 1);
PM_BENCH_CONVERSION(kv210, kR10L, 0);
PM_BENCH_CONVERSION(kv210, kR10L, 1);
PM_BENCH_CONVERSION(kv210, kR210, 0, peers::ffmpegV210Then(AV_PIX_FMT_X2RGB10LE, SWS_CS_ITU601, 1));
PM_BENCH_CONVERSION(kv210, kR210, 1, peers::ffmpegV210Then(AV_PIX_FMT_X2RGB10LE, SWS_CS_ITU709, 1));
PM_BENCH_CONVERSION(kv210, kR10b, 0);
PM_BENCH_CONVERSION(kv210, kR10b, 1);
PM_BENCH_CONVERSION(kv210, kR10l, 0);
PM_BENCH_CONVERSION(kv210, kR10l, 1);
PM_BENCH_CONVERSION(kv210, kr210, 0);
PM_BENCH_CONVERSION(kv210, kr210, 1);
