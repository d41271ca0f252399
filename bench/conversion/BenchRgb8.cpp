// Benchmark cases of the converters from the 8-bit RGB sources (ARGB32, BGRA, RGBA, RGB3, BGRX,
// BGRv, vRGB). libyuv's ARGB is our BGRA, its ABGR our RGBA, its BGRA our ARGB32, its RAW our RGB3.
#include "BenchCases.h"

extern "C" {
#include <libavutil/pixfmt.h>
#include <libswscale/swscale.h>
}
#include <libyuv/convert_argb.h>
#include <libyuv/convert_from_argb.h>

using namespace PixelFormat;

// To 2vuy (BGRA to 2vuy loads still images into the large-family devices).
PM_BENCH_CONVERSION(kBGRA, k2vuy, 0, peers::libyuv("ARGBToUYVY", libyuv::ARGBToUYVY, 2),
                    peers::libyuvSsse3("ARGBToUYVY", libyuv::ARGBToUYVY, 2),
                    peers::sws(AV_PIX_FMT_BGRA, AV_PIX_FMT_UYVY422, SWS_CS_ITU601, 1, 0));
// The third argument pairs with the swscale peer's matrix, as these lines show: 0 goes with
// ITU601, 1 with ITU709 and 2 with BT2020.
PM_BENCH_CONVERSION(kBGRA, k2vuy, 1, peers::sws(AV_PIX_FMT_BGRA, AV_PIX_FMT_UYVY422, SWS_CS_ITU709, 1, 0));
PM_BENCH_CONVERSION(kBGRA, k2vuy, 2, peers::sws(AV_PIX_FMT_BGRA, AV_PIX_FMT_UYVY422, SWS_CS_BT2020, 1, 0));
// Each source goes to swscale under its same-order FFmpeg name: ARGB32 as ARGB, RGBA as RGBA and
// RGB3 as RGB24.
PM_BENCH_CONVERSION(kARGB32, k2vuy, 0, peers::sws(AV_PIX_FMT_ARGB, AV_PIX_FMT_UYVY422, SWS_CS_ITU601, 1, 0));
PM_BENCH_CONVERSION(kARGB32, k2vuy, 1, peers::sws(AV_PIX_FMT_ARGB, AV_PIX_FMT_UYVY422, SWS_CS_ITU709, 1, 0));
PM_BENCH_CONVERSION(kRGBA, k2vuy, 0, peers::sws(AV_PIX_FMT_RGBA, AV_PIX_FMT_UYVY422, SWS_CS_ITU601, 1, 0));
PM_BENCH_CONVERSION(kRGBA, k2vuy, 1, peers::sws(AV_PIX_FMT_RGBA, AV_PIX_FMT_UYVY422, SWS_CS_ITU709, 1, 0));
PM_BENCH_CONVERSION(kRGB3, k2vuy, 0, peers::sws(AV_PIX_FMT_RGB24, AV_PIX_FMT_UYVY422, SWS_CS_ITU601, 1, 0));
PM_BENCH_CONVERSION(kRGB3, k2vuy, 1, peers::sws(AV_PIX_FMT_RGB24, AV_PIX_FMT_UYVY422, SWS_CS_ITU709, 1, 0));

// To v210 (FFmpeg's way there: swscale to a planar 10-bit frame, then its v210 encoder).
PM_BENCH_CONVERSION(kBGRA, kv210, 0,
                    peers::ffmpegToV210(AV_PIX_FMT_BGRA, SWS_CS_ITU601, 1, false));
// ffmpegToV210 names only the source and matrix, since its target is always v210; every packed
// source in this file passes false as the last argument.
PM_BENCH_CONVERSION(kBGRA, kv210, 1,
                    peers::ffmpegToV210(AV_PIX_FMT_BGRA, SWS_CS_ITU709, 1, false));
// With no peer listed, this case times only the program's own converter and has no outside job
// beside it.
PM_BENCH_CONVERSION(kBGRA, kv210, 2);
PM_BENCH_CONVERSION(kARGB32, kv210, 0);
PM_BENCH_CONVERSION(kARGB32, kv210, 1);
PM_BENCH_CONVERSION(kRGBA, kv210, 0);
PM_BENCH_CONVERSION(kRGBA, kv210, 1);
PM_BENCH_CONVERSION(kRGB3, kv210, 0,
                    peers::ffmpegToV210(AV_PIX_FMT_RGB24, SWS_CS_ITU601, 1, false));
// RGB3 has a v210 peer only for matrix 0, so its matrix 1 case stands alone.
PM_BENCH_CONVERSION(kRGB3, kv210, 1);

// To ay10.
PM_BENCH_CONVERSION(kBGRA, kay10, 0);
// No ay10 case lists a peer; BGRX is timed with the same two matrices as BGRA.
PM_BENCH_CONVERSION(kBGRA, kay10, 1);
PM_BENCH_CONVERSION(kBGRX, kay10, 0);
PM_BENCH_CONVERSION(kBGRX, kay10, 1);

// Byte orders and video range.
PM_BENCH_CONVERSION(kBGRA, kARGB32, 0, peers::libyuv("ARGBToBGRA", libyuv::ARGBToBGRA, 4),
                    peers::libyuvSsse3("ARGBToBGRA", libyuv::ARGBToBGRA, 4),
                    peers::sws(AV_PIX_FMT_BGRA, AV_PIX_FMT_ARGB, SWS_CS_ITU601, 1, 1));
// The last libyuv argument matches the target's bytes per pixel: 4 here and for the other 4-byte
// targets, 2 for 2vuy and 3 for RGB24.
PM_BENCH_CONVERSION(kBGRA, kRGBA, 0, peers::libyuv("ARGBToABGR", libyuv::ARGBToABGR, 4),
                    peers::libyuvSsse3("ARGBToABGR", libyuv::ARGBToABGR, 4),
                    peers::sws(AV_PIX_FMT_BGRA, AV_PIX_FMT_RGBA, SWS_CS_ITU601, 1, 1));
PM_BENCH_CONVERSION(kARGB32, kRGBA, 0, peers::libyuv("BGRAToARGB", libyuv::BGRAToARGB, 4));
// Under the mapping at the top of the file, libyuv's ABGR to ARGB is this program's RGBA to BGRA.
PM_BENCH_CONVERSION(kRGBA, kBGRA, 0, peers::libyuv("ABGRToARGB", libyuv::ABGRToARGB, 4));
// Only swscale is listed for RGBA to ARGB32.
PM_BENCH_CONVERSION(kRGBA, kARGB32, 0, peers::sws(AV_PIX_FMT_RGBA, AV_PIX_FMT_ARGB, SWS_CS_ITU601, 1, 1));
// BGRv and vRGB have no peer in either direction, so these six cases time only the program's
// converters.
PM_BENCH_CONVERSION(kBGRA, kBGRv, 0);
PM_BENCH_CONVERSION(kBGRA, kvRGB, 0);
PM_BENCH_CONVERSION(kBGRv, kBGRA, 0);
PM_BENCH_CONVERSION(kBGRv, kRGBA, 0);
PM_BENCH_CONVERSION(kvRGB, kBGRA, 0);
PM_BENCH_CONVERSION(kvRGB, kRGBA, 0);

// RGB3 to and from the 4-byte layouts.
PM_BENCH_CONVERSION(kRGB3, kBGRA, 0, peers::libyuv("RAWToARGB", libyuv::RAWToARGB, 4),
                    peers::libyuvSsse3("RAWToARGB", libyuv::RAWToARGB, 4),
                    peers::sws(AV_PIX_FMT_RGB24, AV_PIX_FMT_BGRA, SWS_CS_ITU601, 1, 1));
// Only swscale is listed for RGB3 to ARGB32.
PM_BENCH_CONVERSION(kRGB3, kARGB32, 0, peers::sws(AV_PIX_FMT_RGB24, AV_PIX_FMT_ARGB, SWS_CS_ITU601, 1, 1));
PM_BENCH_CONVERSION(kRGB3, kRGBA, 0, peers::libyuv("RAWToRGBA", libyuv::RAWToRGBA, 4),
                    peers::sws(AV_PIX_FMT_RGB24, AV_PIX_FMT_RGBA, SWS_CS_ITU601, 1, 1));
// Unlike the lines above, this case lists libyuv's RGB24 writer rather than a RAW one.
PM_BENCH_CONVERSION(kRGBA, kRGB3, 0, peers::libyuv("ARGBToRGB24", libyuv::ARGBToRGB24, 3),
                    peers::libyuvSsse3("ARGBToRGB24", libyuv::ARGBToRGB24, 3),
                    peers::sws(AV_PIX_FMT_RGBA, AV_PIX_FMT_RGB24, SWS_CS_ITU601, 1, 1));

// 10-bit RGB (libyuv's AR30 and FFmpeg's x2rgb10le are R210 with its bytes reversed).
PM_BENCH_CONVERSION(kBGRA, kR210, 0, peers::libyuv("ARGBToAR30", libyuv::ARGBToAR30, 4),
                    peers::libyuvSsse3("ARGBToAR30", libyuv::ARGBToAR30, 4),
                    peers::sws(AV_PIX_FMT_BGRA, AV_PIX_FMT_X2RGB10LE, SWS_CS_ITU601, 1, 1));
// Like every peer in this section, the AR30 this peer writes is R210 with its bytes reversed, so
// it times a close job and not the same bytes.
PM_BENCH_CONVERSION(kRGBA, kR210, 0, peers::libyuv("ABGRToAR30", libyuv::ABGRToAR30, 4));
PM_BENCH_CONVERSION(kRGB3, kR210, 0, peers::sws(AV_PIX_FMT_RGB24, AV_PIX_FMT_X2RGB10LE, SWS_CS_ITU601, 1, 1));
PM_BENCH_CONVERSION(kARGB32, kR210, 0,
                    peers::sws(AV_PIX_FMT_ARGB, AV_PIX_FMT_X2RGB10LE, SWS_CS_ITU601, 1, 1));
// From here to the end of the 10-bit section, no target (R10A, R10B, R10L, R10b, R10l, r210) lists
// a peer for any of the four sources.
PM_BENCH_CONVERSION(kARGB32, kR10A, 0);
PM_BENCH_CONVERSION(kARGB32, kR10B, 0);
PM_BENCH_CONVERSION(kARGB32, kR10L, 0);
PM_BENCH_CONVERSION(kARGB32, kR10b, 0);
PM_BENCH_CONVERSION(kARGB32, kR10l, 0);
PM_BENCH_CONVERSION(kARGB32, kr210, 0);
PM_BENCH_CONVERSION(kBGRA, kR10A, 0);
PM_BENCH_CONVERSION(kBGRA, kR10B, 0);
PM_BENCH_CONVERSION(kBGRA, kR10L, 0);
PM_BENCH_CONVERSION(kBGRA, kR10b, 0);
PM_BENCH_CONVERSION(kBGRA, kR10l, 0);
PM_BENCH_CONVERSION(kBGRA, kr210, 0);
PM_BENCH_CONVERSION(kRGBA, kR10A, 0);
PM_BENCH_CONVERSION(kRGBA, kR10B, 0);
PM_BENCH_CONVERSION(kRGBA, kR10L, 0);
PM_BENCH_CONVERSION(kRGBA, kR10b, 0);
PM_BENCH_CONVERSION(kRGBA, kR10l, 0);
PM_BENCH_CONVERSION(kRGBA, kr210, 0);
PM_BENCH_CONVERSION(kRGB3, kR10A, 0);
PM_BENCH_CONVERSION(kRGB3, kR10B, 0);
PM_BENCH_CONVERSION(kRGB3, kR10L, 0);
PM_BENCH_CONVERSION(kRGB3, kR10b, 0);
PM_BENCH_CONVERSION(kRGB3, kR10l, 0);
PM_BENCH_CONVERSION(kRGB3, kr210, 0);

// 12-bit RGB.
PM_BENCH_CONVERSION(kBGRA, kR12L, 0, peers::sws(AV_PIX_FMT_BGRA, AV_PIX_FMT_GBRP12LE, SWS_CS_ITU601, 1, 1));
// Among the 12-bit targets, only R12L is listed with a peer, swscale writing planar GBRP12LE; R12B
// is timed alone.
PM_BENCH_CONVERSION(kBGRA, kR12B, 0);
