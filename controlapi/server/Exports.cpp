// The exports of the in-process server libVorlantAPI.so. Everything else in
// the library is hidden.

#include "Registration.h"
#include "VorlantDiscovery.h"
#include "VorlantFactory.h"

// Exposes the library's C entry points: each forwards to a VorlantAPI function, registration and
// unregistration pass this module's own path, and the last one returns the discovery singleton.
// The macro also disables C++ name mangling so callers can look the symbols up by name.
#define VORLANT_EXPORT extern "C" __attribute__((visibility("default")))

using namespace QZN::VorlantAPI;

VORLANT_EXPORT HRESULT DllCanUnloadNow()
{
    return CanUnloadNow();
}

VORLANT_EXPORT HRESULT DllGetClassObject(REFCLSID clsid, REFIID riid, void **ppv)
{
    return GetClassObject(clsid, riid, ppv);
}

VORLANT_EXPORT HRESULT DllRegisterServer()
{
    return RegisterServer(ModulePath());
}

VORLANT_EXPORT HRESULT DllUnregisterServer()
{
    return UnregisterServer(ModulePath());
}

VORLANT_EXPORT IVorlantDiscovery *GetVorlantDiscoveryInstance_0000()
{
    return CVorlantDiscovery::Instance();
}
