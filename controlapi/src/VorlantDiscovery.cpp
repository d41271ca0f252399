#include "VorlantDiscovery.h"

#include "Core.h"
#include "VorlantDevice.h"

#include <new>

namespace QZN::VorlantAPI {
namespace {

// Module-wide state of the singleton; the mutex is set up once, on first use.
Core::OnceFlag initOnce;
Core::Mutex *singletonMutex = nullptr;
CVorlantDiscovery *singleton = nullptr;

bool initialise()
{
    return Core::ExecuteOnce(initOnce,
                             [] {
                                 // Never destroyed: objects may be released during static destruction.
                                 static Core::Mutex *mutex = new Core::Mutex;
                                 Core::InitMutex(mutex);
                                 singletonMutex = mutex;
                             }) == 0 &&
           singletonMutex;
}

} // namespace

CVorlantDiscovery::CVorlantDiscovery() = default;

CVorlantDiscovery::~CVorlantDiscovery() = default;

IVorlantDiscovery *CVorlantDiscovery::Instance()
{
    if (!initialise())
        return nullptr;
    Core::LockMutex(singletonMutex);
    CVorlantDiscovery *result = singleton;
    if (result) {
        result->AddRef();
    } else {
        result = new (std::nothrow) CVorlantDiscovery;
        singleton = result;
    }
    Core::UnlockMutex(singletonMutex);
    return result;
}

HRESULT CVorlantDiscovery::QueryInterface(REFIID riid, void **ppv)
{
    if (!ppv)
        return E_POINTER;
    if (riid == IID_IUnknown || riid == IID_IVorlantDiscovery) {
        *ppv = static_cast<IVorlantDiscovery *>(this);
        AddRef();
        return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
}

ULONG CVorlantDiscovery::AddRef()
{
    return refs_.fetch_add(1) + 1;
}

ULONG CVorlantDiscovery::Release()
{
    Core::LockMutex(singletonMutex);
    const ULONG count = refs_.fetch_sub(1) - 1;
    if (count == 0 && singleton == this)
        singleton = nullptr;
    Core::UnlockMutex(singletonMutex);
    if (count == 0)
        delete this;
    return count;
}

HRESULT CVorlantDiscovery::ConnectDevice(BSTR deviceAddress, IVorlantDevice **device,
                                         IVorlantConnectionObserver *observer,
                                         _VorlantConnectToFailure *failReason)
{
    if (!device)
        return E_POINTER;
    CVorlantDevice *made = nullptr;
    try {
        made = new CVorlantDevice;
    } catch (...) {
        return E_FAIL;
    }
    if (FAILED(made->Connect(deviceAddress, observer, failReason))) {
        made->Release();
        return E_FAIL;
    }
    *device = made; // the caller's reference
    return S_OK;
}

HRESULT CVorlantDiscovery::Connect(BSTR deviceAddress, IVorlantDevice **device, _VorlantConnectToFailure *failReason)
{
    if (!failReason)
        return E_POINTER;
    return ConnectDevice(deviceAddress, device, nullptr, failReason);
}

HRESULT CVorlantDiscovery::ConnectAsync(BSTR deviceAddress, IVorlantDevice **device,
                                        IVorlantConnectionObserver *observer)
{
    if (!observer)
        return E_POINTER;
    _VorlantConnectToFailure ignored = vorlantConnectToFailureNoResponse;
    return ConnectDevice(deviceAddress, device, observer, &ignored);
}

HRESULT CVorlantDiscovery::Disconnect(IVorlantDevice *vorlantDevice)
{
    if (!vorlantDevice)
        return E_POINTER;
    // Only a device object of this library can be disconnected here: any
    // other object behind the interface is refused rather than taken apart.
    if (!CVorlantDevice::IsOwnDevice(vorlantDevice))
        return E_INVALIDARG;
    // Held for the call: an observer told of the disconnect may drop the
    // caller's last reference to the device.
    CVorlantDevice *device = static_cast<CVorlantDevice *>(vorlantDevice);
    device->AddRef();
    const HRESULT hr = device->Disconnect();
    device->Release();
    return hr;
}

HRESULT CVorlantDiscovery::FindDevices(IVorlantIterator **deviceList)
{
    // There is no device search: the list is empty. The out value is cleared
    // so that a caller never uses an uninitialised pointer.
    if (deviceList)
        *deviceList = nullptr;
    return S_OK;
}

} // namespace QZN::VorlantAPI
