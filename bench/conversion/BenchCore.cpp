// Benchmark cases of the converters from 2vuy, ay10, v212 and v216.
#include "BenchCases.h"

extern "C" {
#include <libavutil/pixfmt.h>
#include <libswscale/swscale.h>
}
#include <libyuv/convert_argb.h>
#include <libyuv/convert_from_argb.h>

using namespace PixelFormat;

// Each line registers one case during static initialisation. Matrix 0 is paired with SWS_CS_ITU601
// peers and matrix 1 with ITU709 ones. The sws arguments read limited-range source and full-range
// destination. The libyuv byte count is the destination's bytes per pixel.
PM_BENCH_CONVERSION(k2vuy, kBGRA, 0, peers::libyuv("UYVYToARGB", libyuv::UYVYToARGB, 4),
                    peers::libyuvSsse3("UYVYToARGB", libyuv::UYVYToARGB, 4),
                    peers::sws(AV_PIX_FMT_UYVY422, AV_PIX_FMT_BGRA, SWS_CS_ITU601, 0, 1));
// The BT.709 case gets a native and an SSSE3-limited libyuv column from the same helper.
PM_BENCH_CONVERSION(k2vuy, kBGRA, 1, peers::libyuvUyvyToArgb709(false), peers::libyuvUyvyToArgb709(true),
                    peers::sws(AV_PIX_FMT_UYVY422, AV_PIX_FMT_BGRA, SWS_CS_ITU709, 0, 1));
// These libyuv columns go through an intermediate ARGB frame, so their time includes writing and
// reading that frame.
PM_BENCH_CONVERSION(k2vuy, kARGB32, 0,
                    peers::libyuvTwoStage("UYVYToARGB + ARGBToBGRA", libyuv::UYVYToARGB, libyuv::ARGBToBGRA,
                                          4, false),
                    peers::libyuvTwoStage("UYVYToARGB + ARGBToBGRA", libyuv::UYVYToARGB, libyuv::ARGBToBGRA,
                                          4, true),
                    peers::sws(AV_PIX_FMT_UYVY422, AV_PIX_FMT_ARGB, SWS_CS_ITU601, 0, 1));
PM_BENCH_CONVERSION(k2vuy, kRGBA, 0,
                    peers::libyuvTwoStage("UYVYToARGB + ARGBToABGR", libyuv::UYVYToARGB, libyuv::ARGBToABGR,
                                          4, false),
                    peers::libyuvTwoStage("UYVYToARGB + ARGBToABGR", libyuv::UYVYToARGB, libyuv::ARGBToABGR,
                                          4, true),
                    peers::sws(AV_PIX_FMT_UYVY422, AV_PIX_FMT_RGBA, SWS_CS_ITU601, 0, 1));
// The destination has 3 bytes per pixel here, against 4 in the cases above.
PM_BENCH_CONVERSION(k2vuy, kRGB3, 0,
                    peers::libyuvTwoStage("UYVYToARGB + ARGBToRAW", libyuv::UYVYToARGB, libyuv::ARGBToRAW, 3,
                                          false),
                    peers::libyuvTwoStage("UYVYToARGB + ARGBToRAW", libyuv::UYVYToARGB, libyuv::ARGBToRAW, 3,
                                          true),
                    peers::sws(AV_PIX_FMT_UYVY422, AV_PIX_FMT_RGB24, SWS_CS_ITU601, 0, 1));
// Cases without peers list only our converter and the memcpy column.
PM_BENCH_CONVERSION(k2vuy, kR10B, 1);
PM_BENCH_CONVERSION(k2vuy, kR10L, 0);
PM_BENCH_CONVERSION(k2vuy, kR10A, 1);
PM_BENCH_CONVERSION(k2vuy, kR10b, 0);
PM_BENCH_CONVERSION(k2vuy, kR10l, 1);
PM_BENCH_CONVERSION(k2vuy, kR210, 0,
                    peers::sws(AV_PIX_FMT_UYVY422, AV_PIX_FMT_X2RGB10LE, SWS_CS_ITU601, 0, 1));
PM_BENCH_CONVERSION(k2vuy, kr210, 1);
// FFmpeg reaches v210 only through yuv422p10le and its encoder, both timed together.
PM_BENCH_CONVERSION(k2vuy, kv210, 0, peers::ffmpegUyvyToV210());
PM_BENCH_CONVERSION(k2vuy, kay10, 0);
// The cases from this line on have no peers and compare only against memcpy.
PM_BENCH_CONVERSION(kay10, kBGRA, 0);
PM_BENCH_CONVERSION(kay10, kBGRA, 1);
PM_BENCH_CONVERSION(kv216, kv210, 0);
PM_BENCH_CONVERSION(kv212, kv210, 0);
PM_BENCH_CONVERSION(kv216, kv212, 0);
