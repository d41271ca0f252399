// Benchmark cases of the converters from v210 to the 10-bit RGB formats. They have no external
// peer with the same output; the table compares them with the copy and streaming baselines.
#include "BenchCases.h"

using namespace PixelFormat;

PM_BENCH_CONVERSION(kv210, kR10A, 0);
PM_BENCH_CONVERSION(kv210, kR10A, 1);
PM_BENCH_CONVERSION(kv210, kR10B, 0);
PM_BENCH_CONVERSION(kv210, kR10B, 1);
PM_BENCH_CONVERSION(kv210, kR10L, 0);
PM_BENCH_CONVERSION(kv210, kR10L, 1);
PM_BENCH_CONVERSION(kv210, kR210, 0);
PM_BENCH_CONVERSION(kv210, kR210, 1);
PM_BENCH_CONVERSION(kv210, kR10b, 0);
PM_BENCH_CONVERSION(kv210, kR10b, 1);
PM_BENCH_CONVERSION(kv210, kR10l, 0);
PM_BENCH_CONVERSION(kv210, kR10l, 1);
PM_BENCH_CONVERSION(kv210, kr210, 0);
PM_BENCH_CONVERSION(kv210, kr210, 1);
