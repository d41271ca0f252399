#pragma once

// The device object: one per connection to one device. It hands out the
// feature objects through QueryInterface, keeps the device block, the
// protocol version and the conversion table, and receives every parsed block
// on the connection thread: it merges the block into the features it feeds,
// announces changes that are not the echo of this client's own change, and
// asks the device again where a change makes its availability stale.

#include "DeviceFeatures.h"
#include "TextProtocolClient.h"

#include <functional>
#include <vector>

namespace QZN::VorlantAPI {

class CVorlantDevice : public IVorlantDevice, public CObservablePropertySet, public VorlantTextProtocolClient
{
public:
    // One reference, the caller's.
    CVorlantDevice();

    HRESULT QueryInterface(REFIID riid, void **ppv) override;
    ULONG AddRef() override;
    ULONG Release() override;

    HRESULT AddConnectionObserver(IVorlantConnectionObserver *observer) override;
    HRESULT RemoveConnectionObserver(IVorlantConnectionObserver *observer) override;
    HRESULT AddPropertyObserver(IVorlantPropertyObserver *observer,
                                _VorlantPropertySetId propertySet) override;
    HRESULT RemovePropertyObserver(IVorlantPropertyObserver *observer,
                                   _VorlantPropertySetId propertySet) override;
    HRESULT GetDeviceName(BSTR *deviceName) override;
    HRESULT GetSoftwareVersion(uint32_t *version) override;
    HRESULT GetFPGAVersion(uint32_t *version) override;
    HRESULT SaveSettingsFile(BSTR filePath) override;
    HRESULT LoadSettingsFile(BSTR filePath) override;
    HRESULT GetNetworkUpdateSupported(LONG *supported) override;
    HRESULT IsConversionSupported(_VorlantAPIVideoMode inputVideoMode, _VorlantAPIVideoMode outputVideoMode,
                                  _VorlantAPIAspectRatio aspectRatio, LONG *isSupported) override;
    HRESULT SetPanelLock(LONG lock) override;
    HRESULT GetPanelLock(LONG *lock) override;
    HRESULT GetRemoteLock(LONG *lock) override;

    // Sink: blocks parsed on the connection thread.
    void OnProtocolPreamble(const ProtocolPreambleChangeSet &cs) override;
    void OnVorlantDevice(const VorlantDeviceChangeSet &cs) override;
    void OnSupportedConversions(const SupportedConversionsChangeSet &cs) override;
    void OnNetworkConfig(const NetworkConfigChangeSet &cs) override;
    void OnDeviceFilenames(const DeviceFilenamesChangeSet &cs) override;
    void OnPreset(const PresetChangeSet &cs) override;
    void OnPresetAvailability(const PresetAvailabilityChangeSet &cs) override;

    // Whether the device block, the conversion table and every feature the
    // device hands out hold their full state.
    bool IsInitialStateComplete() const;
    // Set once the initial state is complete.
    Core::Event &initialStateEvent() { return initialState_; }
    // Forgets everything the device reported (on disconnect).
    void ClearState();
    // The protocol version the device announced, when it has.
    bool protocolVersion(ProtocolVersion *version) const;

    // Asks for every availability block and the conversion table.
    void QueueAvailabilityQueries();

protected:
    ~CVorlantDevice() override;
    void OnConnectionChanged(bool connected) override;
    // A refused change: the sets the block feeds are announced so that their
    // observers read the device's values again.
    void OnMessageRefused(int32_t blockIndex) override;

private:
    // One reachable feature object: its interface, property set, the block
    // that feeds its state, and its device-side operations.
    struct FeatureEntry
    {
        const IID *iid;
        IUnknown *object;
        CObservablePropertySet *propertySet;
        int32_t stateBlock;
        std::function<bool()> isStateComplete;
        std::function<void()> clearDeviceState;
    };
    template <typename Feature> void addFeature(const IID &iid, Feature &feature);
    CObservablePropertySet *propertySet(_VorlantPropertySetId id);

    // The common path of a received state block.
    template <typename Feature, typename CS> void onStateBlock(Feature &feature, const CS &received);
    void checkInitialStateComplete();

    std::atomic<ULONG> refs_{1};
    CVorlantNetworkConfig networkConfig_;
    CVorlantDeviceFilenames deviceFilenames_;
    CVorlantPreset preset_;
    std::vector<FeatureEntry> features_;

    mutable Core::Lockable stateLock_;
    ProtocolPreambleChangeSet preamble_;
    VorlantDeviceChangeSet deviceBlock_;
    SupportedConversionsChangeSet conversions_;
    Core::Event initialState_;

    ObserverList<IVorlantConnectionObserver> connectionObservers_;
};

} // namespace QZN::VorlantAPI
