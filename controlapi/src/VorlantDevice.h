#pragma once

// The device object: one per connection to one device. It hands out the
// feature objects through QueryInterface, keeps the device block, the
// protocol version and the conversion table, and receives every parsed block
// on the connection thread: it merges the block into the features it feeds,
// announces changes that are not the echo of this client's own change, and
// asks the device again where a change makes its availability stale.

#include "AncillaryFeatures.h"
#include "DeviceFeatures.h"
#include "GenlockAudioFeatures.h"
#include "GeometryFeatures.h"
#include "Module.h"
#include "ProcessingFeatures.h"
#include "TextProtocolClient.h"
#include "VideoFeatures.h"

#include <functional>
#include <vector>

namespace QZN::VorlantAPI {

// How a connect reaches a device and how long it waits. The defaults are the
// product's; tests shorten the waits and point the connect at an emulator's
// port.
struct ConnectSettings
{
    unsigned port = 9800;
    // How long a connect waits for the device's whole initial state.
    int64_t initialStateWaitUs = 120'000'000;
    // The TCP connect time-out and the link's idle time.
    ClientTimeouts client;
};
void SetConnectSettings(const ConnectSettings &settings);
ConnectSettings CurrentConnectSettings();

// Holds the module lock for its whole life: a client that keeps only a device
// keeps the library loaded.
class CVorlantDevice : private ModuleReference,
                       public IVorlantDevice,
                       public CObservablePropertySet,
                       public VorlantTextProtocolClient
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
    void OnVideoInput(const VideoInputChangeSet &cs) override;
    void OnVideoInputAvailability(const VideoInputAvailabilityChangeSet &cs) override;
    void OnVideoOutput(const VideoOutputChangeSet &cs) override;
    void OnVideoOutputAvailability(const VideoOutputAvailabilityChangeSet &cs) override;
    void OnSupportedConversions(const SupportedConversionsChangeSet &cs) override;
    void OnVideoProcAmp(const VideoProcAmpChangeSet &cs) override;
    void OnVideoProcAmpAvailability(const VideoProcAmpAvailabilityChangeSet &cs) override;
    void OnVideoAdjust(const VideoAdjustChangeSet &cs) override;
    void OnVideoAdjustAvailability(const VideoAdjustAvailabilityChangeSet &cs) override;
    void OnNoiseReduction(const NoiseReductionChangeSet &cs) override;
    void OnNoiseReductionAvailability(const NoiseReductionAvailabilityChangeSet &cs) override;
    void OnTestPattern(const TestPatternChangeSet &cs) override;
    void OnTestPatternAvailability(const TestPatternAvailabilityChangeSet &cs) override;
    void OnVideoAdvanced(const VideoAdvancedChangeSet &cs) override;
    void OnVideoAdvancedAvailability(const VideoAdvancedAvailabilityChangeSet &cs) override;
    void OnAncillaryData(const AncillaryDataChangeSet &cs) override;
    void OnAncillaryDataAvailability(const AncillaryDataAvailabilityChangeSet &cs) override;
    void OnGenlock(const GenlockChangeSet &cs) override;
    void OnGenlockAvailability(const GenlockAvailabilityChangeSet &cs) override;
    void OnVariableAspectRatio(const VariableAspectRatioChangeSet &cs) override;
    void OnVariableAspectRatioAvailability(const VariableAspectRatioAvailabilityChangeSet &cs) override;
    void OnAlign(const AlignChangeSet &cs) override;
    void OnAlignAvailability(const AlignAvailabilityChangeSet &cs) override;
    void OnAudio(const AudioChangeSet &cs) override;
    void OnAudioAvailability(const AudioAvailabilityChangeSet &cs) override;
    void OnMode3D(const Mode3DChangeSet &cs) override;
    void OnMode3DAvailability(const Mode3DAvailabilityChangeSet &cs) override;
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

    // The text of a settings file for what the device object knows: fourteen
    // blocks in a fixed order, each followed by one more LF.
    std::string SettingsFileText() const;

    // Connection states.
    enum ConnectionState : uint32_t { stateIdle = 0, stateConnecting = 1, stateConnected = 2, stateDisconnecting = 3 };

    // Joins the device at `address` (TCP, the port of the connect settings).
    // Without an observer it waits on the caller's thread and stores the
    // outcome in `failure` ('cfnf' on success); with one, the observer is
    // added, the wait runs on a new thread, and S_OK means that thread runs.
    HRESULT Connect(BSTR address, IVorlantConnectionObserver *observer, _VorlantConnectToFailure *failure);
    // Ends the connection (or the connect under way) and tells the
    // connection observers; nothing when idle or already disconnecting.
    // Always S_OK.
    HRESULT Disconnect();
    ConnectionState connectionState() const;
    _VorlantConnectToFailure failureCode() const { return failureCode_.load(); }
    // Whether `device` is a live device object of this library.
    static bool IsOwnDevice(const IVorlantDevice *device);

protected:
    ~CVorlantDevice() override;
    void OnConnectionChanged(bool connected) override;
    // The connection thread's reference for the time it dispatches.
    bool BeginDispatch() override;
    bool EndDispatch() override;
    void DestroyAfterLink() override { delete this; }
    // A refused change: the observers of the sets the block feeds are told of
    // the refusal (those that ask for it) and the sets are announced, so that
    // their observers read the device's values again.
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

    // The common path of a received state block: the echo test, the merge
    // into each feature it feeds (announcing only when it is no echo, or
    // always when `alwaysNotify`), the completeness check and the echo list.
    template <typename CS, typename... Features>
    void onStateBlock(const CS &received, bool alwaysNotify, Features &...features);
    template <typename Feature, typename CS> void onStateBlock(Feature &feature, const CS &received)
    {
        onStateBlock(received, false, feature);
    }
    template <typename CS, typename... Features>
    void onAvailabilityBlock(const CS &received, Features &...features)
    {
        (features.MergeAvailability(received), ...);
        checkInitialStateComplete();
    }
    // The availability blocks that a received state block makes stale,
    // queued before it is merged (so that the answers find the new state).
    void queueVideoInputRequeries(const VideoInputChangeSet &received);
    void queueVideoOutputRequeries(const VideoOutputChangeSet &received);
    void queueVideoAdvancedRequeries(const VideoAdvancedChangeSet &received);
    void queueGenlockRequeries(const GenlockChangeSet &received);
    void checkInitialStateComplete();
    // The wait for the initial state and its outcome (on the connect thread
    // or the caller's).
    HRESULT ConnectRoutine(int64_t waitUs);
    // A failure that ends a connect under way.
    void fail(_VorlantConnectToFailure code);

    std::atomic<ULONG> refs_{1};
    CVorlantVideoProcAmp videoProcAmp_;
    CVorlantTestPattern testPattern_;
    CVorlantVideoAdvanced videoAdvanced_;
    CVorlantNoiseReduction noiseReduction_;
    CVorlantInputConfiguration inputConfiguration_;
    CVorlantOutputConfiguration outputConfiguration_;
    CVorlantColorCorrection colorCorrection_;
    CVorlantVideoClip videoClip_;
    CVorlantAspectFill aspectFill_;
    CVorlantTimecode timecode_;
    CVorlantClosedCaption closedCaption_;
    CVorlantVideoIndex videoIndex_;
    CVorlantReference reference_;
    CVorlantVariableAspectRatio variableAspectRatio_;
    CVorlantAudioMapping audioMapping_;
    CVorlant3dMode mode3d_;
    // Received and kept, but neither handed out, nor cleared, nor sent.
    CVorlantAlign align_;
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

    // Connection life. The state lock guards only the state; the failure code
    // and the completeness flag are written on the connection thread before
    // the initial-state event is set, and read after the wait.
    mutable Core::Lockable connectionStateLock_;
    ConnectionState connectionState_ = stateIdle;
    std::atomic<_VorlantConnectToFailure> failureCode_{vorlantConnectToFailureNoResponse};
    std::atomic<bool> initialStateComplete_{false};
};

template <typename CS, typename... Features>
void CVorlantDevice::onStateBlock(const CS &received, bool alwaysNotify, Features &...features)
{
    const TextProtocolMessage<CS> message(received);
    const bool notify = alwaysNotify || !FindPending(message);
    (features.MergeDeviceState(received, notify), ...);
    checkInitialStateComplete();
    RemovePending(message);
}

} // namespace QZN::VorlantAPI
