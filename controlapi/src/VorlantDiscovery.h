#pragma once

// The discovery object: the one creatable object of the library, a
// process-wide singleton handed out with one reference per request. It lives
// from the first request until its last Release; a later request makes a new
// one.

#include "Module.h"
#include "VorlantAPI.h"

#include <atomic>

namespace QZN::VorlantAPI {

class CVorlantDiscovery : private ModuleReference, public IVorlantDiscovery
{
public:
    // The singleton with one added reference for the caller, made when there
    // is none; null when it cannot be made.
    static IVorlantDiscovery *Instance();

    HRESULT QueryInterface(REFIID riid, void **ppv) override;
    ULONG AddRef() override;
    ULONG Release() override;

    HRESULT Connect(BSTR deviceAddress, IVorlantDevice **device,
                    _VorlantConnectToFailure *failReason) override;
    HRESULT ConnectAsync(BSTR deviceAddress, IVorlantDevice **device,
                         IVorlantConnectionObserver *observer) override;
    HRESULT Disconnect(IVorlantDevice *vorlantDevice) override;
    HRESULT FindDevices(IVorlantIterator **deviceList) override;

    virtual ~CVorlantDiscovery();

private:
    CVorlantDiscovery();
    // The connect both methods share: a new device object joined to the
    // device; on failure it is released and the out value left as it was.
    HRESULT ConnectDevice(BSTR deviceAddress, IVorlantDevice **device, IVorlantConnectionObserver *observer,
                          _VorlantConnectToFailure *failReason);

    std::atomic<ULONG> refs_{1};
};

} // namespace QZN::VorlantAPI
