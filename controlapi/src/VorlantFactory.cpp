/*
 * Serves the module's class-object entry. GetClassObject makes a factory for the discovery class,
 * and that factory's CreateInstance hands out the discovery singleton. CanUnloadNow answers from
 * the module lock count, which factories and objects hold while they live.
 */
#include "VorlantFactory.h"

#include "VorlantDiscovery.h"

#include <new>

namespace QZN::VorlantAPI {

CVorlantFactory::CVorlantFactory(REFCLSID clsid) : clsid_(clsid) {}

CVorlantFactory::~CVorlantFactory() = default;

HRESULT CVorlantFactory::QueryInterface(REFIID riid, void **ppv)
{
    if (!ppv)
        return E_POINTER;
    *ppv = nullptr;
    if (riid == IID_IUnknown || riid == IID_IClassFactory) {
        *ppv = static_cast<IClassFactory *>(this);
        AddRef();
        return S_OK;
    }
    return E_NOINTERFACE;
}

ULONG CVorlantFactory::AddRef()
{
    return refs_.fetch_add(1) + 1;
}

ULONG CVorlantFactory::Release()
{
    const ULONG count = refs_.fetch_sub(1) - 1;
    if (count == 0)
        delete this;
    return count;
}

HRESULT CVorlantFactory::CreateInstance(IUnknown *outer, REFIID riid, void **ppv)
{
    if (ppv)
        *ppv = nullptr;
    if (outer)
        return CLASS_E_NOAGGREGATION;
    if (clsid_ != CLSID_CVorlantDiscovery)
        return CLASS_E_CLASSNOTAVAILABLE;
    if (!ppv)
        return E_POINTER;
    IVorlantDiscovery *discovery = CVorlantDiscovery::Instance();
    if (!discovery)
        return E_OUTOFMEMORY;
    // Instance added one reference and a successful query adds the caller's, so the Release below
    // leaves the caller holding exactly one; on failure the object is left with none from this
    // call.
    const HRESULT hr = discovery->QueryInterface(riid, ppv);
    discovery->Release();
    return hr;
}

HRESULT CVorlantFactory::LockServer(LONG)
{
    return E_NOTIMPL;
}

HRESULT GetClassObject(REFCLSID clsid, REFIID riid, void **ppv)
{
    if (clsid != CLSID_CVorlantDiscovery)
        return CLASS_E_CLASSNOTAVAILABLE;
    if (!ppv)
        return E_POINTER;
    CVorlantFactory *factory = new (std::nothrow) CVorlantFactory(clsid);
    if (!factory)
        return E_OUTOFMEMORY;
    void *result = nullptr;
    // The factory starts with one reference, and a successful query adds a second, so releasing
    // the maker's leaves only the caller's; a failed query lets this Release destroy it.
    const HRESULT hr = factory->QueryInterface(riid, &result);
    factory->Release();
    if (SUCCEEDED(hr))
        *ppv = result;
    return hr;
}

HRESULT CanUnloadNow()
{
    return ModuleLockCount() == 0 ? S_OK : S_FALSE;
}

} // namespace QZN::VorlantAPI
