#include "DeviceLink.h"

#include "DottedAddress.h"

#include "discovery/BonjourHostnameLookup.h"
#include "discovery/BonjourResolver.h"


namespace BlockProtocol {

LinkDefaults::LinkDefaults(const char *portVariable, uint16_t fixedPort) : m_port(fixedPort)
{
    bool ok = false;
    const uint port = qEnvironmentVariable(portVariable).toUInt(&ok);
    if (ok && port > 0 && port <= 65535)
        m_port = static_cast<uint16_t>(port);
}

DeviceLink::DeviceLink(NetworkTransport *client, uint16_t port, QObject *parent)
    : QObject(parent), m_client(client), m_port(port)
{
    // addressResolved carries the port, also to queued receivers.
    qRegisterMetaType<uint16_t>("uint16_t");
    connect(m_client, &NetworkTransport::preludeReceived, this, &DeviceLink::linkOpened);
    connect(m_client, &NetworkTransport::missedAck, this, &DeviceLink::linkLost);
    connect(m_client, &NetworkTransport::linkLost, this, &DeviceLink::linkLost);
    connect(m_client, &NetworkTransport::changesRefused, this, &DeviceLink::onChangesRefused);
    connect(m_client, &NetworkTransport::receivedAck, this, &DeviceLink::recheckSoon);
    connect(m_client, &NetworkTransport::missedAck, this, &DeviceLink::recheckSoon);
    connect(m_client, &NetworkTransport::linkLost, this, &DeviceLink::recheckSoon);
    m_flushTimer.setSingleShot(true);
    connect(&m_flushTimer, &QTimer::timeout, this, &DeviceLink::waitUntilDone);
}

DeviceLink::~DeviceLink() = default;

bool DeviceLink::parseAddress(const QString &text, uint8_t out[4])
{
    return parseDottedAddress(text.toStdString(), out);
}

bool DeviceLink::open()
{
    uint8_t address[4];
    if (!parseAddress(m_addressText, address)) {
        qWarning("Not an IPv4 address: \"%s\"", qPrintable(m_addressText));
        return false;
    }
    m_client->setAddress(address, m_port);
    m_client->open();
    return true;
}

void DeviceLink::close()
{
    m_flushTimer.stop();
    m_client->close();
}

void DeviceLink::flush()
{
    m_flushTimer.stop();
    const bool answered = !m_client->hasUnconfirmedChanges() && m_client->isIdle();
    // Checked again when the device answers (and every re-check interval)
    // until it has answered every block written (a refusal of one does not
    // end the wait for the next), the link drops, or no answer has come for
    // the acknowledgement wait: the answer then covers every refusal of what
    // was written before the flush. A device that keeps sending other text
    // keeps the link up, but not the flush waiting.
    const bool overdue = !answered && m_client->answerOverdue();
    if (!answered && !overdue && m_client->isLinkUp()) {
        m_flushTimer.start(m_flushRecheckMs);
        return;
    }
    if (m_refusedSinceFlush) {
        const QString reason = m_refusalReason;
        m_refusedSinceFlush = 0;
        m_refusalReason.clear();
        emit flushFailed(reason);
        return;
    }
    if (answered)
        emit settingsFlushed();
    else if (m_client->isLinkUp())
        emit flushFailed(tr("The device did not confirm the latest changes: they may not have been saved."));
    else
        emit flushFailed(tr("The device is not connected: the latest changes were not saved."));
}

void DeviceLink::waitUntilDone()
{
    flush();
}

void DeviceLink::recheckSoon()
{
    if (m_flushTimer.isActive())
        m_flushTimer.start(0);
}

void DeviceLink::onChangesRefused(uint32_t groups, const QString &reason)
{
    m_refusedSinceFlush |= groups;
    m_refusalReason = reason;
    emit changesRefused(groups, reason);
}

void DeviceLink::connectToBonjourDevice(const BonjourInfo &info, uint16_t knownPort, uint16_t controlPort)
{
    if (!info.addressText().isEmpty()) {
        m_port = knownPort ? knownPort : controlPort;
        m_addressText = info.addressText();
        open();
        return;
    }
    delete m_resolver;
    delete m_lookup;
    m_resolver = new BonjourResolver(this);
    m_lookup = new BonjourHostnameLookup(this);
    connect(m_resolver, &BonjourResolver::error, this, &DeviceLink::bonjourResolverError);
    connect(m_resolver, &BonjourResolver::resolved, this, &DeviceLink::bonjourResolverSuccess);
    connect(m_lookup, &BonjourHostnameLookup::error, this, &DeviceLink::bonjourLookupError);
    connect(m_lookup, &BonjourHostnameLookup::lookedUp, this, &DeviceLink::bonjourLookupSuccess);
    m_resolver->resolve(info.device());
}

// A failed resolve or look-up leaves the connection silent: the card keeps
// showing that it connects, and the user can cancel.
void DeviceLink::bonjourResolverError(const BonjourDevice &, DNSServiceErrorType) {}

void DeviceLink::bonjourResolverSuccess(const BonjourDevice &, const QString &host, uint16_t port)
{
    m_port = port;
    if (m_lookup)
        m_lookup->lookup(host, host);
}

void DeviceLink::bonjourLookupError(const QString &, DNSServiceErrorType) {}

void DeviceLink::bonjourLookupSuccess(const QString &, const QString &address)
{
    m_addressText = address;
    emit addressResolved(address, m_port);
    open();
}

} // namespace BlockProtocol
