#pragma once

// Feeds untrusted bytes to a block protocol decoder the way the protocol
// client does: in pieces (the first byte chooses their size), the unconsumed
// tail kept in front of the next one, a line that fills the 2048-byte buffer
// dropped.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

template <typename Decoder, typename Sink>
void feedLikeTheClient(Decoder &decoder, Sink &sink, const uint8_t *data, size_t size)
{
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
}
