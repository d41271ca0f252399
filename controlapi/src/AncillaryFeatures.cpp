/*
 * Implements the ancillary feature methods that do more than forward one member pointer: the
 * line-range lookups keyed by frame height, the drop-frame availability test over a mode-by-mode
 * flag table, and each feature's list of the fields it answers for. Frame heights go through
 * heightEntry, so a height missing from AncillaryFrameHeights gives E_FAIL and never reads past
 * the array.
 */
#include "AncillaryFeatures.h"

namespace QZN::VorlantAPI {

namespace {

// The entry of a frame height, or null for a height the table has none for.
const Opt<Range<uint32_t>> *heightEntry(const AncillaryDataAvailabilityChangeSet::LineRanges &ranges,
                                        uint32_t frameHeight)
{
    // For a height with no entry, ancillaryFrameHeightIndex returns AncillaryFrameHeightCount.
    // Comparing against it keeps the array read in bounds.
    const size_t entry = ancillaryFrameHeightIndex(frameHeight);
    return entry < AncillaryFrameHeightCount ? &ranges[entry] : nullptr;
}

} // namespace

HRESULT CVorlantTimecode::GetLineRange(uint32_t frameHeight, uint32_t *min, uint32_t *max)
{
    if (!min || !max)
        return E_POINTER;
    const auto *range = heightEntry(availability_.timecodeLineRanges, frameHeight);
    // E_FAIL marks a frame height that has no entry. For a known height, whether its range is
    // present or absent is left to getRange.
    return range ? getRange(*range, min, max) : E_FAIL;
}

HRESULT CVorlantTimecode::IsDropFrameModeAvailable(_VorlantAPIVideoMode outputMode,
                                                   _VorlantAPITimecodeDropFrameMode mode, LONG *isAvailable)
{
    if (!isAvailable)
        return E_POINTER;
    // Both indices are checked before the table is read, because test() indexes the table by them.
    if (outputMode < 0 || outputMode >= VideoModeCount || mode < 0 ||
        mode >= memberCount<_VorlantAPITimecodeDropFrameMode>())
        return E_INVALIDARG;
    // Holds valuesLock_ for the read, so the present flag and the table are read under the same
    // lock.
    Core::Lock lock(valuesLock_, nullptr);
    const auto &table = availability_.dropFrameModes;
    *isAvailable = (table.present && table.value.test(outputMode, mode)) ? 1 : 0;
    return S_OK;
}

bool CVorlantTimecode::OwnFieldsChanged(const State &stored, const State &received) const
{
    // Names only the timecode members. The closed-caption and video-index members of the same
    // block are listed by their own features' overrides.
    return fieldsChanged(stored, received, &State::timecodeMode, &State::timecodeInputLine,
                         &State::timecodeOutputLine, &State::dropFrameMode, &State::lossMode,
                         &State::timecodeSource, &State::generateValue, &State::jamSyncValue,
                         &State::startSource);
}

bool CVorlantClosedCaption::OwnFieldsChanged(const State &stored, const State &received) const
{
    return fieldsChanged(stored, received, &State::ccEnabled, &State::ccInputLine, &State::ccOutputLine,
                         &State::service2Source, &State::service1Language, &State::service2Language);
}

HRESULT CVorlantVideoIndex::GetAFDOutputLineRange(uint32_t frameHeight, uint32_t *min, uint32_t *max)
{
    if (!min || !max)
        return E_POINTER;
    const auto *range = heightEntry(availability_.afdLineRanges, frameHeight);
    return range ? getRange(*range, min, max) : E_FAIL;
}

bool CVorlantVideoIndex::OwnFieldsChanged(const State &stored, const State &received) const
{
    return fieldsChanged(stored, received, &State::indexReaction, &State::afdInsertType,
                         &State::afdOutputLine);
}

} // namespace QZN::VorlantAPI
