#pragma once

#include "discovery/DNSRecords.h"

#include <QHostAddress>
#include <QObject>

class QUdpSocket;

// Asks one address directly, by a unicast DNS datagram, for the instances of
// a DNS-SD service, and reads the reply. Replies count only when they come
// from the address and port asked and carry the ID of the last question.
class DNSQuery : public QObject
{
    Q_OBJECT
public:
    explicit DNSQuery(QObject *parent = nullptr);

    // Sends one pointer question for name (for example "_pellomaris._tcp.local")
    // to address:port; true when the socket accepted it.
    bool send(const QHostAddress &address, quint16 port, const QString &name);

    // The question datagram for name with the given ID: the header (flags
    // 0x0100, one question), the name as labels, type 12 (PTR), class 1 (IN).
    // Empty when the name cannot be written (an empty or over-long label).
    static QByteArray questionDatagram(quint16 id, const QString &name);

    quint16 lastId() const { return m_id; }
    quint16 localPort() const;
    // The last reply read (valid after DNSResponseReceived(true)).
    const DNSResponse &response() const { return m_response; }

signals:
    // A reply to the last question: true when it was usable, false when it was
    // malformed or unusable. Datagrams from elsewhere or with another ID are
    // ignored without a signal.
    void DNSResponseReceived(bool ok);

public slots:
    void readPendingDatagrams();

private:
    QUdpSocket *m_socket;
    QHostAddress m_address;
    quint16 m_port = 0;
    quint16 m_id = 0;
    bool m_asked = false;
    DNSResponse m_response;
};
