// Feeds untrusted bytes to the mini protocol decoder the way the protocol
// client does: in pieces, the unconsumed tail kept in front of the next one,
// a line that fills the 2048-byte buffer dropped. Every decoded call is
// recorded.
#include "RecordingMessageSink.h"
#include "VorlantMiniProtocol.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    RecordingMessageSink sink;
    VorlantMiniProtocol::Decoder decoder;
    decoder.setMessageSink(&sink);
    // The first byte chooses the piece size.
    const size_t piece = size ? 1 + data[0] % 64 : 1;
    char buffer[2048];
    size_t fill = 0;
    for (size_t at = size ? 1 : 0; at < size;) {
        const size_t n = std::min({piece, size - at, sizeof(buffer) - fill});
        std::memcpy(buffer + fill, data + at, n);
        at += n;
        fill += n;
        const int32_t used = decoder.write(buffer, static_cast<uint32_t>(fill));
        if (used < 0 || static_cast<size_t>(used) > fill)
            __builtin_trap();
        fill -= static_cast<size_t>(used);
        std::memmove(buffer, buffer + used, fill);
        if (fill == sizeof(buffer))
            fill = 0; // an over-long line is dropped
        if (sink.calls.size() > 100000)
            sink.calls.clear();
    }
    return 0;
}
