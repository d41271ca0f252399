// Benchmark cases of the converters from the 10-bit and 12-bit RGB sources to 2vuy and v210.
// FFmpeg's nearest jobs are swscale from x2rgb10le (R210 with its bytes reversed) and from the
// planar gbrp10le and gbrp12le to uyvy422, and the same sources through swscale to yuv422p10le
// and FFmpeg's v210 encoder; no peer reads R10B, R10L or the 12-bit groups as they are.
#include "BenchCases.h"

extern "C" {
#include <libavutil/pixfmt.h>
#include <libswscale/swscale.h>
}

using namespace PixelFormat;

PM_BENCH_CONVERSION(kR10B, k2vuy, 0,
                    peers::swsPlanar(AV_PIX_FMT_GBRP10LE, AV_PIX_FMT_UYVY422, SWS_CS_ITU601, 1, 0));
PM_BENCH_CONVERSION(kR10B, k2vuy, 1,
                    peers::swsPlanar(AV_PIX_FMT_GBRP10LE, AV_PIX_FMT_UYVY422, SWS_CS_ITU709, 1, 0));
PM_BENCH_CONVERSION(kR10L, k2vuy, 0);
PM_BENCH_CONVERSION(kR10L, k2vuy, 1);
PM_BENCH_CONVERSION(kR210, k2vuy, 0,
                    peers::sws(AV_PIX_FMT_X2RGB10LE, AV_PIX_FMT_UYVY422, SWS_CS_ITU601, 1, 0));
PM_BENCH_CONVERSION(kR210, k2vuy, 1,
                    peers::sws(AV_PIX_FMT_X2RGB10LE, AV_PIX_FMT_UYVY422, SWS_CS_ITU709, 1, 0));
PM_BENCH_CONVERSION(kR10b, k2vuy, 0,
                    peers::swsPlanar(AV_PIX_FMT_GBRP10LE, AV_PIX_FMT_UYVY422, SWS_CS_ITU601, 0, 0));
PM_BENCH_CONVERSION(kR10b, k2vuy, 1);
PM_BENCH_CONVERSION(kR10l, k2vuy, 0);
PM_BENCH_CONVERSION(kR10l, k2vuy, 1);
PM_BENCH_CONVERSION(kr210, k2vuy, 0,
                    peers::sws(AV_PIX_FMT_X2RGB10LE, AV_PIX_FMT_UYVY422, SWS_CS_ITU601, 0, 0));
PM_BENCH_CONVERSION(kr210, k2vuy, 1);

PM_BENCH_CONVERSION(kR10B, kv210, 0,
                    peers::ffmpegToV210(AV_PIX_FMT_GBRP10LE, SWS_CS_ITU601, 1, true));
PM_BENCH_CONVERSION(kR10B, kv210, 1,
                    peers::ffmpegToV210(AV_PIX_FMT_GBRP10LE, SWS_CS_ITU709, 1, true));
PM_BENCH_CONVERSION(kR10L, kv210, 0);
PM_BENCH_CONVERSION(kR10L, kv210, 1);
PM_BENCH_CONVERSION(kR210, kv210, 0,
                    peers::ffmpegToV210(AV_PIX_FMT_X2RGB10LE, SWS_CS_ITU601, 1, false));
PM_BENCH_CONVERSION(kR210, kv210, 1,
                    peers::ffmpegToV210(AV_PIX_FMT_X2RGB10LE, SWS_CS_ITU709, 1, false));
PM_BENCH_CONVERSION(kR10b, kv210, 0);
PM_BENCH_CONVERSION(kR10b, kv210, 1);
PM_BENCH_CONVERSION(kR10l, kv210, 0);
PM_BENCH_CONVERSION(kR10l, kv210, 1);
PM_BENCH_CONVERSION(kr210, kv210, 0);
PM_BENCH_CONVERSION(kr210, kv210, 1);

PM_BENCH_CONVERSION(kR12L, k2vuy, 0,
                    peers::swsPlanar(AV_PIX_FMT_GBRP12LE, AV_PIX_FMT_UYVY422, SWS_CS_ITU601, 1, 0));
PM_BENCH_CONVERSION(kR12L, k2vuy, 1,
                    peers::swsPlanar(AV_PIX_FMT_GBRP12LE, AV_PIX_FMT_UYVY422, SWS_CS_ITU709, 1, 0));
PM_BENCH_CONVERSION(kR12B, k2vuy, 0);
PM_BENCH_CONVERSION(kR12B, k2vuy, 1);

PM_BENCH_CONVERSION(kR12L, kv210, 0, peers::ffmpegToV210(AV_PIX_FMT_GBRP12LE, SWS_CS_ITU601, 1, true));
PM_BENCH_CONVERSION(kR12L, kv210, 1, peers::ffmpegToV210(AV_PIX_FMT_GBRP12LE, SWS_CS_ITU709, 1, true));
PM_BENCH_CONVERSION(kR12B, kv210, 0);
PM_BENCH_CONVERSION(kR12B, kv210, 1);
