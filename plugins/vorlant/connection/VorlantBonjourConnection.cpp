/*
 * Turns a DNS-SD entry into a connection. startResolve either connects to an address that is
 * already known or starts a resolver; the resolver's host name goes to a hostname lookup, whose
 * address is stored and then connected to. A single-shot timer, started with the resolve, bounds
 * both steps. Every failure goes through failResolve, which tears down the resolver, lookup and
 * timer before failing the attempt. The handlers ignore signals once those objects are cleared, or
 * signals about another device.
 */
#include "connection/VorlantBonjourConnection.h"

#include "contract/DeviceFirmwareUpdater.h"
#include "discovery/BonjourHostnameLookup.h"
#include "discovery/BonjourInfo.h"
#include "discovery/BonjourResolver.h"
#include "family/VisibleVorlant.h"

VorlantBonjourConnection::VorlantBonjourConnection(VisibleVorlant *device, QObject *parent)
    : VorlantNetworkConnection(device, parent)
{
    m_addressTimer.setSingleShot(true);
    // Fires only if the resolve and the lookup together outlast m_addressTimeoutMs, since
    // stopResolve stops the timer when the attempt ends.
    connect(&m_addressTimer, &QTimer::timeout, this, [this] {
        failResolve(tr("The device's network address was not found in time."));
    });
}

VorlantBonjourConnection::~VorlantBonjourConnection()
{
    detachObservers();
    stopResolve();
}

bool VorlantBonjourConnection::checkFirmwareCurrent()
{
    VisibleVorlant *device = visibleDevice();
    DeviceFirmwareUpdater *updater = device ? device->firmwareUpdater() : nullptr;
    return updater && updater->checkFirmwareCurrent();
}

void VorlantBonjourConnection::disconnectFromDevice()
{
    stopResolve();
    VorlantNetworkConnection::disconnectFromDevice();
}

void VorlantBonjourConnection::startResolve(const BonjourInfo &info)
{
    // One attempt at a time: a running one, or a connection, goes on.
    if (isConnected() || isConnecting())
        return;
    if (!info.addressText().isEmpty()) {
        setAddressText(info.addressText());
        connectToDevice();
        return;
    }
    // The previous attempt's error is cleared before the connection reports connecting again.
    setConnectionError(VorlantConnectionErrorNone);
    setConnectionErrorDetail(QString());
    setConnecting(true);
    // Remembered so that resolver signals about any other device are ignored.
    m_resolving = info.device();
    m_resolver = new BonjourResolver(this);
    connect(m_resolver, &BonjourResolver::error, this, &VorlantBonjourConnection::bonjourResolverError);
    connect(m_resolver, &BonjourResolver::resolved, this, &VorlantBonjourConnection::bonjourResolverSuccess);
    m_lookup = new BonjourHostnameLookup(this);
    connect(m_lookup, &BonjourHostnameLookup::error, this, &VorlantBonjourConnection::bonjourLookupError);
    connect(m_lookup, &BonjourHostnameLookup::lookedUp, this, &VorlantBonjourConnection::bonjourLookupSuccess);
    // Started before the resolve, so the one timeout covers both the resolve and the lookup.
    m_addressTimer.start(m_addressTimeoutMs);
    // A resolve that cannot even start fails at once, giving the resolver's error code.
    if (!m_resolver->resolve(m_resolving)) {
        failResolve(tr("The DNS-SD service cannot resolve the device (error %1); check that avahi-daemon is "
                       "running.")
                        .arg(m_resolver->lastError()));
    }
}

void VorlantBonjourConnection::bonjourResolverError(const BonjourDevice &device, DNSServiceErrorType error)
{
    if (!m_resolver || device != m_resolving)
        return;
    failResolve(tr("The device could not be resolved by DNS-SD (error %1).").arg(error));
}

void VorlantBonjourConnection::bonjourResolverSuccess(const BonjourDevice &device, const QString &host, uint16_t)
{
    // The announced port is not used: the control library always connects to
    // the protocol's own port.
    if (!m_lookup || device != m_resolving)
        return;
    if (!m_lookup->lookup(host, host)) {
        failResolve(tr("The address of %1 cannot be looked up (error %2).").arg(host).arg(m_lookup->lastError()));
    }
}

void VorlantBonjourConnection::bonjourLookupError(const QString &host, DNSServiceErrorType error)
{
    if (!m_lookup)
        return;
    failResolve(tr("The address of %1 could not be looked up (error %2).").arg(host).arg(error));
}

void VorlantBonjourConnection::bonjourLookupSuccess(const QString &, const QString &address)
{
    if (!m_lookup)
        return;
    // Stopped before connecting, so the address timer cannot fail an attempt that already has its
    // address.
    stopResolve();
    setAddressText(address);
    // The address is stored in the entry as well as in the connection.
    if (VisibleVorlant *device = visibleDevice())
        device->setAddress(address);
    connectToDevice();
}

void VorlantBonjourConnection::stopResolve()
{
    m_addressTimer.stop();
    // Deleted later: this may run inside one of their own signals.
    if (m_resolver) {
        // Disconnected first, so no later signal from these objects reaches the handlers.
        m_resolver->disconnect(this);
        m_resolver->deleteLater();
        m_resolver = nullptr;
    }
    if (m_lookup) {
        m_lookup->disconnect(this);
        m_lookup->deleteLater();
        m_lookup = nullptr;
    }
}

void VorlantBonjourConnection::failResolve(const QString &detail)
{
    stopResolve();
    // Every resolve failure reports the address as not found, with a detail naming the step that
    // failed.
    failAttempt(VorlantConnectionErrorAddressNotFound, detail);
}
