/*
 * Builds the text-protocol field tables that map keys to the members of the ancillary-data change
 * set and of its availability change set. It also provides a lookup from a frame height to its
 * row. Each fields() builds its table once, as a function-local static, and returns a reference to
 * it. In the availability table, a frame-height key first sets the parser's currentFrameHeight.
 * The range-row fields that follow then use ancillaryFrameHeightIndex on that height to choose the
 * row their values go into.
 */
#include "AncillaryBlocks.h"

namespace QZN::VorlantAPI {

// Linear search over AncillaryFrameHeights for an exact match. It returns the position of the
// first match, so a duplicate height always resolves to its earlier row.
size_t ancillaryFrameHeightIndex(uint32_t height)
{
    for (size_t i = 0; i < AncillaryFrameHeightCount; ++i)
        if (AncillaryFrameHeights[i] == height)
            return i;
    // Not found yields AncillaryFrameHeightCount, one past the last valid row, so callers must
    // compare against the count before indexing. With a count of 4, an unlisted height returns 4.
    return AncillaryFrameHeightCount;
}

namespace {

// The line ranges other than the timecode's are reported under the block's
// name.
struct AvailabilityName
{
    static constexpr const char *keyWord = "AncillaryDataAvailability";
};
using AvailabilityRangeCodec = NamedRangeCodec<uint32_t, AvailabilityName>;

// "Timecode frame height" and "AFD output frame height" both set the parser's
// current frame height; a value that does not read sets none.
RowSelector frameHeightSelector(const char *key)
{
    RowSelector selector;
    selector.key = key;
    selector.rows = AncillaryFrameHeightCount;
    // The lambda captures key as a pointer, which stays valid because every caller passes a string
    // literal.
    selector.select = [key](TextProtocolParser &parser, const char *value) {
        uint32_t height = 0;
        // On a parse failure the height becomes 0. Then current reports the not-found index,
        // unless 0 is itself a listed height.
        parser.currentFrameHeight = parser.ParseValue(key, value, &height) ? height : 0;
    };
    selector.current = [](const TextProtocolParser &parser) {
        return ancillaryFrameHeightIndex(parser.currentFrameHeight);
    };
    // Converts a row index back into its height text, so the row must be below
    // AncillaryFrameHeightCount.
    selector.valueText = [](size_t row) { return std::to_string(AncillaryFrameHeights[row]); };
    return selector;
}

} // namespace

const FieldTable<AncillaryDataChangeSet> &AncillaryDataChangeSet::fields()
{
    using CS = AncillaryDataChangeSet;
    // Writer order: the declared order, with "Timecode start" after the start
    // source and the reset request last. Loss mode, the timecode start, the
    // last input height and the reset request are not needed for a complete
    // state.
    static const auto table = makeFieldTable<CS>(
        field("Timecode mode", &CS::timecodeMode), field("Timecode input line", &CS::timecodeInputLine),
        field("Timecode output line", &CS::timecodeOutputLine),
        field("Timecode drop frame mode", &CS::dropFrameMode), field("Timecode source", &CS::timecodeSource),
        field("Timecode loss mode", &CS::lossMode, optionalField),
        field<BcdTimecodeCodec>("Timecode generate value", &CS::generateValue),
        field<BcdTimecodeCodec>("Timecode jam sync value", &CS::jamSyncValue),
        field("Timecode start source", &CS::startSource),
        field("Timecode start", &CS::timecodeStart, commandField),
        field("Index reaction", &CS::indexReaction), field("AFD insert type", &CS::afdInsertType),
        field("AFD output line", &CS::afdOutputLine), field("CC enabled", &CS::ccEnabled),
        field("CC input line", &CS::ccInputLine), field("CC output line", &CS::ccOutputLine),
        field("CC service2 source", &CS::service2Source),
        field("CC service1 language", &CS::service1Language),
        field("CC service2 language", &CS::service2Language),
        field("Ancillary Data last input height", &CS::lastInputHeight, optionalField),
        field("ResetValues", &CS::resetValues, commandField));
    return table;
}

const FieldTable<AncillaryDataAvailabilityChangeSet> &AncillaryDataAvailabilityChangeSet::fields()
{
    using CS = AncillaryDataAvailabilityChangeSet;
    using Ranges = RangeRowsField<CS, uint32_t, AncillaryFrameHeightCount>;
    // Each Ranges field holds one row per entry of AncillaryFrameHeights, chosen by the
    // frame-height selector passed with it. The timecode line range is reported under its own key.
    // The AFD output line range is reported under the block name, like the CC ranges.
    static const auto table = makeFieldTable<CS>(
        wordListField<_VorlantAPITimecodeMode>("Timecode modes", &CS::timecodeModes, stateField,
                                               memberWordPresent),
        std::make_unique<FlagTableField<CS, VideoModeCount, 3>>(
            videoModeSelector("Output", &TextProtocolParser::currentOutputMode,
                              "Received invalid Timecode DropFrame Avail output mode string \"%s\"\n", false),
            "Timecode drop frame modes", wordTable<_VorlantAPITimecodeDropFrameMode>(), &CS::dropFrameModes,
            true),
        wordListField<_VorlantAPITimecodeSource>("Timecode sources", &CS::timecodeSources, stateField,
                                                 memberWordPresent),
        wordListField<_VorlantAPITimecodeLossMode>("Timecode loss modes", &CS::lossModes, stateField,
                                                   memberWordPresent),
        wordListField<_VorlantAPITimecodeStartSource>("Timecode start sources", &CS::startSources, stateField,
                                                      memberWordPresent),
        std::make_unique<Ranges>(frameHeightSelector("Timecode frame height"),
                                 std::vector<Ranges::RangeKey>{
                                     {"Timecode line range", &CS::timecodeLineRanges, "Timecode line range"}},
                                 true),
        wordListField<_VorlantAPIVideoIndexReaction>("Index reactions", &CS::indexReactions, stateField,
                                                     memberWordPresent),
        wordListField<_VorlantAPIAFDInsertType>("AFD insert types", &CS::afdInsertTypes, stateField,
                                                memberWordPresent),
        std::make_unique<Ranges>(frameHeightSelector("AFD output frame height"),
                                 std::vector<Ranges::RangeKey>{{"AFD output line range", &CS::afdLineRanges,
                                                                "AncillaryDataAvailability"}},
                                 true),
        field<AvailabilityRangeCodec>("CC input line range", &CS::ccInputLineRange),
        field<AvailabilityRangeCodec>("CC output line range", &CS::ccOutputLineRange),
        wordListField<_VorlantAPICCService2Source>("CC service2 sources", &CS::service2Sources, stateField,
                                                   memberWordPresent),
        wordListField<_VorlantAPICCServiceLanguage>("CC service languages", &CS::serviceLanguages, stateField,
                                                    memberWordPresent));
    // A reference to the static, valid for the life of the program.
    return table;
}

} // namespace QZN::VorlantAPI
