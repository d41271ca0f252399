#pragma once

// The video-over-IP protocol's TCP client: the sender turns a pending change
// set into blocks, one per acknowledgement; the receiver applies the
// device's blocks to the connection's record, each as a whole at its empty
// line; QuessaProtocolClient joins both to the shared TCP transport.

#include "BlockClient.h"
#include "QuessaProtocol.h"
#include "QuessaSettings.h"

class QuessaConnection;

// Writes pending changes as blocks, reading the values from the connection
// at the moment of writing, in the order device, network, transmitted
// stream, received stream, device settings.
class QuessaClientSender : public BlockProtocol::ChangeLedger<Quessa::Changes>
{
public:
    using ChangeSet = Quessa::Changes;
    static constexpr int bufferSize = 2048;

    QuessaClientSender(QuessaConnection *connection, BlockProtocol::TextSink *sink);
    ~QuessaClientSender() override;

    static uint32_t groupsOf(const Quessa::Changes &changes) { return changes.bits; }

protected:
    bool writeBlock(Quessa::Changes &written) override;
    bool lastBlockSent() const override { return m_encoder.lastBlockSent(); }

private:
    QuessaConnection *m_connection;
    QuessaProtocol::Encoder m_encoder;
    char m_buffer[bufferSize];
};

// Applies the device's blocks to the connection. Each settings block starts
// from a copy of the connection's part, is changed line by line and handed
// back at its end. A part the user changed and the device has not yet
// confirmed keeps the fields the user changed; the rest is the device's.
class QuessaClientReceiver
    : public BlockProtocol::BlockReceiver<QuessaProtocol::Decoder, QuessaProtocol::IMessageSink>
{
public:
    QuessaClientReceiver(QuessaConnection *connection, BlockProtocol::IInputHandshake *handshake,
                         const QuessaClientSender *sender);

    // Shows the device's last reported values again for the parts of a
    // refused change.
    void restoreReported(const Quessa::Changes &refused);

    void beginMessage(int32_t id) override;
    void endMessage() override;
    void model(int32_t index) override { m_scratchModel = index; }
    void hostname(const std::string &) override {}
    void label(const std::string &text) override
    {
        m_scratch.label = text;
        m_labelReceived = true;
    }
    void smartPanel(bool) override {}
    void uniqueId(const std::string &) override {}
    void identifyDevice() override {}
    void dynamicIp(bool on) override { m_scratch.network.dynamicIp = on; }
    void staticAddress(const std::string &text) override { m_scratch.network.staticAddress = text; }
    void staticSubnet(const std::string &text) override { m_scratch.network.staticSubnet = text; }
    void staticGateway(const std::string &text) override { m_scratch.network.staticGateway = text; }
    void currentAddress(const std::string &text) override { m_scratch.network.currentAddress = text; }
    void currentSubnet(const std::string &text) override { m_scratch.network.currentSubnet = text; }
    void currentGateway(const std::string &text) override { m_scratch.network.currentGateway = text; }
    void vlanEnable(bool on) override { m_scratch.network.vlanEnable = on; }
    void vlanId(uint16_t id) override { m_scratch.network.vlanId = id; }
    void txCapabilityVideo(bool) override {}
    void txCapabilityAudio(bool) override {}
    void txCapabilityAncillary(bool) override {}
    void txBaseAddress(const std::string &text) override;
    void txBasePort(uint16_t port) override;
    void txEnableStreaming(bool on) override;
    void txVideoCompression(int32_t level) override;
    void txRoutingState(int32_t) override {}
    void txVideoFormat(int32_t) override {}
    void rxCapabilityVideo(bool) override {}
    void rxCapabilityAudio(bool) override {}
    void rxCapabilityAncillary(bool) override {}
    void rxBaseAddress(const std::string &text) override;
    void rxBasePort(uint16_t port) override;
    void rxEnableStreaming(bool on) override;
    void rxLowLatency(bool on) override;
    void rxRoutingState(int32_t) override {}
    void rxVideoFormat(int32_t) override {}
    void ptpPriority(uint8_t priority) override { m_scratch.device.ptpPriority = priority; }
    void direction(int32_t value) override { m_scratch.device.direction = value; }
    void debug(int32_t) override {}
    void firmwareVersion(const std::string &) override {}
    void firmwareChecksum(const std::string &) override {}

private:
    // The stream of the open settings block (null in any other block).
    Quessa::VoipStreamSettings *openStream();

    QuessaConnection *m_connection;
    const QuessaClientSender *m_sender;
    int32_t m_scratchModel = Quessa::unknownModel;
    Quessa::Settings m_scratch;
    bool m_labelReceived = false;
    // What the device itself last reported, to show again after a refusal.
    Quessa::Settings m_reported;
    Quessa::Changes m_reportedParts;
};

// The transport of one video-over-IP device: port 9996 unless set otherwise.
class QuessaProtocolClient : public BlockProtocol::BlockClient<QuessaClientSender, QuessaClientReceiver>
{
public:
    static constexpr uint16_t defaultPort = 9996;

    explicit QuessaProtocolClient(QuessaConnection *connection, QObject *parent = nullptr);
    ~QuessaProtocolClient() override;
};
