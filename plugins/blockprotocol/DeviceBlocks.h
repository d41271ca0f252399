#pragma once

// The fields every device vocabulary has and writes and reads the same way:
// the preamble's version, the device block's identity (model, names, smart
// panel, unique id, identify request), the network block's addresses and the
// engineering block. A protocol's message sink derives from DeviceMessageSink
// and adds its own fields; its encoder and decoder derive from the templates
// below, which handle these fields by the keys of the same names in the
// protocol's field enumeration (Field::VersionKey, Field::ModelKey, ...).

#include "BlockProtocol.h"

#include <cstdint>
#include <string>

namespace BlockProtocol {

// Receives one decoded block: beginMessage, its fields in line order,
// endMessage. Table values arrive as the table's value.
class DeviceMessageSink
{
public:
    virtual ~DeviceMessageSink();
    virtual void beginMessage(int32_t id) = 0;
    virtual void endMessage() = 0;

    virtual void version(uint32_t major, uint32_t minor) = 0;
    virtual void model(int32_t index) = 0;
    virtual void hostname(const std::string &text) = 0;
    virtual void label(const std::string &text) = 0;
    virtual void smartPanel(bool on) = 0;
    virtual void uniqueId(const std::string &text) = 0;
    virtual void identifyDevice() = 0;
    virtual void dynamicIp(bool on) = 0;
    virtual void staticAddress(const std::string &text) = 0;
    virtual void staticSubnet(const std::string &text) = 0;
    virtual void staticGateway(const std::string &text) = 0;
    virtual void currentAddress(const std::string &text) = 0;
    virtual void currentSubnet(const std::string &text) = 0;
    virtual void currentGateway(const std::string &text) = 0;

    virtual void debug(int32_t value) = 0;
    virtual void firmwareVersion(const std::string &text) = 0;
    virtual void firmwareChecksum(const std::string &text) = 0;
};

// Writes the shared fields; beginMessage writes the block's name line (ACK
// and NAK are written by sendAck and sendNak alone) and endMessage ends the
// block. "Identify Device:" is always 1.
template <typename Sink, typename Field>
class DeviceBlockEncoder : public BlockEncoder, public Sink
{
public:
    void beginMessage(int32_t id) override { beginBlockOf(id); }
    void endMessage() override { endNamedBlock(); }

    void version(uint32_t major, uint32_t minor) override { versionLine(Field::VersionKey, major, minor); }
    void model(int32_t index) override { tableLine(Field::ModelKey, index); }
    void hostname(const std::string &text) override { textLine(Field::HostnameKey, text); }
    void label(const std::string &text) override { textLine(Field::LabelKey, text); }
    void smartPanel(bool on) override { boolLine(Field::SmartPanelKey, on); }
    void uniqueId(const std::string &text) override { textLine(Field::UniqueIdKey, text); }
    void identifyDevice() override { numberLine(Field::IdentifyKey, 1); }
    void dynamicIp(bool on) override { flagLine(Field::DynamicIpKey, on, vocabulary().dynamicIp); }
    void staticAddress(const std::string &text) override { textLine(Field::StaticAddressKey, text); }
    void staticSubnet(const std::string &text) override { textLine(Field::StaticSubnetKey, text); }
    void staticGateway(const std::string &text) override { textLine(Field::StaticGatewayKey, text); }
    void currentAddress(const std::string &text) override { textLine(Field::CurrentAddressKey, text); }
    void currentSubnet(const std::string &text) override { textLine(Field::CurrentSubnetKey, text); }
    void currentGateway(const std::string &text) override { textLine(Field::CurrentGatewayKey, text); }

    void debug(int32_t value) override { numberLine(Field::DebugKey, static_cast<uint32_t>(value)); }
    void firmwareVersion(const std::string &text) override { textLine(Field::FirmwareVersionKey, text); }
    void firmwareChecksum(const std::string &text) override { textLine(Field::FirmwareChecksumKey, text); }

protected:
    explicit DeviceBlockEncoder(const Vocabulary &vocabulary) : BlockEncoder(vocabulary) {}
};

// Reads the shared fields into the message sink. A value that does not
// parse, an empty text, and "Identify Device:" with a value other than 1
// call nothing.
template <typename Sink, typename Field>
class DeviceBlockDecoder : public BlockDecoder
{
public:
    virtual void setMessageSink(Sink *sink) { m_sink = sink; }

protected:
    explicit DeviceBlockDecoder(const Vocabulary &vocabulary) : BlockDecoder(vocabulary) {}

    bool hasSink() const override { return m_sink != nullptr; }
    void blockBegins(int32_t id) override { m_sink->beginMessage(id); }
    void blockEnds() override { m_sink->endMessage(); }

    // Decodes the value of a shared key (already consumed, and accepted by
    // the open block) into its sink call; false when the key is not one of
    // the shared ones, which the protocol then decodes itself.
    bool deviceField(Field key)
    {
        Sink &s = *m_sink;
        std::string t;
        int32_t a = 0;
        uint32_t major = 0, minor = 0;
        bool on = false;
        switch (key) {
        case Field::VersionKey:
            if (parseUnsigned(&major) && consumeChar('.') && parseUnsigned(&minor))
                s.version(major, minor);
            return true;
        case Field::ModelKey:
            if (keyTableValue(key, &a))
                s.model(a);
            return true;
        case Field::SmartPanelKey:
            if (flagValue(key, FlagForm::Word, &on))
                s.smartPanel(on);
            return true;
        case Field::IdentifyKey:
            if (parseInt(&a) && a == 1)
                s.identifyDevice();
            return true;
        case Field::DynamicIpKey:
            if (flagValue(key, vocabulary().dynamicIp, &on))
                s.dynamicIp(on);
            return true;
        case Field::DebugKey:
            if (parseInt(&a))
                s.debug(a);
            return true;
        default:
            break;
        }
        void (Sink::*textOp)(const std::string &) = nullptr;
        switch (key) {
        case Field::HostnameKey: textOp = &Sink::hostname; break;
        case Field::LabelKey: textOp = &Sink::label; break;
        case Field::UniqueIdKey: textOp = &Sink::uniqueId; break;
        case Field::StaticAddressKey: textOp = &Sink::staticAddress; break;
        case Field::StaticSubnetKey: textOp = &Sink::staticSubnet; break;
        case Field::StaticGatewayKey: textOp = &Sink::staticGateway; break;
        case Field::CurrentAddressKey: textOp = &Sink::currentAddress; break;
        case Field::CurrentSubnetKey: textOp = &Sink::currentSubnet; break;
        case Field::CurrentGatewayKey: textOp = &Sink::currentGateway; break;
        case Field::FirmwareVersionKey: textOp = &Sink::firmwareVersion; break;
        case Field::FirmwareChecksumKey: textOp = &Sink::firmwareChecksum; break;
        default: return false;
        }
        if (textValue(&t))
            (s.*textOp)(t);
        return true;
    }

    Sink *m_sink = nullptr;
};

} // namespace BlockProtocol
