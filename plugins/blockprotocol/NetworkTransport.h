#pragma once

// The TCP side of a block protocol client: keeps the link to the device up,
// sends one block at a time and waits for the device's acknowledgement,
// feeds everything the device sends to the protocol's receiver, and
// reconnects after a lost link. A protocol's client derives from it and
// supplies its sender and receiver through the hooks below.
//
// A block counts as delivered only when the device acknowledges it. A block
// that the device refuses (NAK) is reported; one whose acknowledgement does
// not come, or whose link drops first, is handed back to the protocol to be
// sent again after the reconnection.

#include "BlockProtocol.h"

#include <QAbstractSocket>
#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>

class QTcpSocket;

namespace BlockProtocol {

// Flow events that a protocol's receiver reports to its transport.
class IInputHandshake
{
public:
    virtual ~IInputHandshake();
    // An ACK block (refused false) or a NAK block (refused true) ended.
    virtual void ackReceived(bool refused) = 0;
    // The preamble announced a major version other than the one spoken here;
    // deviceIsOlder when it is below it.
    virtual void versionMismatch(bool deviceIsOlder) = 0;
    // The device's state blocks have all arrived (END PRELUDE). (The
    // transport's signal of that name follows from it.)
    virtual void preludeEnded() = 0;
    // Any block began.
    virtual void messageStarted() = 0;
};

// The ids a protocol gives the flow blocks every block protocol has.
struct FlowBlocks
{
    int32_t preamble;
    int32_t endPrelude;
    int32_t ack;
    int32_t nak;
};

// What a receiver does at the end of a flow block: a preamble whose major
// version is not 1 is a mismatch, END PRELUDE ends the prelude, ACK and NAK
// answer the block in flight. False for any other block.
inline bool endFlowBlock(IInputHandshake *handshake, const FlowBlocks &ids, int32_t id, uint32_t versionMajor)
{
    if (id != ids.preamble && id != ids.endPrelude && id != ids.ack && id != ids.nak)
        return false;
    if (!handshake)
        return true;
    if (id == ids.preamble) {
        if (versionMajor != 1)
            handshake->versionMismatch(versionMajor < 1);
    } else if (id == ids.endPrelude) {
        handshake->preludeEnded();
    } else {
        handshake->ackReceived(id == ids.nak);
    }
    return true;
}

// Every wait of the transport, in milliseconds; tests shorten them.
struct TransportTiming
{
    int connectMs = 3000;   // a connection attempt
    int closeMs = 3000;     // a disconnect asked of the socket
    int reconnectMs = 1000; // wait before the next attempt
    int ackMs = 3000;       // acknowledgement wait, re-armed by received text
    int idleMs = 5000;      // idle re-arm while connected
};

class NetworkTransport : public QObject, public IInputHandshake, public TextSink
{
    Q_OBJECT
public:
    enum TimerState { Idle = 0, Closing = 1, Connecting = 2, ReconnectWait = 3, AckWait = 4, Connected = 5 };
    enum WantedLink { None = 0, Reopen = 1, StayConnected = 2 };

    static constexpr int receiveBufferSize = 2048;

    explicit NetworkTransport(uint16_t port, QObject *parent = nullptr);
    ~NetworkTransport() override;

    // Takes effect at the next connection attempt. Bytes: most significant first.
    void setAddress(const uint8_t address[4], uint16_t port);
    uint32_t address() const { return m_address; }
    uint16_t port() const { return m_port; }

    void setTiming(const TransportTiming &timing) { m_timing = timing; }
    const TransportTiming &timing() const { return m_timing; }

    // Connects (again): an existing socket is closed first and a fresh
    // attempt follows at once.
    virtual void open();
    // Ends the link; no reconnection follows.
    virtual void close();

    // No block waits for its acknowledgement.
    bool isIdle() const { return m_timerState != AckWait; }
    // Connected and the device's prelude has arrived on this connection.
    bool isLinkUp() const { return m_linkUp; }
    TimerState timerState() const { return m_timerState; }
    // Changes are pending or wait for their acknowledgement (the protocol's
    // client knows them).
    virtual bool hasUnconfirmedChanges() const = 0;
    // Changes wait, yet for the acknowledgement wait no block has left and
    // no answer has come. Other text from the device (a PING) keeps the link
    // and its acknowledgement wait alive, but does not make up for the
    // missing answer.
    bool answerOverdue() const;

    // Sends the next pending block unless one waits for its acknowledgement
    // or received text is being processed.
    void sendPending();

signals:
    void preludeReceived();
    void sendingText(const QString &text);
    void textReceived(const QString &text);
    // No acknowledgement came in time; the link is re-established.
    void missedAck();
    void receivedAck();
    // The device refused the last block (NAK).
    void blockRefused();
    // A link whose prelude had arrived dropped without close() or a missed
    // acknowledgement; the transport reconnects.
    void linkLost();
    void protocolVersionMismatch(bool deviceIsOlder);
    // Changes of these groups (the protocol's own group bits) did not reach
    // the device: refused by it, or holding a value that cannot be sent.
    void changesRefused(uint32_t groups, const QString &reason);
    // The device acknowledged the changes of these groups.
    void changesConfirmed(uint32_t groups);
    // The block in flight is on its way: sent of its total bytes have left.
    void blockProgress(qint64 sent, qint64 total);

protected:
    // Hooks of the protocol's client.
    // Where received text goes; returns how much it consumed (whole lines).
    virtual TextSink &receiver() = 0;
    // A new connection starts: forget any partial block of the last one.
    virtual void resetReceiver() = 0;
    // Writes the next pending block through this transport's TextSink and
    // returns true when the device received a block (and will answer it).
    virtual bool sendNextBlock() = 0;
    // The block in flight was acknowledged, refused, or lost with the link
    // (the protocol keeps it to send again).
    virtual void blockAcknowledged() = 0;
    virtual void blockRefusedByDevice() = 0;
    virtual void blockNotDelivered() = 0;

    // IInputHandshake
    void ackReceived(bool refused) override;
    void versionMismatch(bool deviceIsOlder) override;
    void preludeEnded() override;
    void messageStarted() override {}

    // TextSink: the encoder's flushed text goes to the socket.
    int32_t write(const char *text, uint32_t length) override;

private slots:
    void networkError(QAbstractSocket::SocketError error);
    void networkFoundHost();
    void networkConnected();
    void networkDisconnected();
    void networkRead();
    void networkBytesWritten();
    void timerFired();

private:
    void startAttempt();
    void disconnectSocket();
    void releaseSocket();
    void arm(TimerState state, int ms);
    void linkDown(bool reportLoss);
    void consumeReceived(int32_t fill);

    uint32_t m_address = 0;
    uint16_t m_port;
    bool m_ackPending = false;
    bool m_reading = false;
    bool m_linkUp = false;
    QTcpSocket *m_socket = nullptr;
    WantedLink m_wanted = None;
    TimerState m_timerState = Idle;
    QTimer m_timer;
    TransportTiming m_timing;
    char m_receive[receiveBufferSize];
    int32_t m_fill = 0;
    bool m_discarding = false; // dropping an over-long line up to its end
    qint64 m_blockBytes = 0;   // bytes of the block in flight
    // Since the last block left (its last byte) or the last answer came.
    QElapsedTimer m_sinceProgress;
};

} // namespace BlockProtocol
