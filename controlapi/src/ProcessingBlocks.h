/*
 * Declares one change set per processing block and one per availability answer. Each is a struct
 * of Opt members that derives from ChangeSetBase with itself as template argument. Each declares
 * the same four statics: its text header, its block index, the printf-style text for an unknown
 * line and the field table built in ProcessingBlocks.cpp. Only the two proc amp sets add methods:
 * both have their own ParseLine, and the block set also has a plain reset flag with its own field
 * spec and its own Merge. The aliases at the end wrap each set in TextProtocolMessage.
 */
#pragma once

// The processing blocks and their availability answers: the processing
// amplifier, the video adjust block (colour correction, clip levels and the
// aspect fill colour), video advanced, noise reduction and the test pattern.

#include "BlockFields.h"
#include "BlockTable.h"

namespace QZN::VorlantAPI {

// The "Reset" request: a one-shot without a present flag, written only when
// set.
template <typename CS> class ResetRequestField : public FieldSpec<CS>
{
public:
    // Stores the pointer to the plain bool this spec drives; every later call reads or sets that
    // one member.
    explicit ResetRequestField(bool CS::*member) : FieldSpec<CS>(false), member_(member) {}
    // Claims only the key "Reset", compared ignoring case, and returns false for every other key.
    // For "Reset" it returns true whether or not the value parsed. A false or unreadable value is
    // consumed and leaves the member untouched, so it never clears a request already set. Example:
    // "Reset: false" after "Reset: true" keeps true.
    bool Read(CS &cs, const char *key, const char *value, TextProtocolParser &parser) const override
    {
        if (!equalsIgnoringCase(key, "Reset"))
            return false;
        bool v = false;
        if (parser.ParseValue("Reset", value, &v) && v)
            cs.*member_ = true;
        return true;
    }
    // Nothing is written while the request is clear, so a written set never says "Reset: false".
    // The key is always written as "Reset", whatever case it was read in.
    void Write(const CS &cs, IMessageSender &sender) const override
    {
        if (cs.*member_)
            sender.Printf("%s: true\n", "Reset");
    }
    bool Merge(CS &, const CS &) const override { return false; } // the change set's own merge
    // With no present flag, the request counts as present exactly when it is true.
    bool Present(const CS &cs) const override { return cs.*member_; }

private:
    bool CS::*member_;
};

// The proc amp block holds seven signed values, the unsigned ResetValues mask and the reset
// request. The reset request is the only member not wrapped in Opt.
struct VideoProcAmpChangeSet : ChangeSetBase<VideoProcAmpChangeSet>
{
    static constexpr const char *header = "VIDEO PROC AMP";
    static constexpr int32_t blockIndex = blockVideoProcAmp;
    static constexpr const char *unknownLineText = "Unknown video proc amp line \"%s\"\n";
    static const FieldTable<VideoProcAmpChangeSet> &fields();

    Opt<uint32_t> resetValues;
    Opt<int32_t> gain;
    Opt<int32_t> black;
    Opt<int32_t> saturation;
    Opt<int32_t> hue;
    Opt<int32_t> ry;
    Opt<int32_t> by;
    Opt<int32_t> sharpness;
    // Stays false unless a "Reset" line reads true or a merge brings a reset in; a parsed line
    // never clears it.
    bool reset = false;

    // A set reset request empties every value and the mask and is the only
    // thing taken; otherwise the usual merge, which leaves the request as it
    // was.
    bool Merge(const VideoProcAmpChangeSet &other);
    // Every value key is first read as a number, whatever the key.
    void ParseLine(const char *key, const char *value, TextProtocolParser &parser);
};

// Proc amp limits, one signed range per value, each keyed by the value's key plus " range".
struct VideoProcAmpAvailabilityChangeSet : ChangeSetBase<VideoProcAmpAvailabilityChangeSet>
{
    static constexpr const char *header = "VIDEO PROC AMP AVAILABILITY";
    static constexpr int32_t blockIndex = blockVideoProcAmpAvailability;
    static constexpr const char *unknownLineText = "Unknown video proc amp availability line \"%s\"\n";
    static const FieldTable<VideoProcAmpAvailabilityChangeSet> &fields();

    Opt<Range<int32_t>> gainRange;
    Opt<Range<int32_t>> blackRange;
    Opt<Range<int32_t>> saturationRange;
    Opt<Range<int32_t>> hueRange;
    Opt<Range<int32_t>> ryRange;
    Opt<Range<int32_t>> byRange;
    Opt<Range<int32_t>> sharpnessRange;

    // Every line is first read as a range, whatever the key.
    void ParseLine(const char *key, const char *value, TextProtocolParser &parser);
};

// One block serves three features. Red, green and blue are signed, while the clip levels and fill
// colour are unsigned, matching the value type each of those features is built with.
struct VideoAdjustChangeSet : ChangeSetBase<VideoAdjustChangeSet>
{
    static constexpr const char *header = "VIDEO ADJUST";
    static constexpr int32_t blockIndex = blockVideoAdjust;
    static constexpr const char *unknownLineText = "Unknown video adjust line \"%s\"\n";
    static const FieldTable<VideoAdjustChangeSet> &fields();

    Opt<uint32_t> resetValues;
    Opt<int32_t> red;
    Opt<int32_t> green;
    Opt<int32_t> blue;
    Opt<uint32_t> lumaLow;
    Opt<uint32_t> lumaHigh;
    Opt<uint32_t> chromaLow;
    Opt<uint32_t> chromaHigh;
    Opt<uint32_t> fillLuma;
    Opt<uint32_t> fillCb;
    Opt<uint32_t> fillCr;
};

// Each range has the same signedness as the value it limits in VideoAdjustChangeSet.
struct VideoAdjustAvailabilityChangeSet : ChangeSetBase<VideoAdjustAvailabilityChangeSet>
{
    static constexpr const char *header = "VIDEO ADJUST AVAILABILITY";
    static constexpr int32_t blockIndex = blockVideoAdjustAvailability;
    static constexpr const char *unknownLineText = "Unknown video adjust availability line \"%s\"\n";
    static const FieldTable<VideoAdjustAvailabilityChangeSet> &fields();

    Opt<Range<int32_t>> redRange;
    Opt<Range<int32_t>> greenRange;
    Opt<Range<int32_t>> blueRange;
    Opt<Range<uint32_t>> lumaLowRange;
    Opt<Range<uint32_t>> lumaHighRange;
    Opt<Range<uint32_t>> chromaLowRange;
    Opt<Range<uint32_t>> chromaHighRange;
    Opt<Range<uint32_t>> fillLumaRange;
    Opt<Range<uint32_t>> fillCbRange;
    Opt<Range<uint32_t>> fillCrRange;
};

// Four flags and three enums; the enums travel as words.
struct VideoAdvancedChangeSet : ChangeSetBase<VideoAdvancedChangeSet>
{
    static constexpr const char *header = "VIDEO ADVANCED";
    static constexpr int32_t blockIndex = blockVideoAdvanced;
    static constexpr const char *unknownLineText = "Unknown video advanced line \"%s\"\n";
    static const FieldTable<VideoAdvancedChangeSet> &fields();

    Opt<bool> cleanCadence;
    Opt<bool> scenecutDetect;
    Opt<bool> antiAlias;
    Opt<bool> rp177;
    Opt<_VorlantAPISourceType> sourceType;
    Opt<_VorlantAPIFrcAperture> frcAperture;
    Opt<_VorlantAPIProcMode> procMode;
};

// Lists are WordFlags of the enum they answer for. The FRC aperture range is kept as int32 even
// though the value it limits is an enum.
struct VideoAdvancedAvailabilityChangeSet : ChangeSetBase<VideoAdvancedAvailabilityChangeSet>
{
    static constexpr const char *header = "VIDEO ADVANCED AVAILABILITY";
    static constexpr int32_t blockIndex = blockVideoAdvancedAvailability;
    static constexpr const char *unknownLineText = "Unknown video advanced availability line \"%s\"\n";
    static const FieldTable<VideoAdvancedAvailabilityChangeSet> &fields();

    Opt<WordFlags<_VorlantAPISourceType>> sourceTypes;
    Opt<Range<int32_t>> frcApertureRange;
    Opt<bool> frcApertureAvailable;
    Opt<WordFlags<_VorlantAPIProcMode>> procModes;
};

// Three flags and a signed bias.
struct NoiseReductionChangeSet : ChangeSetBase<NoiseReductionChangeSet>
{
    static constexpr const char *header = "NOISE REDUCTION";
    static constexpr int32_t blockIndex = blockNoiseReduction;
    static constexpr const char *unknownLineText = "Unknown noise reduction line \"%s\"\n";
    static const FieldTable<NoiseReductionChangeSet> &fields();

    Opt<bool> enabled;
    Opt<int32_t> bias;
    Opt<bool> splitScreen;
    Opt<bool> redOverlay;
};

// The bias range and a flag saying whether noise reduction is there at all.
struct NoiseReductionAvailabilityChangeSet : ChangeSetBase<NoiseReductionAvailabilityChangeSet>
{
    static constexpr const char *header = "NOISE REDUCTION AVAILABILITY";
    static constexpr int32_t blockIndex = blockNoiseReductionAvailability;
    static constexpr const char *unknownLineText = "Unknown supported noise reduction line \"%s\"\n";
    static const FieldTable<NoiseReductionAvailabilityChangeSet> &fields();

    Opt<Range<int32_t>> biasRange;
    Opt<bool> available;
};

// Output and no-signal both hold a test pattern; the two rates are signed.
struct TestPatternChangeSet : ChangeSetBase<TestPatternChangeSet>
{
    static constexpr const char *header = "TEST PATTERN";
    static constexpr int32_t blockIndex = blockTestPattern;
    static constexpr const char *unknownLineText = "Unknown test pattern line \"%s\"\n";
    static const FieldTable<TestPatternChangeSet> &fields();

    Opt<_VorlantAPITestPattern> output;
    Opt<_VorlantAPITestPattern> noSignal;
    Opt<_VorlantAPITestTone> tone;
    Opt<bool> motion;
    Opt<int32_t> horizontalRate;
    Opt<int32_t> verticalRate;
};

struct TestPatternAvailabilityChangeSet : ChangeSetBase<TestPatternAvailabilityChangeSet>
{
    static constexpr const char *header = "TEST PATTERN AVAILABILITY";
    static constexpr int32_t blockIndex = blockTestPatternAvailability;
    static constexpr const char *unknownLineText = "Unknown test pattern availability line \"%s\"\n";
    static const FieldTable<TestPatternAvailabilityChangeSet> &fields();

    Opt<WordFlags<_VorlantAPITestPattern>> patterns;
    Opt<WordFlags<_VorlantAPITestTone>> tones;
    // Filled from the "Motion" line of the availability block, not from a key of its own.
    Opt<bool> motionAvailable;
    Opt<Range<int32_t>> motionRange;
};

using VideoProcAmpMessage = TextProtocolMessage<VideoProcAmpChangeSet>;
using VideoProcAmpAvailabilityMessage = TextProtocolMessage<VideoProcAmpAvailabilityChangeSet>;
using VideoAdjustMessage = TextProtocolMessage<VideoAdjustChangeSet>;
using VideoAdjustAvailabilityMessage = TextProtocolMessage<VideoAdjustAvailabilityChangeSet>;
using VideoAdvancedMessage = TextProtocolMessage<VideoAdvancedChangeSet>;
using VideoAdvancedAvailabilityMessage = TextProtocolMessage<VideoAdvancedAvailabilityChangeSet>;
using NoiseReductionMessage = TextProtocolMessage<NoiseReductionChangeSet>;
using NoiseReductionAvailabilityMessage = TextProtocolMessage<NoiseReductionAvailabilityChangeSet>;
using TestPatternMessage = TextProtocolMessage<TestPatternChangeSet>;
using TestPatternAvailabilityMessage = TextProtocolMessage<TestPatternAvailabilityChangeSet>;

} // namespace QZN::VorlantAPI
