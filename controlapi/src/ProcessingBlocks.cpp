/*
 * Builds the key table for each processing block change set and for its availability answer, and
 * adds the few hand-written parse and merge steps that the proc amp sets need. Each fields() keeps
 * its table in a function-local static. The table is therefore built on the first call, and the
 * language makes that first build happen once even across threads. Later calls only return a
 * reference to it. The key strings name each member in the block's text lines. The proc amp
 * parsers check a line's value before the table sees it, and the proc amp merge lets a reset
 * request wipe the set.
 */
#include "ProcessingBlocks.h"

namespace QZN::VorlantAPI {

namespace {

// Gives NamedRangeCodec, as a compile-time constant, the block name for the FRC aperture range
// field. The proc amp parsers below pass "VideoProcAmp" and "VideoProcAmpAvailability" to the
// parser in the same way.
struct VideoAdvancedAvailabilityName
{
    static constexpr const char *keyWord = "VideoAdvancedAvailability";
};

} // namespace

// The seven values use short keys ("Sharp" fills sharpness). The reset mask is a command field.
// The bare reset request gets its own spec because reset is a plain bool rather than an Opt.
const FieldTable<VideoProcAmpChangeSet> &VideoProcAmpChangeSet::fields()
{
    using CS = VideoProcAmpChangeSet;
    static const auto table = makeFieldTable<CS>(
        field("Gain", &CS::gain), field("Black", &CS::black), field("Saturation", &CS::saturation),
        field("Hue", &CS::hue), field("RY", &CS::ry), field("BY", &CS::by), field("Sharp", &CS::sharpness),
        field("ResetValues", &CS::resetValues, commandField),
        std::make_unique<ResetRequestField<CS>>(&CS::reset));
    return table;
}

bool VideoProcAmpChangeSet::Merge(const VideoProcAmpChangeSet &other)
{
    // A reset in the incoming set replaces this whole set with a fresh one. Every value and mask
    // held so far is dropped, and so is every value that came with the reset. Example: this holds
    // gain 5 and other holds reset and black 3; the result holds only reset, with neither gain nor
    // black.
    if (other.reset) {
        *this = VideoProcAmpChangeSet();
        reset = true;
        return true;
    }
    return ChangeSetBase::Merge(other);
}

void VideoProcAmpChangeSet::ParseLine(const char *key, const char *value, TextProtocolParser &parser)
{
    // The two reset keys, compared ignoring case, skip the numeric check. "Reset" carries a
    // boolean that ResetRequestField reads, and "ResetValues" carries the unsigned mask.
    if (!equalsIgnoringCase(key, "Reset") && !equalsIgnoringCase(key, "ResetValues")) {
        int32_t number;
        // Only the check matters here; the number itself is thrown away. A value that does not
        // parse ends the line here, so it never reaches the field table and no member changes.
        // This runs before any key lookup, so an unknown key with a non-numeric value is dropped
        // here too.
        if (!parser.ParseValue("VideoProcAmp", value, &number))
            return;
    }
    ChangeSetBase::ParseLine(key, value, parser);
}

const FieldTable<VideoProcAmpAvailabilityChangeSet> &VideoProcAmpAvailabilityChangeSet::fields()
{
    using CS = VideoProcAmpAvailabilityChangeSet;
    static const auto table =
        makeFieldTable<CS>(field("Gain range", &CS::gainRange), field("Black range", &CS::blackRange),
                           field("Saturation range", &CS::saturationRange), field("Hue range", &CS::hueRange),
                           field("RY range", &CS::ryRange), field("BY range", &CS::byRange),
                           field("Sharp range", &CS::sharpnessRange));
    return table;
}

void VideoProcAmpAvailabilityChangeSet::ParseLine(const char *key, const char *value,
                                                  TextProtocolParser &parser)
{
    // Both ends are thrown away; the value only has to parse as a range before the key is looked
    // up. A line whose value is not a range is dropped here whatever its key, and no member
    // changes.
    int32_t first, second;
    if (!parser.ParseRange("VideoProcAmpAvailability", value, &first, &second))
        return;
    ChangeSetBase::ParseLine(key, value, parser);
}

// Unsigned values are written unsigned, so that every value reads back as it
// was written.
const FieldTable<VideoAdjustChangeSet> &VideoAdjustChangeSet::fields()
{
    using CS = VideoAdjustChangeSet;
    // This set has no ParseLine or Merge of its own, so its lines go straight to the base parsing.
    // ResetValues is its only command field.
    static const auto table = makeFieldTable<CS>(
        field("Red", &CS::red), field("Green", &CS::green), field("Blue", &CS::blue),
        field("Luma low", &CS::lumaLow), field("Luma high", &CS::lumaHigh),
        field("Chroma low", &CS::chromaLow), field("Chroma high", &CS::chromaHigh),
        field("Aspect fill luma", &CS::fillLuma), field("Aspect fill Cb", &CS::fillCb),
        field("Aspect fill Cr", &CS::fillCr), field("ResetValues", &CS::resetValues, commandField));
    return table;
}

const FieldTable<VideoAdjustAvailabilityChangeSet> &VideoAdjustAvailabilityChangeSet::fields()
{
    using CS = VideoAdjustAvailabilityChangeSet;
    static const auto table = makeFieldTable<CS>(
        field("Red range", &CS::redRange), field("Green range", &CS::greenRange),
        field("Blue range", &CS::blueRange), field("Luma low range", &CS::lumaLowRange),
        field("Luma high range", &CS::lumaHighRange), field("Chroma low range", &CS::chromaLowRange),
        field("Chroma high range", &CS::chromaHighRange), field("Aspect fill luma range", &CS::fillLumaRange),
        field("Aspect fill Cb range", &CS::fillCbRange), field("Aspect fill Cr range", &CS::fillCrRange));
    return table;
}

const FieldTable<VideoAdvancedChangeSet> &VideoAdvancedChangeSet::fields()
{
    using CS = VideoAdvancedChangeSet;
    // The format takes two strings. It is a local pointer to a string literal, which lives for the
    // whole program, so the static table may keep it after this call returns. Only the first call
    // reads it; later calls skip the static's initializer.
    const char *failed = "Failed to parse %s string \"%s\"\n";
    // The four booleans use plain fields. The three enums are read as words through wordField,
    // with the format above.
    static const auto table = makeFieldTable<CS>(
        field("Clean cadence", &CS::cleanCadence), field("Scenecut detect", &CS::scenecutDetect),
        field("AntiAlias", &CS::antiAlias), field("RP177", &CS::rp177),
        wordField("Source type", &CS::sourceType, failed),
        wordField("FRC aperture", &CS::frcAperture, failed), wordField("Processing", &CS::procMode, failed));
    return table;
}

const FieldTable<VideoAdvancedAvailabilityChangeSet> &VideoAdvancedAvailabilityChangeSet::fields()
{
    using CS = VideoAdvancedAvailabilityChangeSet;
    // Lists of available words are read into WordFlags of the enum given as template argument. The
    // FRC aperture range is an int32 range read through NamedRangeCodec with the name above, not
    // through the plain field codec.
    static const auto table =
        makeFieldTable<CS>(wordListField<_VorlantAPISourceType>("Available source types", &CS::sourceTypes),
                           field<NamedRangeCodec<int32_t, VideoAdvancedAvailabilityName>>(
                               "FRC aperture range", &CS::frcApertureRange),
                           field("FRC aperture available", &CS::frcApertureAvailable),
                           wordListField<_VorlantAPIProcMode>("Available processing modes", &CS::procModes));
    return table;
}

const FieldTable<NoiseReductionChangeSet> &NoiseReductionChangeSet::fields()
{
    using CS = NoiseReductionChangeSet;
    // Needs no extra checks: three flags and one signed bias, all through plain fields.
    static const auto table =
        makeFieldTable<CS>(field("Enabled", &CS::enabled), field("Bias", &CS::bias),
                           field("Split screen", &CS::splitScreen), field("Red overlay", &CS::redOverlay));
    return table;
}

const FieldTable<NoiseReductionAvailabilityChangeSet> &NoiseReductionAvailabilityChangeSet::fields()
{
    using CS = NoiseReductionAvailabilityChangeSet;
    // The bias range, and the availability flag that IsNoiseReductionAvailable reads.
    static const auto table = makeFieldTable<CS>(field("Bias range", &CS::biasRange),
                                                 field("Noise reduction available", &CS::available));
    return table;
}

const FieldTable<TestPatternChangeSet> &TestPatternChangeSet::fields()
{
    using CS = TestPatternChangeSet;
    const char *failed = "Failed to parse %s string \"%s\"\n";
    // Both pattern keys read words of the same pattern enum. Test tone and Vertical Rate are the
    // only two passed optionalField; the other four are given without it.
    static const auto table = makeFieldTable<CS>(
        wordField("Output", &CS::output, failed), wordField("No signal", &CS::noSignal, failed),
        wordField("Test tone", &CS::tone, failed, optionalField), field("Motion", &CS::motion),
        field("Horizontal Rate", &CS::horizontalRate),
        field("Vertical Rate", &CS::verticalRate, optionalField));
    return table;
}

const FieldTable<TestPatternAvailabilityChangeSet> &TestPatternAvailabilityChangeSet::fields()
{
    using CS = TestPatternAvailabilityChangeSet;
    // Motion availability has no key of its own. It comes from the "Motion" line through
    // ValueChangedFlagField, with true as its third argument, while the motion range uses a plain
    // field.
    static const auto table =
        makeFieldTable<CS>(wordListField<_VorlantAPITestPattern>("Available test patterns", &CS::patterns),
                           wordListField<_VorlantAPITestTone>("Available test tones", &CS::tones),
                           std::make_unique<ValueChangedFlagField<CS>>("Motion", &CS::motionAvailable, true),
                           field("Motion range", &CS::motionRange));
    return table;
}

} // namespace QZN::VorlantAPI
