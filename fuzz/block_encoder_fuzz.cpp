// The block protocols' encoder (the mini and the video-over-IP vocabularies)
// driven with untrusted calls, as a client writes blocks, and its promises
// checked on every input:
// - what it writes decodes back, through the protocol's decoder fed the way
//   the client feeds it, to the same blocks with the same values; the wire
//   trims a line, so a text arrives without its leading and trailing
//   whitespace (one that is all whitespace arrives as nothing), and the
//   signed numbers written as "%u" ("Debug:", "Video format:") arrive only
//   when not negative;
// - a value it cannot send (a text that is empty, holds CR, LF or NUL or is
//   longer than maxTextValueBytes; a value in no table; a LUT point or VLAN
//   id out of range; a block id without a name or ACK/NAK opened as a
//   block) refuses its block: when the refusal comes while nothing of the
//   block has left the buffer, nothing of it ever leaves and endMessage says
//   it was not sent; a block with no such value is always sent;
// - the sink receives whole lines only.
//
// The input: byte 0 picks the vocabulary (bit 0: video-over-IP) and the
// pieces the decoder is fed in (the rest of it). Then the calls: 0xFE and a
// byte opens the block of that id (modulo 20; the open block is ended
// first), 0xFF ends the open block, 0xFD and a byte writes the block of a
// name alone (modulo 3: ACK, NAK, PING); any other byte is a field call: with bit
// 7 clear one of the calls the open block accepts (byte modulo their
// count), with bit 7 set any call (the low bits modulo the count of all),
// followed by its values (see Input and readValues).

#include "BlockProtocolFeed.h"
#include "FuzzCheck.h"
#include "QuessaProtocol.h"
#include "QuessaSettings.h"
#include "RecordingMessageSink.h"
#include "RecordingQuessaSink.h"
#include "VorlantMiniProtocol.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr uint8_t kBareBlock = 0xFD;
constexpr uint8_t kOpenBlock = 0xFE;
constexpr uint8_t kEndBlock = 0xFF;
// As large as the protocol clients' send buffers.
constexpr int32_t kBufferSize = 2048;

class Input
{
public:
    Input(const uint8_t *data, size_t size) : m_data(data), m_size(size) {}
    bool atEnd() const { return m_at >= m_size; }
    // Zero once the input is used up.
    uint8_t byte() { return atEnd() ? 0 : m_data[m_at++]; }
    // Little-endian.
    uint32_t word(int bytes)
    {
        uint32_t value = 0;
        for (int i = 0; i < bytes; ++i)
            value |= uint32_t(byte()) << (8 * i);
        return value;
    }
    // A length (two bytes, little-endian), then as many bytes as remain of it.
    std::string text()
    {
        const size_t length = std::min<size_t>(word(2), m_size - std::min(m_at, m_size));
        const std::string t(reinterpret_cast<const char *>(m_data + m_at), length);
        m_at += length;
        return t;
    }

private:
    const uint8_t *m_data;
    size_t m_size;
    size_t m_at = 0;
};

// What a call carries, by its kind.
enum class Kind {
    None,
    Flag,           // on: a byte's bit 0
    TableValue,     // a: a signed byte, a value of the key's table
    Byte,           // u: a byte
    Port,           // u: two bytes
    Word,           // u: four bytes
    Signed,         // a: four bytes, written as "%u"
    Text,           // text
    Version,        // u, v: four bytes each
    SourceAndValue, // a: a signed byte (audio source), b: a signed byte (the key's table)
    TwoSources,     // a, b: signed bytes (audio sources)
    SourceAndByte,  // a: a signed byte (audio source), u: a byte
    LutPoints,      // a, b, c: two bytes each, signed
};

struct Values
{
    bool on = false;
    int32_t a = 0, b = 0, c = 0;
    uint32_t u = 0, v = 0;
    std::string text;
};

Values readValues(Input &in, Kind kind)
{
    Values v;
    auto small = [&in] { return int32_t(int8_t(in.byte())); };
    auto point = [&in] { return int32_t(int16_t(in.word(2))); };
    switch (kind) {
    case Kind::None:
        break;
    case Kind::Flag:
        v.on = in.byte() & 1;
        break;
    case Kind::TableValue:
        v.a = small();
        break;
    case Kind::Byte:
        v.u = in.byte();
        break;
    case Kind::Port:
        v.u = in.word(2);
        break;
    case Kind::Word:
        v.u = in.word(4);
        break;
    case Kind::Signed:
        v.a = int32_t(in.word(4));
        break;
    case Kind::Text:
        v.text = in.text();
        break;
    case Kind::Version:
        v.u = in.word(4);
        v.v = in.word(4);
        break;
    case Kind::SourceAndValue:
    case Kind::TwoSources:
        v.a = small();
        v.b = small();
        break;
    case Kind::SourceAndByte:
        v.a = small();
        v.u = in.byte();
        break;
    case Kind::LutPoints:
        v.a = point();
        v.b = point();
        v.c = point();
        break;
    }
    return v;
}

// One call of a vocabulary's message sink, made on the encoder and on the
// sink that records what should arrive. `tx`: the open block is of the
// sending stream (video-over-IP keys that serve both streams).
template <typename Sink> struct Call
{
    Kind kind;
    int32_t key; // the field key; -1 for a LUT data line
    void (*make)(Sink &sink, const Values &v, bool tx);
};

constexpr int32_t kLutDataLine = -1;

// The calls of the fields every device vocabulary has.
template <typename Sink, typename Field> std::vector<Call<Sink>> deviceCalls()
{
    using V = const Values &;
    return {
        {Kind::Version, Field::VersionKey, [](Sink &s, V v, bool) { s.version(v.u, v.v); }},
        {Kind::TableValue, Field::ModelKey, [](Sink &s, V v, bool) { s.model(v.a); }},
        {Kind::Text, Field::HostnameKey, [](Sink &s, V v, bool) { s.hostname(v.text); }},
        {Kind::Text, Field::LabelKey, [](Sink &s, V v, bool) { s.label(v.text); }},
        {Kind::Flag, Field::SmartPanelKey, [](Sink &s, V v, bool) { s.smartPanel(v.on); }},
        {Kind::Text, Field::UniqueIdKey, [](Sink &s, V v, bool) { s.uniqueId(v.text); }},
        {Kind::None, Field::IdentifyKey, [](Sink &s, V, bool) { s.identifyDevice(); }},
        {Kind::Flag, Field::DynamicIpKey, [](Sink &s, V v, bool) { s.dynamicIp(v.on); }},
        {Kind::Text, Field::StaticAddressKey, [](Sink &s, V v, bool) { s.staticAddress(v.text); }},
        {Kind::Text, Field::StaticSubnetKey, [](Sink &s, V v, bool) { s.staticSubnet(v.text); }},
        {Kind::Text, Field::StaticGatewayKey, [](Sink &s, V v, bool) { s.staticGateway(v.text); }},
        {Kind::Text, Field::CurrentAddressKey, [](Sink &s, V v, bool) { s.currentAddress(v.text); }},
        {Kind::Text, Field::CurrentSubnetKey, [](Sink &s, V v, bool) { s.currentSubnet(v.text); }},
        {Kind::Text, Field::CurrentGatewayKey, [](Sink &s, V v, bool) { s.currentGateway(v.text); }},
        {Kind::Signed, Field::DebugKey, [](Sink &s, V v, bool) { s.debug(v.a); }},
        {Kind::Text, Field::FirmwareVersionKey, [](Sink &s, V v, bool) { s.firmwareVersion(v.text); }},
        {Kind::Text, Field::FirmwareChecksumKey, [](Sink &s, V v, bool) { s.firmwareChecksum(v.text); }},
    };
}

// A vocabulary's types; its calls are the device fields' and its own.
template <typename SinkType, typename EncoderType, typename DecoderType, typename RecordingType,
          typename FieldType>
struct Vocabulary
{
    using Sink = SinkType;
    using Encoder = EncoderType;
    using Decoder = DecoderType;
    using Recording = RecordingType;
    using Field = FieldType;

    static std::vector<Call<Sink>> withDeviceCalls(const std::vector<Call<Sink>> &own)
    {
        std::vector<Call<Sink>> all = deviceCalls<Sink, Field>();
        all.insert(all.end(), own.begin(), own.end());
        return all;
    }
};

struct Mini : Vocabulary<VorlantMiniProtocol::IMessageSink, VorlantMiniProtocol::Encoder,
                         VorlantMiniProtocol::Decoder, RecordingMessageSink, VorlantMiniProtocol::FieldId>
{
    static const std::vector<Call<Sink>> &calls()
    {
        using namespace VorlantMiniProtocol;
        using V = const Values &;
        static const std::vector<Call<Sink>> all = withDeviceCalls({
            {Kind::Word, LutCountKey, [](Sink &s, V v, bool) { s.lutCount(v.u); }},
            {Kind::Flag, SampleRateConversionKey, [](Sink &s, V v, bool) { s.sampleRateConversion(v.on); }},
            {Kind::SourceAndValue, BypassKey, [](Sink &s, V v, bool) { s.bypass(v.a, v.b); }},
            {Kind::TableValue, XlrFormatKey, [](Sink &s, V v, bool) { s.xlrFormat(v.a); }},
            {Kind::Flag, TimecodeEnabledKey, [](Sink &s, V v, bool) { s.timecodeEnabled(v.on); }},
            {Kind::TwoSources, RoutingKey, [](Sink &s, V v, bool) { s.routing(v.a, v.b); }},
            {Kind::SourceAndByte, GainKey, [](Sink &s, V v, bool) { s.gain(v.a, uint8_t(v.u)); }},
            {Kind::TwoSources, AssignKey, [](Sink &s, V v, bool) { s.assign(v.a, v.b); }},
            {Kind::TableValue, SourceKey, [](Sink &s, V v, bool) { s.source(v.a); }},
            {Kind::TableValue, DigitalInputKey, [](Sink &s, V v, bool) { s.digitalInput(v.a); }},
            {Kind::TableValue, UpConversionModeKey, [](Sink &s, V v, bool) { s.upConversionMode(v.a); }},
            {Kind::Flag, UpConversionSDKey, [](Sink &s, V v, bool) { s.upConversionSD(v.on); }},
            {Kind::Flag, UpConversionHDKey, [](Sink &s, V v, bool) { s.upConversionHD(v.on); }},
            {Kind::Flag, FrameRateConversionKey, [](Sink &s, V v, bool) { s.frameRateConversion(v.on); }},
            {Kind::TableValue, VideoOutputKey, [](Sink &s, V v, bool) { s.videoOutput(v.a); }},
            {Kind::Flag, HdmiClampingKey, [](Sink &s, V v, bool) { s.hdmiClamping(v.on); }},
            {Kind::Flag, HdmiResyncKey, [](Sink &s, V v, bool) { s.hdmiResync(v.on); }},
            {Kind::TableValue, DownConversionKey, [](Sink &s, V v, bool) { s.downConversion(v.a); }},
            {Kind::Flag, DistributionConversionKey,
             [](Sink &s, V v, bool) { s.distributionConversion(v.on); }},
            {Kind::TableValue, VideoDisplayKey, [](Sink &s, V v, bool) { s.videoDisplay(v.a); }},
            {Kind::TableValue, LutSelectionKey, [](Sink &s, V v, bool) { s.lutSelection(v.a); }},
            {Kind::Flag, LutOnLoopKey, [](Sink &s, V v, bool) { s.lutOnLoop(v.on); }},
            {Kind::TableValue, BlackLevelKey, [](Sink &s, V v, bool) { s.blackLevel(v.a); }},
            {Kind::TableValue, ComponentLevelKey, [](Sink &s, V v, bool) { s.componentLevel(v.a); }},
            {Kind::Byte, LumaGainKey, [](Sink &s, V v, bool) { s.lumaGain(uint8_t(v.u)); }},
            {Kind::Byte, ChromaBYGainKey, [](Sink &s, V v, bool) { s.chromaBYGain(uint8_t(v.u)); }},
            {Kind::Byte, ChromaRYGainKey, [](Sink &s, V v, bool) { s.chromaRYGain(uint8_t(v.u)); }},
            {Kind::Flag, ForceToDualKey, [](Sink &s, V v, bool) { s.forceToDual(v.on); }},
            {Kind::Flag, ForceToQuadKey, [](Sink &s, V v, bool) { s.forceToQuad(v.on); }},
            {Kind::TableValue, MultiplexLevelKey, [](Sink &s, V v, bool) { s.multiplexLevel(v.a); }},
            {Kind::TableValue, LutKindKey, [](Sink &s, V v, bool) { s.lutKind(v.a); }},
            {Kind::Text, LutNameKey, [](Sink &s, V v, bool) { s.lutName(v.text); }},
            {Kind::LutPoints, kLutDataLine, [](Sink &s, V v, bool) { s.lutEntry(v.a, v.b, v.c); }},
        });
        return all;
    }

    static constexpr int32_t Ack = VorlantMiniProtocol::Ack, Nak = VorlantMiniProtocol::Nak,
                             Ping = VorlantMiniProtocol::Ping;
    static bool isTx(int32_t) { return false; }
    static bool hasName(int32_t id) { return VorlantMiniProtocol::messageName(id) != nullptr; }
    static bool isBare(int32_t id) { return id == Ack || id == Nak; }
    static bool isPreamble(int32_t id) { return id == VorlantMiniProtocol::ProtocolPreamble; }
    static bool isLutData(int32_t id)
    {
        return id == VorlantMiniProtocol::LutData0 || id == VorlantMiniProtocol::LutData1;
    }
    static bool accepts(int32_t id, int32_t key) { return VorlantMiniProtocol::accepts(id, Field(key)); }
    static bool inTable(int32_t key, int32_t value)
    {
        return VorlantMiniProtocol::valueText(Field(key), value);
    }
    static bool isSource(int32_t value) { return VorlantMiniProtocol::audioSourceText(value); }
    static bool outOfRange(const Call<Sink> &, const Values &v)
    {
        for (int32_t point : {v.a, v.b, v.c})
            if (point < 0 || point > VorlantMiniProtocol::maxLutPoint)
                return true;
        return false;
    }
};

struct VideoOverIp : Vocabulary<QuessaProtocol::IMessageSink, QuessaProtocol::Encoder,
                                QuessaProtocol::Decoder, RecordingQuessaSink, QuessaProtocol::FieldId>
{
    static const std::vector<Call<Sink>> &calls()
    {
        using namespace QuessaProtocol;
        using V = const Values &;
        static const std::vector<Call<Sink>> all = withDeviceCalls({
            {Kind::Flag, VlanEnableKey, [](Sink &s, V v, bool) { s.vlanEnable(v.on); }},
            {Kind::Port, VlanIdKey, [](Sink &s, V v, bool) { s.vlanId(uint16_t(v.u)); }},
            {Kind::Flag, CapabilityVideoKey,
             [](Sink &s, V v, bool tx) { tx ? s.txCapabilityVideo(v.on) : s.rxCapabilityVideo(v.on); }},
            {Kind::Flag, CapabilityAudioKey,
             [](Sink &s, V v, bool tx) { tx ? s.txCapabilityAudio(v.on) : s.rxCapabilityAudio(v.on); }},
            {Kind::Flag, CapabilityAncillaryKey,
             [](Sink &s, V v, bool tx) {
                 tx ? s.txCapabilityAncillary(v.on) : s.rxCapabilityAncillary(v.on);
             }},
            {Kind::Text, BaseAddressKey,
             [](Sink &s, V v, bool tx) { tx ? s.txBaseAddress(v.text) : s.rxBaseAddress(v.text); }},
            {Kind::Port, BasePortKey,
             [](Sink &s, V v, bool tx) { tx ? s.txBasePort(uint16_t(v.u)) : s.rxBasePort(uint16_t(v.u)); }},
            {Kind::Flag, EnableStreamingKey,
             [](Sink &s, V v, bool tx) { tx ? s.txEnableStreaming(v.on) : s.rxEnableStreaming(v.on); }},
            {Kind::TableValue, VideoCompressionKey, [](Sink &s, V v, bool) { s.txVideoCompression(v.a); }},
            {Kind::Flag, LowLatencyKey, [](Sink &s, V v, bool) { s.rxLowLatency(v.on); }},
            {Kind::TableValue, RoutingStateKey,
             [](Sink &s, V v, bool tx) { tx ? s.txRoutingState(v.a) : s.rxRoutingState(v.a); }},
            {Kind::Signed, VideoFormatKey,
             [](Sink &s, V v, bool tx) { tx ? s.txVideoFormat(v.a) : s.rxVideoFormat(v.a); }},
            {Kind::Byte, PtpPriorityKey, [](Sink &s, V v, bool) { s.ptpPriority(uint8_t(v.u)); }},
            {Kind::TableValue, DirectionKey, [](Sink &s, V v, bool) { s.direction(v.a); }},
        });
        return all;
    }

    static constexpr int32_t Ack = QuessaProtocol::Ack, Nak = QuessaProtocol::Nak,
                             Ping = QuessaProtocol::Ping;
    static bool isTx(int32_t id)
    {
        return id == QuessaProtocol::TxSettings || id == QuessaProtocol::TxStatus;
    }
    static bool hasName(int32_t id) { return QuessaProtocol::messageName(id) != nullptr; }
    static bool isBare(int32_t id) { return id == Ack || id == Nak; }
    static bool isPreamble(int32_t id) { return id == QuessaProtocol::ProtocolPreamble; }
    static bool isLutData(int32_t) { return false; }
    static bool accepts(int32_t id, int32_t key) { return QuessaProtocol::accepts(id, Field(key)); }
    static bool inTable(int32_t key, int32_t value) { return QuessaProtocol::valueText(Field(key), value); }
    static bool isSource(int32_t) { return false; }
    static bool outOfRange(const Call<Sink> &call, const Values &v)
    {
        return call.key == QuessaProtocol::VlanIdKey && v.u > Quessa::maxVlanId;
    }
};

// Whether the encoder must refuse the call's values.
template <typename P> bool mustRefuse(const Call<typename P::Sink> &call, const Values &v)
{
    switch (call.kind) {
    case Kind::Text:
        return v.text.empty() || v.text.size() > BlockProtocol::maxTextValueBytes ||
               v.text.find_first_of(std::string("\r\n\0", 3)) != std::string::npos;
    case Kind::TableValue:
        return !P::inTable(call.key, v.a);
    case Kind::SourceAndValue:
        return !P::isSource(v.a) || !P::inTable(call.key, v.b);
    case Kind::TwoSources:
        return !P::isSource(v.a) || !P::isSource(v.b);
    case Kind::SourceAndByte:
        return !P::isSource(v.a);
    case Kind::LutPoints:
    case Kind::Port:
        return P::outOfRange(call, v);
    default:
        return false;
    }
}

// Whether the block reads the call's line.
template <typename P> bool blockReads(int32_t id, const Call<typename P::Sink> &call)
{
    if (call.key == kLutDataLine)
        return P::isLutData(id);
    if (call.key == P::Field::VersionKey)
        return P::isPreamble(id);
    return P::accepts(id, call.key);
}

// The values as they arrive; false when the call arrives as nothing.
bool asReceived(Kind kind, Values &v)
{
    if (kind == Kind::Signed)
        return v.a >= 0;
    if (kind != Kind::Text)
        return true;
    size_t begin = 0;
    size_t end = v.text.size();
    while (begin < end && BlockProtocol::isSpace(v.text[begin]))
        ++begin;
    while (end > begin && BlockProtocol::isSpace(v.text[end - 1]))
        --end;
    v.text = v.text.substr(begin, end - begin);
    return !v.text.empty();
}

// Keeps what the encoder hands on; every hand-over is whole lines.
class Wire : public BlockProtocol::TextSink
{
public:
    std::string text;
    int32_t write(const char *bytes, uint32_t length) override
    {
        FUZZ_CHECK(length > 0 && bytes[length - 1] == '\n');
        text.append(bytes, length);
        return static_cast<int32_t>(length);
    }
};

template <typename P> class Writer
{
public:
    Writer()
    {
        m_encoder.setBuffer(m_buffer, kBufferSize);
        m_encoder.setTextSink(&m_wire);
    }

    void open(int32_t id)
    {
        end();
        m_open = true;
        m_id = id;
        m_start = m_wire.text.size();
        m_refused = false;
        m_refusedWhileHeld = false;
        m_block.calls.clear();
        const bool refused = !P::hasName(id) || P::isBare(id);
        m_encoder.beginMessage(id);
        noteRefusal(refused, true);
    }

    void field(const Call<typename P::Sink> &call, Values v)
    {
        if (!m_open)
            return;
        const bool held = m_wire.text.size() == m_start; // nothing of the block has left
        const bool tx = P::isTx(m_id);
        call.make(m_encoder, v, tx);
        const bool refused = mustRefuse<P>(call, v);
        noteRefusal(refused, held);
        if (!refused && blockReads<P>(m_id, call) && asReceived(call.kind, v))
            call.make(m_block, v, tx);
    }

    void end()
    {
        if (!m_open)
            return;
        m_open = false;
        m_encoder.endMessage();
        const bool sent = m_encoder.lastBlockSent();
        FUZZ_CHECK(sent == (m_wire.text.size() > m_start));
        FUZZ_CHECK(sent || m_refused);
        FUZZ_CHECK(!sent || !m_refusedWhileHeld);
        if (!sent)
            return;
        m_expected.beginMessage(m_id);
        m_expected.calls.insert(m_expected.calls.end(), m_block.calls.begin(), m_block.calls.end());
        m_expected.endMessage();
    }

    // ACK, NAK or PING by its name line alone.
    void bare(int which)
    {
        end();
        const int32_t ids[] = {P::Ack, P::Nak, P::Ping};
        const size_t start = m_wire.text.size();
        if (which == 0)
            m_encoder.sendAck();
        else if (which == 1)
            m_encoder.sendNak();
        else
            m_encoder.sendPing();
        FUZZ_CHECK(m_encoder.lastBlockSent() && m_wire.text.size() > start);
        m_expected.beginMessage(ids[which]);
        m_expected.endMessage();
    }

    int32_t openId() const { return m_id; }

    // Decodes what was written, fed in pieces of 1 + piece % 64 bytes.
    void checkDecoded(uint8_t piece)
    {
        end();
        std::vector<uint8_t> fed(1, piece);
        fed.insert(fed.end(), m_wire.text.begin(), m_wire.text.end());
        typename P::Recording decoded;
        typename P::Decoder decoder;
        decoder.setMessageSink(&decoded);
        feedLikeTheClient(decoder, decoded, fed.data(), fed.size());
        if (decoded.calls == m_expected.calls)
            return;
        std::fprintf(stderr, "written:\n%s\nexpected:\n%s\ndecoded:\n%s\n", m_wire.text.c_str(),
                     m_expected.joined().c_str(), decoded.joined().c_str());
        FUZZ_CHECK(decoded.calls == m_expected.calls);
    }

private:
    void noteRefusal(bool refused, bool held)
    {
        m_refused = m_refused || refused;
        m_refusedWhileHeld = m_refusedWhileHeld || (refused && held);
    }

    char m_buffer[kBufferSize];
    Wire m_wire;
    typename P::Encoder m_encoder;
    typename P::Recording m_block;    // what the open block should carry
    typename P::Recording m_expected; // what should arrive
    bool m_open = false;
    int32_t m_id = 0;
    size_t m_start = 0;
    bool m_refused = false;
    bool m_refusedWhileHeld = false;
};

template <typename P> void run(Input &in, uint8_t piece)
{
    const std::vector<Call<typename P::Sink>> &all = P::calls();
    Writer<P> writer;
    while (!in.atEnd()) {
        const uint8_t op = in.byte();
        if (op == kOpenBlock) {
            writer.open(in.byte() % 20);
            continue;
        }
        if (op == kEndBlock) {
            writer.end();
            continue;
        }
        if (op == kBareBlock) {
            writer.bare(in.byte() % 3);
            continue;
        }
        std::vector<size_t> read;
        for (size_t i = 0; i < all.size() && !(op & 0x80); ++i)
            if (blockReads<P>(writer.openId(), all[i]))
                read.push_back(i);
        const size_t index = read.empty() ? (op & 0x7F) % all.size() : read[op % read.size()];
        writer.field(all[index], readValues(in, all[index].kind));
    }
    writer.checkDecoded(piece);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Every call takes a byte at least, so the decoded calls stay far below
    // what the client-like feed keeps.
    if (size < 1 || size > 32768)
        return 0;
    Input in(data + 1, size - 1);
    if (data[0] & 1)
        run<VideoOverIp>(in, data[0] >> 1);
    else
        run<Mini>(in, data[0] >> 1);
    return 0;
}
