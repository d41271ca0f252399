#include "Com.h"

#include "ComRegistry.h"

#include <dlfcn.h>
#include <map>
#include <mutex>

namespace {

thread_local unsigned initCount = 0;

// Libraries stay loaded for the life of the process: objects they made may be
// alive anywhere, and nothing here can tell when the last one is gone.
std::mutex librariesMutex;
std::map<std::string, void *> libraries;

HRESULT loadClassObjectFunction(REFCLSID clsid, DllGetClassObjectFunction *function)
{
    std::string path;
    if (ComRegistry::GetValue("CLSID\\" + GuidToString(clsid) + "\\InprocServer32", "", &path) !=
            ERROR_SUCCESS ||
        path.empty())
        return REGDB_E_CLASSNOTREG;
    // Only a full path is loaded: a relative one would depend on the current
    // directory or the library search path.
    if (path[0] != '/')
        return HRESULT_FROM_WIN32(ERROR_MOD_NOT_FOUND);

    std::lock_guard<std::mutex> lock(librariesMutex);
    void *handle = nullptr;
    auto it = libraries.find(path);
    if (it != libraries.end()) {
        handle = it->second;
    } else {
        handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle)
            return HRESULT_FROM_WIN32(ERROR_MOD_NOT_FOUND);
        libraries[path] = handle;
    }
    void *symbol = dlsym(handle, "DllGetClassObject");
    if (!symbol)
        return CO_E_ERRORINDLL;
    *function = reinterpret_cast<DllGetClassObjectFunction>(symbol);
    return S_OK;
}

} // namespace

HRESULT CoInitialize(void *)
{
    return initCount++ == 0 ? S_OK : S_FALSE;
}

void CoUninitialize()
{
    if (initCount > 0)
        --initCount;
}

HRESULT CoGetClassObject(REFCLSID clsid, DWORD context, void *, REFIID riid, void **ppv)
{
    if (!ppv)
        return E_POINTER;
    *ppv = nullptr;
    if (initCount == 0)
        return CO_E_NOTINITIALIZED;
    if (!(context & CLSCTX_INPROC_SERVER))
        return REGDB_E_CLASSNOTREG;
    DllGetClassObjectFunction getClassObject = nullptr;
    const HRESULT hr = loadClassObjectFunction(clsid, &getClassObject);
    if (FAILED(hr))
        return hr;
    return getClassObject(clsid, riid, ppv);
}

HRESULT CoCreateInstance(REFCLSID clsid, IUnknown *outer, DWORD context, REFIID riid, void **ppv)
{
    if (!ppv)
        return E_POINTER;
    *ppv = nullptr;
    IClassFactory *factory = nullptr;
    HRESULT hr =
        CoGetClassObject(clsid, context, nullptr, IID_IClassFactory, reinterpret_cast<void **>(&factory));
    if (FAILED(hr))
        return hr;
    hr = factory->CreateInstance(outer, riid, ppv);
    factory->Release();
    if (FAILED(hr))
        *ppv = nullptr;
    return hr;
}
