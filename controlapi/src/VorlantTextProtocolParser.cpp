/*
 * Turns device text into sink calls. The constructor puts one Entry per change-set kind at the
 * index that kind names. BlockHeader picks and clears the current entry, ParseLine splits each
 * field line into key and value for it, and BlockEnd hands the filled set to the sink and returns
 * to outside-a-block. Every sink call is skipped while no sink is set.
 */
#include "VorlantTextProtocolParser.h"

#include <cstring>

namespace QZN::VorlantAPI {

namespace {

// Binds one change-set type to its sink handler through template arguments, so one class serves
// every block kind; its change set is reused for each block of that kind.
template <typename CS, void (IVorlantTextProtocolSink::*Handler)(const CS &)>
class Entry : public VorlantTextProtocolParser::BlockEntry
{
public:
    void Clear() override { changeSet_.Clear(); }
    void ParseLine(const char *key, const char *value, TextProtocolParser &parser) override
    {
        changeSet_.ParseLine(key, value, parser);
    }
    void Deliver(IVorlantTextProtocolSink &sink) override { (sink.*Handler)(changeSet_); }

private:
    CS changeSet_;
};

template <typename CS, void (IVorlantTextProtocolSink::*Handler)(const CS &)>
void add(std::unique_ptr<VorlantTextProtocolParser::BlockEntry> *blocks)
{
    // The slot comes from the change set's own blockIndex, so the order of the calls below is
    // free; two kinds with the same index would keep only the later one.
    blocks[CS::blockIndex] = std::make_unique<Entry<CS, Handler>>();
}

} // namespace

VorlantTextProtocolParser::VorlantTextProtocolParser()
{
    using S = IVorlantTextProtocolSink;
    add<ProtocolPreambleChangeSet, &S::OnProtocolPreamble>(blocks_);
    add<VorlantDeviceChangeSet, &S::OnVorlantDevice>(blocks_);
    add<SupportedConversionsChangeSet, &S::OnSupportedConversions>(blocks_);
    add<VideoInputChangeSet, &S::OnVideoInput>(blocks_);
    add<VideoInputAvailabilityChangeSet, &S::OnVideoInputAvailability>(blocks_);
    add<VideoOutputChangeSet, &S::OnVideoOutput>(blocks_);
    add<VideoOutputAvailabilityChangeSet, &S::OnVideoOutputAvailability>(blocks_);
    add<VideoProcAmpChangeSet, &S::OnVideoProcAmp>(blocks_);
    add<VideoProcAmpAvailabilityChangeSet, &S::OnVideoProcAmpAvailability>(blocks_);
    add<VideoAdjustChangeSet, &S::OnVideoAdjust>(blocks_);
    add<VideoAdjustAvailabilityChangeSet, &S::OnVideoAdjustAvailability>(blocks_);
    add<NoiseReductionChangeSet, &S::OnNoiseReduction>(blocks_);
    add<NoiseReductionAvailabilityChangeSet, &S::OnNoiseReductionAvailability>(blocks_);
    add<TestPatternChangeSet, &S::OnTestPattern>(blocks_);
    add<TestPatternAvailabilityChangeSet, &S::OnTestPatternAvailability>(blocks_);
    add<VideoAdvancedChangeSet, &S::OnVideoAdvanced>(blocks_);
    add<VideoAdvancedAvailabilityChangeSet, &S::OnVideoAdvancedAvailability>(blocks_);
    add<AncillaryDataChangeSet, &S::OnAncillaryData>(blocks_);
    add<AncillaryDataAvailabilityChangeSet, &S::OnAncillaryDataAvailability>(blocks_);
    add<GenlockChangeSet, &S::OnGenlock>(blocks_);
    add<GenlockAvailabilityChangeSet, &S::OnGenlockAvailability>(blocks_);
    add<VariableAspectRatioChangeSet, &S::OnVariableAspectRatio>(blocks_);
    add<VariableAspectRatioAvailabilityChangeSet, &S::OnVariableAspectRatioAvailability>(blocks_);
    add<AlignChangeSet, &S::OnAlign>(blocks_);
    add<AlignAvailabilityChangeSet, &S::OnAlignAvailability>(blocks_);
    add<AudioChangeSet, &S::OnAudio>(blocks_);
    add<AudioAvailabilityChangeSet, &S::OnAudioAvailability>(blocks_);
    add<Mode3DChangeSet, &S::OnMode3D>(blocks_);
    add<Mode3DAvailabilityChangeSet, &S::OnMode3DAvailability>(blocks_);
    add<NetworkConfigChangeSet, &S::OnNetworkConfig>(blocks_);
    add<DeviceFilenamesChangeSet, &S::OnDeviceFilenames>(blocks_);
    add<PresetChangeSet, &S::OnPreset>(blocks_);
    add<PresetAvailabilityChangeSet, &S::OnPresetAvailability>(blocks_);
}

VorlantTextProtocolParser::~VorlantTextProtocolParser() = default;

void VorlantTextProtocolParser::Error(const char *text)
{
    if (sink_)
        sink_->OnError(text);
}

void VorlantTextProtocolParser::Ping()
{
    if (sink_)
        sink_->OnPing();
}

void VorlantTextProtocolParser::Ack(bool positive)
{
    if (sink_)
        sink_->OnAck(positive);
}

bool VorlantTextProtocolParser::BlockHeader(char *name)
{
    const int32_t index = blockIndexOfHeader(name);
    // Marking the block -1 makes ParseLine drop its field lines and lets BlockEnd report it as
    // unknown.
    if (index == blockNone) {
        ReportError("Received unknown block header \"%s\"\n", name);
        currentBlock_ = -1;
        return false;
    }
    currentBlock_ = index;
    // Clearing drops what the previous block of the same kind left behind, since the sink is
    // handed the same object each time.
    if (blocks_[index])
        blocks_[index]->Clear();
    return true;
}

void VorlantTextProtocolParser::ParseLine(char *line)
{
    if (!line || !*line) {
        ReportError("Received line with no colon character\n");
        return;
    }
    char *key = nullptr;
    char *value = nullptr;
    bool colon = false;
    // Spaces are skipped, the first other character starts the key, the first colon becomes its
    // terminator, and the first non-space character after it starts the value. For example, "Gain
    // : 12" gives key "Gain " (spaces before the colon stay) and value "12".
    for (char *p = line; *p; ++p) {
        if (*p == ':') {
            if (!value) {
                *p = '\0';
                colon = true;
            }
            continue;
        }
        if (*p == ' ')
            continue;
        if (!key) {
            key = p;
        } else if (colon) {
            value = p;
            break;
        }
    }
    if (!colon) {
        ReportError("Received line with no colon character\n");
        return;
    }
    if (!value) {
        ReportError("Received line \"%s\" with no value string\n", line);
        return;
    }
    // Lines outside a block (0) or inside an unknown one (-1) are dropped without an error.
    if (currentBlock_ > 0 && currentBlock_ < blockCount && blocks_[currentBlock_])
        blocks_[currentBlock_]->ParseLine(key, value, *this);
}

void VorlantTextProtocolParser::BlockEnd()
{
    if (sink_) {
        // A block end outside any block (0) sends nothing to the sink.
        if (currentBlock_ == -1)
            sink_->OnUnknownBlock();
        else if (currentBlock_ > 0 && currentBlock_ < blockCount) {
            if (blocks_[currentBlock_])
                blocks_[currentBlock_]->Deliver(*sink_);
            else
                sink_->OnUnknownBlock();
        }
    }
    // The reset happens even without a sink, so the next header always starts from outside a
    // block.
    ResetContext();
    currentBlock_ = 0;
}

} // namespace QZN::VorlantAPI
