/*
 * Declares the two records of the ANCILLARY DATA block pair. The settings record holds optional
 * values that ChangeSetBase reads, merges and renders by walking its fields() table. The
 * availability record holds what the device accepts: word-list flags, a mode-by-mode flag table,
 * and line ranges kept per frame height. The line-range arrays are indexed through
 * ancillaryFrameHeightIndex, so their entry order follows AncillaryFrameHeights. The two message
 * aliases at the end wrap each record for queueing and sending.
 */
#pragma once

// ANCILLARY DATA (timecode, video index, closed captions) and its
// availability block.

#include "BlockTable.h"
#include "SelectorFields.h"

namespace QZN::VorlantAPI {

struct AncillaryDataChangeSet : ChangeSetBase<AncillaryDataChangeSet>
{
    static constexpr const char *header = "ANCILLARY DATA";
    static constexpr int32_t blockIndex = blockAncillaryData;
    static constexpr const char *unknownLineText = "Unknown ancillary data line \"%s\"\n";
    // Render writes fields in the order of this table, so the table order is the order the keys
    // appear in a sent block.
    static const FieldTable<AncillaryDataChangeSet> &fields();

    Opt<uint32_t> resetValues; // a request, not state
    Opt<_VorlantAPITimecodeMode> timecodeMode;
    Opt<uint32_t> timecodeInputLine;
    Opt<uint32_t> timecodeOutputLine;
    Opt<_VorlantAPITimecodeDropFrameMode> dropFrameMode;
    Opt<_VorlantAPITimecodeSource> timecodeSource;
    Opt<_VorlantAPITimecodeLossMode> lossMode;
    Opt<uint32_t> generateValue; // BCD timecode
    Opt<uint32_t> jamSyncValue;  // BCD timecode
    Opt<_VorlantAPITimecodeStartSource> startSource;
    Opt<_VorlantAPIVideoIndexReaction> indexReaction;
    Opt<_VorlantAPIAFDInsertType> afdInsertType;
    Opt<uint32_t> afdOutputLine;
    Opt<bool> ccEnabled;
    Opt<uint32_t> ccInputLine;
    Opt<uint32_t> ccOutputLine;
    Opt<_VorlantAPICCService2Source> service2Source;
    Opt<_VorlantAPICCServiceLanguage> service1Language;
    Opt<_VorlantAPICCServiceLanguage> service2Language;
    Opt<uint32_t> lastInputHeight;
    Opt<bool> timecodeStart; // a request, not state
};

// The frame heights that line ranges are given for, in entry order.
constexpr uint32_t AncillaryFrameHeights[] = {486, 576, 720, 1080, 2160};
// Must equal the number of entries in AncillaryFrameHeights. The LineRanges arrays are sized by
// it, and ancillaryFrameHeightIndex returns it for a height with no entry.
constexpr size_t AncillaryFrameHeightCount = 5;
// The entry of a frame height, or AncillaryFrameHeightCount when it has none.
size_t ancillaryFrameHeightIndex(uint32_t height);

struct AncillaryDataAvailabilityChangeSet : ChangeSetBase<AncillaryDataAvailabilityChangeSet>
{
    static constexpr const char *header = "ANCILLARY DATA AVAILABILITY";
    static constexpr int32_t blockIndex = blockAncillaryDataAvailability;
    static constexpr const char *unknownLineText = "Unknown ancillary data availability line \"%s\"\n";
    static const FieldTable<AncillaryDataAvailabilityChangeSet> &fields();

    using LineRanges = std::array<Opt<Range<uint32_t>>, AncillaryFrameHeightCount>;

    Opt<WordFlags<_VorlantAPITimecodeMode>> timecodeModes;
    Opt<FlagTable<VideoModeCount, 3>> dropFrameModes; // output video mode x drop-frame mode
    Opt<WordFlags<_VorlantAPITimecodeSource>> timecodeSources;
    Opt<WordFlags<_VorlantAPITimecodeLossMode>> lossModes;
    Opt<WordFlags<_VorlantAPITimecodeStartSource>> startSources;
    // One optional range per frame height, in AncillaryFrameHeights order; for example, entry 3 is
    // the range for 1080-line frames. Each height is its own Opt, so one height can be present
    // while another is not.
    LineRanges timecodeLineRanges;
    Opt<WordFlags<_VorlantAPIVideoIndexReaction>> indexReactions;
    Opt<WordFlags<_VorlantAPIAFDInsertType>> afdInsertTypes;
    // Indexed the same way as timecodeLineRanges; GetAFDOutputLineRange reads it by frame height.
    LineRanges afdLineRanges;
    // A single range with no per-height split; the closed-caption getters read it directly by
    // member pointer.
    Opt<Range<uint32_t>> ccInputLineRange;
    Opt<Range<uint32_t>> ccOutputLineRange;
    Opt<WordFlags<_VorlantAPICCService2Source>> service2Sources;
    Opt<WordFlags<_VorlantAPICCServiceLanguage>> serviceLanguages;
};

using AncillaryDataMessage = TextProtocolMessage<AncillaryDataChangeSet>;
using AncillaryDataAvailabilityMessage = TextProtocolMessage<AncillaryDataAvailabilityChangeSet>;

} // namespace QZN::VorlantAPI
