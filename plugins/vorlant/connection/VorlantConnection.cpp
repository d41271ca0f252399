/*
 * Holds the state every device connection shares: the connected and connecting flags, the last
 * connection error and the entry that made the connection. Subclasses call setConnecting,
 * setConnectionError and setConnected as an attempt goes on, and setConnected then runs the
 * virtual onConnected or onDisconnected, which emit connectionChangedSignal.
 */
#include "connection/VorlantConnection.h"

#include "family/VisibleVorlant.h"

#include <QMetaType>

// Each reason named below maps to one enum value; any other reason gives
// VorlantConnectionErrorNone.
VorlantConnectionError toConnectionError(int32_t reason)
{
    switch (reason) {
    case vorlantConnectWarningIncompatibleFirmware:
        return VorlantConnectionErrorIncompatibleWarning;
    case vorlantConnectToFailureNoFailure:
        return VorlantConnectionErrorNoFailure;
    case vorlantConnectToFailureNoResponse:
        return VorlantConnectionErrorNoResponse;
    case vorlantConnectToFailureIncompatibleFirmware:
        return VorlantConnectionErrorIncompatibleFirmware;
    case vorlantConnectToFailureIncompatibleUpdateSupported:
        return VorlantConnectionErrorIncompatibleUpdateSupported;
    case vorlantConnectToFailureRemoteLock:
        return VorlantConnectionErrorRemoteLock;
    default:
        return VorlantConnectionErrorNone;
    }
}

void registerVorlantMetaTypes()
{
    qRegisterMetaType<uint32_t>("uint32_t");
}

// A null device still gets a shared pointer, one that holds null, so visibleDevice() can always
// dereference m_device.
VorlantConnection::VorlantConnection(VisibleVorlant *device, QObject *parent)
    : QObject(parent), m_device(device ? device->handle() : std::make_shared<VisibleVorlant *>(nullptr))
{
    registerVorlantMetaTypes();
}

VorlantConnection::~VorlantConnection() = default;

bool VorlantConnection::isConnected()
{
    return m_connected;
}

VorlantConnectionError VorlantConnection::connectionError()
{
    // The error sits in an atomic, so library threads can store it while the GUI thread reads it.
    return static_cast<VorlantConnectionError>(m_error.load());
}

void VorlantConnection::onConnected()
{
    emit connectionChangedSignal(true);
}

void VorlantConnection::onDisconnected()
{
    emit connectionChangedSignal(false);
}

void VorlantConnection::notifyPropertyChanged(uint32_t propertySetId)
{
    emit propertyChanged(propertySetId);
}

void VorlantConnection::notifyChangeRefused(uint32_t propertySetId)
{
    emit changeRefused(propertySetId);
}

void VorlantConnection::setConnected(bool connected)
{
    // A running attempt gets past this check: setConnected(false) while connecting and already
    // disconnected still runs onDisconnected, so a failed attempt is announced.
    if (connected == m_connected && !m_connecting)
        return;
    m_connected = connected;
    m_connecting = false;
    if (connected)
        onConnected();
    else
        onDisconnected();
}

void VorlantConnection::setConnecting(bool connecting)
{
    m_connecting = connecting;
}

void VorlantConnection::setConnectionError(VorlantConnectionError error)
{
    m_error.store(error);
}

VisibleVorlant *VorlantConnection::visibleDevice() const
{
    return *m_device;
}
