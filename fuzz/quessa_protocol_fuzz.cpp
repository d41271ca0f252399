// Feeds untrusted bytes to the video-over-IP protocol decoder the way the
// protocol client does; every decoded call is recorded.
#include "BlockProtocolFeed.h"
#include "QuessaProtocol.h"
#include "RecordingQuessaSink.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    RecordingQuessaSink sink;
    QuessaProtocol::Decoder decoder;
    decoder.setMessageSink(&sink);
    feedLikeTheClient(decoder, sink, data, size);
    return 0;
}
