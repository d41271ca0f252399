// The update-protocol client decoder on untrusted device replies. The first
// byte picks the reply context; the rest is fed in two pieces.
//
// The same bytes are then read as what arrives after an image was requested,
// where a reply line may stand in front of the image, and the decoder's
// promises for that are checked: a line the decoder takes as a reply (any
// handling but "unknown reply") is exactly one that isReplyLine accepts;
// every start of such a line may still begin a reply (mayBeginReply); a line
// taken in front of the image is printable text that fits the text buffer,
// so raw image bytes are never read as text; and what is taken as reply
// lines and where the image starts do not depend on how the bytes arrive
// (all at once, or in pieces of 1 + byte 0 / 11 bytes).

#include "FuzzCheck.h"
#include "update/UpdateProtocolDecoder.h"

#include <algorithm>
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

// Whether each line the decoder handled was taken as a reply.
struct ReplySink : Sink
{
    std::vector<bool> takenAsReply;
    void onLine(const char *, size_t) override { takenAsReply.push_back(true); }
    void onUnknownReply() override { takenAsReply.back() = false; }
};

using Leading = UpdateProtocolClientDecoder::LeadingBytes;

// The reply lines the connection's text buffer of `room` bytes would hold are
// the ones the connection reads in front of an image.
constexpr size_t kRooms[] = {2048, 64};

// The bytes after an image request that are looked at: a few reply lines.
constexpr size_t kLookedAt = 8192;

// Longer starts of a line than this are all decided by the line's keyword.
constexpr size_t kLongestStart = 64;

bool decoderTakesAsReply(const char *line, size_t length)
{
    ReplySink sink;
    UpdateProtocolClientDecoder decoder(&sink);
    decoder.setReplyContext(UpdateProtocolOpImageRequest);
    std::vector<char> text(line, line + length);
    text.push_back('\n');
    FUZZ_CHECK(decoder.feed(text.data(), text.size()) == text.size());
    FUZZ_CHECK(sink.takenAsReply.size() == 1);
    return sink.takenAsReply[0];
}

// Every line of the bytes (what follows the last LF is no line yet).
void checkReplyLines(const std::vector<char> &bytes)
{
    ReplySink sink;
    UpdateProtocolClientDecoder decoder(&sink);
    decoder.setReplyContext(UpdateProtocolOpImageRequest);
    decoder.feed(bytes.data(), bytes.size());
    size_t line = 0;
    size_t start = 0;
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] != '\n')
            continue;
        const char *text = bytes.data() + start;
        const size_t length = i - start;
        FUZZ_CHECK(line < sink.takenAsReply.size());
        FUZZ_CHECK(sink.takenAsReply[line] == UpdateProtocolClientDecoder::isReplyLine(text, length));
        if (sink.takenAsReply[line]) {
            // The starts before and after the leading whitespace.
            size_t b = 0;
            while (b < length && std::strchr(" \t\r\v\f", text[b]) && text[b])
                ++b;
            for (size_t n = 0; n <= std::min(length, kLongestStart); ++n)
                FUZZ_CHECK(UpdateProtocolClientDecoder::mayBeginReply(text, n));
            for (size_t n = b; n <= std::min(length, b + kLongestStart); ++n)
                FUZZ_CHECK(UpdateProtocolClientDecoder::mayBeginReply(text, n));
        }
        ++line;
        start = i + 1;
    }
    FUZZ_CHECK(line == sink.takenAsReply.size());
}

bool isLineText(const char *text, size_t length)
{
    for (size_t i = 0; i < length; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if ((c < 0x20 && c != '\t' && c != '\r') || c > 0x7E)
            return false;
    }
    return true;
}

// How the connection splits what arrives after an image request.
struct Split
{
    std::vector<size_t> replyLines; // their lengths, in order
    size_t imageAt = SIZE_MAX;      // where the image bytes start; none while waiting
    bool operator==(const Split &o) const { return replyLines == o.replyLines && imageAt == o.imageAt; }
};

// The bytes arrive `piece` at a time; after each arrival the connection
// decides on what it has, as its receive loop does.
Split splitAsTheConnection(const std::vector<char> &bytes, size_t piece, size_t room)
{
    Split split;
    size_t arrived = 0;
    size_t at = 0;
    while (arrived < bytes.size()) {
        arrived = std::min(bytes.size(), arrived + piece);
        while (at < arrived) {
            const char *head = bytes.data() + at;
            const size_t size = std::min(arrived - at, room);
            size_t length = 0;
            const Leading lead = UpdateProtocolClientDecoder::leadingBytes(head, size, room, &length);
            if (lead == Leading::PartOfALine) {
                FUZZ_CHECK(size < room && !std::memchr(head, '\n', size));
                break;
            }
            if (lead == Leading::Image) {
                split.imageAt = at;
                return split;
            }
            FUZZ_CHECK(length >= 1 && length <= size && head[length - 1] == '\n');
            FUZZ_CHECK(isLineText(head, length - 1));
            FUZZ_CHECK(UpdateProtocolClientDecoder::isReplyLine(head, length - 1));
            FUZZ_CHECK(decoderTakesAsReply(head, length - 1));
            split.replyLines.push_back(length);
            at += length;
        }
    }
    return split;
}

void checkInFrontOfAnImage(std::vector<char> bytes, size_t piece)
{
    // Reply lines stand at the start; the rest is image bytes anyway.
    bytes.resize(std::min(bytes.size(), kLookedAt));
    for (const size_t room : kRooms) {
        const Split whole = splitAsTheConnection(bytes, bytes.size() + 1, room);
        FUZZ_CHECK(splitAsTheConnection(bytes, piece, room) == whole);
    }
}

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

    checkReplyLines(bytes);
    checkInFrontOfAnImage(bytes, 1 + data[0] / 11);
    return 0;
}
