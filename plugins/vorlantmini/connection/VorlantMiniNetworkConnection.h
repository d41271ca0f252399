#pragma once

// A mini device on the network: the connection model driven through the
// protocol client (NetworkConnection), which keeps the TCP link up, sends the
// changed blocks one at a time and feeds the device's blocks back into the
// update operations. VorlantMiniBonjourConnection first finds the device's
// address through DNS-SD.

#include "DeviceLink.h"
#include "NetworkClient.h"
#include "VorlantMiniConnection.h"

#include "discovery/BonjourInfo.h"

#include <QPointer>
#include <QString>

class DeviceFirmwareUpdater;
class VisibleDevice;

class VorlantMiniNetworkConnection : public VorlantMiniConnection
{
    Q_OBJECT
public:
    // The control port of a device whose address is known (9995; the
    // environment variable VORLANT_MINI_CONTROL_PORT replaces it, and tests
    // set it, so that no test needs the fixed port) and the transport's
    // waits, for the connections made from now on.
    static BlockProtocol::LinkDefaults &defaults();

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
    QString firmwarePackageProblem() override;

    // Connects to the link's address text (dotted IPv4) and port. An
    // address that is not four decimal numbers of 0 to 255 is not connected to.
    virtual bool open();
    // Where the device is, and the flush's re-check interval.
    BlockProtocol::DeviceLink *link() const { return m_link; }
    NetworkConnection *protocolClient() const { return m_client; }

protected:
    NetworkConnection *m_client;
    BlockProtocol::DeviceLink *m_link;

private:
    QPointer<DeviceFirmwareUpdater> m_updater;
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

    // The link's addressResolved gives the address and the port the device
    // announced, for the gallery entry to keep for later connections.
};
