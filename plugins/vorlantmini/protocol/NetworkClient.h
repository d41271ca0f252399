#pragma once

// The mini protocol's TCP client: the sender turns a pending change set into
// blocks, one per acknowledgement; the receiver applies the device's blocks
// to the connection's record, each as a whole at its empty line; the
// NetworkConnection joins both to the shared TCP transport.

#include "NetworkTransport.h"
#include "Settings.h"
#include "VorlantMiniProtocol.h"

#include <QString>

class VorlantMiniConnection;

// Writes pending changes as blocks, reading the values from the connection
// at the moment of writing. A written block stays "in flight" until the
// device acknowledges it; unconfirmed() is what is pending or in flight.
class NetworkClientSender
{
public:
    static constexpr int bufferSize = 2048;

    NetworkClientSender(VorlantMiniConnection *connection, BlockProtocol::TextSink *sink);
    virtual ~NetworkClientSender();

    void addChanges(const VorlantMini::Changes &changes);
    // Writes the next block; true when the device received one. Blocks whose
    // values cannot be written are dropped and collected in takeUnsendable.
    bool sendNextMessage();

    VorlantMini::Changes pending() const { return m_pending; }
    VorlantMini::Changes unconfirmed() const;
    // The block in flight was acknowledged.
    void confirm();
    // The block in flight was refused; returns what it carried.
    VorlantMini::Changes refuse();
    // The block in flight was lost with the link: it is sent again.
    void requeue();
    // Changes dropped because their values could not be written.
    VorlantMini::Changes takeUnsendable();

private:
    bool writeBlock(VorlantMini::Changes &written);

    VorlantMiniConnection *m_connection;
    VorlantMiniProtocol::Encoder m_encoder;
    VorlantMini::Changes m_pending;
    VorlantMini::Changes m_inFlight;
    VorlantMini::Changes m_unsendable;
    char m_buffer[bufferSize];
};

// Applies the device's blocks to the connection. Each block starts from a
// copy of the connection's part, is changed line by line and handed back at
// its end. Fields the user changed and the device has not yet confirmed keep
// the user's value.
class NetworkClientReceiver : public BlockProtocol::TextSink, public VorlantMiniProtocol::IMessageSink
{
public:
    NetworkClientReceiver(VorlantMiniConnection *connection, BlockProtocol::IInputHandshake *handshake,
                          const NetworkClientSender *sender);

    int32_t write(const char *text, uint32_t length) override;
    // A new connection: no block is open.
    void reset();
    // Shows the device's last reported values again for the fields of a
    // refused change.
    void restoreReported(const VorlantMini::Changes &refused);

    uint32_t versionMajor() const { return m_versionMajor; }
    uint32_t versionMinor() const { return m_versionMinor; }

    void beginMessage(int32_t id) override;
    void endMessage() override;
    void version(uint32_t major, uint32_t minor) override;
    void model(int32_t index) override;
    void hostname(const std::string &) override {}
    void label(const std::string &text) override;
    void smartPanel(bool) override {}
    void uniqueId(const std::string &) override {}
    void lutCount(uint32_t count) override;
    void identifyDevice() override {}
    void dynamicIp(bool on) override;
    void staticAddress(const std::string &text) override;
    void staticSubnet(const std::string &text) override;
    void staticGateway(const std::string &text) override;
    void currentAddress(const std::string &text) override;
    void currentSubnet(const std::string &text) override;
    void currentGateway(const std::string &text) override;
    void sampleRateConversion(bool on) override;
    void bypass(int32_t source, int32_t mode) override;
    void xlrFormat(int32_t format) override;
    void timecodeEnabled(bool on) override;
    void routing(int32_t source, int32_t destination) override;
    void gain(int32_t source, uint8_t gain) override;
    void assign(int32_t source, int32_t assigned) override;
    void source(int32_t format) override;
    void digitalInput(int32_t input) override;
    void upConversionMode(int32_t mode) override;
    void upConversionSD(bool on) override;
    void upConversionHD(bool on) override;
    void frameRateConversion(bool on) override;
    void videoOutput(int32_t format) override;
    void hdmiClamping(bool on) override;
    void hdmiResync(bool on) override;
    void downConversion(int32_t mode) override;
    void distributionConversion(bool on) override;
    void videoDisplay(int32_t display) override;
    void lutSelection(int32_t selection) override;
    void lutOnLoop(bool on) override;
    void blackLevel(int32_t level) override;
    void componentLevel(int32_t level) override;
    void lumaGain(uint8_t gain) override;
    void chromaBYGain(uint8_t gain) override;
    void chromaRYGain(uint8_t gain) override;
    void forceToDual(bool on) override;
    void forceToQuad(bool on) override;
    void multiplexLevel(int32_t level) override;
    void lutKind(int32_t kind) override;
    void lutName(const std::string &text) override;
    void lutEntry(int32_t, int32_t, int32_t) override {}
    void debug(int32_t) override {}
    void firmwareVersion(const std::string &) override {}
    void firmwareChecksum(const std::string &) override {}

private:
    VorlantMini::AudioOutputSettings *openAudio();
    // The open block's video fields shared by both records.
    template <typename F>
    void openVideo(F &&apply);
    int openLut() const;
    VorlantMini::Changes unconfirmed() const;

    VorlantMiniConnection *m_connection;
    BlockProtocol::IInputHandshake *m_handshake;
    const NetworkClientSender *m_sender;
    VorlantMiniProtocol::Decoder m_decoder;
    int32_t m_scratchModel = VorlantMini::unknownModel;
    VorlantMini::Settings m_scratch; // its LUT list stays empty: only names travel
    int m_scratchLutCount = 0;
    std::string m_scratchLutName[VorlantMini::maxLutCount];
    bool m_labelReceived = false;
    bool m_routingReset = false;
    int32_t m_openBlock = VorlantMiniProtocol::NoMessage;
    uint32_t m_versionMajor = 1;
    uint32_t m_versionMinor = 0;
    // What the device itself last reported, to show again after a refusal.
    VorlantMini::Settings m_reported;
    uint32_t m_reportedParts = 0; // SettingsMask bits of the parts reported
    bool m_reportedLutName[VorlantMini::maxLutCount] = {false, false};
};

// The transport of one mini device: port 9995 unless set otherwise.
class NetworkConnection : public BlockProtocol::NetworkTransport
{
    Q_OBJECT
public:
    static constexpr uint16_t defaultPort = 9995;

    explicit NetworkConnection(VorlantMiniConnection *connection, QObject *parent = nullptr);
    ~NetworkConnection() override;

    // Adds the changes to the pending set and sends at once when nothing
    // waits for an acknowledgement.
    void sendChanges(const VorlantMini::Changes &changes);
    // Pending or in flight: not yet confirmed by the device.
    VorlantMini::Changes unconfirmed() const { return m_sender.unconfirmed(); }

    const NetworkClientReceiver &receiverState() const { return m_receiver; }

signals:
    // Changes of these parts (SettingsMask bits) were refused.
    void changesRefused(uint32_t groups, const QString &reason);

protected:
    BlockProtocol::TextSink &receiver() override { return m_receiver; }
    void resetReceiver() override { m_receiver.reset(); }
    bool sendNextBlock() override;
    void blockAcknowledged() override;
    void blockRefusedByDevice() override;
    void blockNotDelivered() override;

private:
    NetworkClientSender m_sender;
    NetworkClientReceiver m_receiver;
};
