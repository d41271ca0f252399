/*
 * Keeps the library's module lock count in one atomic counter that locks raise and unlocks lower.
 */
#include "Module.h"

#include <atomic>

namespace QZN::VorlantAPI {
namespace {
std::atomic<uint32_t> lockCount{0};
}

void ModuleLock()
{
    lockCount.fetch_add(1);
}
void ModuleUnlock()
{
    lockCount.fetch_sub(1);
}
uint32_t ModuleLockCount()
{
    return lockCount.load();
}

} // namespace QZN::VorlantAPI
