/*
 * Builds the video-over-IP vocabulary that Encoder and Decoder share: block names, field keys and
 * the value table of each key. It also holds the rule of which block takes which key, and the
 * bodies of both classes. Each Encoder operation picks the line form of its key: a boolean word, a
 * numeric flag, a table word, a number or a text. The rx operations reuse the tx ones because both
 * streams write the same keys. Decoder::fieldLine finds the key, drops keys the open block does
 * not take, and picks the sink operation by key and by whether the open block is a transmit block.
 */
#include "QuessaProtocol.h"

#include "QuessaSettings.h"

#include <cstring>

using BlockProtocol::Keyword;
using BlockProtocol::KeywordTable;
using BlockProtocol::keyword;
using BlockProtocol::tableOf;

namespace QuessaProtocol {

namespace {

// Each entry's value is its MessageId, so messageName finds a block's name line by id in this same
// table.
const Keyword kBlockNames[] = {
    keyword("PROTOCOL PREAMBLE:", ProtocolPreamble), keyword("QUESSA DEVICE:", Device),
    keyword("NETWORK:", Network), keyword("VOIP TX SETTINGS:", TxSettings), keyword("VOIP TX STATUS:", TxStatus),
    keyword("VOIP RX SETTINGS:", RxSettings), keyword("VOIP RX STATUS:", RxStatus),
    keyword("VOIP DEVICE SETTINGS:", DeviceSettings), keyword("END PRELUDE:", EndPrelude),
    keyword("ENGINEERING:", Engineering), keyword("PING:", Ping), keyword("ACK", Ack), keyword("NAK", Nak),
};

// Listed in FieldId order and sized FieldCount, because keyText indexes this array directly by
// key. Moving an entry would make keyText return another key's text.
const Keyword kKeys[FieldCount] = {
    keyword("Version:", VersionKey), keyword("Model:", ModelKey), keyword("Hostname:", HostnameKey),
    keyword("Label:", LabelKey), keyword("Smart Panel:", SmartPanelKey), keyword("Unique ID:", UniqueIdKey),
    keyword("Identify Device:", IdentifyKey), keyword("Dynamic IP:", DynamicIpKey),
    keyword("Static address:", StaticAddressKey), keyword("Static subnet:", StaticSubnetKey),
    keyword("Static gateway:", StaticGatewayKey), keyword("Current address:", CurrentAddressKey),
    keyword("Current subnet:", CurrentSubnetKey), keyword("Current gateway:", CurrentGatewayKey),
    keyword("VLAN enable:", VlanEnableKey), keyword("VLAN ID:", VlanIdKey),
    keyword("Capability video:", CapabilityVideoKey), keyword("Capability audio:", CapabilityAudioKey),
    keyword("Capability ancillary:", CapabilityAncillaryKey), keyword("Base address:", BaseAddressKey),
    keyword("Base port:", BasePortKey), keyword("Enable streaming:", EnableStreamingKey),
    keyword("Video compression:", VideoCompressionKey), keyword("Low latency:", LowLatencyKey),
    keyword("Routing state:", RoutingStateKey), keyword("Video format:", VideoFormatKey),
    keyword("PTP Priority:", PtpPriorityKey), keyword("Direction:", DirectionKey), keyword("Debug:", DebugKey),
    keyword("Firmware version:", FirmwareVersionKey), keyword("Firmware checksum:", FirmwareChecksumKey),
};

// Only one model word exists, so a model line decodes only to 0.
const Keyword kModel[] = {keyword("Quessa", 0)};
const Keyword kBoolean[] = {keyword("false", 0), keyword("true", 1)};
const Keyword kRoutingState[] = {keyword("invalid", 0), keyword("inactive", 1), keyword("active", 2)};
// The value is the entry's position, not the ratio: "level 2:1" is 4 and "off" is 0.
const Keyword kCompression[] = {
    keyword("off", 0),         keyword("level 1.2:1", 1), keyword("level 1.4:1", 2),  keyword("level 1.7:1", 3),
    keyword("level 2:1", 4),   keyword("level 2.5:1", 5), keyword("level 3:1", 6),    keyword("level 4:1", 7),
    keyword("level 5:1", 8),   keyword("level 6:1", 9),   keyword("level 8:1", 10),   keyword("level 10:1", 11),
    keyword("level 12:1", 12), keyword("level 16:1", 13),
};
// Direction words map to 0 through 3, "Bidirectional" being 3.
const Keyword kDirection[] = {keyword("None", 0), keyword("Destination", 1), keyword("Source", 2),
                              keyword("Bidirectional", 3)};

// The value table of a key; empty for keys without one.
KeywordTable valueTable(int32_t key)
{
    // "Dynamic IP:" shares the boolean table, so it travels as "false" or "true". Video format has
    // no table and is a plain number.
    switch (key) {
    case ModelKey:
        return tableOf(kModel);
    case SmartPanelKey: case DynamicIpKey: case VlanEnableKey: case EnableStreamingKey: case LowLatencyKey:
        return tableOf(kBoolean);
    case VideoCompressionKey:
        return tableOf(kCompression);
    case RoutingStateKey:
        return tableOf(kRoutingState);
    case DirectionKey:
        return tableOf(kDirection);
    default:
        return KeywordTable{};
    }
}

// Encoder and Decoder are both built from this one vocabulary, so every name, key and value word
// they write is one they can read. Unrecognised block names become UnknownMessage.
const BlockProtocol::Vocabulary kVocabulary{
    tableOf(kBlockNames), tableOf(kKeys), valueTable, UnknownMessage, Ack, Nak, BlockProtocol::FlagForm::Word,
};

} // namespace

// Most cases are ranges over FieldId, so reordering that enum changes what each block accepts.
bool accepts(int32_t block, FieldId key)
{
    switch (block) {
    case ProtocolPreamble:
        return key == VersionKey;
    case Device:
        return key >= ModelKey && key <= IdentifyKey;
    case Network:
        // Network spans the static and current address lines as well as both VLAN keys.
        return key >= DynamicIpKey && key <= VlanIdKey;
    case TxSettings:
        return key >= CapabilityVideoKey && key <= VideoCompressionKey;
    case RxSettings:
        // RxSettings skips VideoCompressionKey, which sits between EnableStreamingKey and
        // LowLatencyKey. TxSettings in turn stops before LowLatencyKey.
        return (key >= CapabilityVideoKey && key <= EnableStreamingKey) || key == LowLatencyKey;
    case TxStatus: case RxStatus:
        return key == RoutingStateKey || key == VideoFormatKey;
    case DeviceSettings:
        return key == PtpPriorityKey || key == DirectionKey;
    case Engineering:
        return key >= DebugKey && key <= FirmwareChecksumKey;
    // Ping, EndPrelude, Ack, Nak and UnknownMessage accept no key at all.
    default:
        return false;
    }
}

const char *valueText(FieldId key, int32_t value)
{
    return valueTable(key).textOf(value);
}

const char *messageName(int32_t id)
{
    return tableOf(kBlockNames).textOf(id);
}

const char *keyText(FieldId key)
{
    // Checked before indexing, since FieldCount and negative values are not valid entries of
    // kKeys.
    return key >= 0 && key < FieldCount ? kKeys[key].text : nullptr;
}

// ---- Encoder ----

Encoder::Encoder() : DeviceBlockEncoder(kVocabulary) {}

void Encoder::vlanEnable(bool on)
{
    boolLine(VlanEnableKey, on);
}
void Encoder::vlanId(uint16_t id)
{
    // Over the limit the whole block is failed rather than the number being written cut short.
    if (id > Quessa::maxVlanId) {
        failBlock();
        return;
    }
    numberLine(VlanIdKey, id);
}
void Encoder::txCapabilityVideo(bool on)
{
    // Capabilities are written as numbers, unlike the vocabulary's default word form. Decoder
    // reads them back with flagOp in the same number form.
    flagLine(CapabilityVideoKey, on, BlockProtocol::FlagForm::Number);
}
void Encoder::txCapabilityAudio(bool on)
{
    flagLine(CapabilityAudioKey, on, BlockProtocol::FlagForm::Number);
}
void Encoder::txCapabilityAncillary(bool on)
{
    flagLine(CapabilityAncillaryKey, on, BlockProtocol::FlagForm::Number);
}
void Encoder::txBaseAddress(const std::string &text)
{
    textLine(BaseAddressKey, text);
}
void Encoder::txBasePort(uint16_t port)
{
    numberLine(BasePortKey, port);
}
void Encoder::txEnableStreaming(bool on)
{
    boolLine(EnableStreamingKey, on);
}
void Encoder::txVideoCompression(int32_t level)
{
    tableLine(VideoCompressionKey, level);
}
void Encoder::txRoutingState(int32_t state)
{
    tableLine(RoutingStateKey, state);
}
void Encoder::txVideoFormat(int32_t format)
{
    numberLine(VideoFormatKey, static_cast<uint32_t>(format));
}
void Encoder::rxCapabilityVideo(bool on)
{
    // The stream is told apart only by the open block's name, so the rx operations write exactly
    // the tx lines.
    txCapabilityVideo(on);
}
void Encoder::rxCapabilityAudio(bool on)
{
    txCapabilityAudio(on);
}
void Encoder::rxCapabilityAncillary(bool on)
{
    txCapabilityAncillary(on);
}
void Encoder::rxBaseAddress(const std::string &text)
{
    txBaseAddress(text);
}
void Encoder::rxBasePort(uint16_t port)
{
    txBasePort(port);
}
void Encoder::rxEnableStreaming(bool on)
{
    txEnableStreaming(on);
}
void Encoder::rxLowLatency(bool on)
{
    // Low latency exists only on the receive side, so it has no tx counterpart to forward to.
    boolLine(LowLatencyKey, on);
}
void Encoder::rxRoutingState(int32_t state)
{
    txRoutingState(state);
}
void Encoder::rxVideoFormat(int32_t format)
{
    txVideoFormat(format);
}
void Encoder::ptpPriority(uint8_t priority)
{
    numberLine(PtpPriorityKey, priority);
}
void Encoder::direction(int32_t value)
{
    tableLine(DirectionKey, value);
}

// ---- Decoder ----

Decoder::Decoder() : DeviceBlockDecoder(kVocabulary) {}

namespace {

using BoolOp = void (IMessageSink::*)(bool);
using NumberOp = void (IMessageSink::*)(int32_t);

// A key whose value is "false" or "true", in the stream of the open block
// where the key serves both; null for other keys.
BoolOp booleanOp(FieldId key, bool tx)
{
    switch (key) {
    // VLAN enable and low latency ignore tx, because accepts admits each to only one block:
    // Network and RxSettings.
    case VlanEnableKey: return &IMessageSink::vlanEnable;
    case EnableStreamingKey: return tx ? &IMessageSink::txEnableStreaming : &IMessageSink::rxEnableStreaming;
    case LowLatencyKey: return &IMessageSink::rxLowLatency;
    default: return nullptr;
    }
}

// A key whose value is a number, non-zero being true.
BoolOp flagOp(FieldId key, bool tx)
{
    switch (key) {
    // Capability keys appear in both settings blocks, so tx picks the stream.
    case CapabilityVideoKey: return tx ? &IMessageSink::txCapabilityVideo : &IMessageSink::rxCapabilityVideo;
    case CapabilityAudioKey: return tx ? &IMessageSink::txCapabilityAudio : &IMessageSink::rxCapabilityAudio;
    case CapabilityAncillaryKey:
        return tx ? &IMessageSink::txCapabilityAncillary : &IMessageSink::rxCapabilityAncillary;
    default: return nullptr;
    }
}

// A key whose value is a table word other than a boolean, or a signed
// number (video format).
NumberOp numberOp(FieldId key, bool tx)
{
    switch (key) {
    // Video compression is only accepted in TxSettings, so it always goes to the tx operation.
    case VideoCompressionKey: return &IMessageSink::txVideoCompression;
    case RoutingStateKey: return tx ? &IMessageSink::txRoutingState : &IMessageSink::rxRoutingState;
    case VideoFormatKey: return tx ? &IMessageSink::txVideoFormat : &IMessageSink::rxVideoFormat;
    // Direction is only accepted in DeviceSettings.
    case DirectionKey: return &IMessageSink::direction;
    default: return nullptr;
    }
}

} // namespace

void Decoder::fieldLine()
{
    // On success m_matchValue holds the id of the key found; otherwise the line is ignored.
    if (!lookupKey())
        return;
    const FieldId key = static_cast<FieldId>(m_matchValue);
    // Keys the open block does not take, and keys deviceField reports, go no further here.
    if (!accepts(m_openBlock, key) || deviceField(key))
        return;
    // Both TX blocks count as transmit. Every other block, the RX ones included, reaches the rx
    // operations.
    const bool tx = m_openBlock == TxSettings || m_openBlock == TxStatus;
    IMessageSink &s = *m_sink;
    std::string t;
    int32_t a = 0;
    uint32_t u = 0;
    bool on = false;
    // Base address is the only text key handled in this function.
    if (key == BaseAddressKey) {
        if (textValue(&t))
            tx ? s.txBaseAddress(t) : s.rxBaseAddress(t);
    } else if (const BoolOp op = booleanOp(key, tx)) {
        // Boolean keys need the word form: a line reading "1" does not parse and has no effect.
        if (flagValue(key, BlockProtocol::FlagForm::Word, &on))
            (s.*op)(on);
    } else if (const BoolOp op = flagOp(key, tx)) {
        // Capability keys need the number form, where any non-zero number means true.
        if (flagValue(key, BlockProtocol::FlagForm::Number, &on))
            (s.*op)(on);
    } else if (const NumberOp op = numberOp(key, tx)) {
        // Video format is read as a signed integer. The other number keys go through their table,
        // so "level 2:1" gives 4.
        if (key == VideoFormatKey ? parseInt(&a) : keyTableValue(key, &a))
            (s.*op)(a);
    } else if (key == VlanIdKey) {
        // Twelve bits; a larger number is refused, not cut to its low bits.
        if (parseUnsigned(&u, Quessa::maxVlanId))
            s.vlanId(static_cast<uint16_t>(u));
    } else if (key == BasePortKey) {
        // A port is 0 to 65535: a sign or a larger number is refused.
        if (parseUnsigned(&u, 65535))
            tx ? s.txBasePort(static_cast<uint16_t>(u)) : s.rxBasePort(static_cast<uint16_t>(u));
    } else if (key == PtpPriorityKey) {
        // Eight bits: a larger or negative number is refused.
        if (parseUnsigned(&u, 255))
            s.ptpPriority(static_cast<uint8_t>(u));
    }
}

} // namespace QuessaProtocol
