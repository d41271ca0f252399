// Feeds untrusted bytes to the control protocol parser as a device would send
// them. The events must not depend on how the bytes are split, and every
// block the parser hands on must read back, once written, as itself.

#include "RecordingSink.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

using namespace QZN::VorlantAPI;
using QZN::VorlantAPI::Testing::RecordingSink;

namespace {

std::vector<std::string> parse(RecordingSink &sink, const char *bytes, size_t size, size_t cut)
{
    VorlantTextProtocolParser parser;
    parser.SetSink(&sink);
    parser.ProcessData(bytes, static_cast<int>(cut));
    parser.ProcessData(bytes + cut, static_cast<int>(size - cut));
    return sink.events;
}

class RoundTripSink : public RecordingSink
{
protected:
    void OnBlock(const std::string &text) override
    {
        RecordingSink::OnBlock(text);
        RecordingSink again;
        const auto events = parse(again, text.data(), text.size(), 0);
        if (events.empty() || events.back() != text)
            __builtin_trap();
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > 65536)
        return 0;
    const char *bytes = reinterpret_cast<const char *>(data);
    RoundTripSink whole;
    const auto events = parse(whole, bytes, size, 0);
    RoundTripSink split;
    if (parse(split, bytes, size, size ? data[0] % size : 0) != events)
        __builtin_trap();
    return 0;
}
