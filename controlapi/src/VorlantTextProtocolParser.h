#pragma once

// The device parser: knows the block headers, splits field lines into key and
// value, fills one change set per block kind and hands it to the sink at the
// block end.

#include "AncillaryBlocks.h"
#include "DeviceBlocks.h"
#include "GenlockAudioBlocks.h"
#include "GeometryBlocks.h"
#include "ProcessingBlocks.h"
#include "VideoBlocks.h"

#include <memory>

namespace QZN::VorlantAPI {

// The receiver of parsed events. Change sets are handed by reference and are
// reused by the parser: copy what you keep before returning.
class IVorlantTextProtocolSink
{
public:
    virtual ~IVorlantTextProtocolSink() = default;
    virtual void OnPing() = 0;
    virtual void OnAck(bool positive) = 0;
    // A block with an unknown header has ended.
    virtual void OnUnknownBlock() = 0;
    virtual void OnError(const char *text) = 0;
    // One handler per block, in the order of the block table.
    virtual void OnProtocolPreamble(const ProtocolPreambleChangeSet &) = 0;
    virtual void OnVorlantDevice(const VorlantDeviceChangeSet &) = 0;
    virtual void OnVideoInput(const VideoInputChangeSet &) = 0;
    virtual void OnVideoInputAvailability(const VideoInputAvailabilityChangeSet &) = 0;
    virtual void OnVideoOutput(const VideoOutputChangeSet &) = 0;
    virtual void OnVideoOutputAvailability(const VideoOutputAvailabilityChangeSet &) = 0;
    virtual void OnSupportedConversions(const SupportedConversionsChangeSet &) = 0;
    virtual void OnVideoProcAmp(const VideoProcAmpChangeSet &) = 0;
    virtual void OnVideoProcAmpAvailability(const VideoProcAmpAvailabilityChangeSet &) = 0;
    virtual void OnVideoAdjust(const VideoAdjustChangeSet &) = 0;
    virtual void OnVideoAdjustAvailability(const VideoAdjustAvailabilityChangeSet &) = 0;
    virtual void OnNoiseReduction(const NoiseReductionChangeSet &) = 0;
    virtual void OnNoiseReductionAvailability(const NoiseReductionAvailabilityChangeSet &) = 0;
    virtual void OnTestPattern(const TestPatternChangeSet &) = 0;
    virtual void OnTestPatternAvailability(const TestPatternAvailabilityChangeSet &) = 0;
    virtual void OnVideoAdvanced(const VideoAdvancedChangeSet &) = 0;
    virtual void OnVideoAdvancedAvailability(const VideoAdvancedAvailabilityChangeSet &) = 0;
    virtual void OnAncillaryData(const AncillaryDataChangeSet &) = 0;
    virtual void OnAncillaryDataAvailability(const AncillaryDataAvailabilityChangeSet &) = 0;
    virtual void OnGenlock(const GenlockChangeSet &) = 0;
    virtual void OnGenlockAvailability(const GenlockAvailabilityChangeSet &) = 0;
    virtual void OnVariableAspectRatio(const VariableAspectRatioChangeSet &) = 0;
    virtual void OnVariableAspectRatioAvailability(const VariableAspectRatioAvailabilityChangeSet &) = 0;
    virtual void OnAlign(const AlignChangeSet &) = 0;
    virtual void OnAlignAvailability(const AlignAvailabilityChangeSet &) = 0;
    virtual void OnAudio(const AudioChangeSet &) = 0;
    virtual void OnAudioAvailability(const AudioAvailabilityChangeSet &) = 0;
    virtual void OnMode3D(const Mode3DChangeSet &) = 0;
    virtual void OnMode3DAvailability(const Mode3DAvailabilityChangeSet &) = 0;
    virtual void OnNetworkConfig(const NetworkConfigChangeSet &) = 0;
    virtual void OnDeviceFilenames(const DeviceFilenamesChangeSet &) = 0;
    virtual void OnPreset(const PresetChangeSet &) = 0;
    virtual void OnPresetAvailability(const PresetAvailabilityChangeSet &) = 0;
};

class VorlantTextProtocolParser : public TextProtocolParser
{
public:
    VorlantTextProtocolParser();
    ~VorlantTextProtocolParser() override;

    void SetSink(IVorlantTextProtocolSink *sink) { sink_ = sink; }
    // 0 outside a block, 1 to 33 inside a known one, -1 inside an unknown one.
    int32_t currentBlock() const { return currentBlock_; }

    // One block kind the parser fills: its change set and how it is handed on.
    class BlockEntry
    {
    public:
        virtual ~BlockEntry() = default;
        virtual void Clear() = 0;
        virtual void ParseLine(const char *key, const char *value, TextProtocolParser &parser) = 0;
        virtual void Deliver(IVorlantTextProtocolSink &sink) = 0;
    };

protected:
    void Error(const char *text) override;
    bool BlockHeader(char *name) override;
    void ParseLine(char *line) override;
    void BlockEnd() override;
    void Ping() override;
    void Ack(bool positive) override;

private:
    IVorlantTextProtocolSink *sink_ = nullptr;
    int32_t currentBlock_ = 0;
    std::unique_ptr<BlockEntry> blocks_[blockCount];
};

} // namespace QZN::VorlantAPI
