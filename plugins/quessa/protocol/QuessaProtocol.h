#pragma once

// The video-over-IP device's control protocol vocabulary on top of the block
// text framework: block names, field keys, value tables, the message sink
// through which decoded fields travel, the encoder that writes blocks and
// the decoder that turns received lines into message-sink calls.

#include "DeviceBlocks.h"

#include <cstdint>
#include <string>

namespace QuessaProtocol {

enum MessageId : int32_t {
    NoMessage = 0,
    ProtocolPreamble = 1,
    Device = 2,
    Network = 3,
    TxSettings = 4,
    TxStatus = 5,
    RxSettings = 6,
    RxStatus = 7,
    DeviceSettings = 8,
    EndPrelude = 9,
    Engineering = 10,
    Ping = 11,
    Ack = 12,
    Nak = 13,
    UnknownMessage = 14,
};

enum FieldId : int32_t {
    VersionKey, ModelKey, HostnameKey, LabelKey, SmartPanelKey, UniqueIdKey, IdentifyKey,
    DynamicIpKey, StaticAddressKey, StaticSubnetKey, StaticGatewayKey, CurrentAddressKey, CurrentSubnetKey,
    CurrentGatewayKey, VlanEnableKey, VlanIdKey,
    CapabilityVideoKey, CapabilityAudioKey, CapabilityAncillaryKey, BaseAddressKey, BasePortKey,
    EnableStreamingKey, VideoCompressionKey, LowLatencyKey, RoutingStateKey, VideoFormatKey,
    PtpPriorityKey, DirectionKey, DebugKey, FirmwareVersionKey, FirmwareChecksumKey,
    FieldCount
};

// Receives one decoded block: beginMessage, its fields in line order,
// endMessage. Table values arrive as the table's value. A key that serves
// both streams has one operation per stream. The device, network and
// engineering fields are those of every device vocabulary.
class IMessageSink : public BlockProtocol::DeviceMessageSink
{
public:
    virtual void vlanEnable(bool on) = 0;
    virtual void vlanId(uint16_t id) = 0;

    virtual void txCapabilityVideo(bool on) = 0;
    virtual void txCapabilityAudio(bool on) = 0;
    virtual void txCapabilityAncillary(bool on) = 0;
    virtual void txBaseAddress(const std::string &text) = 0;
    virtual void txBasePort(uint16_t port) = 0;
    virtual void txEnableStreaming(bool on) = 0;
    virtual void txVideoCompression(int32_t level) = 0;
    virtual void txRoutingState(int32_t state) = 0;
    virtual void txVideoFormat(int32_t format) = 0;

    virtual void rxCapabilityVideo(bool on) = 0;
    virtual void rxCapabilityAudio(bool on) = 0;
    virtual void rxCapabilityAncillary(bool on) = 0;
    virtual void rxBaseAddress(const std::string &text) = 0;
    virtual void rxBasePort(uint16_t port) = 0;
    virtual void rxEnableStreaming(bool on) = 0;
    virtual void rxLowLatency(bool on) = 0;
    virtual void rxRoutingState(int32_t state) = 0;
    virtual void rxVideoFormat(int32_t format) = 0;

    virtual void ptpPriority(uint8_t priority) = 0;
    virtual void direction(int32_t direction) = 0;
};

// Writes blocks into the buffer given with setBuffer. A block with a value
// that cannot be sent (a text that is empty or holds CR, LF or NUL, a value
// in no table, a VLAN identifier over 4095) is refused whole: nothing of it
// leaves. The operations of both streams write the same keys; "Dynamic IP:"
// travels as "false" or "true".
// lastBlockSent tells whether the last endMessage handed a block to the sink.
class Encoder : public BlockProtocol::DeviceBlockEncoder<IMessageSink, FieldId>
{
public:
    Encoder();

    void vlanEnable(bool on) override;
    void vlanId(uint16_t id) override;
    void txCapabilityVideo(bool on) override;
    void txCapabilityAudio(bool on) override;
    void txCapabilityAncillary(bool on) override;
    void txBaseAddress(const std::string &text) override;
    void txBasePort(uint16_t port) override;
    void txEnableStreaming(bool on) override;
    void txVideoCompression(int32_t level) override;
    void txRoutingState(int32_t state) override;
    void txVideoFormat(int32_t format) override;
    void rxCapabilityVideo(bool on) override;
    void rxCapabilityAudio(bool on) override;
    void rxCapabilityAncillary(bool on) override;
    void rxBaseAddress(const std::string &text) override;
    void rxBasePort(uint16_t port) override;
    void rxEnableStreaming(bool on) override;
    void rxLowLatency(bool on) override;
    void rxRoutingState(int32_t state) override;
    void rxVideoFormat(int32_t format) override;
    void ptpPriority(uint8_t priority) override;
    void direction(int32_t direction) override;
};

// Turns received lines into message-sink calls. A field line that does not
// decode (unknown key, key not accepted in the open block, value that does
// not parse or is outside its field's range) has no effect; the block's
// other lines still do.
class Decoder : public BlockProtocol::DeviceBlockDecoder<IMessageSink, FieldId>
{
public:
    Decoder();

protected:
    void fieldLine() override;
};

// Whether a block accepts a key.
bool accepts(int32_t block, FieldId key);
// The text of a table value of a key, or null when the value is in no
// table entry.
const char *valueText(FieldId key, int32_t value);
// The block name line of an id, or null.
const char *messageName(int32_t id);
const char *keyText(FieldId key);

} // namespace QuessaProtocol
