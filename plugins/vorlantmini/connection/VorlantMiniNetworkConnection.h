#pragma once

// A mini device on the network: the connection model driven through the
// protocol client (NetworkConnection), which keeps the TCP link up, sends the
// changed blocks one at a time and feeds the device's blocks back into the
// update operations. VorlantMiniBonjourConnection first finds the device's
// address through DNS-SD.

#include "NetworkClient.h"
#include "VorlantMiniConnection.h"

#include "discovery/BonjourInfo.h"

#include <QPointer>
#include <QString>
#include <QTimer>

#include <dns_sd.h>

class BonjourHostnameLookup;
class BonjourResolver;
class DeviceFirmwareUpdater;
class VisibleDevice;

class VorlantMiniNetworkConnection : public VorlantMiniConnection
{
    Q_OBJECT
public:
    // The control port of a device whose address is known (9995); the
    // environment variable VORLANT_MINI_CONTROL_PORT replaces it, and tests
    // set it, so that no test needs the fixed port.
    static uint16_t controlPort();
    static void setControlPort(uint16_t port);
    // The transport's waits for connections made from now on.
    static BlockProtocol::TransportTiming defaultTiming();
    static void setDefaultTiming(const BlockProtocol::TransportTiming &timing);

    // device: the gallery entry (may be null): its display name is the
    // record's label until the device reports its own, and its firmware
    // updater decides isFirmwareCurrent.
    VorlantMiniNetworkConnection(VisibleDevice *device, int modelIndex, QObject *parent = nullptr);
    ~VorlantMiniNetworkConnection() override;

    void close() override;
    void flush() override;
    bool isUSB() const override { return false; }
    bool isNetwork() const override { return true; }
    void write(VorlantMini::Changes changes) override;
    bool isFirmwareCurrent() override;

    // Connects to the address text (dotted IPv4) and port. An address that
    // is not four decimal numbers of 0 to 255 is not connected to.
    virtual bool open();
    void setAddressText(const QString &address) { m_addressText = address; }
    QString addressText() const { return m_addressText; }
    void setPort(uint16_t port) { m_port = port; }
    uint16_t port() const { return m_port; }

    NetworkConnection *protocolClient() const { return m_client; }
    void setFlushRecheckMs(int ms) { m_flushRecheckMs = ms; }

public slots:
    void waitUntilDone();
    void onPreludeReceived();
    void onMissedAck();
    void onSendingText(const QString &text);
    void onReceivingText(const QString &text);

protected:
    NetworkConnection *m_client;
    QString m_addressText;
    uint16_t m_port;

private:
    void onChangesRefused(uint32_t groups, const QString &reason);

    QPointer<DeviceFirmwareUpdater> m_updater;
    QTimer m_flushTimer;
    int m_flushRecheckMs = 500;
    uint32_t m_refusedSinceFlush = 0;
    QString m_refusalReason;
};

class VorlantMiniBonjourConnection : public VorlantMiniNetworkConnection
{
    Q_OBJECT
public:
    VorlantMiniBonjourConnection(VisibleDevice *device, int modelIndex, QObject *parent = nullptr);
    ~VorlantMiniBonjourConnection() override;

    // With an address text in the BonjourInfo (added by address, or found
    // before) the device is reached there at once, on knownPort when given
    // (the port DNS-SD announced when the address was found), else on the
    // control port. Without one the DNS-SD instance is resolved, its host
    // name looked up, addressResolved emitted and the link opened.
    void connectToBonjourDevice(const BonjourInfo &info, uint16_t knownPort = 0);

signals:
    // The address and the port the device announced, for the gallery entry
    // to keep for later connections.
    void addressResolved(const QString &address, uint16_t port);

public slots:
    void bonjourResolverError(const BonjourDevice &device, DNSServiceErrorType error);
    void bonjourResolverSuccess(const BonjourDevice &device, const QString &host, uint16_t port);
    void bonjourLookupError(const QString &host, DNSServiceErrorType error);
    void bonjourLookupSuccess(const QString &host, const QString &address);

private:
    BonjourResolver *m_resolver = nullptr;
    BonjourHostnameLookup *m_lookup = nullptr;
};
