// Feeds untrusted bytes to the control protocol parser as a device would send
// them. The events must not depend on how the bytes are split, and every
// block the parser hands on must read back, once written, as itself. The same
// bytes go to the settings-file loader, as a file would: the messages it
// collects must not depend on the split either.

#include "RecordingSink.h"
#include "VorlantConfigLoader.h"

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

std::vector<std::string> load(const char *bytes, size_t size, size_t cut)
{
    VorlantConfigLoader loader;
    loader.Feed(bytes, cut);
    loader.Feed(bytes + cut, size - cut);
    loader.Finish();
    std::vector<std::string> texts;
    for (int32_t kind = blockNone + 1; kind < blockCount; ++kind)
        texts.push_back(loader.message(kind) ? loader.message(kind)->Text() : std::string());
    return texts;
}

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
    if (load(bytes, size, 0) != load(bytes, size, size ? data[0] % size : 0))
        __builtin_trap();
    return 0;
}
