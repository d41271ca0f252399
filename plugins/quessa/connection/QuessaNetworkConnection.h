#pragma once

// A video-over-IP device on the network: the connection model driven through
// the protocol client, which keeps the TCP link up, sends the changed blocks
// one at a time and feeds the device's blocks back into the update
// operations. QuessaBonjourConnection first finds the device's address
// through DNS-SD. Every text sent and received is traced in the logging
// category "quessa.protocol" (off unless enabled, for example with
// QT_LOGGING_RULES="quessa.protocol.debug=true").

#include "DeviceLink.h"
#include "QuessaConnection.h"
#include "QuessaNetworkClient.h"

#include "discovery/BonjourInfo.h"

#include <QLoggingCategory>
#include <QPointer>
#include <QString>

class DeviceFirmwareUpdater;

Q_DECLARE_LOGGING_CATEGORY(quessaProtocolTrace)

class QuessaNetworkConnection : public QuessaConnection
{
    Q_OBJECT
public:
    // The control port of a device whose address is known (9996; the
    // environment variable QUESSA_CONTROL_PORT replaces it, and tests set
    // it, so that no test needs the fixed port) and the transport's waits,
    // for the connections made from now on.
    static BlockProtocol::LinkDefaults &defaults();

    // device: the gallery entry (may be null): its display name is the
    // record's label until the device reports its own, and its firmware
    // updater decides isFirmwareCurrent.
    QuessaNetworkConnection(VisibleDevice *device, int modelIndex, QObject *parent = nullptr);
    ~QuessaNetworkConnection() override;

    void close() override;
    void flush() override;
    bool isUSB() const override { return false; }
    bool isNetwork() const override { return true; }
    void write(Quessa::Changes changes) override;
    bool isFirmwareCurrent() override;
    QString firmwarePackageProblem() override;

    // Connects to the link's address text (dotted IPv4) and port. An
    // address that is not four decimal numbers of 0 to 255 is not connected to.
    virtual bool open();
    // Where the device is, and the flush's re-check interval.
    BlockProtocol::DeviceLink *link() const { return m_link; }
    QuessaProtocolClient *protocolClient() const { return m_client; }

public slots:
    void onSendingText(const QString &text);
    void onReceivingText(const QString &text);

protected:
    QuessaProtocolClient *m_client;
    BlockProtocol::DeviceLink *m_link;

private:
    QPointer<DeviceFirmwareUpdater> m_updater;
};

class QuessaBonjourConnection : public QuessaNetworkConnection
{
    Q_OBJECT
public:
    QuessaBonjourConnection(VisibleDevice *device, int modelIndex, QObject *parent = nullptr);
    ~QuessaBonjourConnection() override;

    // With an address text in the BonjourInfo (added by address, or found
    // before) the device is reached there at once, on knownPort when given
    // (the port DNS-SD announced when the address was found), else on the
    // control port 9996. Without one the DNS-SD instance is resolved, its
    // host name looked up, addressResolved emitted and the link opened.
    void connectToBonjourDevice(const BonjourInfo &info, uint16_t knownPort = 0);

    // The link's addressResolved gives the address and the port the device
    // announced, for the gallery entry to keep for later connections.
};
