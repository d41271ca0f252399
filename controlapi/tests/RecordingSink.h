/*
 * Test helpers that turn the text protocol's parser and client callbacks into plain strings, so
 * tests can compare whole event logs. BlockTextSink overrides each block handler of its Base to
 * write the change set with ToText and pass that text to one OnBlock hook. RecordingSink appends
 * every callback, blocks included, to events in the order they arrive. KeepingSink instead copies
 * the change set of one chosen kind, and parse and parseOne feed a whole text through a fresh
 * parser into one of these sinks and return what it gathered.
 */
#pragma once

// Sinks for tests. BlockTextSink overrides every block handler of a sink (or
// of a client, which is one) to hand on the block written as text, so a new
// block kind is added to the tests in this one place. RecordingSink writes
// every event as one line of text, so that tests compare whole event logs.

#include "VorlantTextProtocolParser.h"

#include <string>
#include <vector>

namespace QZN::VorlantAPI::Testing {

// Base must declare every one of these handlers as virtual with exactly these signatures, or the
// override specifiers fail to compile; the tests instantiate it with both IVorlantTextProtocolSink
// and VorlantTextProtocolClient.
template <typename Base> class BlockTextSink : public Base
{
public:
    void OnProtocolPreamble(const ProtocolPreambleChangeSet &cs) override { OnBlock(cs.ToText()); }
    void OnVorlantDevice(const VorlantDeviceChangeSet &cs) override { OnBlock(cs.ToText()); }
    void OnSupportedConversions(const SupportedConversionsChangeSet &cs) override { OnBlock(cs.ToText()); }
    void OnVideoInput(const VideoInputChangeSet &cs) override { OnBlock(cs.ToText()); }
    void OnVideoInputAvailability(const VideoInputAvailabilityChangeSet &cs) override
    {
        OnBlock(cs.ToText());
    }
    void OnVideoOutput(const VideoOutputChangeSet &cs) override { OnBlock(cs.ToText()); }
    void OnVideoOutputAvailability(const VideoOutputAvailabilityChangeSet &cs) override
    {
        OnBlock(cs.ToText());
    }
    void OnVideoProcAmp(const VideoProcAmpChangeSet &cs) override { OnBlock(cs.ToText()); }
    void OnVideoProcAmpAvailability(const VideoProcAmpAvailabilityChangeSet &cs) override
    {
        OnBlock(cs.ToText());
    }
    void OnVideoAdjust(const VideoAdjustChangeSet &cs) override { OnBlock(cs.ToText()); }
    void OnVideoAdjustAvailability(const VideoAdjustAvailabilityChangeSet &cs) override
    {
        OnBlock(cs.ToText());
    }
    void OnNoiseReduction(const NoiseReductionChangeSet &cs) override { OnBlock(cs.ToText()); }
    void OnNoiseReductionAvailability(const NoiseReductionAvailabilityChangeSet &cs) override
    {
        OnBlock(cs.ToText());
    }
    void OnTestPattern(const TestPatternChangeSet &cs) override { OnBlock(cs.ToText()); }
    void OnTestPatternAvailability(const TestPatternAvailabilityChangeSet &cs) override
    {
        OnBlock(cs.ToText());
    }
    void OnVideoAdvanced(const VideoAdvancedChangeSet &cs) override { OnBlock(cs.ToText()); }
    void OnVideoAdvancedAvailability(const VideoAdvancedAvailabilityChangeSet &cs) override
    {
        OnBlock(cs.ToText());
    }
    void OnAncillaryData(const AncillaryDataChangeSet &cs) override { OnBlock(cs.ToText()); }
    void OnAncillaryDataAvailability(const AncillaryDataAvailabilityChangeSet &cs) override
    {
        OnBlock(cs.ToText());
    }
    void OnGenlock(const GenlockChangeSet &cs) override { OnBlock(cs.ToText()); }
    void OnGenlockAvailability(const GenlockAvailabilityChangeSet &cs) override { OnBlock(cs.ToText()); }
    void OnVariableAspectRatio(const VariableAspectRatioChangeSet &cs) override { OnBlock(cs.ToText()); }
    void OnVariableAspectRatioAvailability(const VariableAspectRatioAvailabilityChangeSet &cs) override
    {
        OnBlock(cs.ToText());
    }
    void OnAlign(const AlignChangeSet &cs) override { OnBlock(cs.ToText()); }
    void OnAlignAvailability(const AlignAvailabilityChangeSet &cs) override { OnBlock(cs.ToText()); }
    void OnAudio(const AudioChangeSet &cs) override { OnBlock(cs.ToText()); }
    void OnAudioAvailability(const AudioAvailabilityChangeSet &cs) override { OnBlock(cs.ToText()); }
    void OnMode3D(const Mode3DChangeSet &cs) override { OnBlock(cs.ToText()); }
    void OnMode3DAvailability(const Mode3DAvailabilityChangeSet &cs) override { OnBlock(cs.ToText()); }
    void OnNetworkConfig(const NetworkConfigChangeSet &cs) override { OnBlock(cs.ToText()); }
    void OnDeviceFilenames(const DeviceFilenamesChangeSet &cs) override { OnBlock(cs.ToText()); }
    void OnPreset(const PresetChangeSet &cs) override { OnBlock(cs.ToText()); }
    void OnPresetAvailability(const PresetAvailabilityChangeSet &cs) override { OnBlock(cs.ToText()); }

protected:
    // The default drops the text, so a subclass that only cares about other callbacks
    // (PendingClient in the client tests) need not override it.
    virtual void OnBlock(const std::string &text) { (void)text; }
};

class RecordingSink : public BlockTextSink<IVorlantTextProtocolSink>
{
public:
    // One string per callback, in arrival order; block entries are the full ToText output, ending
    // in the blank line that closes the block.
    std::vector<std::string> events;

    void OnPing() override { events.push_back("PING"); }
    void OnAck(bool positive) override { events.push_back(positive ? "ACK" : "NACK"); }
    void OnUnknownBlock() override { events.push_back("UNKNOWN"); }
    // The "ERROR " prefix keeps parser errors apart from block text, which always starts with the
    // block's header.
    void OnError(const char *text) override { events.push_back(std::string("ERROR ") + text); }

protected:
    void OnBlock(const std::string &text) override { events.push_back(text); }
};

// Keeps the change set of the last block of kind CS (add the handler of a
// block kind here when a test needs it).
template <typename CS> struct KeepingSink : RecordingSink
{
    CS last;
    // These overrides replace RecordingSink's, so blocks of the listed kinds no longer reach
    // events; block kinds not listed here are still recorded there.
    void OnNetworkConfig(const NetworkConfigChangeSet &cs) override { keep(cs); }
    void OnSupportedConversions(const SupportedConversionsChangeSet &cs) override { keep(cs); }
    void OnVorlantDevice(const VorlantDeviceChangeSet &cs) override { keep(cs); }
    void OnPreset(const PresetChangeSet &cs) override { keep(cs); }
    void OnVideoInput(const VideoInputChangeSet &cs) override { keep(cs); }
    void OnVideoInputAvailability(const VideoInputAvailabilityChangeSet &cs) override { keep(cs); }
    void OnVideoProcAmp(const VideoProcAmpChangeSet &cs) override { keep(cs); }
    void OnTestPatternAvailability(const TestPatternAvailabilityChangeSet &cs) override { keep(cs); }
    // With if constexpr, the assignment is only compiled when T is CS, so handlers for other kinds
    // compile and do nothing; if no block of kind CS arrives, last keeps its default-constructed
    // state.
    template <typename T> void keep(const T &cs)
    {
        if constexpr (std::is_same_v<T, CS>)
            last = cs;
    }
};

// The events `text` gives, as RecordingSink writes them.
inline std::vector<std::string> parse(const std::string &text)
{
    RecordingSink sink;
    VorlantTextProtocolParser parser;
    parser.SetSink(&sink);
    // The whole text goes in one call, and its size is cast to int, so a test text must fit in an
    // int.
    parser.ProcessData(text.data(), static_cast<int>(text.size()));
    // Returned by value, because the sink and parser are locals that end with this call.
    return sink.events;
}

// The change set of the last block of kind CS in `text`.
template <typename CS> CS parseOne(const std::string &text)
{
    KeepingSink<CS> sink;
    VorlantTextProtocolParser parser;
    parser.SetSink(&sink);
    parser.ProcessData(text.data(), static_cast<int>(text.size()));
    return sink.last;
}

} // namespace QZN::VorlantAPI::Testing
