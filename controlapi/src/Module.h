#pragma once

// The module lock count of the control library: every class factory and every
// object of the library (the discovery object, each device object) holds one
// lock for its life, so the library may be unloaded only when the count is 0.

#include <cstdint>

namespace QZN::VorlantAPI {

void ModuleLock();
void ModuleUnlock();
uint32_t ModuleLockCount();

// One module lock for the life of the object that derives from it. Listed as
// the object's first base, it is given back last, after every other part of
// the object (its threads joined, its members gone).
class ModuleReference
{
public:
    ModuleReference() { ModuleLock(); }
    ~ModuleReference() { ModuleUnlock(); }
    ModuleReference(const ModuleReference &) = delete;
    ModuleReference &operator=(const ModuleReference &) = delete;
};

} // namespace QZN::VorlantAPI
