#pragma once

#include "connection/VorlantConnection.h"

#include "VorlantAPI.h"

class VorlantObserverBridge;

// The feature interfaces a network connection obtains from the device
// object once connected, in the order it asks for them:
//     F(interface name without "IVorlant", member name)
#define VORLANT_CONNECTION_FEATURES(F)                                                                              \
    F(InputConfiguration, inputConfiguration)                                                                       \
    F(OutputConfiguration, outputConfiguration)                                                                     \
    F(VideoAdvanced, videoAdvanced)                                                                                 \
    F(TestPattern, testPattern)                                                                                     \
    F(Reference, reference)                                                                                         \
    F(VideoProcAmp, videoProcAmp)                                                                                   \
    F(ColorCorrection, colorCorrection)                                                                             \
    F(NoiseReduction, noiseReduction)                                                                               \
    F(VariableAspectRatio, variableAspectRatio)                                                                     \
    F(VideoClip, videoClip)                                                                                         \
    F(AspectFill, aspectFill)                                                                                       \
    F(Timecode, timecode)                                                                                           \
    F(ClosedCaption, closedCaption)                                                                                 \
    F(VideoIndex, videoIndex)                                                                                       \
    F(AudioMapping, audioMapping)                                                                                   \
    F(NetworkConfig, networkConfig)                                                                                 \
    F(DeviceFilenames, deviceFilenames)                                                                             \
    F(Preset, preset)

// A network device's connection through the control library. It shares the
// process's discovery object with the other network connections, connects
// asynchronously to the device's address, and forwards every property
// operation to one COM method of the device's feature interfaces. The
// library's connection and property reports arrive through observer objects
// of its own (see VorlantNetworkConnection.cpp), which outlive every call the
// library can still make and are cut off from this object when a connection
// ends; connection changes reach the GUI thread queued.
class VorlantNetworkConnection : public VorlantConnection
{
    Q_OBJECT

public:
    explicit VorlantNetworkConnection(VisibleVorlant *device, QObject *parent = nullptr);
    // Ends the connection without announcing it.
    ~VorlantNetworkConnection() override;

    // Starts connecting to the address text: connecting, then connected or
    // idle with an error. Nothing while a device is held already.
    void connectToDevice() override;
    // Ends a connection or a running attempt; idle afterwards.
    void disconnectFromDevice() override;
    bool getNetworkIPAddress(uint32_t *address) override;
    QString addressText() override;
    QString softwareVersionText() override;
    void onConnected() override;
    void onDisconnected() override;

#define VORLANT_DECLARE_OPERATION(feature, operation, method, parameters, arguments) bool operation parameters override;
#define VORLANT_DECLARE_TEXT_OPERATION(feature, operation, method, parameters) bool operation parameters override;
    VORLANT_PROPERTY_OPERATIONS(VORLANT_DECLARE_OPERATION, VORLANT_DECLARE_TEXT_OPERATION)
#undef VORLANT_DECLARE_OPERATION
#undef VORLANT_DECLARE_TEXT_OPERATION

signals:
    // Emitted on the library's thread; `attempt` tells reports of an earlier
    // connect attempt from those of the current one.
    void apiConnectionChanged(bool connected, quint64 attempt);

public slots:
    void onAPIConnectionChanged(bool connected, quint64 attempt);

protected:
    void setAddressText(const QString &address) { m_address = address; }
    // Cuts the observers off from this object: once it returns, no report of
    // the library reaches it. Every destructor of the hierarchy calls it first.
    void detachObservers();
    // Ends a connect attempt that never reached the library, with an error.
    void failAttempt(VorlantConnectionError error, const QString &detail);

private:
    friend class VorlantObserverBridge;
    // Called by the observers on the library's threads.
    void libraryConnected(quint64 attempt);
    void libraryDisconnected(quint64 attempt, int32_t reason);
    void libraryPropertyChanged(uint32_t propertySetId);

    // Removes the observers, disconnects the device and releases every
    // interface, the device and this connection's use of the discovery
    // object.
    void endLibraryConnection();

    QString m_address;
    QString m_softwareVersion;
    quint64 m_attempt = 0;
    VorlantObserverBridge *m_observers = nullptr;
    // A use of the shared discovery object while a device is held.
    IVorlantDiscovery *m_discovery = nullptr;
    ComPtr<IVorlantDevice> m_device;
#define VORLANT_DECLARE_FEATURE(name, member) ComPtr<IVorlant##name> m_##member;
    VORLANT_CONNECTION_FEATURES(VORLANT_DECLARE_FEATURE)
#undef VORLANT_DECLARE_FEATURE
};
