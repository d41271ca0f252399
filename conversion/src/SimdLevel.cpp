/*
 * Picks the kernel level on each call by combining a cached processor check with an SSE2 limit
 * that tests can set.
 */
#include "SimdLevel.h"

#include <atomic>

namespace simd_level {
namespace {
std::atomic<bool> gLimitedToSse2{false};
}

bool processorHasAvx2()
{
    // The check runs on the first call only, and later calls return the cached result.
    static const bool has = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") != 0;
    }();
    return has;
}

bool useAvx2()
{
    return !gLimitedToSse2.load(std::memory_order_relaxed) && processorHasAvx2();
}

void limitToSse2(bool limit)
{
    gLimitedToSse2.store(limit, std::memory_order_relaxed);
}

} // namespace simd_level
