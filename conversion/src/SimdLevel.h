// The instruction set the converters run with. Converters that have AVX2 kernels take them when
// the processor (and the operating system) supports AVX2, and their SSE2 kernels (the x86-64
// baseline) otherwise; both give the same bytes. AVX2 code is compiled per function with PM_AVX2,
// never for the whole library, so the library still runs on any x86-64 processor. An AVX2 row
// that hands the rest of its row to SSE2 code clears the upper vector halves first
// (_mm256_zeroupper): the compiler does not do it before a tail call, and SSE2 code running
// with dirty upper halves is several times slower. AVX2 loops give no prefetch hints: the
// hardware prefetcher of these processors follows a row by itself, and non-temporal hints there
// cost memory bandwidth (up to a quarter of it in the memory-bound repacks).
#pragma once

#define PM_AVX2 __attribute__((target("avx2")))
// An AVX2 helper that is always inlined into the AVX2 kernel calling it: a call would cost a
// clearing of the upper halves and the reloading of every constant on each block.
#define PM_AVX2_INLINE __attribute__((target("avx2"), always_inline)) inline

namespace simd_level {

// True when the processor and the operating system support AVX2 (asked once).
bool processorHasAvx2();

// True when the converters take their AVX2 kernels now: the processor has AVX2 and the
// kernels are not limited to SSE2.
bool useAvx2();

// Limits every converter to its SSE2 kernels (true) or lets them take AVX2 again (false).
// Tests use it to run both kernels of a converter against the reference.
void limitToSse2(bool limit);

} // namespace simd_level
