#pragma once

#include "UpdateProtocolDecoder.h"
#include "UpdateProtocolEncoder.h"

#include <QAbstractSocket>
#include <QObject>
#include <QTimer>

#include <vector>

class QTcpSocket;

// Port, time-outs and buffer sizes of an update-protocol connection. The
// defaults are the large family's; tests shorten the time-outs.
struct UpdateProtocolConnectionSettings
{
    uint16_t port = 9997;
    int connectTimeoutMs = 5000;
    int reconnectDelayMs = 5000;
    int replyTimeoutMs = 5000;
    int longReplyTimeoutMs = 400000; // while a commit, an upload or an image request is outstanding
    int pingIntervalMs = 4000;
    size_t lineBufferSize = 2048;     // the encoder's
    size_t receiveBufferSize = 2048;  // received text
    uint32_t maxImageSize = 16588800; // a 3840 x 2160 frame at 2 bytes per pixel

    static UpdateProtocolConnectionSettings largeFamily() { return {}; }
    // The mini and video-over-IP families: port 9994, 20 s for long replies,
    // a 512-byte line buffer.
    static UpdateProtocolConnectionSettings compactFamily()
    {
        UpdateProtocolConnectionSettings s;
        s.port = 9994;
        s.longReplyTimeoutMs = 20000;
        s.lineBufferSize = 512;
        return s;
    }
};

// The transport of the update protocol: one TCP socket to the device, the
// encoder and decoder, the reply timer and the bookkeeping of which command
// waits for its reply. Lives on one thread with an event loop.
class UpdateProtocolNetworkConnection : public QObject,
                                        public IUpdateProtocolSender,
                                        public IUpdateProtocolClientRxTextSink
{
    Q_OBJECT
public:
    enum State {
        StateIdle = 0,
        StateClosing = 1,
        StateConnecting = 2,
        StateWaitingToReconnect = 3,
        StateWaitingForReply = 4,
        StateReady = 5,
    };
    enum Mode { ModeStayDisconnected = 0, ModeConnectRequested = 1, ModeConnectionWanted = 2 };

    explicit UpdateProtocolNetworkConnection(const UpdateProtocolConnectionSettings &settings = {},
                                             QObject *parent = nullptr);
    ~UpdateProtocolNetworkConnection() override;

    const UpdateProtocolConnectionSettings &settings() const { return m_settings; }
    void setAddress(const uint8_t address[4]);
    void setLocalHost(bool localHost) { m_localHost = localHost; }

    void connectNetwork();
    void disconnectNetwork();

    bool prepare(const UpdateProtocolPrepareParams &params);
    bool commit();
    bool finish();
    bool uploadImage(const uint8_t *bytes, uint32_t count);
    // Every byte after the request counts as image data, up to count bytes,
    // except a reply line in front of the image: the device's refusal (no
    // image follows) or a line that announces the image.
    bool requestImageData(uint32_t count);

    int state() const { return m_state; }
    int pendingOperation() const { return m_pending; }

    // IUpdateProtocolSender
    bool send(const char *bytes, size_t length) override;

    // IUpdateProtocolClientRxTextSink
    void onLine(const char *text, size_t length) override;
    void onVersion(uint32_t major, uint32_t minor) override;
    void onOk() override;
    void onError(UpdateProtocolErrorCodeId code) override;
    void onDeviceInfo(const UpdateProtocolDeviceInfo &info) override;
    void onUnknownReply() override;
    void onUnexpectedReply(int keyword) override;
    void onIncompleteDeviceInfo() override;
    void onVerifyProgress(uint32_t percent) override;
    void onEraseProgress(uint32_t percent) override;
    void onWriteProgress(uint32_t percent) override;

signals:
    void connection(bool up);
    void sendingText(const QString &text);
    void receivedText(const QString &text);
    void sendFailed();
    void missedAck();
    void receivedAck();
    void receivedImcompatibleAck();
    void receivedNak(UpdateProtocolErrorCodeId code);
    void receivedDeviceInfo(const UpdateProtocolDeviceInfo &info);
    void percentageSent(uint32_t percent);
    void percentageVerify(uint32_t percent);
    void percentageErased(uint32_t percent);
    void percentageWritten(uint32_t percent);
    void imageReadyToSave(uint8_t *data, uint32_t count);
    void firmwareUpdateProgressSig(int percent);

private slots:
    void onNetworkError(QAbstractSocket::SocketError error);
    void onNetworkFoundHost();
    void onNetworkConnected();
    void onNetworkDisconnected();
    void onNetworkRead();
    void onTimerExpired();
    void onBytesWritten(qint64 count);
    void doDisconnectNetwork();

private:
    bool sendCommand(int operation);
    bool queueOrSend(int operation);
    void backToReady();
    void restartConnection();
    void connectNow();
    void queueDisconnect();
    void startTimer(int ms);
    void restartTimer();
    void dropSocket();
    void resetTransfers();
    // Reads received text (at most `limit` bytes when not negative) and hands
    // its complete lines to the decoder.
    void readText(QTcpSocket *socket, qint64 limit = -1);
    // What the bytes waiting in front of a requested image are: image data,
    // a reply line (its length in *length), or the start of what may still
    // become one (UpdateProtocolClientDecoder::leadingBytes).
    using LeadingBytes = UpdateProtocolClientDecoder::LeadingBytes;
    LeadingBytes leadingBytes(QTcpSocket *socket, qint64 *length) const;
    void endImageReceive();

    UpdateProtocolConnectionSettings m_settings;
    bool m_localHost = true;
    uint8_t m_address[4] = {127, 0, 0, 1};
    UpdateProtocolClientEncoder m_encoder;
    UpdateProtocolClientDecoder m_decoder;
    QTcpSocket *m_socket = nullptr;
    quint64 m_generation = 0; // guards queued closes against a newer socket
    int m_mode = ModeStayDisconnected;
    int m_state = StateIdle;
    int m_replyTimeout;
    int m_interval = 0;
    QTimer m_timer;
    int m_pending = UpdateProtocolOpNone;
    int m_queued = UpdateProtocolOpNone;
    UpdateProtocolPrepareParams m_prepareParams{};

    std::vector<char> m_text;
    size_t m_textFill = 0;
    bool m_discardingLine = false;

    quint64 m_written = 0;
    quint64 m_total = 0;
    uint32_t m_lastPercent = 0;

    bool m_imageMode = false;
    std::vector<uint8_t> m_image;
    uint32_t m_received = 0;
    uint32_t m_expected = 0;
};
