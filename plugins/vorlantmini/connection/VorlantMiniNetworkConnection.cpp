#include "VorlantMiniNetworkConnection.h"

#include "DottedAddress.h"

#include "contract/DeviceFirmwareUpdater.h"
#include "contract/VisibleDevice.h"
#include "discovery/BonjourHostnameLookup.h"
#include "discovery/BonjourResolver.h"

#include <QStringList>

namespace {

uint16_t initialControlPort()
{
    bool ok = false;
    const uint port = qEnvironmentVariable("VORLANT_MINI_CONTROL_PORT").toUInt(&ok);
    return ok && port > 0 && port <= 65535 ? static_cast<uint16_t>(port) : NetworkConnection::defaultPort;
}

uint16_t &controlPortValue()
{
    static uint16_t port = initialControlPort();
    return port;
}

BlockProtocol::TransportTiming &timingValue()
{
    static BlockProtocol::TransportTiming timing;
    return timing;
}

// Four decimal numbers of 0 to 255 joined by dots; false for anything else.
bool parseAddress(const QString &text, uint8_t out[4])
{
    return VorlantMini::parseDottedAddress(text.toStdString(), out);
}

} // namespace

uint16_t VorlantMiniNetworkConnection::controlPort()
{
    return controlPortValue();
}

void VorlantMiniNetworkConnection::setControlPort(uint16_t port)
{
    controlPortValue() = port;
}

BlockProtocol::TransportTiming VorlantMiniNetworkConnection::defaultTiming()
{
    return timingValue();
}

void VorlantMiniNetworkConnection::setDefaultTiming(const BlockProtocol::TransportTiming &timing)
{
    timingValue() = timing;
}

VorlantMiniNetworkConnection::VorlantMiniNetworkConnection(VisibleDevice *device, int modelIndex, QObject *parent)
    : VorlantMiniConnection(modelIndex, parent), m_port(controlPort())
{
    if (device) {
        m_settings.label = device->displayName().toStdString();
        m_updater = device->firmwareUpdater();
    }
    m_client = new NetworkConnection(this);
    m_client->setTiming(defaultTiming());
    connect(m_client, &NetworkConnection::sendingText, this, &VorlantMiniNetworkConnection::onSendingText);
    connect(m_client, &NetworkConnection::textReceived, this, &VorlantMiniNetworkConnection::onReceivingText);
    connect(m_client, &NetworkConnection::missedAck, this, &VorlantMiniNetworkConnection::onMissedAck);
    connect(m_client, &NetworkConnection::preludeReceived, this, &VorlantMiniNetworkConnection::onPreludeReceived);
    // A link that drops after the device's state arrived is lost as well;
    // the client reconnects and sends what was not confirmed again.
    connect(m_client, &NetworkConnection::linkLost, this, &VorlantMiniNetworkConnection::onMissedAck);
    connect(m_client, &NetworkConnection::changesRefused, this, &VorlantMiniNetworkConnection::onChangesRefused);
    m_flushTimer.setSingleShot(true);
    connect(&m_flushTimer, &QTimer::timeout, this, &VorlantMiniNetworkConnection::waitUntilDone);
}

VorlantMiniNetworkConnection::~VorlantMiniNetworkConnection()
{
    delete m_client;
}

bool VorlantMiniNetworkConnection::open()
{
    uint8_t address[4];
    if (!parseAddress(m_addressText, address)) {
        qWarning("VorlantMini: not an IPv4 address: \"%s\"", qPrintable(m_addressText));
        return false;
    }
    m_client->setAddress(address, m_port);
    m_client->open();
    return true;
}

void VorlantMiniNetworkConnection::close()
{
    m_flushTimer.stop();
    m_client->close();
    emit connectionClosed();
}

void VorlantMiniNetworkConnection::flush()
{
    m_flushTimer.stop();
    if (m_refusedSinceFlush) {
        const QString reason = m_refusalReason;
        m_refusedSinceFlush = 0;
        m_refusalReason.clear();
        emit flushFailed(reason);
        return;
    }
    if (m_client->unconfirmed().isEmpty() && m_client->isIdle()) {
        emit settingsFlushed();
        return;
    }
    if (!m_client->isLinkUp()) {
        emit flushFailed(tr("The device is not connected: the latest changes were not saved."));
        return;
    }
    // Checked again until the device has confirmed everything, the link
    // drops (the acknowledgement wait ends it at the latest) or it refuses.
    m_flushTimer.start(m_flushRecheckMs);
}

void VorlantMiniNetworkConnection::write(VorlantMini::Changes changes)
{
    m_client->sendChanges(changes);
}

bool VorlantMiniNetworkConnection::isFirmwareCurrent()
{
    return m_updater ? m_updater->checkFirmwareCurrent() : true;
}

void VorlantMiniNetworkConnection::waitUntilDone()
{
    flush();
}

void VorlantMiniNetworkConnection::onPreludeReceived()
{
    emit connectionOpened();
}

void VorlantMiniNetworkConnection::onMissedAck()
{
    emit connectionLost();
}

void VorlantMiniNetworkConnection::onSendingText(const QString &) {}

void VorlantMiniNetworkConnection::onReceivingText(const QString &) {}

void VorlantMiniNetworkConnection::onChangesRefused(uint32_t groups, const QString &reason)
{
    m_refusedSinceFlush |= groups;
    m_refusalReason = reason;
    refuse(groups, reason);
}

VorlantMiniBonjourConnection::VorlantMiniBonjourConnection(VisibleDevice *device, int modelIndex, QObject *parent)
    : VorlantMiniNetworkConnection(device, modelIndex, parent)
{
    // addressResolved carries the port, also to queued receivers.
    qRegisterMetaType<uint16_t>("uint16_t");
}

VorlantMiniBonjourConnection::~VorlantMiniBonjourConnection() = default;

void VorlantMiniBonjourConnection::connectToBonjourDevice(const BonjourInfo &info, uint16_t knownPort)
{
    if (!info.addressText().isEmpty()) {
        m_port = knownPort ? knownPort : controlPort();
        m_addressText = info.addressText();
        open();
        return;
    }
    delete m_resolver;
    delete m_lookup;
    m_resolver = new BonjourResolver(this);
    m_lookup = new BonjourHostnameLookup(this);
    connect(m_resolver, &BonjourResolver::error, this, &VorlantMiniBonjourConnection::bonjourResolverError);
    connect(m_resolver, &BonjourResolver::resolved, this, &VorlantMiniBonjourConnection::bonjourResolverSuccess);
    connect(m_lookup, &BonjourHostnameLookup::error, this, &VorlantMiniBonjourConnection::bonjourLookupError);
    connect(m_lookup, &BonjourHostnameLookup::lookedUp, this, &VorlantMiniBonjourConnection::bonjourLookupSuccess);
    m_resolver->resolve(info.device());
}

void VorlantMiniBonjourConnection::bonjourResolverError(const BonjourDevice &, DNSServiceErrorType) {}

void VorlantMiniBonjourConnection::bonjourResolverSuccess(const BonjourDevice &, const QString &host, uint16_t port)
{
    m_port = port;
    if (m_lookup)
        m_lookup->lookup(host, host);
}

void VorlantMiniBonjourConnection::bonjourLookupError(const QString &, DNSServiceErrorType) {}

void VorlantMiniBonjourConnection::bonjourLookupSuccess(const QString &, const QString &address)
{
    m_addressText = address;
    emit addressResolved(address, m_port);
    open();
}
