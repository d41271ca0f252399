#pragma once

// The mini protocol's TCP client: the sender turns a pending change set into
// blocks, one per acknowledgement; the receiver applies the device's blocks
// to the connection's record, each as a whole at its empty line; the
// NetworkConnection joins both to the shared TCP transport.

#include "BlockClient.h"
#include "Settings.h"
#include "VorlantMiniProtocol.h"

#include <QString>

class VorlantMiniConnection;

// Writes pending changes as blocks, reading the values from the connection
// at the moment of writing. A written block stays "in flight" until the
// device acknowledges it; unconfirmed() is what is pending or in flight.
class NetworkClientSender : public BlockProtocol::ChangeLedger<VorlantMini::Changes>
{
public:
    using ChangeSet = VorlantMini::Changes;
    static constexpr int bufferSize = 2048;

    NetworkClientSender(VorlantMiniConnection *connection, BlockProtocol::TextSink *sink);
    ~NetworkClientSender() override;

    void addChanges(const VorlantMini::Changes &changes);
    // The SettingsMask groups that a change set touches.
    static uint32_t groupsOf(const VorlantMini::Changes &changes);

protected:
    bool writeBlock(VorlantMini::Changes &written) override;
    bool lastBlockSent() const override { return m_encoder.lastBlockSent(); }

private:
    VorlantMiniConnection *m_connection;
    VorlantMiniProtocol::Encoder m_encoder;
    char m_buffer[bufferSize];
};

// Applies the device's blocks to the connection. Each block starts from a
// copy of the connection's part, is changed line by line and handed back at
// its end. Fields the user changed and the device has not yet confirmed keep
// the user's value.
class NetworkClientReceiver
    : public BlockProtocol::BlockReceiver<VorlantMiniProtocol::Decoder, VorlantMiniProtocol::IMessageSink>
{
public:
    NetworkClientReceiver(VorlantMiniConnection *connection, BlockProtocol::IInputHandshake *handshake,
                          const NetworkClientSender *sender);

    // Shows the device's last reported values again for the fields of a
    // refused change.
    void restoreReported(const VorlantMini::Changes &refused);

    void beginMessage(int32_t id) override;
    void endMessage() override;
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
    const NetworkClientSender *m_sender;
    int32_t m_scratchModel = VorlantMini::unknownModel;
    VorlantMini::Settings m_scratch; // its LUT list stays empty: only names travel
    int m_scratchLutCount = 0;
    std::string m_scratchLutName[VorlantMini::maxLutCount];
    bool m_labelReceived = false;
    bool m_routingReset = false;
    // What the device itself last reported, to show again after a refusal.
    VorlantMini::Settings m_reported;
    uint32_t m_reportedParts = 0; // SettingsMask bits of the parts reported
    bool m_reportedLutName[VorlantMini::maxLutCount] = {false, false};
};

// The transport of one mini device: port 9995 unless set otherwise.
class NetworkConnection : public BlockProtocol::BlockClient<NetworkClientSender, NetworkClientReceiver>
{
public:
    static constexpr uint16_t defaultPort = 9995;

    explicit NetworkConnection(VorlantMiniConnection *connection, QObject *parent = nullptr);
    ~NetworkConnection() override;
};
