/*
 * Carries the settings model over the block protocol. The sender turns pending change bits into
 * one message per call, reading the values from the connection; the receiver seeds a scratch
 * record from the connection at each block's start, fills it from the device's report and hands it
 * to the connection at the block's end. For a part with a change the sender has not had confirmed,
 * the receiver keeps the user's changed fields and takes the rest from the report. The receiver
 * also remembers each part's last report, so refused changes can be shown again.
 */
#include "QuessaNetworkClient.h"

#include "QuessaConnection.h"

using namespace Quessa;
using namespace QuessaProtocol;

// ---- Sender ----

QuessaClientSender::QuessaClientSender(QuessaConnection *connection, BlockProtocol::TextSink *sink)
    : m_connection(connection)
{
    // The encoder writes into the sender's own buffer of bufferSize bytes.
    m_encoder.setBuffer(m_buffer, bufferSize);
    m_encoder.setTextSink(sink);
}

QuessaClientSender::~QuessaClientSender() = default;

bool QuessaClientSender::writeBlock(Changes &written)
{
    // Sends at most one message per call, in the order label or identify, network, tx, rx, device,
    // moving each bit sent from pending to written; false only when nothing is pending, so a
    // caller can loop until false.
    Encoder &e = m_encoder;
    Changes &p = m_pending;
    const auto take = [&](Changes::Bit bit) {
        if (!p.has(bit))
            return false;
        p.clear(bit);
        written.set(bit);
        return true;
    };

    // Label and identify share the Device message, so when both bits are pending one message
    // carries both and both are cleared.
    if (p.has(Changes::Label) || p.has(Changes::Identify)) {
        e.beginMessage(Device);
        if (take(Changes::Label))
            e.label(m_connection->name());
        if (take(Changes::Identify))
            e.identifyDevice();
        e.endMessage();
        return true;
    }
    if (take(Changes::Network)) {
        // The current addresses are the device's to report, never sent.
        const NetworkSettings n = m_connection->network();
        e.beginMessage(Network);
        e.dynamicIp(n.dynamicIp != 0);
        e.staticAddress(n.staticAddress);
        e.staticSubnet(n.staticSubnet);
        e.staticGateway(n.staticGateway);
        e.vlanEnable(n.vlanEnable != 0);
        e.vlanId(n.vlanId);
        e.endMessage();
        return true;
    }
    // Only address, port and streaming go out for the transmitted stream; its compression and
    // latency mode are never written.
    if (take(Changes::Tx)) {
        // Values are read when the message is built, so several edits to one part since its last
        // send go out as its latest state in a single message.
        const VoipStreamSettings s = m_connection->txSettings();
        e.beginMessage(TxSettings);
        e.txBaseAddress(s.baseAddress);
        e.txBasePort(s.basePort);
        e.txEnableStreaming(s.enableStreaming != 0);
        e.endMessage();
        return true;
    }
    if (take(Changes::Rx)) {
        const VoipStreamSettings s = m_connection->rxSettings();
        e.beginMessage(RxSettings);
        e.rxBaseAddress(s.baseAddress);
        e.rxBasePort(s.basePort);
        e.rxEnableStreaming(s.enableStreaming != 0);
        e.rxLowLatency(s.lowLatency != 0);
        e.endMessage();
        return true;
    }
    if (take(Changes::Device)) {
        const VoipDeviceSettings d = m_connection->voipDeviceSettings();
        e.beginMessage(DeviceSettings);
        e.ptpPriority(d.ptpPriority);
        e.direction(d.direction);
        e.endMessage();
        return true;
    }
    return false;
}

// ---- Receiver ----

QuessaClientReceiver::QuessaClientReceiver(QuessaConnection *connection, BlockProtocol::IInputHandshake *handshake,
                                           const QuessaClientSender *sender)
    : BlockReceiver(handshake), m_connection(connection), m_sender(sender)
{
}

// Lets the tx field handlers fill whichever stream block is open; in any other block the field is
// dropped.
VoipStreamSettings *QuessaClientReceiver::openStream()
{
    if (m_openBlock == TxSettings)
        return &m_scratch.tx;
    if (m_openBlock == RxSettings)
        return &m_scratch.rx;
    return nullptr;
}

void QuessaClientReceiver::txBaseAddress(const std::string &text)
{
    if (VoipStreamSettings *s = openStream())
        s->baseAddress = text;
}
void QuessaClientReceiver::txBasePort(uint16_t port)
{
    if (VoipStreamSettings *s = openStream())
        s->basePort = port;
}
void QuessaClientReceiver::txEnableStreaming(bool on)
{
    if (VoipStreamSettings *s = openStream())
        s->enableStreaming = on;
}
// Only a TxSettings block takes a compression level; the received stream's compression keeps its
// seeded value.
void QuessaClientReceiver::txVideoCompression(int32_t level)
{
    if (m_openBlock == TxSettings)
        m_scratch.tx.videoCompression = static_cast<uint8_t>(level);
}
// The rx handlers reuse the tx ones, which choose the stream by the open block, so a tx field
// inside an RxSettings block also lands in rx.
void QuessaClientReceiver::rxBaseAddress(const std::string &text)
{
    txBaseAddress(text);
}
void QuessaClientReceiver::rxBasePort(uint16_t port)
{
    txBasePort(port);
}
void QuessaClientReceiver::rxEnableStreaming(bool on)
{
    txEnableStreaming(on);
}
void QuessaClientReceiver::rxLowLatency(bool on)
{
    if (m_openBlock == RxSettings)
        m_scratch.rx.lowLatency = on;
}

// Each block seeds its part of the scratch record with the connection's current values, so fields
// the report leaves out keep what the connection shows; the Device block also clears the model and
// the label flag so only what this report carries counts.
void QuessaClientReceiver::beginMessage(int32_t id)
{
    blockBegins(id);
    QuessaConnection &c = *m_connection;
    switch (id) {
    case Device:
        m_scratchModel = unknownModel;
        m_scratch.label = c.name();
        m_labelReceived = false;
        break;
    case Network:
        m_scratch.network = c.network();
        break;
    case TxSettings:
        m_scratch.tx = c.txSettings();
        break;
    case RxSettings:
        m_scratch.rx = c.rxSettings();
        break;
    case DeviceSettings:
        m_scratch.device = c.voipDeviceSettings();
        break;
    default:
        break;
    }
}

namespace {

// Keeps the user's value of each field (a member pointer among those the
// client writes) that differs from the device's last report, or of every
// one when the device has not reported the part yet.
template <typename Record, typename... Fields>
void keepChangedFields(const Record &mine, const Record *lastReported, Record &report, Fields... fields)
{
    const auto keep = [&](auto field) {
        if (!lastReported || mine.*field != lastReported->*field)
            report.*field = mine.*field;
    };
    (keep(fields), ...);
}

} // namespace

void QuessaClientReceiver::endMessage()
{
    const int32_t id = blockEnds({ProtocolPreamble, EndPrelude, Ack, Nak});
    // Without a sender nothing counts as unconfirmed, so each report replaces the shown part
    // whole.
    const Changes mine = m_sender ? m_sender->unconfirmed() : Changes();
    QuessaConnection &c = *m_connection;
    // The device's report of a part is kept. A part with a change of the
    // user's that the device has not confirmed yet keeps the fields the user
    // changed (those that differ from the device's last report) and takes
    // the rest from the report: the device may report before it
    // acknowledges, and values it sets itself (the current addresses, a
    // stream address) must not wait for the next connection.
    const auto merge = [&](Changes::Bit bit, auto &last, auto &report, auto current, auto... fields) {
        // The previous report is copied before this one replaces it; on a part's first report
        // there is none, and every listed field of the user's current values is kept.
        const bool known = m_reportedParts.has(bit);
        const auto previous = last;
        last = report;
        m_reportedParts.set(bit);
        if (mine.has(bit))
            keepChangedFields(current, known ? &previous : nullptr, report, fields...);
    };
    switch (id) {
    case Device:
        // The model changes only when the report named a known one.
        if (m_scratchModel != unknownModel)
            c.updateModel(m_scratchModel);
        // A label counts as reported only when this block carried one.
        if (m_labelReceived) {
            m_reported.label = m_scratch.label;
            m_reportedParts.set(Changes::Label);
        }
        // An unconfirmed label edit stays shown; otherwise the name becomes the report's, or stays
        // the connection's own when the block carried no label.
        if (!mine.has(Changes::Label))
            c.updateName(m_scratch.label);
        break;
    case Network:
        merge(Changes::Network, m_reported.network, m_scratch.network, c.network(), &NetworkSettings::dynamicIp,
              &NetworkSettings::staticAddress, &NetworkSettings::staticSubnet, &NetworkSettings::staticGateway,
              &NetworkSettings::vlanEnable, &NetworkSettings::vlanId);
        c.updateNetwork(m_scratch.network);
        break;
    case TxSettings:
        merge(Changes::Tx, m_reported.tx, m_scratch.tx, c.txSettings(), &VoipStreamSettings::baseAddress,
              &VoipStreamSettings::basePort, &VoipStreamSettings::enableStreaming);
        c.updateTxSettings(m_scratch.tx);
        break;
    case RxSettings:
        merge(Changes::Rx, m_reported.rx, m_scratch.rx, c.rxSettings(), &VoipStreamSettings::baseAddress,
              &VoipStreamSettings::basePort, &VoipStreamSettings::enableStreaming, &VoipStreamSettings::lowLatency);
        c.updateRxSettings(m_scratch.rx);
        break;
    case DeviceSettings:
        merge(Changes::Device, m_reported.device, m_scratch.device, c.voipDeviceSettings(),
              &VoipDeviceSettings::ptpPriority, &VoipDeviceSettings::direction);
        c.updateVoipDeviceSettings(m_scratch.device);
        break;
    default:
        break;
    }
}

void QuessaClientReceiver::restoreReported(const Changes &refused)
{
    // Only what the device has reported can be shown again.
    QuessaConnection &c = *m_connection;
    // A refused part goes back to the device's last report; a part never reported stays as shown,
    // and identify has nothing to restore.
    const auto again = [&](Changes::Bit bit) { return refused.has(bit) && m_reportedParts.has(bit); };
    if (again(Changes::Label))
        c.updateName(m_reported.label);
    if (again(Changes::Network))
        c.updateNetwork(m_reported.network);
    if (again(Changes::Tx))
        c.updateTxSettings(m_reported.tx);
    if (again(Changes::Rx))
        c.updateRxSettings(m_reported.rx);
    if (again(Changes::Device))
        c.updateVoipDeviceSettings(m_reported.device);
}

// ---- Transport ----

QuessaProtocolClient::QuessaProtocolClient(QuessaConnection *connection, QObject *parent)
    : BlockClient(defaultPort, connection, parent)
{
}

QuessaProtocolClient::~QuessaProtocolClient() = default;
