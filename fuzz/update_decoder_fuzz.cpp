// The update-protocol client decoder on untrusted device replies. The first
// byte picks the reply context; the rest is fed in two pieces.

#include "update/UpdateProtocolDecoder.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

struct Sink : IUpdateProtocolClientRxTextSink
{
    void onLine(const char *text, size_t length) override
    {
        volatile char c = length ? text[length - 1] : 0;
        (void)c;
    }
    void onVersion(uint32_t, uint32_t) override {}
    void onOk() override {}
    void onError(UpdateProtocolErrorCodeId) override {}
    void onDeviceInfo(const UpdateProtocolDeviceInfo &info) override
    {
        // Every text field must be terminated within its array.
        if (!std::memchr(info.uniqueId, 0, sizeof info.uniqueId) ||
            !std::memchr(info.internalVersions, 0, sizeof info.internalVersions) ||
            !std::memchr(info.releaseVersion, 0, sizeof info.releaseVersion) ||
            !std::memchr(info.maxBlobsAllowed, 0, sizeof info.maxBlobsAllowed))
            __builtin_trap();
    }
    void onUnknownReply() override {}
    void onUnexpectedReply(int) override {}
    void onIncompleteDeviceInfo() override {}
    void onVerifyProgress(uint32_t) override {}
    void onEraseProgress(uint32_t) override {}
    void onWriteProgress(uint32_t) override {}
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1 || size > 65536)
        return 0;
    Sink sink;
    UpdateProtocolClientDecoder decoder(&sink);
    decoder.setReplyContext(data[0] % 11);
    // Exactly-sized copies so any read past the data is caught.
    std::vector<char> bytes(data + 1, data + size);
    const size_t half = bytes.size() / 2;
    std::vector<char> first(bytes.begin(), bytes.begin() + long(half));
    const size_t used = decoder.feed(first.data(), first.size());
    std::vector<char> rest(bytes.begin() + long(used), bytes.end());
    decoder.feed(rest.data(), rest.size());
    return 0;
}
