/*
 * Fakes the control library's COM-style entry point: DllGetClassObject hands out one static
 * factory, and its CreateInstance yields a single discovery object that is shared while anyone
 * holds it. ConnectAsync builds a FakeDevice from the options last given to setOptions and
 * registers the caller's connection observer on it. Each device counts its observers, keeps one
 * extra reference to every observer object it was ever given, and on the test's request calls them
 * on a new thread that is joined before the request returns. Module state guarded by stateMutex
 * records the options, the newest device, its address and the live devices for the free inspection
 * functions.
 */
#include "FakeVorlantLibrary.h"

#include <atomic>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

// C linkage and default visibility keep the entry point findable by its plain name in the built
// shared library.
#define FAKE_EXPORT extern "C" __attribute__((visibility("default")))

namespace FakeVorlant {
namespace {

// stateMutex guards options, newest, alive and newestAddress; the two counters are atomics and are
// read without it.
std::mutex stateMutex;
Options options;
Device *newest = nullptr;
std::set<Device *> alive;
std::u16string newestAddress;
std::atomic<int> discoveryObjects{0};
std::atomic<int> disconnects{0};

BSTR bstr(const std::u16string &text)
{
    return SysAllocStringLen(text.data(), static_cast<uint32_t>(text.size()));
}

// callEveryObserverEverGiven sends PropertyChanged for every id in this list, in this order, to
// each property observer.
constexpr _VorlantPropertySetId everySet[] = {
    vorlantInputConfigurationPropertySetId, vorlantOutputConfigurationPropertySetId,
    vorlantVideoProcAmpPropertySetId,       vorlantTestPatternPropertySetId,
    vorlantVideoAdvancedPropertySetId,      vorlantNoiseReductionPropertySetId,
    vorlantColorCorrectionPropertySetId,    vorlantVideoClipPropertySetId,
    vorlantAspectFillPropertySetId,         vorlantTimecodePropertySetId,
    vorlantClosedCaptionPropertySetId,      vorlantVideoIndexPropertySetId,
    vorlantReferencePropertySetId,          vorlantVariableAspectRatioPropertySetId,
    vorlantAudioMappingPropertySetId,       vorlant3dModePropertySetId,
    vorlantAlignPropertySetId,              vorlantNetworkConfigPropertySetId,
    vorlantDeviceFilenamesPropertySetId,    vorlantDeviceControlPropertySetId,
    vorlantPresetPropertySetId,
};

// Reference counting shared by the fake's objects.
class Counted
{
public:
    virtual ~Counted() = default;
    // The count starts at 1, so whoever creates an object owns its first reference without calling
    // addRef.
    ULONG addRef() { return refs_.fetch_add(1) + 1; }
    ULONG release()
    {
        // fetch_sub returns the old value, so count is the new one; the object deletes itself when
        // it reaches zero, and the virtual destructor makes that delete run the full derived
        // destructor.
        const ULONG count = refs_.fetch_sub(1) - 1;
        if (count == 0)
            delete this;
        return count;
    }

private:
    std::atomic<ULONG> refs_{1};
};

class FakeDevice;

class FakeNetworkConfig final : public IVorlantNetworkConfig, public Counted
{
public:
    // Holds a device reference for its whole life, so device_ stays valid even after the caller
    // drops the device.
    explicit FakeNetworkConfig(FakeDevice *device);
    ~FakeNetworkConfig() override;
    // Refuses every interface, IUnknown included; callers get it only through the device's
    // QueryInterface.
    HRESULT QueryInterface(REFIID, void **ppv) override
    {
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return addRef(); }
    ULONG Release() override { return release(); }
    HRESULT GetFriendlyName(BSTR *name) override;
    HRESULT SetFriendlyName(BSTR name) override;
    HRESULT GetDHCPEnabled(LONG *enabled) override
    {
        *enabled = 1;
        return S_OK;
    }
    HRESULT GetIPAddress(uint32_t *address) override;
    // Gateway and subnet are not available, so a caller must handle E_FAIL from them.
    HRESULT GetGateway(uint32_t *) override { return E_FAIL; }
    HRESULT GetSubnet(uint32_t *) override { return E_FAIL; }

private:
    FakeDevice *device_;
};

// Every timecode method answers S_OK, with 7 for any value asked for.
class FakeTimecode final : public IVorlantTimecode, public Counted
{
public:
    HRESULT QueryInterface(REFIID, void **ppv) override
    {
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return addRef(); }
    ULONG Release() override { return release(); }
    HRESULT SetMode(_VorlantAPITimecodeMode) override { return S_OK; }
    HRESULT GetMode(_VorlantAPITimecodeMode *mode) override { return put(mode, vorlantAPITimecodeModeJamSync); }
    HRESULT IsModeAvailable(_VorlantAPITimecodeMode, LONG *available) override { return put(available, 1); }
    HRESULT SetInputLine(uint32_t) override { return S_OK; }
    HRESULT GetInputLine(uint32_t *line) override { return put(line, 7u); }
    HRESULT SetOutputLine(uint32_t) override { return S_OK; }
    HRESULT GetOutputLine(uint32_t *line) override { return put(line, 7u); }
    // Both outputs are written, but only the result for max is returned; with a null min the
    // method still answers S_OK.
    HRESULT GetLineRange(uint32_t, uint32_t *min, uint32_t *max) override
    {
        put(min, 7u);
        return put(max, 7u);
    }
    HRESULT SetDropFrameMode(_VorlantAPITimecodeDropFrameMode) override { return S_OK; }
    HRESULT GetDropFrameMode(_VorlantAPITimecodeDropFrameMode *mode) override
    {
        return put(mode, vorlantAPITimecodeDropFrameModeNDF);
    }
    HRESULT IsDropFrameModeAvailable(_VorlantAPIVideoMode, _VorlantAPITimecodeDropFrameMode, LONG *a) override
    {
        return put(a, 1);
    }
    HRESULT SetLossMode(_VorlantAPITimecodeLossMode) override { return S_OK; }
    HRESULT GetLossMode(_VorlantAPITimecodeLossMode *mode) override { return put(mode, vorlantAPITimecodeLossModeStop); }
    HRESULT SetSource(_VorlantAPITimecodeSource) override { return S_OK; }
    HRESULT GetSource(_VorlantAPITimecodeSource *source) override { return put(source, vorlantAPITimecodeSourceLTC); }
    HRESULT SetGenerateValue(uint32_t) override { return S_OK; }
    HRESULT GetGenerateValue(uint32_t *value) override { return put(value, 7u); }
    HRESULT SetJamSyncValue(uint32_t) override { return S_OK; }
    HRESULT GetJamSyncValue(uint32_t *value) override { return put(value, 7u); }
    HRESULT SetStartSource(_VorlantAPITimecodeStartSource) override { return S_OK; }
    HRESULT GetStartSource(_VorlantAPITimecodeStartSource *source) override
    {
        return put(source, vorlantAPITimecodeStartSourceFromInput);
    }
    HRESULT StartTimecode() override { return S_OK; }

private:
    // A null output pointer gives E_POINTER and nothing is written; otherwise the value is cast to
    // the output's type.
    template <typename T, typename V> static HRESULT put(T *out, V value)
    {
        if (!out)
            return E_POINTER;
        *out = static_cast<T>(value);
        return S_OK;
    }
};

class FakeDevice final : public IVorlantDevice, public Device, public Counted
{
public:
    // A new device is entered in the live set and becomes the newest one, which lastDevice
    // returns.
    explicit FakeDevice(const Options &options) : options_(options), friendlyName_(options.friendlyName)
    {
        std::lock_guard<std::mutex> lock(stateMutex);
        alive.insert(this);
        newest = this;
    }
    ~FakeDevice() override
    {
        // Runs before mutex_ is taken because forgetObservers locks mutex_ itself.
        forgetObservers();
        // Then the references still held for registered connection and property observers are
        // dropped.
        std::lock_guard<std::mutex> lock(mutex_);
        for (IVorlantConnectionObserver *o : connection_)
            o->Release();
        for (auto &entry : property_)
            entry.first->Release();
        // mutex_ is still held here, so the lock order is mutex_ before stateMutex; clearing
        // newest keeps lastDevice from returning a deleted device.
        std::lock_guard<std::mutex> state(stateMutex);
        alive.erase(this);
        if (newest == this)
            newest = nullptr;
    }

    // The network-config and timecode objects are made anew on each query and start with one
    // reference, which the caller owns; a timecode object is offered only when the options ask for
    // it.
    HRESULT QueryInterface(REFIID riid, void **ppv) override
    {
        if (!ppv)
            return E_POINTER;
        *ppv = nullptr;
        if (riid == IID_IUnknown || riid == IID_IVorlantDevice) {
            *ppv = static_cast<IVorlantDevice *>(this);
            AddRef();
        } else if (riid == IID_IVorlantNetworkConfig) {
            *ppv = static_cast<IVorlantNetworkConfig *>(new FakeNetworkConfig(this));
        } else if (riid == IID_IVorlantTimecode && options_.timecode) {
            *ppv = static_cast<IVorlantTimecode *>(new FakeTimecode);
        } else {
            return E_NOINTERFACE;
        }
        return S_OK;
    }
    ULONG AddRef() override { return addRef(); }
    ULONG Release() override { return release(); }

    // Each registration takes its own reference, and keep may take one more per object, so an
    // observer outlives its removal until forgetObservers or the destructor.
    HRESULT AddConnectionObserver(IVorlantConnectionObserver *observer) override
    {
        std::lock_guard<std::mutex> lock(mutex_);
        observer->AddRef();
        connection_.push_back(observer);
        keep(observer);
        return S_OK;
    }
    // Only the first matching registration is removed; an observer added twice needs two removals,
    // and an unknown one gives S_FALSE.
    HRESULT RemoveConnectionObserver(IVorlantConnectionObserver *observer) override
    {
        std::lock_guard<std::mutex> lock(mutex_);
        for (auto it = connection_.begin(); it != connection_.end(); ++it) {
            if (*it == observer) {
                connection_.erase(it);
                observer->Release();
                return S_OK;
            }
        }
        return S_FALSE;
    }
    // Registrations are keyed by observer and set id, so one observer watching two sets counts
    // twice in propertyObservers.
    HRESULT AddPropertyObserver(IVorlantPropertyObserver *observer, _VorlantPropertySetId id) override
    {
        std::lock_guard<std::mutex> lock(mutex_);
        observer->AddRef();
        property_.push_back({observer, id});
        keep(observer);
        return S_OK;
    }
    HRESULT RemovePropertyObserver(IVorlantPropertyObserver *observer, _VorlantPropertySetId id) override
    {
        std::lock_guard<std::mutex> lock(mutex_);
        for (auto it = property_.begin(); it != property_.end(); ++it) {
            if (it->first == observer && it->second == id) {
                property_.erase(it);
                observer->Release();
                return S_OK;
            }
        }
        return S_FALSE;
    }
    HRESULT GetDeviceName(BSTR *name) override
    {
        *name = bstr(options_.deviceName);
        return S_OK;
    }
    HRESULT GetSoftwareVersion(uint32_t *version) override
    {
        *version = 0x05020100;
        return S_OK;
    }
    HRESULT GetFPGAVersion(uint32_t *) override { return E_FAIL; }
    HRESULT SaveSettingsFile(BSTR) override { return E_FAIL; }
    HRESULT LoadSettingsFile(BSTR) override { return E_FAIL; }
    HRESULT GetNetworkUpdateSupported(LONG *) override { return E_FAIL; }
    HRESULT IsConversionSupported(_VorlantAPIVideoMode, _VorlantAPIVideoMode, _VorlantAPIAspectRatio, LONG *) override
    {
        return E_FAIL;
    }
    HRESULT SetPanelLock(LONG) override { return E_FAIL; }
    HRESULT GetPanelLock(LONG *) override { return E_FAIL; }
    HRESULT GetRemoteLock(LONG *) override { return E_FAIL; }

    // Device (the test's side).
    void reportConnected() override
    {
        onThread([this] { forConnectionObservers([](IVorlantConnectionObserver *o) { o->Connected(); }); });
    }
    void reportDisconnected(_VorlantConnectToFailure reason) override
    {
        onThread([this, reason] {
            forConnectionObservers([reason](IVorlantConnectionObserver *o) { o->Disconnected(reason); });
        });
    }
    void reportPropertyChanged(_VorlantPropertySetId id) override
    {
        onThread([this, id] {
            // The list is copied under the lock and the calls are made after it is released, so an
            // observer may add or remove observers from inside PropertyChanged.
            std::vector<std::pair<IVorlantPropertyObserver *, _VorlantPropertySetId>> copy;
            {
                std::lock_guard<std::mutex> lock(mutex_);
                copy = property_;
            }
            for (auto &entry : copy)
                if (entry.second == id)
                    entry.first->PropertyChanged(id);
        });
    }
    // Goes through given_ rather than the current registrations, so observers that were already
    // removed are called too; each round gives every connection observer Connected then
    // Disconnected and every property observer each id in everySet.
    void callEveryObserverEverGiven(int rounds) override
    {
        onThread([this, rounds] {
            std::vector<IUnknown *> copy;
            {
                std::lock_guard<std::mutex> lock(mutex_);
                copy = given_;
            }
            for (int round = 0; round < rounds; ++round) {
                for (IUnknown *o : copy) {
                    IVorlantConnectionObserver *connection = nullptr;
                    if (o->QueryInterface(IID_IVorlantConnectionObserver, reinterpret_cast<void **>(&connection)) ==
                        S_OK) {
                        connection->Connected();
                        connection->Disconnected(vorlantConnectToFailureNoResponse);
                        connection->Release();
                    }
                    IVorlantPropertyObserver *property = nullptr;
                    if (o->QueryInterface(IID_IVorlantPropertyObserver, reinterpret_cast<void **>(&property)) ==
                        S_OK) {
                        for (const _VorlantPropertySetId id : everySet)
                            property->PropertyChanged(id);
                        property->Release();
                    }
                }
            }
        });
    }
    int connectionObservers() override
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return static_cast<int>(connection_.size());
    }
    int propertyObservers() override
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return static_cast<int>(property_.size());
    }
    // given_ is swapped out under the lock and the references are dropped outside it, so a release
    // that destroys an observer never runs while mutex_ is held.
    void forgetObservers() override
    {
        std::vector<IUnknown *> copy;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            copy.swap(given_);
        }
        for (IUnknown *o : copy)
            o->Release();
    }
    // The returned pointer carries its own reference, which the caller must release.
    IVorlantDevice *newReference() override
    {
        AddRef();
        return this;
    }
    std::u16string friendlyName() override
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return friendlyName_;
    }

    // For the feature objects.
    HRESULT getFriendlyName(BSTR *name)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        *name = bstr(friendlyName_);
        return S_OK;
    }
    HRESULT setFriendlyName(BSTR name)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // A null BSTR sets an empty name.
        friendlyName_.assign(name ? name : u"", name ? SysStringLen(name) : 0);
        return S_OK;
    }
    uint32_t ipAddress() const { return options_.ipAddress; }

    // Disconnect: the observers still registered hear of it at once.
    void disconnect()
    {
        forConnectionObservers(
            [](IVorlantConnectionObserver *o) { o->Disconnected(vorlantConnectToFailureNoResponse); });
    }

private:
    // Keeps one reference of every observer ever given (once per object).
    void keep(IUnknown *observer)
    {
        // Asking for IUnknown gives the object's identity, so two interface pointers of one object
        // are kept once; an object that refuses IUnknown is not kept at all.
        IUnknown *identity = nullptr;
        if (observer->QueryInterface(IID_IUnknown, reinterpret_cast<void **>(&identity)) != S_OK)
            return;
        for (IUnknown *o : given_) {
            if (o == identity) {
                // The reference just taken by QueryInterface is dropped when the identity is
                // already kept, leaving one kept reference per object.
                identity->Release();
                return;
            }
        }
        given_.push_back(identity);
    }
    template <typename Call> void forConnectionObservers(Call call)
    {
        // Each observer gets a reference under the lock, so one removed by another thread
        // meanwhile stays alive until its call has finished.
        std::vector<IVorlantConnectionObserver *> copy;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            copy = connection_;
            for (IVorlantConnectionObserver *o : copy)
                o->AddRef();
        }
        for (IVorlantConnectionObserver *o : copy) {
            call(o);
            o->Release();
        }
    }
    template <typename Body> static void onThread(Body body)
    {
        std::thread worker(body);
        worker.join();
    }

    const Options options_;
    std::mutex mutex_;
    std::u16string friendlyName_;
    std::vector<IVorlantConnectionObserver *> connection_;
    std::vector<std::pair<IVorlantPropertyObserver *, _VorlantPropertySetId>> property_;
    std::vector<IUnknown *> given_;
};

FakeNetworkConfig::FakeNetworkConfig(FakeDevice *device) : device_(device)
{
    device_->AddRef();
}

FakeNetworkConfig::~FakeNetworkConfig()
{
    device_->Release();
}

HRESULT FakeNetworkConfig::GetFriendlyName(BSTR *name)
{
    return device_->getFriendlyName(name);
}

HRESULT FakeNetworkConfig::SetFriendlyName(BSTR name)
{
    return device_->setFriendlyName(name);
}

HRESULT FakeNetworkConfig::GetIPAddress(uint32_t *address)
{
    *address = device_->ipAddress();
    return S_OK;
}

class FakeDiscovery final : public IVorlantDiscovery, public Counted
{
public:
    // discoveryObjects counts live FakeDiscovery objects and is read by liveDiscoveryObjects and
    // by the factory.
    FakeDiscovery() { ++discoveryObjects; }
    ~FakeDiscovery() override { --discoveryObjects; }

    HRESULT QueryInterface(REFIID riid, void **ppv) override
    {
        if (riid == IID_IUnknown || riid == IID_IVorlantDiscovery) {
            *ppv = static_cast<IVorlantDiscovery *>(this);
            AddRef();
            return S_OK;
        }
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return addRef(); }
    ULONG Release() override { return release(); }

    HRESULT Connect(BSTR, IVorlantDevice **, _VorlantConnectToFailure *) override { return E_NOTIMPL; }
    HRESULT ConnectAsync(BSTR address, IVorlantDevice **device, IVorlantConnectionObserver *observer) override
    {
        if (!device || !observer)
            return E_POINTER;
        // The options are copied and the address recorded under stateMutex; a null address is
        // recorded as empty.
        Options current;
        {
            std::lock_guard<std::mutex> lock(stateMutex);
            current = options;
            newestAddress.assign(address ? address : u"", address ? SysStringLen(address) : 0);
        }
        // A failing connectResult is returned before any device is made, so lastDevice and the
        // live count stay unchanged.
        if (current.connectResult != S_OK)
            return current.connectResult;
        auto *made = new FakeDevice(current);
        // The device's first reference goes to the caller through *device, and the observer is
        // registered before the caller sees the device.
        made->AddConnectionObserver(observer);
        *device = made;
        return S_OK;
    }
    // Counts the call and tells the registered observers at once; the caller's device reference is
    // left untouched.
    HRESULT Disconnect(IVorlantDevice *device) override
    {
        ++disconnects;
        static_cast<FakeDevice *>(device)->disconnect();
        return S_OK;
    }
    // FindDevices succeeds with no list at all, so callers must accept a null iterator.
    HRESULT FindDevices(IVorlantIterator **list) override
    {
        *list = nullptr;
        return S_OK;
    }
};

// The one discovery object while anyone holds it, as the real library does.
std::mutex discoveryMutex;
// Reused only while discoveryObjects shows that one is alive; after the last release a new one is
// made.
FakeDiscovery *discovery = nullptr;

class Factory final : public IClassFactory
{
public:
    HRESULT QueryInterface(REFIID riid, void **ppv) override
    {
        if (riid == IID_IUnknown || riid == IID_IClassFactory) {
            *ppv = this;
            return S_OK;
        }
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    // The factory is one static object that lives as long as the program, so reference counting is
    // a no-op.
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }
    // On a first call the new discovery starts at 1, QueryInterface raises it to 2 and Release
    // brings it back to 1, held by the caller; while it lives, later calls just add a reference to
    // the same object.
    HRESULT CreateInstance(IUnknown *outer, REFIID riid, void **ppv) override
    {
        if (outer)
            return CLASS_E_NOAGGREGATION;
        std::lock_guard<std::mutex> lock(discoveryMutex);
        if (discovery && discoveryObjects.load() > 0) {
            return discovery->QueryInterface(riid, ppv);
        }
        discovery = new FakeDiscovery;
        const HRESULT result = discovery->QueryInterface(riid, ppv);
        discovery->Release(); // the caller's reference is the only one
        return result;
    }
    HRESULT LockServer(LONG) override { return S_OK; }
};

Factory factory;

} // namespace

void setOptions(const Options &value)
{
    std::lock_guard<std::mutex> lock(stateMutex);
    options = value;
}

Device *lastDevice()
{
    std::lock_guard<std::mutex> lock(stateMutex);
    return newest;
}

std::u16string lastAddress()
{
    std::lock_guard<std::mutex> lock(stateMutex);
    return newestAddress;
}

int liveDevices()
{
    std::lock_guard<std::mutex> lock(stateMutex);
    return static_cast<int>(alive.size());
}

int liveDiscoveryObjects()
{
    return discoveryObjects.load();
}

int disconnectCalls()
{
    return disconnects.load();
}

} // namespace FakeVorlant

// Any class other than the discovery class is refused; for that class the static factory is
// returned through its own QueryInterface.
FAKE_EXPORT HRESULT DllGetClassObject(REFCLSID clsid, REFIID riid, void **ppv)
{
    if (!ppv)
        return E_POINTER;
    *ppv = nullptr;
    if (clsid != CLSID_CVorlantDiscovery)
        return CLASS_E_CLASSNOTAVAILABLE;
    return FakeVorlant::factory.QueryInterface(riid, ppv);
}
