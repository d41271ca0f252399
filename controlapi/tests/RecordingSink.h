#pragma once

// Sinks for tests. BlockTextSink overrides every block handler of a sink (or
// of a client, which is one) to hand on the block written as text, so a new
// block kind is added to the tests in this one place. RecordingSink writes
// every event as one line of text, so that tests compare whole event logs.

#include "VorlantTextProtocolParser.h"

#include <string>
#include <vector>

namespace QZN::VorlantAPI::Testing {

template <typename Base> class BlockTextSink : public Base
{
public:
    void OnProtocolPreamble(const ProtocolPreambleChangeSet &cs) override { OnBlock(cs.ToText()); }
    void OnVorlantDevice(const VorlantDeviceChangeSet &cs) override { OnBlock(cs.ToText()); }
    void OnSupportedConversions(const SupportedConversionsChangeSet &cs) override { OnBlock(cs.ToText()); }
    void OnNetworkConfig(const NetworkConfigChangeSet &cs) override { OnBlock(cs.ToText()); }
    void OnDeviceFilenames(const DeviceFilenamesChangeSet &cs) override { OnBlock(cs.ToText()); }
    void OnPreset(const PresetChangeSet &cs) override { OnBlock(cs.ToText()); }
    void OnPresetAvailability(const PresetAvailabilityChangeSet &cs) override { OnBlock(cs.ToText()); }

protected:
    virtual void OnBlock(const std::string &text) { (void)text; }
};

class RecordingSink : public BlockTextSink<IVorlantTextProtocolSink>
{
public:
    std::vector<std::string> events;

    void OnPing() override { events.push_back("PING"); }
    void OnAck(bool positive) override { events.push_back(positive ? "ACK" : "NACK"); }
    void OnUnknownBlock() override { events.push_back("UNKNOWN"); }
    void OnError(const char *text) override { events.push_back(std::string("ERROR ") + text); }

protected:
    void OnBlock(const std::string &text) override { events.push_back(text); }
};

} // namespace QZN::VorlantAPI::Testing
