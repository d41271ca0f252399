/*
 * Builds the network transport of the settings model: a protocol client with the configured
 * timing, and a device link on the control port that hands the device's blocks to this connection.
 * A write goes straight to the client as one change set. The client's confirmations are passed on
 * as changesConfirmed, and its block progress as lutTransferProgress.
 */
#include "VorlantMiniNetworkConnection.h"

#include "contract/DeviceFirmwareUpdater.h"
#include "contract/VisibleDevice.h"

BlockProtocol::LinkDefaults &VorlantMiniNetworkConnection::defaults()
{
    // A function-local static is built once, on the first call, from the environment variable or
    // the default port, so a change to the variable after that is not seen.
    static BlockProtocol::LinkDefaults values("VORLANT_MINI_CONTROL_PORT", NetworkConnection::defaultPort);
    return values;
}

VorlantMiniNetworkConnection::VorlantMiniNetworkConnection(VisibleDevice *device, int modelIndex, QObject *parent)
    : VorlantMiniConnection(modelIndex, parent)
{
    // Without a gallery entry the label keeps the base constructor's value and m_updater stays
    // null, which makes the firmware count as current.
    if (device) {
        m_settings.label = device->displayName().toStdString();
        m_updater = device->firmwareUpdater();
    }
    m_client = new NetworkConnection(this);
    m_client->setTiming(defaults().timing());
    m_link = new BlockProtocol::DeviceLink(m_client, defaults().controlPort(), this);
    m_link->forwardTo<VorlantMiniConnection>(this);
    connect(m_client, &BlockProtocol::NetworkTransport::changesConfirmed, this,
            &VorlantMiniConnection::changesConfirmed);
    // While a LUT table goes out: how much of it has left.
    connect(m_client, &BlockProtocol::NetworkTransport::blockProgress, this, [this](qint64 sent, qint64 total) {
        const VorlantMini::Changes inFlight = m_client->inFlight();
        // Only a change set carrying a LUT table gives an index, and Lut0Table wins when both bits
        // are set; any other block's progress is dropped.
        const int index = (inFlight.flags & VorlantMini::Changes::Lut0Table)   ? 0
                          : (inFlight.flags & VorlantMini::Changes::Lut1Table) ? 1
                                                                               : -1;
        // The total > 0 test keeps the division from being by zero; for example, 4,096 of 16,384
        // bytes sent gives 25.
        if (index >= 0 && total > 0)
            emit lutTransferProgress(index, static_cast<int>(sent * 100 / total));
    });
}

VorlantMiniNetworkConnection::~VorlantMiniNetworkConnection()
{
    delete m_link;
    delete m_client;
}

bool VorlantMiniNetworkConnection::open()
{
    return m_link->open();
}

void VorlantMiniNetworkConnection::close()
{
    m_link->close();
    // The signal follows the link's close, so a listener finds the link already closed.
    emit connectionClosed();
}

void VorlantMiniNetworkConnection::flush()
{
    m_link->flush();
}

void VorlantMiniNetworkConnection::write(VorlantMini::Changes changes)
{
    m_client->sendChanges(changes);
}

bool VorlantMiniNetworkConnection::isFirmwareCurrent()
{
    // A QPointer clears itself when the updater is destroyed, so a vanished updater also gives
    // true here and an empty problem below.
    return m_updater ? m_updater->checkFirmwareCurrent() : true;
}

QString VorlantMiniNetworkConnection::firmwarePackageProblem()
{
    return m_updater ? m_updater->packageProblem() : QString();
}

VorlantMiniBonjourConnection::VorlantMiniBonjourConnection(VisibleDevice *device, int modelIndex, QObject *parent)
    : VorlantMiniNetworkConnection(device, modelIndex, parent)
{
}

VorlantMiniBonjourConnection::~VorlantMiniBonjourConnection() = default;

void VorlantMiniBonjourConnection::connectToBonjourDevice(const BonjourInfo &info, uint16_t knownPort)
{
    // The defaults' control port is the fallback when neither the BonjourInfo nor knownPort gives
    // a port.
    m_link->connectToBonjourDevice(info, knownPort, defaults().controlPort());
}
