/*
 * Sends one DNS PTR question by unicast UDP and waits for its answer. send builds the datagram
 * with a fresh random id and remembers the id, address and port. readPendingDatagrams accepts only
 * datagrams from that address and port, parses them against the id and emits DNSResponseReceived
 * for each one that is a reply.
 */
#include "discovery/DNSQuery.h"

#include <QRandomGenerator>
#include <QStringList>
#include <QUdpSocket>

namespace {
// Big-endian, as the DNS wire format needs: 0x0100 gives the bytes 0x01, 0x00.
void appendU16(QByteArray &out, quint16 value)
{
    out.append(char(value >> 8));
    out.append(char(value & 0xFF));
}
} // namespace

DNSQuery::DNSQuery(QObject *parent) : QObject(parent), m_socket(new QUdpSocket(this))
{
    // Any free local port: the reply comes back to whatever port asked.
    m_socket->bind(QHostAddress(QHostAddress::AnyIPv4), 0);
    connect(m_socket, &QUdpSocket::readyRead, this, &DNSQuery::readPendingDatagrams);
}

quint16 DNSQuery::localPort() const
{
    return m_socket->localPort();
}

QByteArray DNSQuery::questionDatagram(quint16 id, const QString &name)
{
    QByteArray out;
    // The twelve-byte header is the id, the flags, then the question, answer, authority and
    // additional counts.
    appendU16(out, id);
    appendU16(out, 0x0100); // recursion desired
    appendU16(out, 1);      // one question
    appendU16(out, 0);
    appendU16(out, 0);
    appendU16(out, 0);
    QStringList labels = name.split(QLatin1Char('.'));
    if (labels.size() > 1 && labels.last().isEmpty())
        labels.removeLast(); // a trailing dot names the root
    // Starts at 1 for the final zero byte: "_pellomaris._tcp.local" counts 1 + 12 + 5 + 6 = 24.
    int nameLength = 1;
    for (const QString &label : labels) {
        const QByteArray bytes = label.toUtf8();
        // An empty label (as in "a..b" or an empty name), a label over 63 bytes or a name over 255
        // bytes gives an empty result, which send reports as failure.
        if (bytes.isEmpty() || bytes.size() > 63)
            return QByteArray();
        nameLength += bytes.size() + 1;
        if (nameLength > 255)
            return QByteArray();
        out.append(char(bytes.size()));
        out.append(bytes);
    }
    out.append('\0');
    appendU16(out, DNSWire::typePTR);
    appendU16(out, 1); // IN, without the unicast-response bit
    return out;
}

bool DNSQuery::send(const QHostAddress &address, quint16 port, const QString &name)
{
    // Each send uses a new id, so only replies to the latest question carry m_id.
    const quint16 id = quint16(QRandomGenerator::system()->generate() & 0xFFFF);
    const QByteArray datagram = questionDatagram(id, name);
    if (datagram.isEmpty())
        return false;
    m_id = id;
    m_port = port;
    m_address = address;
    m_asked = true;
    return m_socket->writeDatagram(datagram, address, port) > 0;
}

void DNSQuery::readPendingDatagrams()
{
    while (m_socket->hasPendingDatagrams()) {
        const qint64 size = m_socket->pendingDatagramSize();
        QByteArray datagram(int(qMax<qint64>(size, 0)), '\0');
        QHostAddress sender;
        quint16 senderPort = 0;
        const qint64 read = m_socket->readDatagram(datagram.data(), datagram.size(), &sender, &senderPort);
        if (read < 0)
            continue;
        datagram.truncate(int(read));
        // TolerantConversion lets an IPv4-mapped IPv6 sender match an IPv4 address.
        if (!m_asked || senderPort != m_port || !sender.isEqual(m_address, QHostAddress::TolerantConversion))
            continue; // not from the address and port asked
        DNSResponse response;
        const DNSResponse::Result result = response.parse(datagram, m_id);
        if (result == DNSResponse::NotAReply)
            continue; // a stray datagram does not end the search
        m_response = std::move(response);
        emit DNSResponseReceived(result == DNSResponse::Accepted);
    }
}
