#pragma once

// A parser sink that writes every event as one line of text, so that tests
// compare whole event logs.

#include "VorlantTextProtocolParser.h"

#include <string>
#include <vector>

namespace QZN::VorlantAPI::Testing {

class RecordingSink : public IVorlantTextProtocolSink
{
public:
    std::vector<std::string> events;

    void OnPing() override { events.push_back("PING"); }
    void OnAck(bool positive) override { events.push_back(positive ? "ACK" : "NACK"); }
    void OnUnknownBlock() override { events.push_back("UNKNOWN"); }
    void OnError(const char *text) override { events.push_back(std::string("ERROR ") + text); }
    void OnProtocolPreamble(const ProtocolPreambleChangeSet &cs) override { record(cs); }
    void OnVorlantDevice(const VorlantDeviceChangeSet &cs) override { record(cs); }
    void OnSupportedConversions(const SupportedConversionsChangeSet &cs) override { record(cs); }
    void OnNetworkConfig(const NetworkConfigChangeSet &cs) override { record(cs); }
    void OnDeviceFilenames(const DeviceFilenamesChangeSet &cs) override { record(cs); }
    void OnPreset(const PresetChangeSet &cs) override { record(cs); }
    void OnPresetAvailability(const PresetAvailabilityChangeSet &cs) override { record(cs); }

private:
    template <typename CS> void record(const CS &cs) { events.push_back(cs.ToText()); }
};

} // namespace QZN::VorlantAPI::Testing
