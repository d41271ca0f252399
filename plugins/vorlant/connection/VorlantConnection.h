#pragma once

#include "connection/VorlantPropertyOperations.h"

#include <QObject>
#include <QString>

#include <atomic>
#include <cstdint>
#include <memory>

class VisibleVorlant;

// Why a connection ended or could not start. The product card chooses its
// message from it; it keeps its value until the next connect starts.
enum VorlantConnectionError : int32_t {
    VorlantConnectionErrorNone = 0,                       // nothing recorded
    VorlantConnectionErrorIncompatibleWarning = 1,        // 'cwif'
    VorlantConnectionErrorNoFailure = 2,                  // 'cfnf'
    VorlantConnectionErrorNoResponse = 3,                 // 'cfnr'; or the connect could not start
    VorlantConnectionErrorIncompatibleFirmware = 4,       // 'cfif'
    VorlantConnectionErrorIncompatibleUpdateSupported = 5, // 'cfus'
    VorlantConnectionErrorLibraryUnavailable = 6,         // the control library's objects cannot be created
    VorlantConnectionErrorRemoteLock = 7,                 // 'cfrm'
    VorlantConnectionErrorAddressNotFound = 8,            // the DNS-SD resolve or host look-up failed
};

// The error for the reason a control library gives for a failed or lost
// connection; 0 for any reason it does not know.
VorlantConnectionError toConnectionError(int32_t reason);

// Registers the "uint32_t" type name with Qt's meta-type system, so that
// propertyChanged can be queued across threads. Idempotent.
void registerVorlantMetaTypes();

// A large-family device's connection: its state (idle, connecting,
// connected), the last connection error, and one operation per device
// property. Every property operation returns true exactly when the device's
// control library returned S_OK; out-parameters are written only then. Used
// on the GUI thread; propertyChanged is emitted on the thread that reports
// the change, so receivers connect with automatic (queued) delivery.
class VorlantConnection : public QObject
{
    Q_OBJECT

public:
    // The entry that made the connection; not owned. The connection notices
    // when the entry is deleted (visibleDevice() then gives null).
    explicit VorlantConnection(VisibleVorlant *device, QObject *parent = nullptr);
    ~VorlantConnection() override;

    virtual void connectToDevice() = 0;
    virtual void disconnectFromDevice() = 0;
    virtual bool isConnected();
    virtual VorlantConnectionError connectionError();
    virtual bool getNetworkIPAddress(uint32_t *address) = 0;
    virtual QString addressText() = 0;
    virtual QString softwareVersionText() = 0;
    virtual bool checkFirmwareCurrent() = 0;
    // Emit connectionChangedSignal(true) and (false); subclasses extend them.
    virtual void onConnected();
    virtual void onDisconnected();
    // Emits propertyChanged on the calling thread.
    virtual void notifyPropertyChanged(uint32_t propertySetId);
    // Emits changeRefused on the calling thread.
    void notifyChangeRefused(uint32_t propertySetId);
    // Ends a running attempt or changes the state: nothing when the state is
    // already the given one and no attempt runs; otherwise the state is
    // stored, the attempt ends, and onConnected or onDisconnected runs.
    virtual void setConnected(bool connected);
    virtual void setConnecting(bool connecting);
    // May be called on any thread.
    virtual void setConnectionError(VorlantConnectionError error);

    // The property operations (see VorlantPropertyOperations.h).
#define VORLANT_DECLARE_OPERATION(feature, operation, method, parameters, arguments) \
    virtual bool operation parameters = 0;
#define VORLANT_DECLARE_TEXT_OPERATION(feature, operation, method, parameters) virtual bool operation parameters = 0;
    VORLANT_PROPERTY_OPERATIONS(VORLANT_DECLARE_OPERATION, VORLANT_DECLARE_TEXT_OPERATION)
#undef VORLANT_DECLARE_OPERATION
#undef VORLANT_DECLARE_TEXT_OPERATION

    bool isConnecting() const { return m_connecting; }
    // The entry that made the connection, or null once it is gone.
    VisibleVorlant *visibleDevice() const;
    // For the user: what lies behind the last error where the connection
    // knows more than its number (why the control library or the device's
    // address could not be found); empty otherwise.
    QString connectionErrorDetail() const { return m_errorDetail; }

signals:
    void connectionChangedSignal(bool connected);
    void propertyChanged(uint32_t propertySetId);
    // The device refused a change of the property set that this connection
    // sent; propertyChanged for the set follows. Emitted like propertyChanged.
    void changeRefused(uint32_t propertySetId);

protected:
    void setConnectionErrorDetail(const QString &detail) { m_errorDetail = detail; }

private:
    std::shared_ptr<VisibleVorlant *> m_device;
    bool m_connected = false;
    bool m_connecting = false;
    std::atomic<int32_t> m_error{VorlantConnectionErrorNone};
    QString m_errorDetail;
};
