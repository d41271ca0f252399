/*
 * Converts the mini device's text blocks to and from calls. Keyword tables for block names, field
 * keys and value words are bundled into one vocabulary that the Encoder and Decoder bases share.
 * The Encoder writes one line per field call, and it fails the whole block when a source or value
 * has no text. The Decoder sends each line on by the open block to the preamble, key or LUT-data
 * parser. Key lines are first checked against the block, then passed to the shared device-field
 * handling. Only after that are they parsed and handed to the message sink.
 */
#include "VorlantMiniProtocol.h"

#include "ModelTable.h"

#include <cstring>

using BlockProtocol::DecimalText;
using BlockProtocol::Keyword;
using BlockProtocol::KeywordTable;
using BlockProtocol::keyword;
using BlockProtocol::tableOf;

namespace VorlantMiniProtocol {

namespace {

// Each block name maps to its message id, and messageName() reads this table in reverse. ACK and
// NAK have no colon, unlike the other block headers.
const Keyword kBlockNames[] = {
    keyword("PROTOCOL PREAMBLE:", ProtocolPreamble), keyword("VORLANT MINI DEVICE:", Device),
    keyword("NETWORK:", Network), keyword("AUDIO INPUT:", AudioInput), keyword("AUDIO OUTPUT:", AudioOutput),
    keyword("VIDEO INPUT:", VideoInput), keyword("VIDEO OUTPUT:", VideoOutput), keyword("LUT 0:", Lut0),
    keyword("LUT 1:", Lut1), keyword("LUT DATA 0:", LutData0), keyword("LUT DATA 1:", LutData1),
    keyword("END PRELUDE:", EndPrelude), keyword("ENGINEERING:", Engineering), keyword("PING:", Ping),
    keyword("ACK", Ack), keyword("NAK", Nak),
};

// keyText() and the Encoder index this array directly by FieldId. Entry n must therefore be the
// key whose id is n, so new keys must be added here in enum order.
const Keyword kKeys[FieldCount] = {
    keyword("Version:", VersionKey), keyword("Model:", ModelKey), keyword("Hostname:", HostnameKey),
    keyword("Label:", LabelKey), keyword("Smart Panel:", SmartPanelKey), keyword("Unique ID:", UniqueIdKey),
    keyword("Number of LUTs:", LutCountKey), keyword("Identify Device:", IdentifyKey),
    keyword("Dynamic IP:", DynamicIpKey), keyword("Static address:", StaticAddressKey),
    keyword("Static subnet:", StaticSubnetKey), keyword("Static gateway:", StaticGatewayKey),
    keyword("Current address:", CurrentAddressKey), keyword("Current subnet:", CurrentSubnetKey),
    keyword("Current gateway:", CurrentGatewayKey), keyword("Sample rate conversion:", SampleRateConversionKey),
    keyword("Bypass:", BypassKey), keyword("XLR format:", XlrFormatKey),
    keyword("Timecode enabled:", TimecodeEnabledKey), keyword("Routing:", RoutingKey), keyword("Gain:", GainKey),
    keyword("Assign:", AssignKey), keyword("Source:", SourceKey), keyword("Digital Input:", DigitalInputKey),
    keyword("Up conversion mode:", UpConversionModeKey), keyword("Up conversion SD:", UpConversionSDKey),
    keyword("Up conversion HD:", UpConversionHDKey), keyword("Frame rate conversion:", FrameRateConversionKey),
    keyword("Video output:", VideoOutputKey), keyword("HDMI clamping:", HdmiClampingKey),
    keyword("HDMI resync:", HdmiResyncKey), keyword("Down conversion:", DownConversionKey),
    keyword("Distribution conversion:", DistributionConversionKey), keyword("Video display:", VideoDisplayKey),
    keyword("Lut selection:", LutSelectionKey), keyword("Lut on loop:", LutOnLoopKey),
    keyword("Black level:", BlackLevelKey), keyword("Component level:", ComponentLevelKey),
    keyword("Luma gain:", LumaGainKey), keyword("Chroma B-Y gain:", ChromaBYGainKey),
    keyword("Chroma R-Y gain:", ChromaRYGainKey), keyword("Force to dual:", ForceToDualKey),
    keyword("Force to quad:", ForceToQuadKey), keyword("Multiplex level:", MultiplexLevelKey),
    keyword("Lut Kind:", LutKindKey), keyword("Lut Name:", LutNameKey), keyword("Debug:", DebugKey),
    keyword("Firmware version:", FirmwareVersionKey), keyword("Firmware checksum:", FirmwareChecksumKey),
};

// These are the value words of every on/off key that valueTable() maps here, with false as 0 and
// true as 1.
const Keyword kBoolean[] = {keyword("false", 0), keyword("true", 1)};
// Source and Video output share these three format words.
const Keyword kAnalogFormat[] = {keyword("Component", 0), keyword("Composite", 1), keyword("S-Video", 2)};
const Keyword kUpConversion[] = {keyword("Auto", 0), keyword("HD", 1), keyword("UHD", 2)};
const Keyword kXlrFormat[] = {keyword("Analog", 0), keyword("AES/EBU", 1)};
const Keyword kDigitalInput[] = {keyword("SDI", 0), keyword("Auto", 1)};
const Keyword kBlackLevel[] = {keyword("7.5 IRE", 0), keyword("0.0 IRE", 1)};
const Keyword kComponentLevel[] = {keyword("SMPTE", 0), keyword("Betacam", 1)};
const Keyword kDownConversion[] = {keyword("Off", 0), keyword("Anamorphic", 1), keyword("Center Cut", 2),
                                   keyword("Letterbox", 3)};
const Keyword kMultiplexLevel[] = {keyword("Level B", 0), keyword("Level A", 1)};
const Keyword kVideoDisplay[] = {keyword("SDI", 0), keyword("Optical", 1)};
const Keyword kBypassMode[] = {keyword("embed", 0), keyword("bypass", 1)};
// Only one LUT kind is known, so any other kind number has no text.
const Keyword kLutKind[] = {keyword("3Dx33x10b", 0)};
// The selection value is one above the LUT index: 0 is no LUT and 2 selects "Lut 1".
const Keyword kLutSelection[] = {keyword("none", 0), keyword("Lut 0", 1), keyword("Lut 1", 2)};
// The source numbers used by Bypass, Routing, Gain and Assign. Routing and Assign take a source
// word for both of their values.
const Keyword kAudioSources[] = {
    keyword("SDI Oct 1-8", 0), keyword("SDI Oct 9-16", 1), keyword("HDMI Oct", 2),
    keyword("SDI Quad 1-4", 3), keyword("SDI Quad 5-8", 4), keyword("SDI Quad 9-12", 5),
    keyword("SDI Quad 13-16", 6), keyword("XLR AES/EBU Quad", 7), keyword("SDI Stereo 1-2", 8),
    keyword("SDI Stereo 3-4", 9), keyword("SDI Stereo 5-6", 10), keyword("SDI Stereo 7-8", 11),
    keyword("SDI Stereo 9-10", 12), keyword("SDI Stereo 11-12", 13), keyword("SDI Stereo 13-14", 14),
    keyword("SDI Stereo 15-16", 15), keyword("XLR AES/EBU Stereo 1-2", 16), keyword("XLR AES/EBU Stereo 3-4", 17),
    keyword("XLR Analog Stereo", 18), keyword("RCA Stereo", 19), keyword("Optical Stereo", 20),
    keyword("RCA Left", 21), keyword("RCA Right", 22), keyword("Optical Left", 23), keyword("Optical Right", 24),
    keyword("XLR Analog Left", 25), keyword("XLR Analog Right", 26),
};

// The model texts, built once from the model table.
struct ModelTable
{
    // There is one entry per model, and its value is the model's index in the model table.
    Keyword entries[VorlantMini::modelCount];
    ModelTable()
    {
        for (int i = 0; i < VorlantMini::modelCount; ++i) {
            // The length is measured once here, so view() and the Encoder never need strlen on
            // model texts.
            const char *text = VorlantMini::modelProtocolText(i);
            entries[i] = Keyword{text, static_cast<int32_t>(std::strlen(text)), i};
        }
    }
};

const ModelTable &models()
{
    // A function-local static is built on first use, so the table exists before any decode or
    // encode that asks for a model.
    static const ModelTable table;
    return table;
}

// The value table of a key; empty for keys without one.
KeywordTable valueTable(int32_t key)
{
    // Keys that carry text, plain numbers or a source word get the empty table here.
    switch (key) {
    case ModelKey:
        return KeywordTable{models().entries, VorlantMini::modelCount};
    case SmartPanelKey: case SampleRateConversionKey: case TimecodeEnabledKey: case UpConversionSDKey:
    case UpConversionHDKey: case FrameRateConversionKey: case HdmiClampingKey: case HdmiResyncKey:
    case DistributionConversionKey: case LutOnLoopKey: case ForceToDualKey: case ForceToQuadKey:
        return tableOf(kBoolean);
    case SourceKey: case VideoOutputKey:
        return tableOf(kAnalogFormat);
    case UpConversionModeKey:
        return tableOf(kUpConversion);
    case XlrFormatKey:
        return tableOf(kXlrFormat);
    case DigitalInputKey:
        return tableOf(kDigitalInput);
    case BlackLevelKey:
        return tableOf(kBlackLevel);
    case ComponentLevelKey:
        return tableOf(kComponentLevel);
    case DownConversionKey:
        return tableOf(kDownConversion);
    case MultiplexLevelKey:
        return tableOf(kMultiplexLevel);
    case VideoDisplayKey:
        return tableOf(kVideoDisplay);
    case BypassKey:
        return tableOf(kBypassMode);
    case LutKindKey:
        return tableOf(kLutKind);
    case LutSelectionKey:
        return tableOf(kLutSelection);
    default:
        return KeywordTable{};
    }
}

// The vocabulary gives unmatched block headers the UnknownMessage id and names the Ack and Nak
// ids.
const BlockProtocol::Vocabulary kVocabulary{
    tableOf(kBlockNames), tableOf(kKeys), valueTable, UnknownMessage, Ack, Nak, BlockProtocol::FlagForm::Number,
};

// This uses the stored length rather than scanning for the terminator.
std::string_view view(const Keyword &k)
{
    return std::string_view(k.text, static_cast<size_t>(k.length));
}

} // namespace

bool isSendableText(const std::string &text)
{
    return BlockProtocol::isSendableText(text);
}

// Ranges are compared by FieldId value, so they depend on the enum order, and adding a key inside
// a range admits it to that block. In kKeys order, AudioOutput starts at XLR format, so Sample
// rate conversion and Bypass lines in an AUDIO OUTPUT block are dropped. Version is accepted by no
// block here, because only the preamble reads it.
bool accepts(int32_t block, FieldId key)
{
    switch (block) {
    case Device:
        return key >= ModelKey && key <= IdentifyKey;
    case Network:
        return key >= DynamicIpKey && key <= CurrentGatewayKey;
    case AudioInput:
        return key >= SampleRateConversionKey && key <= AssignKey;
    case AudioOutput:
        return key >= XlrFormatKey && key <= AssignKey;
    case VideoInput:
        // VIDEO INPUT skips the run from Video output to Lut on loop but takes Black level through
        // Multiplex level.
        return (key >= SourceKey && key <= FrameRateConversionKey) ||
               (key >= BlackLevelKey && key <= MultiplexLevelKey);
    case VideoOutput:
        return key >= VideoOutputKey && key <= MultiplexLevelKey;
    case Lut0: case Lut1:
        return key == LutKindKey || key == LutNameKey;
    case Engineering:
        return key >= DebugKey && key <= FirmwareChecksumKey;
    default:
        return false;
    }
}

// This returns the text of a value in the key's own table.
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
    // Out-of-range keys give nullptr, not an out-of-bounds read.
    return key >= 0 && key < FieldCount ? kKeys[key].text : nullptr;
}

const char *audioSourceText(int32_t source)
{
    return tableOf(kAudioSources).textOf(source);
}

// ---- Encoder ----

Encoder::Encoder() : DeviceBlockEncoder(kVocabulary) {}

// The byte is widened and written as an ordinary number line.
void Encoder::byteLine(FieldId key, uint8_t value)
{
    numberLine(key, value);
}

// Both words are looked up before anything is written, and a missing one fails the block, so a
// half line is never written. For example, bypass(0, 1) writes "Bypass: SDI Oct 1-8 bypass", and
// routing(0, 21) writes "Routing: SDI Oct 1-8 RCA Left".
void Encoder::pairLine(FieldId key, int32_t source, int32_t second, bool secondIsSource)
{
    const char *first = audioSourceText(source);
    const char *other = secondIsSource ? audioSourceText(second) : valueText(key, second);
    if (!first || !other) {
        failBlock();
        return;
    }
    const Keyword &k = kKeys[key];
    writeLine(k.length + static_cast<int32_t>(std::strlen(first) + std::strlen(other)),
              {view(k), " ", first, " ", other});
}


void Encoder::lutCount(uint32_t count)
{
    numberLine(LutCountKey, count);
}
void Encoder::sampleRateConversion(bool on)
{
    boolLine(SampleRateConversionKey, on);
}
void Encoder::bypass(int32_t source, int32_t mode)
{
    pairLine(BypassKey, source, mode, false);
}
void Encoder::xlrFormat(int32_t format)
{
    tableLine(XlrFormatKey, format);
}
void Encoder::timecodeEnabled(bool on)
{
    boolLine(TimecodeEnabledKey, on);
}
void Encoder::routing(int32_t source, int32_t destination)
{
    pairLine(RoutingKey, source, destination, true);
}
void Encoder::gain(int32_t source, uint8_t value)
{
    // A source number with no word fails the block, just as in pairLine.
    const char *text = audioSourceText(source);
    if (!text) {
        failBlock();
        return;
    }
    const Keyword &k = kKeys[GainKey];
    const DecimalText number(value);
    // The extra 8 covers the two spaces and the gain, which has at most three digits for a
    // uint8_t. For example, the line "Gain: RCA Stereo 128".
    writeLine(k.length + static_cast<int32_t>(std::strlen(text)) + 8, {view(k), " ", text, " ", number.view()});
}
void Encoder::assign(int32_t source, int32_t assigned)
{
    pairLine(AssignKey, source, assigned, true);
}
void Encoder::source(int32_t format)
{
    tableLine(SourceKey, format);
}
void Encoder::digitalInput(int32_t input)
{
    tableLine(DigitalInputKey, input);
}
void Encoder::upConversionMode(int32_t mode)
{
    tableLine(UpConversionModeKey, mode);
}
void Encoder::upConversionSD(bool on)
{
    boolLine(UpConversionSDKey, on);
}
void Encoder::upConversionHD(bool on)
{
    boolLine(UpConversionHDKey, on);
}
void Encoder::frameRateConversion(bool on)
{
    boolLine(FrameRateConversionKey, on);
}
void Encoder::videoOutput(int32_t format)
{
    tableLine(VideoOutputKey, format);
}
void Encoder::hdmiClamping(bool on)
{
    boolLine(HdmiClampingKey, on);
}
void Encoder::hdmiResync(bool on)
{
    boolLine(HdmiResyncKey, on);
}
void Encoder::downConversion(int32_t mode)
{
    tableLine(DownConversionKey, mode);
}
void Encoder::distributionConversion(bool on)
{
    boolLine(DistributionConversionKey, on);
}
void Encoder::videoDisplay(int32_t display)
{
    tableLine(VideoDisplayKey, display);
}
void Encoder::lutSelection(int32_t selection)
{
    tableLine(LutSelectionKey, selection);
}
void Encoder::lutOnLoop(bool on)
{
    boolLine(LutOnLoopKey, on);
}
void Encoder::blackLevel(int32_t level)
{
    tableLine(BlackLevelKey, level);
}
void Encoder::componentLevel(int32_t level)
{
    tableLine(ComponentLevelKey, level);
}
void Encoder::lumaGain(uint8_t gain)
{
    byteLine(LumaGainKey, gain);
}
void Encoder::chromaBYGain(uint8_t gain)
{
    byteLine(ChromaBYGainKey, gain);
}
void Encoder::chromaRYGain(uint8_t gain)
{
    byteLine(ChromaRYGainKey, gain);
}
void Encoder::forceToDual(bool on)
{
    boolLine(ForceToDualKey, on);
}
void Encoder::forceToQuad(bool on)
{
    boolLine(ForceToQuadKey, on);
}
void Encoder::multiplexLevel(int32_t level)
{
    tableLine(MultiplexLevelKey, level);
}
void Encoder::lutKind(int32_t kind)
{
    tableLine(LutKindKey, kind);
}
void Encoder::lutName(const std::string &text)
{
    textLine(LutNameKey, text);
}
void Encoder::lutEntry(int32_t first, int32_t second, int32_t third)
{
    // All three values are checked before any is written, and one bad value fails the block.
    for (int32_t v : {first, second, third})
        if (v < 0 || v > maxLutPoint) {
            failBlock();
            return;
        }
    // The casts cannot wrap, because the loop above has already rejected negative values.
    const DecimalText a(static_cast<uint32_t>(first)), b(static_cast<uint32_t>(second)),
        c(static_cast<uint32_t>(third));
    // A LUT data line has no key, only three numbers and two spaces. The 30 is the size allowance
    // for that line.
    writeLine(30, {a.view(), " ", b.view(), " ", c.view()});
}

// ---- Decoder ----

Decoder::Decoder() : DeviceBlockDecoder(kVocabulary) {}

void Decoder::fieldLine()
{
    // The block opened by the last header decides how each following line is read.
    switch (m_openBlock) {
    case ProtocolPreamble:
        preambleLine();
        break;
    case Device: case Network: case AudioInput: case AudioOutput: case VideoInput: case VideoOutput:
    case Lut0: case Lut1: case Engineering:
        keyLine();
        break;
    case LutData0: case LutData1:
        lutDataLine();
        break;
    default:
        break; // END PRELUDE, PING, ACK, NAK and unknown blocks carry no fields
    }
}

void Decoder::preambleLine()
{
    // Only the version line of the preamble is passed on, and any other preamble line is ignored.
    if (matchKey(VersionKey))
        deviceField(VersionKey);
}

void Decoder::lutDataLine()
{
    // The whole line is dropped if any of the three numbers fails to parse or is out of range. In
    // that case lutEntry() never sees a partial triple.
    int32_t v[3];
    for (int32_t &n : v)
        if (!parseInt(&n) || n < 0 || n > maxLutPoint)
            return;
    m_sink->lutEntry(v[0], v[1], v[2]);
}

bool Decoder::source(int32_t *value)
{
    // Sources are matched as words from kAudioSources, not as numbers.
    return tableValue(tableOf(kAudioSources), value);
}

bool Decoder::boolean(FieldId key, bool *value)
{
    // This asks for FlagForm::Word explicitly, although the vocabulary is built with
    // FlagForm::Number.
    return flagValue(key, BlockProtocol::FlagForm::Word, value);
}

bool Decoder::byte(uint8_t *value)
{
    uint32_t n = 0;
    // A limit of 255 rejects, for example, 256. On failure *value is left untouched.
    if (!parseUnsigned(&n, 255))
        return false;
    *value = static_cast<uint8_t>(n);
    return true;
}

void Decoder::keyLine()
{
    // lookupKey() leaves the matched key's id in m_matchValue.
    if (!lookupKey())
        return;
    const FieldId key = static_cast<FieldId>(m_matchValue);
    // A key outside the open block is dropped. A key that deviceField() handles stops here, so
    // only block-specific keys reach the switch below.
    if (!accepts(m_openBlock, key) || deviceField(key))
        return;
    IMessageSink &s = *m_sink;
    // The locals are declared before the switch, because case labels may not jump over initialised
    // variables.
    std::string t;
    int32_t a = 0, b = 0;
    uint32_t u = 0;
    uint8_t g = 0;
    bool on = false;
    // Each case calls the sink only when every part of the value parses, so a malformed line is
    // dropped without a call.
    switch (key) {
    case LutCountKey:
        if (parseUnsigned(&u))
            s.lutCount(u);
        break;
    case SampleRateConversionKey:
        if (boolean(key, &on))
            s.sampleRateConversion(on);
        break;
    case BypassKey:
        // The mode word comes from the Bypass table, while the source comes from the shared source
        // list.
        if (source(&a) && keyTableValue(key, &b))
            s.bypass(a, b);
        break;
    case XlrFormatKey:
        if (keyTableValue(key, &a))
            s.xlrFormat(a);
        break;
    case TimecodeEnabledKey:
        if (boolean(key, &on))
            s.timecodeEnabled(on);
        break;
    case RoutingKey:
        // Both ends are sources, which matches the Encoder's pairLine(..., true).
        if (source(&a) && source(&b))
            s.routing(a, b);
        break;
    case GainKey:
        // The gain is a plain number from 0 to 255 after the source word.
        if (source(&a) && byte(&g))
            s.gain(a, g);
        break;
    case AssignKey:
        if (source(&a) && source(&b))
            s.assign(a, b);
        break;
    case SourceKey:
        if (keyTableValue(key, &a))
            s.source(a);
        break;
    case DigitalInputKey:
        if (keyTableValue(key, &a))
            s.digitalInput(a);
        break;
    case UpConversionModeKey:
        if (keyTableValue(key, &a))
            s.upConversionMode(a);
        break;
    case UpConversionSDKey:
        if (boolean(key, &on))
            s.upConversionSD(on);
        break;
    case UpConversionHDKey:
        if (boolean(key, &on))
            s.upConversionHD(on);
        break;
    case FrameRateConversionKey:
        if (boolean(key, &on))
            s.frameRateConversion(on);
        break;
    case VideoOutputKey:
        if (keyTableValue(key, &a))
            s.videoOutput(a);
        break;
    case HdmiClampingKey:
        if (boolean(key, &on))
            s.hdmiClamping(on);
        break;
    case HdmiResyncKey:
        if (boolean(key, &on))
            s.hdmiResync(on);
        break;
    case DownConversionKey:
        if (keyTableValue(key, &a))
            s.downConversion(a);
        break;
    case DistributionConversionKey:
        if (boolean(key, &on))
            s.distributionConversion(on);
        break;
    case VideoDisplayKey:
        if (keyTableValue(key, &a))
            s.videoDisplay(a);
        break;
    case LutSelectionKey:
        if (keyTableValue(key, &a))
            s.lutSelection(a);
        break;
    case LutOnLoopKey:
        if (boolean(key, &on))
            s.lutOnLoop(on);
        break;
    case BlackLevelKey:
        if (keyTableValue(key, &a))
            s.blackLevel(a);
        break;
    case ComponentLevelKey:
        if (keyTableValue(key, &a))
            s.componentLevel(a);
        break;
    case LumaGainKey:
        if (byte(&g))
            s.lumaGain(g);
        break;
    case ChromaBYGainKey:
        if (byte(&g))
            s.chromaBYGain(g);
        break;
    case ChromaRYGainKey:
        if (byte(&g))
            s.chromaRYGain(g);
        break;
    case ForceToDualKey:
        if (boolean(key, &on))
            s.forceToDual(on);
        break;
    case ForceToQuadKey:
        if (boolean(key, &on))
            s.forceToQuad(on);
        break;
    case MultiplexLevelKey:
        if (keyTableValue(key, &a))
            s.multiplexLevel(a);
        break;
    case LutKindKey:
        if (keyTableValue(key, &a))
            s.lutKind(a);
        break;
    case LutNameKey:
        // The LUT name text is passed on as read, with no table lookup.
        if (textValue(&t))
            s.lutName(t);
        break;
    default: // the shared keys, decoded above
        break;
    }
}

} // namespace VorlantMiniProtocol
