/*
 * Connects to a network device through the process's shared discovery object and forwards each
 * property operation to the device's feature interfaces. connectToDevice raises the attempt
 * number, makes a VorlantObserverBridge for that attempt and calls ConnectAsync. The library's
 * reports reach the bridge on its own threads, and the bridge hands them to this object.
 * Connection changes travel as a queued signal that carries the attempt number, so reports of an
 * ended attempt are dropped. onConnected queries the feature interfaces and registers the bridge
 * for the observed property sets, and endLibraryConnection detaches the bridge before it undoes
 * all of this.
 */
#include "connection/VorlantNetworkConnection.h"

#include "com/SharedVorlantDiscovery.h"
#include "com/VorlantComAccess.h"
#include "family/VisibleVorlant.h"

#include <QString>

#include <atomic>
#include <cstdio>
#include <mutex>

namespace {

// The property sets whose changes the connection follows, in the order it
// registers for them.
constexpr _VorlantPropertySetId observedPropertySets[] = {
    vorlantInputConfigurationPropertySetId, vorlantOutputConfigurationPropertySetId,
    vorlantVideoProcAmpPropertySetId,       vorlantTestPatternPropertySetId,
    vorlantVideoAdvancedPropertySetId,      vorlantNoiseReductionPropertySetId,
    vorlantColorCorrectionPropertySetId,    vorlantVideoClipPropertySetId,
    vorlantAspectFillPropertySetId,         vorlantTimecodePropertySetId,
    vorlantClosedCaptionPropertySetId,      vorlantVideoIndexPropertySetId,
    vorlantReferencePropertySetId,          vorlantVariableAspectRatioPropertySetId,
    vorlantAudioMappingPropertySetId,       vorlantNetworkConfigPropertySetId,
    vorlantDeviceFilenamesPropertySetId,    vorlantDeviceControlPropertySetId,
    vorlantPresetPropertySetId,
};

// Buffer sizes of the text getters: the device name, and the names the device
// keeps to 50 bytes.
constexpr int deviceNameBufferSize = 1024;
// 51 leaves room for one byte after the 50 that the device keeps.
constexpr int shortNameBufferSize = 51;

// A BSTR made from a QString's UTF-8 form (embedded NULs kept, so that the
// library can refuse them); freed when it goes.
class BstrArgument
{
public:
    // The HRESULT of the conversion is kept, so callers check ok() before they pass get() to the
    // library.
    explicit BstrArgument(const QString &text) { m_result = toBstr(&m_value, text.toStdString()); }
    // SysFreeString does nothing for a null BSTR, so a failed conversion is also freed without
    // harm.
    ~BstrArgument() { SysFreeString(m_value); }
    // Copying is deleted so that each BSTR is freed exactly once.
    BstrArgument(const BstrArgument &) = delete;
    BstrArgument &operator=(const BstrArgument &) = delete;

    bool ok() const { return m_result == S_OK; }
    BSTR get() const { return m_value; }

private:
    BSTR m_value = nullptr;
    HRESULT m_result = E_FAIL;
};

// Takes a BSTR that a getter returned: on S_OK its text (cut to the buffer
// size) into *out; the BSTR is freed in every case.
bool takeText(HRESULT result, BSTR value, int bufferSize, QString *out)
{
    // The value is freed even on failure, so nothing the getter returned leaks.
    if (result != S_OK) {
        SysFreeString(value);
        return false;
    }
    // The buffer starts as zeros, so fromUtf8 on constData stops at the first NUL; a longer text
    // is cut to the buffer size.
    QByteArray buffer(bufferSize, '\0');
    fromBstr(value, buffer.data(), bufferSize);
    SysFreeString(value);
    // A null out still returns true; the text is then dropped.
    if (out)
        *out = QString::fromUtf8(buffer.constData());
    return true;
}

} // namespace

// The connection's observers of the control library: one object per connect
// attempt, counted like any COM object, so that it lives as long as the
// library holds it, however long the connection itself lives. Until it is
// detached it hands the library's reports to its connection; afterwards it
// drops them. The lock makes detaching wait for a report in progress.
class VorlantObserverBridge final : public IVorlantConnectionObserver,
                                    public IVorlantPropertyObserver,
                                    public IVorlantRefusalObserver
{
public:
    // The attempt number is fixed for the bridge's whole life and goes with every connection
    // report.
    VorlantObserverBridge(VorlantNetworkConnection *target, quint64 attempt) : m_target(target), m_attempt(attempt)
    {}

    void detach()
    {
        // Detaching waits for a report that holds the lock. The mutex is recursive, so a detach
        // made on the same thread while that thread holds the lock does not deadlock.
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        m_target = nullptr;
    }

    IVorlantConnectionObserver *connectionObserver() { return this; }
    IVorlantPropertyObserver *propertyObserver() { return this; }

    HRESULT QueryInterface(REFIID riid, void **ppv) override
    {
        if (!ppv)
            return E_POINTER;
        // IUnknown gives the same pointer as the connection-observer interface, as COM identity
        // requires.
        if (riid == IID_IUnknown || riid == IID_IVorlantConnectionObserver) {
            *ppv = static_cast<IVorlantConnectionObserver *>(this);
        } else if (riid == IID_IVorlantPropertyObserver) {
            *ppv = static_cast<IVorlantPropertyObserver *>(this);
        } else if (riid == IID_IVorlantRefusalObserver) {
            *ppv = static_cast<IVorlantRefusalObserver *>(this);
        } else {
            *ppv = nullptr;
            return E_NOINTERFACE;
        }
        // The caller receives its own reference and must release it.
        AddRef();
        return S_OK;
    }
    ULONG AddRef() override { return m_refs.fetch_add(1) + 1; }
    ULONG Release() override
    {
        // fetch_sub returns the count before the decrement: a count of 1 becomes 0 here and the
        // bridge deletes itself.
        const ULONG count = m_refs.fetch_sub(1) - 1;
        if (count == 0)
            delete this;
        return count;
    }

    HRESULT Connected() override
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        // After detach the report is dropped, but S_OK still goes back to the library.
        if (m_target)
            m_target->libraryConnected(m_attempt);
        return S_OK;
    }
    HRESULT Disconnected(_VorlantConnectToFailure reason) override
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        if (m_target)
            m_target->libraryDisconnected(m_attempt, reason);
        return S_OK;
    }
    // Unlike the connection reports, a property change reaches the connection directly on the
    // library's thread.
    HRESULT PropertyChanged(_VorlantPropertySetId propertySetId) override
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        if (m_target)
            m_target->libraryPropertyChanged(static_cast<uint32_t>(propertySetId));
        return S_OK;
    }

    HRESULT ChangeRefused(_VorlantPropertySetId propertySetId) override
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        if (m_target)
            m_target->notifyChangeRefused(static_cast<uint32_t>(propertySetId));
        return S_OK;
    }

private:
    // The destructor is private, so only Release can delete the bridge, and the bridge stays alive
    // while the library holds a reference.
    ~VorlantObserverBridge() = default;

    // The first reference belongs to the connection's m_observers and is given up in
    // endLibraryConnection.
    std::atomic<ULONG> m_refs{1};
    std::recursive_mutex m_mutex;
    // A raw pointer that detach sets to null under m_mutex.
    VorlantNetworkConnection *m_target;
    const quint64 m_attempt;
};

// The address and the software version are copied once, from the entry as it is when the
// connection is built.
VorlantNetworkConnection::VorlantNetworkConnection(VisibleVorlant *device, QObject *parent)
    : VorlantConnection(device, parent)
{
    if (device) {
        m_address = device->addressText();
        m_softwareVersion = device->softwareVersion();
    }
    // Always queued: a report never runs the connection's state change inside
    // a call of the library, whatever thread it comes from.
    connect(this, &VorlantNetworkConnection::apiConnectionChanged, this,
            &VorlantNetworkConnection::onAPIConnectionChanged, Qt::QueuedConnection);
}

// The bridge is detached first, so no report reaches a connection that is being destroyed.
// blockSignals then keeps onDisconnected from announcing the end of the connection.
VorlantNetworkConnection::~VorlantNetworkConnection()
{
    detachObservers();
    blockSignals(true);
    disconnectFromDevice();
    endLibraryConnection();
}

void VorlantNetworkConnection::detachObservers()
{
    if (m_observers)
        m_observers->detach();
}

void VorlantNetworkConnection::connectToDevice()
{
    // A held device or bridge means that an attempt or a connection is already running, so a
    // second call does nothing.
    if (m_device || m_observers)
        return;
    // Raising the number makes any report still queued from an earlier bridge stale in
    // onAPIConnectionChanged.
    ++m_attempt;
    setConnectionError(VorlantConnectionErrorNone);
    setConnectionErrorDetail(QString());
    setConnecting(true);

    initialiseCom();
    IVorlantDiscovery *discovery = nullptr;
    // If the shared discovery object cannot be had, the detail text comes from probing the control
    // library.
    if (SharedVorlantDiscovery::acquire(&discovery) != S_OK) {
        failAttempt(VorlantConnectionErrorLibraryUnavailable, controlLibraryProblemText(probeControlLibrary()));
        return;
    }
    // m_discovery is set only after acquire succeeds, so endLibraryConnection releases only a use
    // that this connection holds.
    m_discovery = discovery;
    const BstrArgument address(m_address);
    if (!address.ok()) {
        failAttempt(VorlantConnectionErrorNoResponse, QString());
        return;
    }
    // A new bridge for each attempt, tagged with that attempt's number.
    m_observers = new VorlantObserverBridge(this, m_attempt);
    const HRESULT result = m_discovery->ConnectAsync(address.get(), m_device.put(), m_observers);
    // Success needs both S_OK and a device written through put().
    if (result == S_OK && m_device)
        return; // the outcome arrives through the observers
    // From here, failAttempt's onDisconnected releases the bridge and the discovery use that this
    // attempt obtained.
    failAttempt(VorlantConnectionErrorNoResponse, QString());
}

void VorlantNetworkConnection::failAttempt(VorlantConnectionError error, const QString &detail)
{
    setConnectionError(error);
    setConnectionErrorDetail(detail);
    // connectToDevice set connecting earlier, so this call gets past setConnected's early return
    // even while already disconnected. onDisconnected then runs endLibraryConnection.
    setConnected(false);
}

void VorlantNetworkConnection::disconnectFromDevice()
{
    // When the connection is idle and no attempt runs, setConnected returns at once, so the
    // release has to be called directly below.
    setConnected(false);
    // Nothing may stay held by an idle connection.
    endLibraryConnection();
}

void VorlantNetworkConnection::onAPIConnectionChanged(bool connected, quint64 attempt)
{
    // Reports of an attempt that has ended meanwhile are stale.
    if (attempt != m_attempt || !m_device)
        return;
    // The ++m_attempt in onDisconnected and the reset device both make reports from an ended
    // connection stop at the check above.
    setConnected(connected);
}

void VorlantNetworkConnection::libraryConnected(quint64 attempt)
{
    // The signal's queued connection moves the change to the connection's thread.
    emit apiConnectionChanged(true, attempt);
}

void VorlantNetworkConnection::libraryDisconnected(quint64 attempt, int32_t reason)
{
    // The error is stored on the library's thread before the queued change, so it is already set
    // when the state changes; an unknown reason stores None.
    setConnectionError(toConnectionError(reason));
    emit apiConnectionChanged(false, attempt);
}

void VorlantNetworkConnection::libraryPropertyChanged(uint32_t propertySetId)
{
    // Emitted on the library's thread, as the base class documents for propertyChanged.
    emit propertyChanged(propertySetId);
}

void VorlantNetworkConnection::onConnected()
{
    if (m_device) {
// A failed QueryInterface leaves its member null, and every operation of that feature then returns
// false.
#define VORLANT_QUERY_FEATURE(name, member) m_device->QueryInterface(IID_IVorlant##name, m_##member.putVoid());
        VORLANT_CONNECTION_FEATURES(VORLANT_QUERY_FEATURE)
#undef VORLANT_QUERY_FEATURE
        for (const _VorlantPropertySetId id : observedPropertySets)
            m_device->AddPropertyObserver(m_observers, id);
    }
    // The base class emits connectionChangedSignal(true) once the interfaces and observers are in
    // place.
    VorlantConnection::onConnected();
}

void VorlantNetworkConnection::onDisconnected()
{
    // Everything is released before the attempt number rises, so reports still queued for this
    // attempt become stale.
    endLibraryConnection();
    ++m_attempt;
    VorlantConnection::onDisconnected();
}

void VorlantNetworkConnection::endLibraryConnection()
{
    // Detaching first makes a report that races with this teardown drop instead of reaching
    // half-released members.
    detachObservers();
    if (m_device) {
        // Observers are removed only when a device and a bridge are both held.
        if (m_observers) {
            for (const _VorlantPropertySetId id : observedPropertySets)
                m_device->RemovePropertyObserver(m_observers, id);
            m_device->RemoveConnectionObserver(m_observers);
        }
        if (m_discovery)
            m_discovery->Disconnect(m_device.get());
    }
    // The feature interfaces are released before the device they were queried from.
    m_preset.reset();
    m_audioMapping.reset();
    m_videoIndex.reset();
    m_closedCaption.reset();
    m_timecode.reset();
    m_videoClip.reset();
    m_aspectFill.reset();
    m_variableAspectRatio.reset();
    m_noiseReduction.reset();
    m_colorCorrection.reset();
    m_videoProcAmp.reset();
    m_reference.reset();
    m_testPattern.reset();
    m_videoAdvanced.reset();
    m_outputConfiguration.reset();
    m_inputConfiguration.reset();
    m_networkConfig.reset();
    m_deviceFilenames.reset();
    m_device.reset();
    if (m_observers) {
        // This drops only the connection's reference; the bridge lives on while the library still
        // holds it.
        m_observers->Release();
        m_observers = nullptr;
    }
    // Each successful acquire in connectToDevice is matched by exactly one release here.
    if (m_discovery) {
        m_discovery = nullptr;
        SharedVorlantDiscovery::release();
    }
}

bool VorlantNetworkConnection::getNetworkIPAddress(uint32_t *address)
{
    // False before connecting, or when the device gave no network-configuration interface.
    return m_networkConfig && m_networkConfig->GetIPAddress(address) == S_OK;
}

QString VorlantNetworkConnection::addressText()
{
    return m_address;
}

QString VorlantNetworkConnection::softwareVersionText()
{
    return m_softwareVersion;
}

// The property operations of the list, each forwarding to its own method.
#define VORLANT_DEFINE_OPERATION(feature, operation, method, parameters, arguments) \
    bool VorlantNetworkConnection::operation parameters { return m_##feature && m_##feature->method arguments == S_OK; }
// Expands to nothing; the text operations get the hand-written bodies below.
#define VORLANT_SKIP_TEXT_OPERATION(feature, operation, method, parameters)
// For example, OP(preset, savePreset, SavePreset, (int32_t preset), (preset)) becomes bool
// savePreset(int32_t preset) { return m_preset && m_preset->SavePreset(preset) == S_OK; }. An
// entry whose feature is device uses m_device.
VORLANT_PROPERTY_OPERATIONS(VORLANT_DEFINE_OPERATION, VORLANT_SKIP_TEXT_OPERATION)
#undef VORLANT_DEFINE_OPERATION
#undef VORLANT_SKIP_TEXT_OPERATION

// The text operations.

bool VorlantNetworkConnection::getDeviceName(QString *name)
{
    if (!m_device)
        return false;
    BSTR value = nullptr;
    const HRESULT result = m_device->GetDeviceName(&value);
    // A failure is written to stderr; takeText still frees the value and returns false.
    if (result != S_OK)
        std::fprintf(stderr, "Couldn't obtain the product name of the Vorlant device, exiting.\n");
    // The device name is cut to the 1024-byte buffer.
    return takeText(result, value, deviceNameBufferSize, name);
}

bool VorlantNetworkConnection::saveSettingsFile(const QString &path)
{
    // The path is converted before the device is checked, and an unconvertible path gives false.
    const BstrArgument file(path);
    return m_device && file.ok() && m_device->SaveSettingsFile(file.get()) == S_OK;
}

bool VorlantNetworkConnection::loadSettingsFile(const QString &path)
{
    const BstrArgument file(path);
    return m_device && file.ok() && m_device->LoadSettingsFile(file.get()) == S_OK;
}

bool VorlantNetworkConnection::getNetworkFriendlyName(QString *name)
{
    // The device and the network-configuration interface must both be held.
    if (!m_device || !m_networkConfig)
        return false;
    BSTR value = nullptr;
    const HRESULT result = m_networkConfig->GetFriendlyName(&value);
    return takeText(result, value, shortNameBufferSize, name);
}

bool VorlantNetworkConnection::setNetworkFriendlyName(const QString &name)
{
    const BstrArgument text(name);
    return m_device && m_networkConfig && text.ok() && m_networkConfig->SetFriendlyName(text.get()) == S_OK;
}

bool VorlantNetworkConnection::setPresetName(int32_t preset, const QString &name)
{
    const BstrArgument text(name);
    return m_preset && text.ok() && m_preset->SetPresetName(preset, text.get()) == S_OK;
}

bool VorlantNetworkConnection::getPresetName(int32_t preset, QString *name)
{
    if (!m_preset)
        return false;
    BSTR value = nullptr;
    // The preset number is passed on unchanged; getPresetRange gives the numbers the device
    // accepts.
    const HRESULT result = m_preset->GetPresetName(preset, &value);
    return takeText(result, value, shortNameBufferSize, name);
}

bool VorlantNetworkConnection::setStillFrameName(const QString &name)
{
    const BstrArgument text(name);
    return m_deviceFilenames && text.ok() && m_deviceFilenames->SetStillFrameName(text.get()) == S_OK;
}

bool VorlantNetworkConnection::getStillFrameName(QString *name)
{
    if (!m_deviceFilenames)
        return false;
    BSTR value = nullptr;
    const HRESULT result = m_deviceFilenames->GetStillFrameName(&value);
    return takeText(result, value, shortNameBufferSize, name);
}
