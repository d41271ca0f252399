#pragma once

// The module lock count of the control library: every class factory and every
// object of the library (the discovery object, each device object) holds one
// lock for its life, so the library may be unloaded only when the count is 0.

#include <cstdint>

namespace QZN::VorlantAPI {

void ModuleLock();
void ModuleUnlock();
uint32_t ModuleLockCount();

} // namespace QZN::VorlantAPI
