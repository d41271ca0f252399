#pragma once

// Settings files: a device's settings as the protocol's own blocks.
//
// The writer renders fourteen blocks from what the device object knows, in a
// fixed order, each followed by one more LF. The loader reads a file with a
// parser of its own and turns the blocks a device accepts as settings into
// messages (one per block kind; a block named twice merges into the first),
// which the device object then queues to its link.

#include "TextProtocolClient.h"

#include <cstdio>
#include <memory>
#include <string>

namespace QZN::VorlantAPI {

// Longest path (UTF-8 bytes) a settings file may have; longer paths are
// refused rather than cut, which would name another file.
constexpr size_t MaxSettingsPathBytes = 1023;

// The path of a settings file from a BSTR: E_INVALIDARG for a null path, a path
// that does not convert to UTF-8 unchanged, one holding NUL, an empty one or
// one longer than MaxSettingsPathBytes.
HRESULT SettingsFilePath(BSTR filePath, std::string &path);

// Writes `text` to `path` so that a failure never leaves a part-written file in
// place of a good one: the text goes to a temporary file beside it, is synced,
// and then takes the name. E_FAIL when anything fails (the old file, if any,
// is left as it was); errno tells why.
HRESULT WriteFileReplacing(const std::string &path, const std::string &text);

class VorlantConfigLoader : public IVorlantTextProtocolSink
{
public:
    VorlantConfigLoader();
    ~VorlantConfigLoader() override;

    // Reads the whole file; false on a read error. A last line without LF is
    // read like one with it. A block takes effect only with its closing empty
    // line: a last block without it (a file cut off) is dropped, since its
    // last value may be cut too.
    bool ReadFile(std::FILE *file);
    // Feeds text (any split); Finish ends a last line that has no LF.
    void Feed(const char *data, size_t length);
    void Finish();

    // Whether the text held any block that settings files carry.
    bool SawSettingsBlock() const { return settingsBlocks_ > 0; }
    // Hands the collected messages, in block order, to the device's link.
    // S_OK, or the first failure of QueueMessage (every message is handed on
    // all the same).
    HRESULT QueueTo(VorlantTextProtocolClient &client);
    // The collected message of one block kind, or null (for tests).
    const TextProtocolMessageBase *message(int32_t blockIndex) const;

    // Sink: the settings blocks are collected, everything else is ignored.
    void OnPing() override {}
    void OnAck(bool) override {}
    void OnUnknownBlock() override {}
    // Bad lines are skipped: the rest of the file still loads.
    void OnError(const char *) override {}
    void OnProtocolPreamble(const ProtocolPreambleChangeSet &) override {}
    void OnVorlantDevice(const VorlantDeviceChangeSet &cs) override;
    void OnSupportedConversions(const SupportedConversionsChangeSet &) override {}
    // Input settings are written into files but not loaded back.
    void OnVideoInput(const VideoInputChangeSet &) override { ++settingsBlocks_; }
    void OnVideoInputAvailability(const VideoInputAvailabilityChangeSet &) override {}
    void OnVideoOutput(const VideoOutputChangeSet &cs) override { collect(cs); }
    void OnVideoOutputAvailability(const VideoOutputAvailabilityChangeSet &) override {}
    void OnVideoProcAmp(const VideoProcAmpChangeSet &cs) override { collect(cs); }
    void OnVideoProcAmpAvailability(const VideoProcAmpAvailabilityChangeSet &) override {}
    void OnVideoAdjust(const VideoAdjustChangeSet &cs) override { collect(cs); }
    void OnVideoAdjustAvailability(const VideoAdjustAvailabilityChangeSet &) override {}
    void OnNoiseReduction(const NoiseReductionChangeSet &cs) override { collect(cs); }
    void OnNoiseReductionAvailability(const NoiseReductionAvailabilityChangeSet &) override {}
    void OnTestPattern(const TestPatternChangeSet &cs) override { collect(cs); }
    void OnTestPatternAvailability(const TestPatternAvailabilityChangeSet &) override {}
    void OnVideoAdvanced(const VideoAdvancedChangeSet &cs) override { collect(cs); }
    void OnVideoAdvancedAvailability(const VideoAdvancedAvailabilityChangeSet &) override {}
    void OnAncillaryData(const AncillaryDataChangeSet &cs) override { collect(cs); }
    void OnAncillaryDataAvailability(const AncillaryDataAvailabilityChangeSet &) override {}
    void OnGenlock(const GenlockChangeSet &cs) override { collect(cs); }
    void OnGenlockAvailability(const GenlockAvailabilityChangeSet &) override {}
    void OnVariableAspectRatio(const VariableAspectRatioChangeSet &cs) override { collect(cs); }
    void OnVariableAspectRatioAvailability(const VariableAspectRatioAvailabilityChangeSet &) override {}
    void OnAlign(const AlignChangeSet &cs) override { collect(cs); }
    void OnAlignAvailability(const AlignAvailabilityChangeSet &) override {}
    void OnAudio(const AudioChangeSet &cs) override { collect(cs); }
    void OnAudioAvailability(const AudioAvailabilityChangeSet &) override {}
    void OnMode3D(const Mode3DChangeSet &cs) override { collect(cs); }
    void OnMode3DAvailability(const Mode3DAvailabilityChangeSet &) override {}
    void OnNetworkConfig(const NetworkConfigChangeSet &) override {}
    void OnDeviceFilenames(const DeviceFilenamesChangeSet &) override {}
    void OnPreset(const PresetChangeSet &) override {}
    void OnPresetAvailability(const PresetAvailabilityChangeSet &) override {}

private:
    // Keeps a copy of a parsed block as a message whose echo is not awaited
    // (so the device's report of the loaded state is announced), merged into
    // an earlier block of the same kind. A block with no field that reads is
    // kept out: sent empty it would be a query, not a setting.
    template <typename CS> void collect(const CS &cs);
    template <typename CS> void keep(const CS &cs);

    VorlantTextProtocolParser parser_;
    std::unique_ptr<TextProtocolMessageBase> messages_[blockCount];
    size_t settingsBlocks_ = 0;
    // Whether the text fed so far ends inside a line.
    bool lineOpen_ = false;
};

} // namespace QZN::VorlantAPI
