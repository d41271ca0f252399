#pragma once

// The class factory of CVorlantDiscovery, and the module's class-object entry.

#include "Module.h"
#include "VorlantAPI.h"

#include <atomic>

namespace QZN::VorlantAPI {

class CVorlantFactory : private ModuleReference, public IClassFactory
{
public:
    // Holds one reference for its maker and one module lock for its life.
    explicit CVorlantFactory(REFCLSID clsid);

    HRESULT QueryInterface(REFIID riid, void **ppv) override;
    ULONG AddRef() override;
    ULONG Release() override;
    // Hands out the discovery singleton: every success in a process gives the
    // same object while it lives.
    HRESULT CreateInstance(IUnknown *outer, REFIID riid, void **ppv) override;
    // Not supported; changes nothing.
    HRESULT LockServer(LONG lock) override;

    virtual ~CVorlantFactory();

private:
    std::atomic<ULONG> refs_{1};
    CLSID clsid_;
};

// What DllGetClassObject does: a new factory for the discovery class, asked
// for `riid`. On failure *ppv is left as it was.
HRESULT GetClassObject(REFCLSID clsid, REFIID riid, void **ppv);
// What DllCanUnloadNow answers: S_OK when no factory and no object is alive.
HRESULT CanUnloadNow();

} // namespace QZN::VorlantAPI
