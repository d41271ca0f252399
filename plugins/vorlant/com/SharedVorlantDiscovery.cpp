/*
 * Keeps one reference-counted discovery object for the whole process behind a mutex. acquire
 * creates the object when there is none and counts a use. release drops a use and releases the
 * object along with the last one.
 */
#include "com/SharedVorlantDiscovery.h"

#include "com/VorlantComAccess.h"

#include <mutex>

namespace {

std::mutex sharedMutex;
IVorlantDiscovery *sharedDiscovery = nullptr;
int sharedUsers = 0;

} // namespace

HRESULT SharedVorlantDiscovery::acquire(IVorlantDiscovery **discovery)
{
    if (!discovery)
        return E_POINTER;
    std::lock_guard<std::mutex> lock(sharedMutex);
    if (!sharedDiscovery) {
        IVorlantDiscovery *made = nullptr;
        if (createDiscoveryInstance(&made) != S_OK) {
            *discovery = nullptr;
            return E_FAIL;
        }
        sharedDiscovery = made;
    }
    ++sharedUsers;
    *discovery = sharedDiscovery;
    return S_OK;
}

void SharedVorlantDiscovery::release()
{
    IVorlantDiscovery *last = nullptr;
    {
        std::lock_guard<std::mutex> lock(sharedMutex);
        // A release with no matching acquire does nothing, so the count never goes below zero.
        if (sharedUsers == 0)
            return;
        if (--sharedUsers == 0) {
            last = sharedDiscovery;
            sharedDiscovery = nullptr;
        }
    }
    // Released after the lock is dropped; a later acquire then finds no object and creates a new
    // one.
    if (last)
        last->Release();
}

int SharedVorlantDiscovery::users()
{
    std::lock_guard<std::mutex> lock(sharedMutex);
    return sharedUsers;
}
