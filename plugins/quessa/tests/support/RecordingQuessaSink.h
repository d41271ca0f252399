/*
 * Records each field the decoder reports as the callback's name plus its value, so a test or the
 * fuzz harness can compare the decoder's output with expected text. Every override does nothing
 * but pass its own name and argument to the inherited `add`. The order of the recorded entries is
 * therefore the order in which the decoder called the sink.
 */
#pragma once

// A message sink that writes every call it receives as one line of text
// ("txBasePort 20000", "rxLowLatency true", "end"), for tests and the
// decoder's fuzz harness.

#include "BlockCodecTesting.h"
#include "QuessaProtocol.h"

#include <string>
#include <vector>

// The base template is given the sink interface, and the overrides below cover the interface's
// callbacks.
class RecordingQuessaSink : public BlockCodecTesting::RecordingSink<QuessaProtocol::IMessageSink>
{
public:
    // The string passed to add is spelled exactly like the method name. A new callback needs its
    // own line here with the same spelling, or expected text will not match.
    void vlanEnable(bool v) override { add("vlanEnable", v); }
    void vlanId(uint16_t v) override { add("vlanId", v); }
    void txCapabilityVideo(bool v) override { add("txCapabilityVideo", v); }
    void txCapabilityAudio(bool v) override { add("txCapabilityAudio", v); }
    void txCapabilityAncillary(bool v) override { add("txCapabilityAncillary", v); }
    void txBaseAddress(const std::string &t) override { add("txBaseAddress", t); }
    void txBasePort(uint16_t v) override { add("txBasePort", v); }
    void txEnableStreaming(bool v) override { add("txEnableStreaming", v); }
    void txVideoCompression(int32_t v) override { add("txVideoCompression", v); }
    void txRoutingState(int32_t v) override { add("txRoutingState", v); }
    void txVideoFormat(int32_t v) override { add("txVideoFormat", v); }
    void rxCapabilityVideo(bool v) override { add("rxCapabilityVideo", v); }
    void rxCapabilityAudio(bool v) override { add("rxCapabilityAudio", v); }
    void rxCapabilityAncillary(bool v) override { add("rxCapabilityAncillary", v); }
    void rxBaseAddress(const std::string &t) override { add("rxBaseAddress", t); }
    void rxBasePort(uint16_t v) override { add("rxBasePort", v); }
    void rxEnableStreaming(bool v) override { add("rxEnableStreaming", v); }
    void rxLowLatency(bool v) override { add("rxLowLatency", v); }
    void rxRoutingState(int32_t v) override { add("rxRoutingState", v); }
    void rxVideoFormat(int32_t v) override { add("rxVideoFormat", v); }
    void ptpPriority(uint8_t v) override { add("ptpPriority", v); }
    void direction(int32_t v) override { add("direction", v); }

};
