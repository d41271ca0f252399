// Feeds untrusted bytes to the mini protocol decoder the way the protocol
// client does; every decoded call is recorded.
#include "BlockProtocolFeed.h"
#include "RecordingMessageSink.h"
#include "VorlantMiniProtocol.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    RecordingMessageSink sink;
    VorlantMiniProtocol::Decoder decoder;
    decoder.setMessageSink(&sink);
    feedLikeTheClient(decoder, sink, data, size);
    return 0;
}
