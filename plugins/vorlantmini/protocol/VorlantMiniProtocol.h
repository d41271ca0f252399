#pragma once

// The mini device's control protocol vocabulary on top of the block text
// framework: block names, field keys, value tables, the message sink through
// which decoded fields travel, the encoder that writes blocks and the
// decoder that turns received lines into message-sink calls.

#include "DeviceBlocks.h"

#include <cstdint>
#include <string>

namespace VorlantMiniProtocol {

enum MessageId : int32_t {
    NoMessage = 0,
    ProtocolPreamble = 1,
    Device = 2,
    Network = 3,
    AudioInput = 4,
    AudioOutput = 5,
    VideoInput = 6,
    VideoOutput = 7,
    Lut0 = 8,
    Lut1 = 9,
    LutData0 = 10,
    LutData1 = 11,
    EndPrelude = 12,
    Engineering = 13,
    Ping = 14,
    Ack = 15,
    Nak = 16,
    UnknownMessage = 17,
};

enum FieldId : int32_t {
    VersionKey, ModelKey, HostnameKey, LabelKey, SmartPanelKey, UniqueIdKey, LutCountKey, IdentifyKey,
    DynamicIpKey, StaticAddressKey, StaticSubnetKey, StaticGatewayKey, CurrentAddressKey,
    CurrentSubnetKey, CurrentGatewayKey, SampleRateConversionKey, BypassKey, XlrFormatKey,
    TimecodeEnabledKey, RoutingKey, GainKey, AssignKey, SourceKey, DigitalInputKey, UpConversionModeKey,
    UpConversionSDKey, UpConversionHDKey, FrameRateConversionKey, VideoOutputKey, HdmiClampingKey,
    HdmiResyncKey, DownConversionKey, DistributionConversionKey, VideoDisplayKey, LutSelectionKey,
    LutOnLoopKey, BlackLevelKey, ComponentLevelKey, LumaGainKey, ChromaBYGainKey, ChromaRYGainKey,
    ForceToDualKey, ForceToQuadKey, MultiplexLevelKey, LutKindKey, LutNameKey, DebugKey,
    FirmwareVersionKey, FirmwareChecksumKey,
    FieldCount
};

// The largest value a LUT data number may carry (10 bits).
constexpr int32_t maxLutPoint = 1023;

// Receives one decoded block: beginMessage, its fields in line order,
// endMessage. Table values arrive as the table's value. The device, network
// and engineering fields are those of every device vocabulary.
class IMessageSink : public BlockProtocol::DeviceMessageSink
{
public:
    virtual void lutCount(uint32_t count) = 0;
    virtual void sampleRateConversion(bool on) = 0;
    virtual void bypass(int32_t source, int32_t mode) = 0;
    virtual void xlrFormat(int32_t format) = 0;
    virtual void timecodeEnabled(bool on) = 0;
    virtual void routing(int32_t source, int32_t destination) = 0;
    virtual void gain(int32_t source, uint8_t gain) = 0;
    virtual void assign(int32_t source, int32_t assigned) = 0;
    virtual void source(int32_t format) = 0;
    virtual void digitalInput(int32_t input) = 0;
    virtual void upConversionMode(int32_t mode) = 0;
    virtual void upConversionSD(bool on) = 0;
    virtual void upConversionHD(bool on) = 0;
    virtual void frameRateConversion(bool on) = 0;
    virtual void videoOutput(int32_t format) = 0;
    virtual void hdmiClamping(bool on) = 0;
    virtual void hdmiResync(bool on) = 0;
    virtual void downConversion(int32_t mode) = 0;
    virtual void distributionConversion(bool on) = 0;
    virtual void videoDisplay(int32_t display) = 0;
    virtual void lutSelection(int32_t selection) = 0;
    virtual void lutOnLoop(bool on) = 0;
    virtual void blackLevel(int32_t level) = 0;
    virtual void componentLevel(int32_t level) = 0;
    virtual void lumaGain(uint8_t gain) = 0;
    virtual void chromaBYGain(uint8_t gain) = 0;
    virtual void chromaRYGain(uint8_t gain) = 0;
    virtual void forceToDual(bool on) = 0;
    virtual void forceToQuad(bool on) = 0;
    virtual void multiplexLevel(int32_t level) = 0;
    virtual void lutKind(int32_t kind) = 0;
    virtual void lutName(const std::string &text) = 0;
    virtual void lutEntry(int32_t first, int32_t second, int32_t third) = 0;
};

// Whether a text value may travel in a line: not empty, without CR, LF or
// NUL (which would end the line early and let the rest pass as lines or
// blocks of its own), and at most BlockProtocol::maxTextValueBytes long.
bool isSendableText(const std::string &text);

// Writes blocks into the buffer given with setBuffer. A block whose value is
// not sendable (a text with CR, LF or NUL, an empty text, a value that is in
// no table) is refused whole: nothing of it leaves. "Dynamic IP:" travels as
// 0 or 1. lastBlockSent tells whether the last endMessage handed a block to
// the sink.
class Encoder : public BlockProtocol::DeviceBlockEncoder<IMessageSink, FieldId>
{
public:
    Encoder();

    void lutCount(uint32_t count) override;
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
    void lutEntry(int32_t first, int32_t second, int32_t third) override;

private:
    void byteLine(FieldId key, uint8_t value);
    void pairLine(FieldId key, int32_t source, int32_t second, bool secondIsSource);
};

// Turns received lines into message-sink calls. A field line that does not
// decode (unknown key, key not allowed in the open block, value that does
// not parse or is out of its field's range) has no effect; the block's
// other lines still do.
class Decoder : public BlockProtocol::DeviceBlockDecoder<IMessageSink, FieldId>
{
public:
    Decoder();

protected:
    void fieldLine() override;

private:
    void keyLine();
    void preambleLine();
    void lutDataLine();
    bool source(int32_t *value);
    bool boolean(FieldId key, bool *value);
    bool byte(uint8_t *value);
};

// Whether a block accepts a key in a field line (the preamble's "Version:"
// and the LUT data lines are read apart).
bool accepts(int32_t block, FieldId key);
// The text of a table value of a key, or null when the value is in no
// table entry (the tests and the encoder share it).
const char *valueText(FieldId key, int32_t value);
// The block name line of an id, or null.
const char *messageName(int32_t id);
const char *keyText(FieldId key);
// The audio source text of a source number, or null.
const char *audioSourceText(int32_t source);

} // namespace VorlantMiniProtocol
