#pragma once

// A unicast DNS peer on loopback for the add-by-address tests: it receives the
// questions of the query under test and answers them with replies that the
// tests write byte by byte (DnsWire and the record writers below), never with
// bytes made by the code under test.

#include <QByteArray>
#include <QHostAddress>
#include <QSignalSpy>
#include <QUdpSocket>

#include <gtest/gtest.h>

#include <cstring>

// Writes DNS bytes by hand, big-endian.
struct DnsWire
{
    QByteArray bytes;
    int size() const { return bytes.size(); }
    DnsWire &u8(int v)
    {
        bytes.append(char(v));
        return *this;
    }
    DnsWire &u16(int v) { return u8((v >> 8) & 0xFF).u8(v & 0xFF); }
    DnsWire &u32(quint32 v) { return u16(int(v >> 16)).u16(int(v & 0xFFFF)); }
    DnsWire &raw(const QByteArray &b)
    {
        bytes.append(b);
        return *this;
    }
    DnsWire &label(const char *s) { return u8(int(std::strlen(s))).raw(QByteArray(s)); }
    DnsWire &pointer(int offset) { return u16(0xC000 | offset); }
};

namespace DnsReply {

// In a reply written by replyHeader the question name "_pellomaris._tcp.local"
// starts at offset 12 and its label "local" at 29.
constexpr int questionAt = 12;
constexpr int localAt = 29;

// The header (flags 0x8400 unless given: an authoritative answer) and the
// question for "_pellomaris._tcp.local", type PTR, class IN.
inline DnsWire replyHeader(int id, int answers, int additional, int authority = 0, int flags = 0x8400,
                           int questions = 1)
{
    DnsWire w;
    w.u16(id).u16(flags).u16(questions).u16(answers).u16(authority).u16(additional);
    w.label("_pellomaris").label("_tcp").label("local").u8(0).u16(12).u16(1);
    return w;
}

// The instance's pointer record (owner: the question's name); returns the
// offset of the instance label, for owner names that point to it.
inline int ptrRecord(DnsWire &w, const char *instance)
{
    w.pointer(questionAt).u16(12).u16(1).u32(4500).u16(int(std::strlen(instance)) + 3);
    const int at = w.size();
    w.label(instance).pointer(questionAt);
    return at;
}

// A TXT record whose owner name points to ownerAt.
inline void txtRecord(DnsWire &w, int ownerAt, const QByteArray &data)
{
    w.pointer(ownerAt).u16(16).u16(0x8001).u32(4500).u16(data.size()).raw(data);
}

} // namespace DnsReply

class DnsResponder
{
public:
    static constexpr int waitMs = 5000;

    explicit DnsResponder(const QHostAddress &address = QHostAddress(QHostAddress::LocalHost),
                          quint16 port = 0)
    {
        EXPECT_TRUE(socket.bind(address, port));
    }
    quint16 port() const { return socket.localPort(); }

    // The next question (empty when none arrives within ms); from and fromPort
    // tell where it came from.
    QByteArray nextQuestion(int ms = waitMs)
    {
        if (!socket.hasPendingDatagrams())
            QSignalSpy(&socket, &QUdpSocket::readyRead).wait(ms);
        if (!socket.hasPendingDatagrams())
            return QByteArray();
        QByteArray datagram(int(socket.pendingDatagramSize()), '\0');
        socket.readDatagram(datagram.data(), datagram.size(), &from, &fromPort);
        return datagram;
    }
    // The ID of the next question (-1 when none arrives within ms).
    int nextQuestionId(int ms = waitMs)
    {
        const QByteArray question = nextQuestion(ms);
        return question.size() < 12 ? -1 : idOf(question);
    }
    // Reads every question that arrives within ms of the one before; their number.
    int drain(int ms)
    {
        int n = 0;
        while (!nextQuestion(ms).isEmpty())
            ++n;
        return n;
    }
    // Sends a datagram to where the last question came from.
    void reply(const QByteArray &datagram) { socket.writeDatagram(datagram, from, fromPort); }

    static int idOf(const QByteArray &datagram) { return (quint8(datagram[0]) << 8) | quint8(datagram[1]); }

    QUdpSocket socket;
    QHostAddress from;
    quint16 fromPort = 0;
};
