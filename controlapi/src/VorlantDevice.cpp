/*
 * Implements the device object: it reference-counts itself, hands out its feature objects by
 * interface id, routes property observers and refusals to them, and merges the blocks the device
 * reports into its state. Each feature goes into features_ once in the constructor, with its IID,
 * its property set, the block that carries its state, and callbacks that test and clear that
 * state. QueryInterface, propertySet, OnMessageRefused, IsInitialStateComplete and ClearState all
 * walk that list. Device-level state (preamble_, deviceBlock_, conversions_) is read and merged
 * only under stateLock_. Each merged block ends in checkInitialStateComplete, which sets
 * initialState_ once the device block, the conversions and every feature are complete.
 */
#include "VorlantDevice.h"

#include <stdexcept>

namespace QZN::VorlantAPI {

using QZN::Core::Lock;

// The live-device list (VorlantDeviceConnection.cpp).
void registerDevice(const CVorlantDevice *device);
void unregisterDevice(const CVorlantDevice *device);

// These free functions give callers that hold only a device pointer the device's COM methods and
// its message queue.
HRESULT deviceQueryInterface(CVorlantDevice *device, REFIID riid, void **ppv)
{
    return device->QueryInterface(riid, ppv);
}

ULONG deviceAddRef(CVorlantDevice *device)
{
    return device->AddRef();
}

ULONG deviceRelease(CVorlantDevice *device)
{
    return device->Release();
}

HRESULT deviceQueueMessage(CVorlantDevice *device, TextProtocolMessageBase *message)
{
    return device->QueueMessage(message);
}

template <typename Feature> void CVorlantDevice::addFeature(const IID &iid, Feature &feature)
{
    // The lambdas capture the feature by reference; each feature is a member of this device, so it
    // lives exactly as long as features_.
    features_.push_back(
        FeatureEntry{&iid, static_cast<IUnknown *>(&feature), static_cast<CObservablePropertySet *>(&feature),
                     Feature::State::blockIndex, [&feature] { return feature.IsStateComplete(); },
                     [&feature] { feature.ClearDeviceState(); }});
}

CVorlantDevice::CVorlantDevice()
    : CObservablePropertySet(vorlantDeviceControlPropertySetId), videoProcAmp_(this), testPattern_(this),
      videoAdvanced_(this), noiseReduction_(this), inputConfiguration_(this), outputConfiguration_(this),
      colorCorrection_(this), videoClip_(this), aspectFill_(this), timecode_(this), closedCaption_(this),
      videoIndex_(this), reference_(this), variableAspectRatio_(this), audioMapping_(this), mode3d_(this),
      align_(this), networkConfig_(this), deviceFilenames_(this), preset_(this)
{
    addFeature(IID_IVorlantVideoProcAmp, videoProcAmp_);
    addFeature(IID_IVorlantTestPattern, testPattern_);
    addFeature(IID_IVorlantVideoAdvanced, videoAdvanced_);
    addFeature(IID_IVorlantNoiseReduction, noiseReduction_);
    addFeature(IID_IVorlantInputConfiguration, inputConfiguration_);
    addFeature(IID_IVorlantOutputConfiguration, outputConfiguration_);
    addFeature(IID_IVorlantColorCorrection, colorCorrection_);
    addFeature(IID_IVorlantVideoClip, videoClip_);
    addFeature(IID_IVorlantAspectFill, aspectFill_);
    addFeature(IID_IVorlantTimecode, timecode_);
    addFeature(IID_IVorlantClosedCaption, closedCaption_);
    addFeature(IID_IVorlantVideoIndex, videoIndex_);
    addFeature(IID_IVorlantReference, reference_);
    addFeature(IID_IVorlantVariableAspectRatio, variableAspectRatio_);
    addFeature(IID_IVorlantAudioMapping, audioMapping_);
    addFeature(IID_IVorlant3dMode, mode3d_);
    addFeature(IID_IVorlantNetworkConfig, networkConfig_);
    addFeature(IID_IVorlantDeviceFilenames, deviceFilenames_);
    addFeature(IID_IVorlantPreset, preset_);
    // A constructor that throws here never reaches registerDevice, so no unfinished device is ever
    // listed.
    if (initialState_.Init() != 0)
        throw std::runtime_error("cannot create the initial-state event");
    // This is the device's own count of connection callbacks; the destructor drops it again.
    ++connectionCallbacks_;
    registerDevice(this);
}

CVorlantDevice::~CVorlantDevice()
{
    // The link is ended first, then the remaining work is stopped, and only then are the observers
    // cleared and the device taken off the list.
    Disconnect();
    // No report may reach a device that is going.
    if (connectionCallbacks_.load() > 0)
        --connectionCallbacks_;
    Stop();
    connectionObservers_.Clear();
    unregisterDevice(this);
}

HRESULT CVorlantDevice::QueryInterface(REFIID riid, void **ppv)
{
    if (!ppv)
        return E_POINTER;
    *ppv = nullptr;
    // IID_IUnknown and IID_IVorlantDevice give the same pointer, so the device has one identity.
    if (riid == IID_IUnknown || riid == IID_IVorlantDevice) {
        *ppv = static_cast<IVorlantDevice *>(this);
    } else {
        // The first entry with a matching IID wins.
        for (const FeatureEntry &feature : features_)
            if (riid == *feature.iid) {
                *ppv = feature.object;
                break;
            }
    }
    if (!*ppv)
        return E_NOINTERFACE;
    // A reference is added only on success; on failure *ppv stays null.
    AddRef();
    return S_OK;
}

ULONG CVorlantDevice::AddRef()
{
    return ++refs_;
}

ULONG CVorlantDevice::Release()
{
    // The local count is returned because the members are gone once `this` is deleted.
    const ULONG left = --refs_;
    if (left == 0)
        delete this;
    return left;
}

bool CVorlantDevice::BeginDispatch()
{
    // Never brings a device back from zero: one whose last reference has gone
    // is being destroyed on another thread.
    ULONG count = refs_.load();
    // On failure, compare_exchange_weak reloads `count`, so the loop stops as soon as the count
    // reaches zero.
    while (count != 0)
        if (refs_.compare_exchange_weak(count, count + 1))
            return true;
    return false;
}

bool CVorlantDevice::EndDispatch()
{
    // The last reference, dropped by a client inside a callback: the device
    // goes once the connection thread has ended (DestroyAfterLink).
    return --refs_ == 0;
}

HRESULT CVorlantDevice::AddConnectionObserver(IVorlantConnectionObserver *observer)
{
    return connectionObservers_.Add(observer);
}

HRESULT CVorlantDevice::RemoveConnectionObserver(IVorlantConnectionObserver *observer)
{
    return connectionObservers_.Remove(observer);
}

CObservablePropertySet *CVorlantDevice::propertySet(_VorlantPropertySetId id)
{
    // The device-control id names the device itself, not a feature.
    if (id == vorlantDeviceControlPropertySetId)
        return this;
    for (const FeatureEntry &feature : features_)
        if (feature.propertySet->propertySetId() == id)
            return feature.propertySet;
    return nullptr;
}

HRESULT CVorlantDevice::AddPropertyObserver(IVorlantPropertyObserver *observer, _VorlantPropertySetId id)
{
    CObservablePropertySet *set = propertySet(id);
    // An id that no property set carries gives E_FAIL.
    return set ? set->AddObserver(observer) : E_FAIL;
}

HRESULT CVorlantDevice::RemovePropertyObserver(IVorlantPropertyObserver *observer, _VorlantPropertySetId id)
{
    CObservablePropertySet *set = propertySet(id);
    return set ? set->RemoveObserver(observer) : E_FAIL;
}

HRESULT CVorlantDevice::GetDeviceName(BSTR *deviceName)
{
    if (!deviceName)
        return E_POINTER;
    Lock lock(stateLock_, nullptr);
    if (!deviceBlock_.modelName.present)
        return E_FAIL;
    return Core::Utf8ToBstr(deviceName, deviceBlock_.modelName.value.value) == S_OK ? S_OK : E_FAIL;
}

namespace {

// Returns E_FAIL while the device has not reported the field; otherwise the field is cast to the
// caller's type under the lock.
template <typename T, typename Out> HRESULT getField(Core::Lockable &lockable, const Opt<T> &field, Out *out)
{
    if (!out)
        return E_POINTER;
    Lock lock(lockable, nullptr);
    if (!field.present)
        return E_FAIL;
    *out = static_cast<Out>(field.value);
    return S_OK;
}

} // namespace

HRESULT CVorlantDevice::GetSoftwareVersion(uint32_t *version)
{
    return getField(stateLock_, deviceBlock_.softwareVersion, version);
}

HRESULT CVorlantDevice::GetFPGAVersion(uint32_t *version)
{
    return getField(stateLock_, deviceBlock_.fpgaVersion, version);
}

HRESULT CVorlantDevice::GetPanelLock(LONG *lock)
{
    return getField(stateLock_, deviceBlock_.panelLock, lock);
}

HRESULT CVorlantDevice::GetRemoteLock(LONG *lock)
{
    return getField(stateLock_, deviceBlock_.remoteLock, lock);
}

HRESULT CVorlantDevice::GetNetworkUpdateSupported(LONG *supported)
{
    if (!supported)
        return E_POINTER;
    Lock lock(stateLock_, nullptr);
    *supported = preamble_.version.present ? (preamble_.version.value.major & 2) : 0;
    return S_OK;
}

bool CVorlantDevice::protocolVersion(ProtocolVersion *version) const
{
    Lock lock(stateLock_, nullptr);
    return preamble_.version.Get(version);
}

HRESULT CVorlantDevice::IsConversionSupported(_VorlantAPIVideoMode input, _VorlantAPIVideoMode output,
                                              _VorlantAPIAspectRatio aspect, LONG *isSupported)
{
    if (!isSupported)
        return E_POINTER;
    Lock lock(stateLock_, nullptr);
    *isSupported = conversions_.IsSupported(input, output, aspect) ? 1 : 0;
    return S_OK;
}

HRESULT CVorlantDevice::SetPanelLock(LONG lock)
{
    auto message = std::make_unique<VorlantDeviceMessage>();
    // Any nonzero value is sent as locked; QueueMessage takes ownership of the message.
    message->panelLock.Set(lock != 0);
    return QueueMessage(message.release());
}

void CVorlantDevice::QueueAvailabilityQueries()
{
    static const BlockIndex queries[] = {
        blockVideoInputAvailability,
        blockVideoOutputAvailability,
        blockSupportedConversions,
        blockVideoProcAmpAvailability,
        blockVideoAdjustAvailability,
        blockNoiseReductionAvailability,
        blockTestPatternAvailability,
        blockVideoAdvancedAvailability,
        blockAncillaryDataAvailability,
        blockGenlockAvailability,
        blockVariableAspectRatioAvailability,
        blockAudioAvailability,
        blockMode3DAvailability,
        blockPresetAvailability,
    };
    // These are queued from OnVorlantDevice; what QueueMessage returns is not checked.
    for (BlockIndex kind : queries)
        QueueMessage(new BlockQueryMessage(kind));
}

bool CVorlantDevice::IsInitialStateComplete() const
{
    {
        Lock lock(stateLock_, nullptr);
        // The lock is released before the features are asked.
        if (!deviceBlock_.IsComplete() || !conversions_.IsComplete())
            return false;
    }
    for (const FeatureEntry &feature : features_)
        if (!feature.isStateComplete())
            return false;
    return true;
}

void CVorlantDevice::checkInitialStateComplete()
{
    // The event is set only once until ClearState resets the flag, so repeated blocks do not set
    // it again.
    if (!initialStateComplete_.load() && IsInitialStateComplete()) {
        initialStateComplete_ = true;
        initialState_.Set();
    }
}

void CVorlantDevice::ClearState()
{
    // The protocol version stays: it tells why a connect failed.
    initialStateComplete_ = false;
    {
        Lock lock(stateLock_, nullptr);
        deviceBlock_.Clear();
        conversions_.Clear();
    }
    for (const FeatureEntry &feature : features_)
        feature.clearDeviceState();
}

void CVorlantDevice::OnConnectionChanged(bool connected)
{
    // A lost link ends the connection; link up is the connect's own business.
    if (!connected)
        Disconnect();
}

void CVorlantDevice::OnMessageRefused(int32_t blockIndex)
{
    // Refusals go to the observers of whichever property set owns the refused block; a feature's
    // observers hear only refusals of its own state block.
    if (blockIndex == blockVorlantDevice)
        NotifyRefused();
    for (const FeatureEntry &feature : features_)
        if (feature.stateBlock == blockIndex)
            feature.propertySet->NotifyRefused();
}

void CVorlantDevice::OnProtocolPreamble(const ProtocolPreambleChangeSet &cs)
{
    ProtocolVersion version;
    {
        Lock lock(stateLock_, nullptr);
        // A preamble that changes nothing, or that carries no version, does nothing. Otherwise,
        // for example, major 2 with minor 21 fails as IncompatibleUpdateSupported.
        if (!preamble_.Merge(cs) || !preamble_.version.Get(&version))
            return;
    }
    // The library speaks the protocol's revision 22 only. A device whose
    // first number has bit 1 set can be updated over the network.
    if (version.minor != 22)
        fail((version.major & 2) ? vorlantConnectToFailureIncompatibleUpdateSupported
                                 : vorlantConnectToFailureIncompatibleFirmware);
}

void CVorlantDevice::OnVorlantDevice(const VorlantDeviceChangeSet &cs)
{
    bool wasComplete, changed;
    {
        Lock lock(stateLock_, nullptr);
        // Completeness is taken before the merge, so any changing block that comes while the
        // device block is still incomplete queues the availability queries.
        wasComplete = deviceBlock_.IsComplete();
        changed = deviceBlock_.Merge(cs);
    }
    if (changed) {
        if (!wasComplete)
            QueueAvailabilityQueries();
        bool remoteLock = false;
        // A device locked against remote control ends the connect, while observers are still told
        // of the change.
        if (cs.remoteLock.Get(&remoteLock) && remoteLock)
            fail(vorlantConnectToFailureRemoteLock);
        Notify();
    }
    checkInitialStateComplete();
    // A panel-lock change this client sent leaves the echo list here too.
    RemovePending(VorlantDeviceMessage(cs));
}

void CVorlantDevice::OnSupportedConversions(const SupportedConversionsChangeSet &cs)
{
    {
        Lock lock(stateLock_, nullptr);
        // Conversions carry no observers; only the completeness check follows.
        conversions_.Merge(cs);
    }
    checkInitialStateComplete();
}

void CVorlantDevice::OnNetworkConfig(const NetworkConfigChangeSet &cs)
{
    onStateBlock(networkConfig_, cs);
}

void CVorlantDevice::OnDeviceFilenames(const DeviceFilenamesChangeSet &cs)
{
    onStateBlock(deviceFilenames_, cs);
}

void CVorlantDevice::OnPreset(const PresetChangeSet &cs)
{
    onStateBlock(preset_, cs);
}

void CVorlantDevice::OnPresetAvailability(const PresetAvailabilityChangeSet &cs)
{
    // Availability changes only completeness here; no state block is involved.
    preset_.MergeAvailability(cs);
    checkInitialStateComplete();
}

} // namespace QZN::VorlantAPI
