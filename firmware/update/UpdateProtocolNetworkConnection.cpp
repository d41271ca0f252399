/*
 * Keeps one TCP session with the device, sends commands through the client encoder and turns the
 * decoder's callbacks into Qt signals. A single single-shot timer serves every wait, and m_state
 * decides what its expiry means: a connect or close deadline, a reply timeout, the delay before
 * reconnecting, or the ping interval while ready. After connecting, the device's greeting is
 * answered with deviceInfo, and the device-info reply makes the connection ready. From then on one
 * command at a time awaits its reply, and at most one more can wait behind a ping. After
 * requestImageData, reading switches to raw image bytes until the requested count has arrived.
 */
#include "UpdateProtocolNetworkConnection.h"

#include <QHostAddress>
#include <QTcpSocket>

#include <algorithm>
#include <cstring>

UpdateProtocolNetworkConnection::UpdateProtocolNetworkConnection(
    const UpdateProtocolConnectionSettings &settings, QObject *parent)
    : QObject(parent), m_settings(settings), m_encoder(this, settings.lineBufferSize), m_decoder(this),
      m_replyTimeout(settings.replyTimeoutMs), m_timer(this),
      m_text(settings.receiveBufferSize < 64 ? 64 : settings.receiveBufferSize)
{
    // Registered so that signals carrying these types can also cross queued connections.
    qRegisterMetaType<QAbstractSocket::SocketError>("QAbstractSocket::SocketError");
    qRegisterMetaType<UpdateProtocolDeviceInfo>("UpdateProtocolDeviceInfo");
    qRegisterMetaType<UpdateProtocolErrorCodeId>("UpdateProtocolErrorCodeId");
    qRegisterMetaType<uint32_t>("uint32_t");
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &UpdateProtocolNetworkConnection::onTimerExpired);
}

UpdateProtocolNetworkConnection::~UpdateProtocolNetworkConnection()
{
    m_timer.stop();
    if (m_socket) {
        // Signals are cut before abort so that anything abort emits never reaches a half-destroyed
        // object.
        m_socket->disconnect(this);
        m_socket->abort();
        delete m_socket;
        m_socket = nullptr;
    }
}

void UpdateProtocolNetworkConnection::setAddress(const uint8_t address[4])
{
    std::memcpy(m_address, address, 4);
}

void UpdateProtocolNetworkConnection::connectNetwork()
{
    // ModeConnectRequested makes the teardown in restartConnection connect again at once.
    m_mode = ModeConnectRequested;
    restartConnection();
}

void UpdateProtocolNetworkConnection::disconnectNetwork()
{
    m_mode = ModeStayDisconnected;
    restartConnection();
}

// --- timer ---

void UpdateProtocolNetworkConnection::startTimer(int ms)
{
    // The interval is remembered so that restartTimer can extend the current wait by the same
    // amount.
    m_interval = ms;
    m_timer.start(ms);
}

void UpdateProtocolNetworkConnection::restartTimer()
{
    m_timer.start(m_interval);
}

// --- commands ---

bool UpdateProtocolNetworkConnection::sendCommand(int operation)
{
    // Commit and image requests switch to the long timeout below; every other command uses the
    // normal one.
    m_replyTimeout = m_settings.replyTimeoutMs;
    m_decoder.setReplyContext(UpdateProtocolOpNone);
    bool sent = false;
    switch (operation) {
    case UpdateProtocolOpPing:
        sent = m_encoder.sendPing();
        break;
    case UpdateProtocolOpDeviceInfo:
        sent = m_encoder.sendDeviceInfo();
        break;
    case UpdateProtocolOpPrepare:
        sent = m_encoder.sendPrepare(m_prepareParams);
        break;
    case UpdateProtocolOpCommit:
        sent = m_encoder.sendCommit();
        m_replyTimeout = m_settings.longReplyTimeoutMs;
        break;
    case UpdateProtocolOpFinish:
        sent = m_encoder.sendFinish();
        break;
    case UpdateProtocolOpReset:
        sent = m_encoder.sendReset();
        break;
    case UpdateProtocolOpImageRequest:
        sent = m_encoder.sendImageData(m_expected);
        m_replyTimeout = m_settings.longReplyTimeoutMs;
        break;
    default:
        break;
    }
    // The reply context is set only after the line went out, so a failed send leaves it at None.
    if (sent) {
        m_pending = operation;
        m_decoder.setReplyContext(operation);
        m_state = StateWaitingForReply;
        startTimer(m_replyTimeout);
        return true;
    }
    // A failed send is treated as a broken link: the session is torn down, and the current mode
    // decides whether to reconnect.
    m_decoder.setReplyContext(UpdateProtocolOpNone);
    emit sendFailed();
    restartConnection();
    return false;
}

bool UpdateProtocolNetworkConnection::queueOrSend(int operation)
{
    // A command issued while a ping awaits its answer takes the single queue slot and goes out
    // from backToReady; a second one is refused.
    if (m_state == StateWaitingForReply && m_pending == UpdateProtocolOpPing &&
        m_queued == UpdateProtocolOpNone) {
        m_queued = operation;
        return true;
    }
    if (m_state != StateReady)
        return false;
    // Stops the ping-interval timer so that no ping can go out after this command.
    m_timer.stop();
    return sendCommand(operation);
}

bool UpdateProtocolNetworkConnection::prepare(const UpdateProtocolPrepareParams &params)
{
    // The parameters are kept only when the command can go out or be queued.
    if (!(m_state == StateReady || (m_state == StateWaitingForReply && m_pending == UpdateProtocolOpPing &&
                                    m_queued == UpdateProtocolOpNone)))
        return false;
    // Stored only after the check above, so a refused call cannot overwrite the parameters of a
    // prepare that is already queued.
    m_prepareParams = params;
    return queueOrSend(UpdateProtocolOpPrepare);
}

bool UpdateProtocolNetworkConnection::commit()
{
    return queueOrSend(UpdateProtocolOpCommit);
}

bool UpdateProtocolNetworkConnection::finish()
{
    return queueOrSend(UpdateProtocolOpFinish);
}

bool UpdateProtocolNetworkConnection::uploadImage(const uint8_t *bytes, uint32_t count)
{
    if (m_state != StateReady || !bytes || count == 0)
        return false;
    m_timer.stop();
    m_written = 0;
    m_total = count;
    m_lastPercent = 0;
    if (!m_socket)
        return false;
    // The whole image is handed to the socket at once; progress is counted later, in
    // onBytesWritten.
    if (m_socket->write(reinterpret_cast<const char *>(bytes), qint64(count)) != qint64(count)) {
        m_written = m_total = 0;
        m_lastPercent = 0;
        m_decoder.setReplyContext(UpdateProtocolOpNone);
        restartConnection();
        emit sendFailed();
        return false;
    }
    // Status lines with verify progress are read in the upload context, and the long timeout
    // applies.
    m_replyTimeout = m_settings.longReplyTimeoutMs;
    m_pending = UpdateProtocolOpImageUpload;
    m_decoder.setReplyContext(UpdateProtocolOpImageUpload);
    m_state = StateWaitingForReply;
    startTimer(m_replyTimeout);
    return true;
}

bool UpdateProtocolNetworkConnection::requestImageData(uint32_t count)
{
    // An empty request would divide by zero in the progress; one beyond the
    // buffer could never complete.
    if (count == 0 || count > m_settings.maxImageSize || !m_socket)
        return false;
    // A failed allocation refuses the request instead of propagating the exception.
    try {
        m_image.resize(count);
    } catch (const std::bad_alloc &) {
        return false;
    }
    // Image mode is on before the command goes out, so bytes that come back are already read as
    // image data.
    m_imageMode = true;
    m_received = 0;
    m_expected = count;
    if (!sendCommand(UpdateProtocolOpImageRequest)) {
        endImageReceive();
        return false;
    }
    return true;
}

void UpdateProtocolNetworkConnection::onBytesWritten(qint64 count)
{
    if (m_pending != UpdateProtocolOpImageUpload || m_total == 0)
        return;
    // Each written chunk restarts the reply timer, so the long timeout measures a stall rather
    // than the whole upload.
    restartTimer();
    m_written += quint64(count);
    if (m_written > m_total)
        m_written = m_total;
    // With m_total 1000 and 250 bytes written the value is 25; a signal is sent only when the
    // percentage changes.
    const uint32_t percent = uint32_t(m_written * 100 / m_total);
    if (percent != m_lastPercent) {
        m_lastPercent = percent;
        emit percentageSent(percent);
    }
}

bool UpdateProtocolNetworkConnection::send(const char *bytes, size_t length)
{
    // Implements IUpdateProtocolSender for the encoder; a short write counts as failure and emits
    // nothing.
    if (!m_socket || m_socket->write(bytes, qint64(length)) != qint64(length))
        return false;
    emit sendingText(QString::fromLatin1(bytes, int(length)));
    return true;
}

// --- replies ---

void UpdateProtocolNetworkConnection::backToReady()
{
    m_pending = UpdateProtocolOpNone;
    // A queued command is sent at once instead of returning to ready, so no ping can come before
    // it.
    if (m_queued != UpdateProtocolOpNone) {
        const int queued = m_queued;
        m_queued = UpdateProtocolOpNone;
        sendCommand(queued);
        return;
    }
    m_state = StateReady;
    m_decoder.setReplyContext(UpdateProtocolOpNone);
    // While ready, the timer's expiry means that a ping is due.
    startTimer(m_settings.pingIntervalMs);
}

// Commands whose ok or error is reported as receivedAck or receivedNak; ping replies are handled
// silently, and device info is handled elsewhere.
static bool answersCommand(int pending)
{
    switch (pending) {
    case UpdateProtocolOpPrepare:
    case UpdateProtocolOpCommit:
    case UpdateProtocolOpFinish:
    case UpdateProtocolOpReset:
    case UpdateProtocolOpImageUpload:
    case UpdateProtocolOpImageRequest:
        return true;
    default:
        return false;
    }
}

void UpdateProtocolNetworkConnection::onLine(const char *text, size_t length)
{
    emit receivedText(QString::fromLatin1(text, int(length)));
}

void UpdateProtocolNetworkConnection::onVersion(uint32_t, uint32_t)
{
    // The version numbers are not used; any greeting is answered with a deviceInfo command.
    sendCommand(UpdateProtocolOpDeviceInfo);
}

void UpdateProtocolNetworkConnection::onDeviceInfo(const UpdateProtocolDeviceInfo &info)
{
    // Device info that is not the answer to deviceInfo, for example during the greeting, only
    // extends the current wait.
    if (m_pending != UpdateProtocolOpDeviceInfo) {
        restartTimer();
        return;
    }
    backToReady();
    emit receivedDeviceInfo(info);
}

void UpdateProtocolNetworkConnection::onIncompleteDeviceInfo()
{
    // Incomplete device info ends the wait whatever command is pending.
    backToReady();
    emit receivedImcompatibleAck();
}

void UpdateProtocolNetworkConnection::onOk()
{
    // A ping answer only returns to ready; any ok that answers no pending command is ignored and
    // leaves the timer running.
    if (m_pending == UpdateProtocolOpPing) {
        backToReady();
    } else if (answersCommand(m_pending)) {
        m_timer.stop();
        backToReady();
        emit receivedAck();
    }
}

void UpdateProtocolNetworkConnection::onError(UpdateProtocolErrorCodeId code)
{
    if (m_pending == UpdateProtocolOpPing) {
        backToReady();
    } else if (answersCommand(m_pending)) {
        // Ends image mode, so that later bytes are read as text.
        if (m_pending == UpdateProtocolOpImageRequest)
            endImageReceive(); // refused: no image follows
        m_timer.stop();
        backToReady();
        emit receivedNak(code);
    } else {
        // An error that answers nothing pending only extends the current wait.
        restartTimer();
    }
}

void UpdateProtocolNetworkConnection::onVerifyProgress(uint32_t percent)
{
    // Every progress line extends the wait; the signal is emitted only for the matching command.
    restartTimer();
    if (m_pending == UpdateProtocolOpImageUpload)
        emit percentageVerify(percent);
}

void UpdateProtocolNetworkConnection::onEraseProgress(uint32_t percent)
{
    restartTimer();
    if (m_pending == UpdateProtocolOpCommit)
        emit percentageErased(percent);
}

void UpdateProtocolNetworkConnection::onWriteProgress(uint32_t percent)
{
    restartTimer();
    if (m_pending == UpdateProtocolOpCommit)
        emit percentageWritten(percent);
}

void UpdateProtocolNetworkConnection::onUnknownReply()
{
    // Even a line that is not understood shows that the device is alive, so the current wait is
    // extended.
    restartTimer();
}

void UpdateProtocolNetworkConnection::onUnexpectedReply(int)
{
    restartTimer();
}

// --- receiving ---

void UpdateProtocolNetworkConnection::onNetworkRead()
{
    QTcpSocket *socket = m_socket;
    // Handlers called inside the loop may tear the session down, so the loop stops once m_socket
    // changes or closing has begun.
    while (socket && m_socket == socket && m_state != StateClosing && socket->bytesAvailable() > 0) {
        if (!m_imageMode) {
            readText(socket);
            continue;
        }
        // Only the first bytes after the request are checked; once image bytes have been taken,
        // everything up to the count is image.
        if (m_received == 0) {
            // The device may answer with a line of the protocol in front of
            // the image, or in place of it.
            qint64 lineLength = 0;
            const LeadingBytes lead = leadingBytes(socket, &lineLength);
            // Nothing is read yet: the next readyRead brings more bytes to decide with.
            if (lead == LeadingBytes::PartOfALine)
                break; // the rest of the line decides
            if (lead == LeadingBytes::ReplyLine) {
                readText(socket, lineLength);
                continue;
            }
        }
        // Image bytes: never more than were asked for, so the reply that follows
        // them is read as text.
        const qint64 n = socket->read(reinterpret_cast<char *>(m_image.data()) + m_received,
                                      qint64(m_expected - m_received));
        if (n <= 0)
            break;
        // With 1000 bytes expected and 250 received, the progress signal carries 25.
        m_received += uint32_t(n);
        emit firmwareUpdateProgressSig(int(quint64(m_received) * 100 / m_expected));
        restartTimer();
        if (m_received >= m_expected) {
            // The count is saved before endImageReceive clears it, and image mode is off before
            // the signal, so a handler can start a new request.
            const uint32_t count = m_received;
            endImageReceive();
            emit imageReadyToSave(m_image.data(), count);
        }
    }
}

void UpdateProtocolNetworkConnection::endImageReceive()
{
    m_imageMode = false;
    m_received = m_expected = 0;
}

UpdateProtocolNetworkConnection::LeadingBytes
UpdateProtocolNetworkConnection::leadingBytes(QTcpSocket *socket, qint64 *length) const
{
    // At most what the text buffer can take: a longer line is no reply.
    const qint64 room = qint64(m_text.size() - m_textFill);
    // peek leaves the bytes in the socket, so either the text or the image path can still read
    // them.
    const QByteArray head = socket->peek(room);
    size_t lineLength = 0;
    const LeadingBytes lead = UpdateProtocolClientDecoder::leadingBytes(head.constData(), size_t(head.size()),
                                                                        size_t(room), &lineLength);
    *length = qint64(lineLength);
    return lead;
}

void UpdateProtocolNetworkConnection::readText(QTcpSocket *socket, qint64 limit)
{
    char *buffer = m_text.data();
    const size_t capacity = m_text.size();
    const qint64 room = qint64(capacity - m_textFill);
    // A positive limit reads only the reply line that comes before the image, so no image bytes
    // enter the text buffer.
    const qint64 n = socket->read(buffer + m_textFill, limit < 0 ? room : std::min(limit, room));
    if (n <= 0)
        return;
    size_t fresh = size_t(n);
    if (m_discardingLine) {
        // The rest of an over-long line: drop it up to its LF.
        const char *lf = static_cast<const char *>(std::memchr(buffer + m_textFill, '\n', fresh));
        if (!lf)
            return;
        // Only the bytes after the LF are kept, moved down to where the fill ended. If no LF is
        // found, the whole chunk is dropped and discarding goes on.
        const size_t after = size_t(buffer + m_textFill + fresh - (lf + 1));
        std::memmove(buffer + m_textFill, lf + 1, after);
        fresh = after;
        m_discardingLine = false;
    }
    m_textFill += fresh;
    // feed consumes whole lines, and the unfinished tail moves to the front of the buffer for the
    // next read.
    const size_t used = m_decoder.feed(buffer, m_textFill);
    std::memmove(buffer, buffer + used, m_textFill - used);
    m_textFill -= used;
    // A full buffer without an LF, for example 64 bytes in a 64-byte buffer, is treated as an
    // overlong line.
    if (m_textFill == capacity) {
        // A line longer than the buffer cannot be a reply: discard it.
        m_textFill = 0;
        m_discardingLine = true;
        onUnknownReply();
    }
}

// --- connecting and closing ---

void UpdateProtocolNetworkConnection::resetTransfers()
{
    // Nothing of a closed session may leak into the next one: a queued command,
    // an image being received, half a line.
    m_queued = UpdateProtocolOpNone;
    // Called on every teardown, so no queued command, partial image or half-read line carries over
    // into the next session.
    m_pending = UpdateProtocolOpNone;
    endImageReceive();
    m_written = m_total = 0;
    m_lastPercent = 0;
    m_textFill = 0;
    m_discardingLine = false;
}

void UpdateProtocolNetworkConnection::restartConnection()
{
    // Without a socket there is nothing to close gracefully, so teardown happens at once.
    if (!m_socket) {
        doDisconnectNetwork();
        return;
    }
    m_timer.stop();
    m_state = StateClosing;
    m_decoder.setReplyContext(UpdateProtocolOpNone);
    // A graceful close that does not end within connectTimeoutMs is finished by onTimerExpired in
    // StateClosing.
    startTimer(m_settings.connectTimeoutMs);
    m_socket->disconnectFromHost();
}

void UpdateProtocolNetworkConnection::queueDisconnect()
{
    const quint64 generation = m_generation;
    // Deferred to the event loop; the generation check discards a call made stale by a teardown or
    // reconnect in the meantime. A call queued at generation 5 does nothing once m_generation has
    // moved on to 6.
    QTimer::singleShot(0, this, [this, generation] {
        if (generation == m_generation)
            doDisconnectNetwork();
    });
}

void UpdateProtocolNetworkConnection::dropSocket()
{
    if (!m_socket)
        return;
    m_socket->disconnect(this);
    m_socket->abort();
    // deleteLater defers destruction until control is back in the event loop.
    m_socket->deleteLater();
    m_socket = nullptr;
}

void UpdateProtocolNetworkConnection::doDisconnectNetwork()
{
    m_timer.stop();
    dropSocket();
    // Raising the generation invalidates every queued disconnect made for the dropped socket.
    ++m_generation;
    resetTransfers();
    // The mode decides what follows teardown: an immediate connect, a reconnect after
    // reconnectDelayMs, or staying idle.
    if (m_mode == ModeConnectRequested) {
        connectNow();
    } else if (m_mode == ModeConnectionWanted) {
        m_decoder.setReplyContext(UpdateProtocolOpNone);
        m_state = StateWaitingToReconnect;
        startTimer(m_settings.reconnectDelayMs);
    } else {
        m_decoder.setReplyContext(UpdateProtocolOpNone);
        m_state = StateIdle;
    }
}

void UpdateProtocolNetworkConnection::connectNow()
{
    // From now on a lost connection is retried after the reconnect delay, not at once.
    m_mode = ModeConnectionWanted;
    m_state = StateConnecting;
    m_decoder.setReplyContext(UpdateProtocolOpNone);
    m_replyTimeout = m_settings.replyTimeoutMs;
    ++m_generation;
    startTimer(m_settings.connectTimeoutMs);
    m_socket = new QTcpSocket;
    connect(m_socket, &QAbstractSocket::errorOccurred, this,
            &UpdateProtocolNetworkConnection::onNetworkError);
    connect(m_socket, &QAbstractSocket::hostFound, this,
            &UpdateProtocolNetworkConnection::onNetworkFoundHost);
    connect(m_socket, &QAbstractSocket::connected, this,
            &UpdateProtocolNetworkConnection::onNetworkConnected);
    connect(m_socket, &QAbstractSocket::disconnected, this,
            &UpdateProtocolNetworkConnection::onNetworkDisconnected);
    connect(m_socket, &QIODevice::readyRead, this, &UpdateProtocolNetworkConnection::onNetworkRead);
    connect(m_socket, &QIODevice::bytesWritten, this, &UpdateProtocolNetworkConnection::onBytesWritten);
    // The address bytes are packed most significant first, so {192,168,1,10} becomes 0xC0A8010A;
    // 0x7F000001 is 127.0.0.1.
    const quint32 ip = m_localHost ? 0x7F000001u
                                   : (quint32(m_address[0]) << 24) | (quint32(m_address[1]) << 16) |
                                         (quint32(m_address[2]) << 8) | quint32(m_address[3]);
    m_socket->connectToHost(QHostAddress(ip), m_settings.port, QIODevice::ReadWrite);
}

void UpdateProtocolNetworkConnection::onNetworkConnected()
{
    m_timer.stop();
    // The connection waits for the greeting, within the normal reply timeout.
    m_pending = UpdateProtocolOpGreeting;
    m_decoder.setReplyContext(UpdateProtocolOpGreeting);
    m_state = StateWaitingForReply;
    startTimer(m_replyTimeout);
    emit connection(true);
}

void UpdateProtocolNetworkConnection::onNetworkDisconnected()
{
    // Teardown is queued rather than run inside the socket's own signal.
    queueDisconnect();
    emit connection(false);
}

void UpdateProtocolNetworkConnection::onNetworkError(QAbstractSocket::SocketError error)
{
    // A remote close is left to the disconnected signal, which queues the same teardown.
    if (error != QAbstractSocket::RemoteHostClosedError)
        queueDisconnect();
}

void UpdateProtocolNetworkConnection::onNetworkFoundHost() {}

void UpdateProtocolNetworkConnection::onTimerExpired()
{
    switch (m_state) {
    case StateClosing:
        // Reached when a graceful close did not finish in time.
        doDisconnectNetwork(); // drops (aborts) the socket
        break;
    case StateConnecting:
        restartConnection();
        break;
    case StateWaitingToReconnect:
        connectNow();
        break;
    case StateWaitingForReply:
        // A missed reply causes an immediate reconnect rather than a delayed one.
        m_mode = ModeConnectRequested;
        restartConnection();
        emit missedAck();
        break;
    case StateReady:
        // The ping interval has passed with no other traffic being sent.
        sendCommand(UpdateProtocolOpPing);
        break;
    default:
        break;
    }
}
