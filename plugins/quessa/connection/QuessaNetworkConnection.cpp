/*
 * Wires a network connection from a protocol client, which sends changes, and a device link built
 * on that client, which opens, closes and flushes and forwards what the device reports into this
 * model. The control port and timing come from defaults shared by every connection. Firmware
 * questions go to the gallery entry's updater while it exists; without one, the firmware counts as
 * current and the package reports no problem.
 */
#include "QuessaNetworkConnection.h"

#include "contract/DeviceFirmwareUpdater.h"
#include "contract/VisibleDevice.h"

Q_LOGGING_CATEGORY(quessaProtocolTrace, "quessa.protocol", QtWarningMsg)

BlockProtocol::LinkDefaults &QuessaNetworkConnection::defaults()
{
    // Function-local static: it is built on first use and shared afterwards, so changes made
    // through the returned reference apply to connections created after them.
    static BlockProtocol::LinkDefaults values("QUESSA_CONTROL_PORT", QuessaProtocolClient::defaultPort);
    return values;
}

QuessaNetworkConnection::QuessaNetworkConnection(VisibleDevice *device, int modelIndex, QObject *parent)
    : QuessaConnection(modelIndex, device, parent)
{
    if (device) {
        m_settings.label = device->displayName().toStdString();
        // Held as a QPointer, so an updater destroyed together with its entry reads as null in the
        // firmware checks.
        m_updater = device->firmwareUpdater();
    }
    m_client = new QuessaProtocolClient(this);
    m_client->setTiming(defaults().timing());
    m_link = new BlockProtocol::DeviceLink(m_client, defaults().controlPort(), this);
    m_link->forwardTo<QuessaConnection>(this);
    // The trace costs nothing while its category is off: the client emits
    // the texts only to connected receivers.
    if (quessaProtocolTrace().isDebugEnabled()) {
        connect(m_client, &QuessaProtocolClient::sendingText, this, &QuessaNetworkConnection::onSendingText);
        connect(m_client, &QuessaProtocolClient::textReceived, this, &QuessaNetworkConnection::onReceivingText);
    }
}

QuessaNetworkConnection::~QuessaNetworkConnection()
{
    // The link is deleted before the client it was built on, so it never outlives the client it
    // uses.
    delete m_link;
    delete m_client;
}

bool QuessaNetworkConnection::open()
{
    return m_link->open();
}

void QuessaNetworkConnection::close()
{
    m_link->close();
    emit connectionClosed();
}

void QuessaNetworkConnection::flush()
{
    m_link->flush();
}

void QuessaNetworkConnection::write(Quessa::Changes changes)
{
    m_client->sendChanges(changes);
}

bool QuessaNetworkConnection::isFirmwareCurrent()
{
    // With no updater, or after it is gone, the firmware counts as current.
    return m_updater ? m_updater->checkFirmwareCurrent() : true;
}

QString QuessaNetworkConnection::firmwarePackageProblem()
{
    return m_updater ? m_updater->packageProblem() : QString();
}

void QuessaNetworkConnection::onSendingText(const QString &text)
{
    qCDebug(quessaProtocolTrace).noquote() << ">>>>>>>>>>  Sending\n" + text + ">>>>>>>>>>";
}

void QuessaNetworkConnection::onReceivingText(const QString &text)
{
    qCDebug(quessaProtocolTrace).noquote() << "<<<<<<<<<<  Receiving\n\n" + text + "<<<<<<<<<<";
}

QuessaBonjourConnection::QuessaBonjourConnection(VisibleDevice *device, int modelIndex, QObject *parent)
    : QuessaNetworkConnection(device, modelIndex, parent)
{
}

QuessaBonjourConnection::~QuessaBonjourConnection() = default;

void QuessaBonjourConnection::connectToBonjourDevice(const BonjourInfo &info, uint16_t knownPort)
{
    // Both knownPort and the shared default control port are handed on; the link chooses between
    // them.
    m_link->connectToBonjourDevice(info, knownPort, defaults().controlPort());
}
