/*
 * Implements the TCP transport. One single-shot timer serves the connect, close, reconnect,
 * acknowledgement and idle waits, and m_timerState records which wait is running. m_wanted tells
 * releaseSocket what follows a socket's end: a new attempt, a reconnect wait, or rest. Received
 * bytes collect in m_receive and go to the protocol's receiver as whole lines. sendPending writes
 * one block through write() and then waits for ackReceived or the AckWait expiry; a block still
 * unanswered when the socket is released goes back through blockNotDelivered.
 */
#include "NetworkTransport.h"

#include <QHostAddress>
#include <QMetaMethod>
#include <QPointer>
#include <QTcpSocket>

#include <cstring>

namespace BlockProtocol {

IInputHandshake::~IInputHandshake() = default;

NetworkTransport::NetworkTransport(uint16_t port, QObject *parent) : QObject(parent), m_port(port)
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &NetworkTransport::timerFired);
}

NetworkTransport::~NetworkTransport()
{
    m_timer.stop();
    m_wanted = None;
    if (m_socket) {
        // Signals are cut before abort so that the socket's disconnected or error signal cannot
        // run releaseSocket on an object being destroyed.
        m_socket->disconnect(this);
        m_socket->abort();
        delete m_socket;
        m_socket = nullptr;
    }
}

void NetworkTransport::setAddress(const uint8_t address[4], uint16_t port)
{
    // Example: bytes {192, 168, 1, 20} give 0xC0A80114, the host-order number QHostAddress takes.
    m_address = (uint32_t(address[0]) << 24) | (uint32_t(address[1]) << 16) | (uint32_t(address[2]) << 8) |
                uint32_t(address[3]);
    m_port = port;
}

void NetworkTransport::open()
{
    // Reopen makes releaseSocket start a fresh attempt once the old socket is gone.
    m_wanted = Reopen;
    if (m_socket)
        disconnectSocket();
    else
        startAttempt();
}

void NetworkTransport::close()
{
    m_wanted = None;
    // With no socket, releaseSocket still runs so that None stops a pending reconnect wait by
    // arming Idle.
    if (m_socket)
        disconnectSocket();
    else
        releaseSocket();
}

void NetworkTransport::arm(TimerState state, int ms)
{
    m_timerState = state;
    if (state == Idle)
        m_timer.stop();
    else
        m_timer.start(ms);
}

void NetworkTransport::startAttempt()
{
    // Set before the socket exists, so a failed attempt leads releaseSocket into a reconnect wait.
    m_wanted = StayConnected;
    arm(Connecting, m_timing.connectMs);
    // A new connection never continues the text of the last one.
    m_fill = 0;
    m_discarding = false;
    m_linkUp = false;
    resetReceiver();
    // The socket has no parent: releaseSocket frees it with deleteLater, the destructor with
    // delete.
    m_socket = new QTcpSocket;
    connect(m_socket, &QAbstractSocket::errorOccurred, this, &NetworkTransport::networkError);
    connect(m_socket, &QAbstractSocket::hostFound, this, &NetworkTransport::networkFoundHost);
    connect(m_socket, &QAbstractSocket::connected, this, &NetworkTransport::networkConnected);
    connect(m_socket, &QAbstractSocket::disconnected, this, &NetworkTransport::networkDisconnected);
    connect(m_socket, &QIODevice::readyRead, this, &NetworkTransport::networkRead);
    connect(m_socket, &QIODevice::bytesWritten, this, &NetworkTransport::networkBytesWritten);
    m_socket->connectToHost(QHostAddress(m_address), m_port, QIODevice::ReadWrite);
}

void NetworkTransport::disconnectSocket()
{
    arm(Closing, m_timing.closeMs);
    // disconnectFromHost may emit disconnected at once and run releaseSocket, which nulls
    // m_socket; hence the null check below.
    m_socket->disconnectFromHost();
    // A socket that was not connected yet is closed at once and says nothing more.
    if (m_socket && m_socket->state() == QAbstractSocket::UnconnectedState)
        releaseSocket();
}

void NetworkTransport::releaseSocket()
{
    // Captured before clearing so that linkLost is emitted only for a link whose prelude had
    // arrived.
    const bool wasUp = m_linkUp;
    m_linkUp = false;
    // The unanswered block goes back to the protocol, to be sent again on the next connection.
    if (m_ackPending) {
        m_ackPending = false;
        blockNotDelivered();
    }
    if (m_socket) {
        m_socket->disconnect(this);
        m_socket->abort();
        // deleteLater, since this usually runs inside one of the socket's own signals.
        m_socket->deleteLater();
        m_socket = nullptr;
    }
    switch (m_wanted) {
    case Reopen:
        startAttempt();
        break;
    case StayConnected:
        if (wasUp)
            emit linkLost();
        // The signal's receiver may have closed or reopened meanwhile.
        if (m_wanted == StayConnected && !m_socket)
            arm(ReconnectWait, m_timing.reconnectMs);
        break;
    case None:
        arm(Idle, 0);
        break;
    }
}

void NetworkTransport::networkError(QAbstractSocket::SocketError error)
{
    // The disconnected signal that follows handles a close by the device.
    if (error != QAbstractSocket::RemoteHostClosedError)
        releaseSocket();
}

void NetworkTransport::networkFoundHost() {}

void NetworkTransport::networkConnected()
{
    // Connected only re-arms itself on expiry, so an idle link stays in this state.
    arm(Connected, m_timing.idleMs);
}

void NetworkTransport::networkDisconnected()
{
    releaseSocket();
}

void NetworkTransport::networkRead()
{
    // The guarded pointer, compared with m_socket, shows when a textReceived slot or the
    // receiver's handshake calls closed or replaced the link.
    QPointer<QTcpSocket> socket = m_socket;
    if (!socket || !socket->isValid())
        return;
    // Keeps sendPending from writing a block while the receiver is mid-way through received text.
    m_reading = true;
    for (;;) {
        // Reads append after the partial line kept from the last read: with 10 bytes kept, at most
        // 2038 arrive.
        const qint64 n = socket->read(m_receive + m_fill, receiveBufferSize - m_fill);
        if (n <= 0)
            break;
        if (isSignalConnected(QMetaMethod::fromSignal(&NetworkTransport::textReceived)))
            emit textReceived(QString::fromUtf8(m_receive + m_fill, static_cast<int>(n)));
        consumeReceived(m_fill + static_cast<int32_t>(n));
        // Text handled above may have closed or replaced the link.
        if (!socket || socket != m_socket)
            break;
    }
    m_reading = false;
    if (!m_socket || socket != m_socket)
        return;
    if (m_ackPending)
        arm(AckWait, m_timing.ackMs); // the device is talking: keep waiting
    else
        sendPending();
}

void NetworkTransport::networkBytesWritten()
{
    if (!m_socket || !m_ackPending || m_blockBytes <= 0)
        return;
    // Example: a 1200-byte block with 200 bytes still queued reports 1000 of 1200.
    m_sinceProgress.start();
    const qint64 waiting = m_socket->bytesToWrite();
    emit blockProgress(waiting < m_blockBytes ? m_blockBytes - waiting : 0, m_blockBytes);
    // The device answers a block once it has all of it: the wait for the
    // acknowledgement counts from the moment the last of it has left.
    arm(AckWait, m_timing.ackMs);
}

void NetworkTransport::consumeReceived(int32_t fill)
{
    int32_t start = 0;
    // The rest of an over-long line is dropped up to its newline: in "abc\nKEY: 1" the receiver
    // starts at offset 4.
    if (m_discarding) {
        const void *newline = std::memchr(m_receive, '\n', static_cast<size_t>(fill));
        if (!newline) {
            m_fill = 0;
            return;
        }
        start = static_cast<int32_t>(static_cast<const char *>(newline) - m_receive) + 1;
        m_discarding = false;
    }
    // The receiver consumes whole lines only; rest is the unfinished line after them.
    const int32_t consumed = receiver().write(m_receive + start, static_cast<uint32_t>(fill - start));
    const int32_t rest = fill - start - consumed;
    // Keeping a full buffer without a newline would leave the next read no room.
    if (rest >= receiveBufferSize) {
        // A line longer than the buffer: drop it up to its end; the block it
        // stands in goes on.
        m_fill = 0;
        m_discarding = true;
        return;
    }
    std::memmove(m_receive, m_receive + start + consumed, static_cast<size_t>(rest));
    m_fill = rest;
}

void NetworkTransport::sendPending()
{
    // One block at a time: a second block waits for the first one's answer.
    if (m_ackPending || m_reading)
        return;
    if (!m_socket || m_socket->state() != QAbstractSocket::ConnectedState)
        return; // the changes stay pending until the link is up
    // write() adds each accepted byte to this count for blockProgress.
    m_blockBytes = 0;
    if (sendNextBlock()) {
        m_sinceProgress.start();
        m_ackPending = true;
        arm(AckWait, m_timing.ackMs);
    } else if (m_timerState != Closing) {
        arm(Connected, m_timing.idleMs);
    }
}

bool NetworkTransport::answerOverdue() const
{
    return hasUnconfirmedChanges() && m_sinceProgress.isValid() && m_sinceProgress.elapsed() >= m_timing.ackMs;
}

void NetworkTransport::ackReceived(bool refused)
{
    // Any answer counts as progress for answerOverdue.
    m_sinceProgress.start();
    emit receivedAck();
    // An answer with no block in flight, as after a lost link returned it, only emits receivedAck.
    if (m_ackPending) {
        m_ackPending = false;
        if (refused) {
            blockRefusedByDevice();
            emit blockRefused();
        } else {
            blockAcknowledged();
        }
    }
    if (m_socket && !m_ackPending) {
        // Inside the read loop too: the next block leaves at once.
        const bool reading = m_reading;
        m_reading = false;
        sendPending();
        m_reading = reading;
    }
}

void NetworkTransport::versionMismatch(bool deviceIsOlder)
{
    emit protocolVersionMismatch(deviceIsOlder);
}

void NetworkTransport::preludeEnded()
{
    m_sinceProgress.start();
    m_linkUp = true;
    emit preludeReceived();
}

int32_t NetworkTransport::write(const char *text, uint32_t length)
{
    if (isSignalConnected(QMetaMethod::fromSignal(&NetworkTransport::sendingText)))
        emit sendingText(QString::fromUtf8(text, static_cast<int>(length)));
    if (!m_socket)
        return 0;
    // Counts what QTcpSocket accepted into its write buffer; a failed write returns 0.
    const qint64 written = m_socket->write(text, length);
    if (written > 0)
        m_blockBytes += written;
    return written < 0 ? 0 : static_cast<int32_t>(written);
}

void NetworkTransport::timerFired()
{
    switch (m_timerState) {
    case Idle:
        break;
    case Closing:
        if (m_socket)
            m_socket->abort();
        releaseSocket();
        break;
    case Connecting:
        // m_wanted is still StayConnected, so once the socket is released a reconnect wait
        // follows.
        disconnectSocket();
        break;
    case ReconnectWait:
        startAttempt();
        break;
    case AckWait:
        // Cleared so that releaseSocket does not also emit linkLost.
        m_linkUp = false; // reported here, not again as a lost link
        emit missedAck();
        // The link drops only if no missedAck receiver closed or reopened it; releaseSocket then
        // returns the block.
        if (m_socket && m_timerState == AckWait)
            disconnectSocket();
        break;
    case Connected:
        arm(Connected, m_timing.idleMs);
        break;
    }
}

} // namespace BlockProtocol
