// The connection life of a device object: connect (synchronous or on a
// thread of its own), the wait for the device's whole initial state, the
// failures that end a connect, and disconnecting.

#include "VorlantDevice.h"

#include <cstdio>
#include <mutex>
#include <set>

namespace QZN::VorlantAPI {

using QZN::Core::Lock;

namespace {

std::mutex &settingsMutex()
{
    static std::mutex *mutex = new std::mutex; // never destroyed: see liveDevices
    return *mutex;
}

ConnectSettings &settings()
{
    static ConnectSettings *current = new ConnectSettings;
    return *current;
}

// Every device object alive in the process, so that a pointer handed to
// Disconnect can be checked before it is used as a device of this library.
// Never destroyed: devices may be released during static destruction.
struct LiveDevices
{
    std::mutex mutex;
    std::set<const IVorlantDevice *> devices;
};

LiveDevices &liveDevices()
{
    static LiveDevices *live = new LiveDevices;
    return *live;
}

} // namespace

void SetConnectSettings(const ConnectSettings &value)
{
    std::lock_guard<std::mutex> guard(settingsMutex());
    settings() = value;
}

ConnectSettings CurrentConnectSettings()
{
    std::lock_guard<std::mutex> guard(settingsMutex());
    return settings();
}

void registerDevice(const CVorlantDevice *device)
{
    LiveDevices &live = liveDevices();
    std::lock_guard<std::mutex> guard(live.mutex);
    live.devices.insert(static_cast<const IVorlantDevice *>(device));
}

void unregisterDevice(const CVorlantDevice *device)
{
    LiveDevices &live = liveDevices();
    std::lock_guard<std::mutex> guard(live.mutex);
    live.devices.erase(static_cast<const IVorlantDevice *>(device));
}

bool CVorlantDevice::IsOwnDevice(const IVorlantDevice *device)
{
    if (!device)
        return false;
    LiveDevices &live = liveDevices();
    std::lock_guard<std::mutex> guard(live.mutex);
    return live.devices.count(device) != 0;
}

CVorlantDevice::ConnectionState CVorlantDevice::connectionState() const
{
    Lock lock(connectionStateLock_, nullptr);
    return connectionState_;
}

void CVorlantDevice::fail(_VorlantConnectToFailure code)
{
    failureCode_ = code;
    // Ends a connect that waits; on a connected device only the reason of a
    // later disconnect changes.
    initialState_.Set();
}

HRESULT CVorlantDevice::Connect(BSTR address, IVorlantConnectionObserver *observer,
                                _VorlantConnectToFailure *failure)
{
    {
        Lock lock(connectionStateLock_, nullptr);
        // A device object is joined to a device once.
        if (connectionState_ != stateIdle || initialState_.IsSet())
            return E_FAIL;
        connectionState_ = stateConnecting;
    }
    const ConnectSettings connect = CurrentConnectSettings();
    std::string host;
    if (Core::BstrToUtf8String(address, host) != S_OK)
        host.clear(); // no usable address: the client cannot connect
    SetServer(host, connect.port);
    SetTimeouts(connect.client);
    std::printf("Connecting to %s\n", host.c_str());

    if (!observer) {
        const HRESULT hr = ConnectRoutine(connect.initialStateWaitUs);
        if (failure)
            *failure = SUCCEEDED(hr) ? vorlantConnectToFailureNoFailure : failureCode_.load();
        return hr;
    }

    AddConnectionObserver(observer);
    // The thread's reference keeps the device alive until the routine ends,
    // even when the client releases it meanwhile.
    AddRef();
    try {
        std::thread([this, waitUs = connect.initialStateWaitUs] {
            ConnectRoutine(waitUs);
            Release();
        }).detach();
    } catch (...) {
        Release();
        std::printf("Error creating connection timer thread!\n");
        Stop();
        ClearState();
        return E_FAIL;
    }
    return S_OK;
}

HRESULT CVorlantDevice::ConnectRoutine(int64_t waitUs)
{
    if (!Start()) {
        Disconnect();
        return E_FAIL;
    }
    if (connectionState() != stateConnecting) {
        // A Disconnect ran while the link was being opened and found nothing
        // to stop yet: the link it missed goes now.
        Stop();
        return E_FAIL;
    }
    bool timedOut = false;
    initialState_.Wait(waitUs, &timedOut); // the fields below decide, not the wait

    bool connected = false, stillConnecting = false;
    // The connected state and the Connected() calls are one step under the
    // observer lock: a Disconnect on another thread either comes first (and
    // the connect fails) or tells its observers after they heard Connected().
    connectionObservers_.Locked([&] {
        {
            Lock lock(connectionStateLock_, nullptr);
            stillConnecting = connectionState_ == stateConnecting;
            if (stillConnecting && failureCode_.load() == vorlantConnectToFailureNoResponse &&
                initialStateComplete_.load()) {
                connectionState_ = stateConnected;
                connected = true;
            }
        }
        if (!connected)
            return;
        std::printf("connected\n");
        connectionObservers_.ForEach([](IVorlantConnectionObserver *o) { o->Connected(); });
    });
    if (connected)
        return S_OK;
    if (stillConnecting)
        Disconnect();
    return E_FAIL;
}

HRESULT CVorlantDevice::Disconnect()
{
    ConnectionState old;
    {
        Lock lock(connectionStateLock_, nullptr);
        old = connectionState_;
        if (old == stateIdle || old == stateDisconnecting)
            return S_OK;
        connectionState_ = stateDisconnecting;
    }
    if (old == stateConnecting)
        initialState_.Set(); // a connect that waits wakes up at once
    Stop();
    ClearState();
    const _VorlantConnectToFailure reason = failureCode_.load();
    connectionObservers_.ForEach([reason](IVorlantConnectionObserver *o) { o->Disconnected(reason); });
    Lock lock(connectionStateLock_, nullptr);
    connectionState_ = stateIdle;
    return S_OK;
}

} // namespace QZN::VorlantAPI
