#pragma once

// Helpers for the tests of a block protocol's encoder and decoder: a sink
// that keeps what the encoder hands on, an encoder over a 2048-byte buffer,
// and a decoder fed the way the protocol client feeds it.

#include "BlockProtocol.h"

#include <string>
#include <vector>

namespace BlockCodecTesting {

// The base of a recording message sink: each call becomes one line of
// text, its name and its arguments ("gain 8 200", "label Stage", "begin 4").
class CallRecorder
{
public:
    std::vector<std::string> calls;

    std::string joined() const
    {
        std::string all;
        for (const std::string &c : calls)
            all += c + "\n";
        return all;
    }

protected:
    static std::string text(const std::string &t) { return t; }
    static std::string text(bool v) { return v ? "true" : "false"; }
    static std::string text(int32_t v) { return std::to_string(v); }
    static std::string text(uint32_t v) { return std::to_string(v); }
    static std::string text(uint16_t v) { return std::to_string(v); }
    static std::string text(uint8_t v) { return std::to_string(static_cast<int>(v)); }
    template <typename... T>
    void add(const char *name, const T &...values)
    {
        std::string line = name;
        ((line += " " + text(values)), ...);
        calls.push_back(line);
    }
};

class TextCollector : public BlockProtocol::TextSink
{
public:
    std::vector<std::string> writes;
    std::string all() const
    {
        std::string text;
        for (const std::string &w : writes)
            text += w;
        return text;
    }
    int32_t write(const char *text, uint32_t length) override
    {
        writes.emplace_back(text, length);
        return static_cast<int32_t>(length);
    }
};

// A recording message sink for the operations both protocols' sinks have
// (the blocks, the preamble, the device's identity, its network addresses
// and the engineering fields); a protocol's recording sink adds the rest.
template <typename MessageSink>
class RecordingSink : public MessageSink, public CallRecorder
{
public:
    void beginMessage(int32_t id) override { add("begin", id); }
    void endMessage() override { calls.push_back("end"); }
    void version(uint32_t major, uint32_t minor) override
    {
        calls.push_back("version " + std::to_string(major) + "." + std::to_string(minor));
    }
    void model(int32_t v) override { add("model", v); }
    void hostname(const std::string &t) override { add("hostname", t); }
    void label(const std::string &t) override { add("label", t); }
    void smartPanel(bool v) override { add("smartPanel", v); }
    void uniqueId(const std::string &t) override { add("uniqueId", t); }
    void identifyDevice() override { calls.push_back("identify"); }
    void dynamicIp(bool v) override { add("dynamicIp", v); }
    void staticAddress(const std::string &t) override { add("staticAddress", t); }
    void staticSubnet(const std::string &t) override { add("staticSubnet", t); }
    void staticGateway(const std::string &t) override { add("staticGateway", t); }
    void currentAddress(const std::string &t) override { add("currentAddress", t); }
    void currentSubnet(const std::string &t) override { add("currentSubnet", t); }
    void currentGateway(const std::string &t) override { add("currentGateway", t); }
    void debug(int32_t v) override { add("debug", v); }
    void firmwareVersion(const std::string &t) override { add("firmwareVersion", t); }
    void firmwareChecksum(const std::string &t) override { add("firmwareChecksum", t); }
};

template <typename Encoder>
struct TestEncoder
{
    char buffer[2048];
    TextCollector sink;
    Encoder encoder;
    TestEncoder()
    {
        encoder.setBuffer(buffer, sizeof(buffer));
        encoder.setTextSink(&sink);
    }
};

// Feeds text to a decoder the way the protocol client does, in pieces ending
// at the cuts: the bytes after the last newline are kept and passed again in
// front of the next piece. Returns the calls the recording sink received.
template <typename Decoder, typename RecordingSink>
std::vector<std::string> decode(const std::string &text, const std::vector<size_t> &cuts = {})
{
    RecordingSink sink;
    Decoder decoder;
    decoder.setMessageSink(&sink);
    std::string kept;
    size_t from = 0;
    std::vector<size_t> ends = cuts;
    ends.push_back(text.size());
    for (size_t end : ends) {
        kept += text.substr(from, end - from);
        from = end;
        const int32_t used = decoder.write(kept.data(), static_cast<uint32_t>(kept.size()));
        kept.erase(0, static_cast<size_t>(used));
    }
    return sink.calls;
}

// Cuts every `piece` bytes of a text of that size.
inline std::vector<size_t> cutsEvery(size_t piece, size_t size)
{
    std::vector<size_t> cuts;
    for (size_t at = piece; piece && at < size; at += piece)
        cuts.push_back(at);
    return cuts;
}

inline std::string joined(const std::vector<std::string> &calls)
{
    std::string all;
    for (const std::string &c : calls)
        all += c + "\n";
    return all;
}

} // namespace BlockCodecTesting
