// Benchmark cases of the converters from the 12-bit RGB sources (R12L, R12B). Neither libyuv nor
// FFmpeg reads these layouts; the roof and memcpy baselines are the comparison.
#include "BenchCases.h"

using namespace PixelFormat;

PM_BENCH_CONVERSION(kR12L, kARGB32, 0);
PM_BENCH_CONVERSION(kR12L, kBGRA, 0);
PM_BENCH_CONVERSION(kR12L, kRGBA, 0);
PM_BENCH_CONVERSION(kR12B, kARGB32, 0);
PM_BENCH_CONVERSION(kR12B, kBGRA, 0);
PM_BENCH_CONVERSION(kR12B, kRGBA, 0);
