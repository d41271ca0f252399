/*
 * Records each call of the mini protocol's message sink as one text line appended to calls, so a
 * test or fuzz run can compare what a decoder emitted with the lines it expects. Every override
 * but lutCount passes the message name and its arguments to the base class's add, which does the
 * formatting. Lines appear in the order the decoder calls the methods, and one sink can collect
 * several decoded messages in a row. The order in which the overrides are declared follows the
 * sink's interface and has no effect on the recorded text.
 */
#pragma once

// A message sink that writes every call it receives as one line of text
// ("gain 8 200", "begin 4", "end"), for tests and the decoder's fuzz harness.

#include "BlockCodecTesting.h"
#include "VorlantMiniProtocol.h"

#include <string>
#include <vector>

class RecordingMessageSink : public BlockCodecTesting::RecordingSink<VorlantMiniProtocol::IMessageSink>
{
public:
    // lutCount builds its line itself with std::to_string instead of going through add, so a count
    // of 4 is recorded as "lutCount 4".
    void lutCount(uint32_t v) override { calls.push_back("lutCount " + std::to_string(v)); }
    void sampleRateConversion(bool v) override { add("sampleRateConversion", v); }
    void bypass(int32_t s, int32_t m) override { add("bypass", s, m); }
    void xlrFormat(int32_t v) override { add("xlrFormat", v); }
    void timecodeEnabled(bool v) override { add("timecodeEnabled", v); }
    void routing(int32_t s, int32_t d) override { add("routing", s, d); }
    void gain(int32_t s, uint8_t g) override { add("gain", s, g); }
    void assign(int32_t s, int32_t a) override { add("assign", s, a); }
    void source(int32_t v) override { add("source", v); }
    void digitalInput(int32_t v) override { add("digitalInput", v); }
    void upConversionMode(int32_t v) override { add("upConversionMode", v); }
    void upConversionSD(bool v) override { add("upConversionSD", v); }
    void upConversionHD(bool v) override { add("upConversionHD", v); }
    void frameRateConversion(bool v) override { add("frameRateConversion", v); }
    void videoOutput(int32_t v) override { add("videoOutput", v); }
    void hdmiClamping(bool v) override { add("hdmiClamping", v); }
    void hdmiResync(bool v) override { add("hdmiResync", v); }
    void downConversion(int32_t v) override { add("downConversion", v); }
    void distributionConversion(bool v) override { add("distributionConversion", v); }
    void videoDisplay(int32_t v) override { add("videoDisplay", v); }
    void lutSelection(int32_t v) override { add("lutSelection", v); }
    void lutOnLoop(bool v) override { add("lutOnLoop", v); }
    void blackLevel(int32_t v) override { add("blackLevel", v); }
    void componentLevel(int32_t v) override { add("componentLevel", v); }
    void lumaGain(uint8_t v) override { add("lumaGain", v); }
    void chromaBYGain(uint8_t v) override { add("chromaBYGain", v); }
    void chromaRYGain(uint8_t v) override { add("chromaRYGain", v); }
    void forceToDual(bool v) override { add("forceToDual", v); }
    void forceToQuad(bool v) override { add("forceToQuad", v); }
    void multiplexLevel(int32_t v) override { add("multiplexLevel", v); }
    void lutKind(int32_t v) override { add("lutKind", v); }
    void lutName(const std::string &t) override { add("lutName", t); }
    // lutEntry is the only message with three arguments; they are recorded in the order a, b, c.
    void lutEntry(int32_t a, int32_t b, int32_t c) override { add("lutEntry", a, b, c); }

};
