#pragma once

// The part of a device's network connection that does not depend on its
// protocol's vocabulary: where the device is (a dotted address and a port,
// found through DNS-SD when only the service instance is known), opening and
// closing the protocol client's link, and the flush that waits until the
// device has confirmed every change.

#include "NetworkTransport.h"

#include "discovery/BonjourInfo.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <dns_sd.h>

class BonjourHostnameLookup;
class BonjourResolver;

namespace BlockProtocol {

// A family's control port and the transport's waits for the connections
// made from now on. The port is the family's fixed one unless the
// environment variable names another (tests do, so that none needs the
// fixed port).
class LinkDefaults
{
public:
    LinkDefaults(const char *portVariable, uint16_t fixedPort);
    uint16_t controlPort() const { return m_port; }
    void setControlPort(uint16_t port) { m_port = port; }
    TransportTiming timing() const { return m_timing; }
    void setTiming(const TransportTiming &timing) { m_timing = timing; }

private:
    uint16_t m_port;
    TransportTiming m_timing;
};

class DeviceLink : public QObject
{
    Q_OBJECT
public:
    // client: the protocol client the link drives (not owned).
    DeviceLink(NetworkTransport *client, uint16_t port, QObject *parent = nullptr);
    ~DeviceLink() override;

    // Four decimal numbers of 0 to 255 joined by dots (leading zeros read as
    // decimal); false for anything else, and `out` is then left as it was.
    static bool parseAddress(const QString &text, uint8_t out[4]);

    void setAddressText(const QString &address) { m_addressText = address; }
    QString addressText() const { return m_addressText; }
    void setPort(uint16_t port) { m_port = port; }
    uint16_t port() const { return m_port; }
    void setFlushRecheckMs(int ms) { m_flushRecheckMs = ms; }

    // Passes the link's events on as the connection's signals of the same
    // meaning (connectionOpened, connectionLost, changesRefused,
    // settingsFlushed, flushFailed).
    template <typename Connection>
    void forwardTo(Connection *connection)
    {
        connect(this, &DeviceLink::linkOpened, connection, &Connection::connectionOpened);
        connect(this, &DeviceLink::linkLost, connection, &Connection::connectionLost);
        connect(this, &DeviceLink::changesRefused, connection, &Connection::changesRefused);
        connect(this, &DeviceLink::settingsFlushed, connection, &Connection::settingsFlushed);
        connect(this, &DeviceLink::flushFailed, connection, &Connection::flushFailed);
    }

    // Connects to the address text and port; an address that is not a
    // dotted IPv4 address is not connected to (false).
    bool open();
    // Ends the link (no reconnection) and any flush that waits.
    void close();
    // Waits until the device has answered every change written, then
    // settingsFlushed when it confirmed them all; flushFailed with a reason
    // for the user when a change was refused since the last flush, when
    // changes wait and the link is down, or when the device left a change
    // unanswered for the acknowledgement wait (the link may stay up).
    void flush();

    // With an address text in the BonjourInfo (added by address, or found
    // before) the device is reached there at once, on knownPort when given
    // (the port DNS-SD announced when the address was found), else on
    // controlPort. Without one the DNS-SD instance is resolved, its host name
    // looked up, addressResolved emitted and the link opened.
    void connectToBonjourDevice(const BonjourInfo &info, uint16_t knownPort, uint16_t controlPort);

signals:
    // The device's prelude arrived: its state is known.
    void linkOpened();
    // No acknowledgement came in time, or a link whose prelude had arrived
    // dropped; the client reconnects and sends what was not confirmed again.
    void linkLost();
    // Changes of these groups did not reach the device (refused by it, or
    // not sendable).
    void changesRefused(uint32_t groups, const QString &reason);
    void settingsFlushed();
    void flushFailed(const QString &reason);
    // The address and the port the device announced, for the gallery entry
    // to keep for later connections.
    void addressResolved(const QString &address, uint16_t port);

private slots:
    void waitUntilDone();
    // The device answered, or the link changed: a waiting flush looks again
    // as soon as the transport has handled it.
    void recheckSoon();
    void onChangesRefused(uint32_t groups, const QString &reason);
    void bonjourResolverError(const BonjourDevice &device, DNSServiceErrorType error);
    void bonjourResolverSuccess(const BonjourDevice &device, const QString &host, uint16_t port);
    void bonjourLookupError(const QString &host, DNSServiceErrorType error);
    void bonjourLookupSuccess(const QString &host, const QString &address);

private:
    NetworkTransport *m_client;
    QString m_addressText;
    uint16_t m_port;
    QTimer m_flushTimer;
    int m_flushRecheckMs = 500;
    uint32_t m_refusedSinceFlush = 0;
    QString m_refusalReason;
    BonjourResolver *m_resolver = nullptr;
    BonjourHostnameLookup *m_lookup = nullptr;
};

} // namespace BlockProtocol
