/*
 * Defines the three interface objects over the ANCILLARY DATA block (timecode, closed captions and
 * video index) on one template that fixes the settings and availability records. Setters and
 * getters forward to base helpers by member pointer, and availability queries read the
 * availability record through queryList or getRange. Each class names its own members in
 * OwnFieldsChanged, so a received block is judged per feature. StartTimecode and ResetValues act
 * only by setting one-shot request fields, which DropCommands clears.
 */
#pragma once

// The three feature objects of the ANCILLARY DATA block: timecode, closed
// captions and video index. Each keeps a full copy of the block and of its
// availability block and answers for its own fields.

#include "AncillaryBlocks.h"
#include "Feature.h"

namespace QZN::VorlantAPI {

// A feature of the ANCILLARY DATA block. The reset and start requests act once
// and are not kept.
template <typename Interface>
class CVorlantAncillaryFeature
    : public CVorlantFeature<Interface, AncillaryDataChangeSet, AncillaryDataAvailabilityChangeSet>
{
public:
    using CVorlantFeature<Interface, AncillaryDataChangeSet,
                          AncillaryDataAvailabilityChangeSet>::CVorlantFeature;

protected:
    // Clears both request fields from a state so that an acted-on request is not kept as state.
    // Any new command field of this block needs clearing here too.
    void DropCommands(AncillaryDataChangeSet &state) const override
    {
        state.resetValues = {};
        state.timecodeStart = {};
    }
};

class CVorlantTimecode : public CVorlantAncillaryFeature<IVorlantTimecode>
{
public:
    // The three features pass the same arguments to the base except for the property-set id.
    explicit CVorlantTimecode(CVorlantDevice *device)
        : CVorlantAncillaryFeature(device, vorlantTimecodePropertySetId, false)
    {}
    // Enum members go through setEnum and numeric members through setValue. getState fills the
    // out-pointer from the kept state.
    HRESULT SetMode(_VorlantAPITimecodeMode mode) override { return setEnum(&State::timecodeMode, mode); }
    HRESULT GetMode(_VorlantAPITimecodeMode *mode) override { return getState(&State::timecodeMode, mode); }
    HRESULT IsModeAvailable(_VorlantAPITimecodeMode mode, LONG *isAvailable) override
    {
        return queryList(&Availability::timecodeModes, mode, isAvailable);
    }
    // This call does not consult GetLineRange; any limit on the line is left to setValue.
    HRESULT SetInputLine(uint32_t line) override { return setValue(&State::timecodeInputLine, line); }
    HRESULT GetInputLine(uint32_t *line) override { return getState(&State::timecodeInputLine, line); }
    HRESULT SetOutputLine(uint32_t line) override { return setValue(&State::timecodeOutputLine, line); }
    HRESULT GetOutputLine(uint32_t *line) override { return getState(&State::timecodeOutputLine, line); }
    // Defined in the .cpp because the range depends on a frame height, unlike the closed-caption
    // ranges.
    HRESULT GetLineRange(uint32_t frameHeight, uint32_t *min, uint32_t *max) override;
    HRESULT SetDropFrameMode(_VorlantAPITimecodeDropFrameMode mode) override
    {
        return setEnum(&State::dropFrameMode, mode);
    }
    HRESULT GetDropFrameMode(_VorlantAPITimecodeDropFrameMode *mode) override
    {
        return getState(&State::dropFrameMode, mode);
    }
    // Availability depends on the output video mode as well as the drop-frame mode, so it is
    // looked up as one cell of a two-index flag table.
    HRESULT IsDropFrameModeAvailable(_VorlantAPIVideoMode outputMode, _VorlantAPITimecodeDropFrameMode mode,
                                     LONG *isAvailable) override;
    HRESULT SetLossMode(_VorlantAPITimecodeLossMode mode) override { return setEnum(&State::lossMode, mode); }
    HRESULT GetLossMode(_VorlantAPITimecodeLossMode *mode) override
    {
        return getState(&State::lossMode, mode);
    }
    HRESULT SetSource(_VorlantAPITimecodeSource source) override
    {
        return setEnum(&State::timecodeSource, source);
    }
    HRESULT GetSource(_VorlantAPITimecodeSource *source) override
    {
        return getState(&State::timecodeSource, source);
    }
    // The generate and jam-sync values are passed through to setValue unchanged, with no
    // conversion here.
    HRESULT SetGenerateValue(uint32_t value) override { return setValue(&State::generateValue, value); }
    HRESULT GetGenerateValue(uint32_t *value) override { return getState(&State::generateValue, value); }
    HRESULT SetJamSyncValue(uint32_t value) override { return setValue(&State::jamSyncValue, value); }
    HRESULT GetJamSyncValue(uint32_t *value) override { return getState(&State::jamSyncValue, value); }
    HRESULT SetStartSource(_VorlantAPITimecodeStartSource source) override
    {
        return setEnum(&State::startSource, source);
    }
    HRESULT GetStartSource(_VorlantAPITimecodeStartSource *source) override
    {
        return getState(&State::startSource, source);
    }
    // Sets the timecodeStart request to true. DropCommands later clears it, so a start is never
    // kept as state.
    HRESULT StartTimecode() override { return setValue(&State::timecodeStart, true); }

protected:
    bool OwnFieldsChanged(const State &stored, const State &received) const override;
};

class CVorlantClosedCaption : public CVorlantAncillaryFeature<IVorlantClosedCaption>
{
public:
    explicit CVorlantClosedCaption(CVorlantDevice *device)
        : CVorlantAncillaryFeature(device, vorlantClosedCaptionPropertySetId, false)
    {}
    // The LONG argument goes to setFlag, which stores into the bool member ccEnabled.
    HRESULT SetEnabled(LONG enabled) override { return setFlag(&State::ccEnabled, enabled); }
    HRESULT GetEnabled(LONG *enabled) override { return getState(&State::ccEnabled, enabled); }
    HRESULT SetInputLine(uint32_t line) override { return setValue(&State::ccInputLine, line); }
    HRESULT GetInputLine(uint32_t *line) override { return getState(&State::ccInputLine, line); }
    // Closed-caption line ranges are single ranges, not per frame height, so the member-pointer
    // form of getRange is enough here.
    HRESULT GetInputLineRange(uint32_t *min, uint32_t *max) override
    {
        return getRange(&Availability::ccInputLineRange, min, max);
    }
    HRESULT SetOutputLine(uint32_t line) override { return setValue(&State::ccOutputLine, line); }
    HRESULT GetOutputLine(uint32_t *line) override { return getState(&State::ccOutputLine, line); }
    HRESULT GetOutputLineRange(uint32_t *min, uint32_t *max) override
    {
        return getRange(&Availability::ccOutputLineRange, min, max);
    }
    HRESULT SetService2Source(_VorlantAPICCService2Source source) override
    {
        return setEnum(&State::service2Source, source);
    }
    HRESULT GetService2Source(_VorlantAPICCService2Source *source) override
    {
        return getState(&State::service2Source, source);
    }
    HRESULT SetService1Language(_VorlantAPICCServiceLanguage language) override
    {
        return setEnum(&State::service1Language, language);
    }
    HRESULT GetService1Language(_VorlantAPICCServiceLanguage *language) override
    {
        return getState(&State::service1Language, language);
    }
    HRESULT SetService2Language(_VorlantAPICCServiceLanguage language) override
    {
        return setEnum(&State::service2Language, language);
    }
    HRESULT GetService2Language(_VorlantAPICCServiceLanguage *language) override
    {
        return getState(&State::service2Language, language);
    }
    // The mask goes into resetValues, a one-shot request cleared by DropCommands in the same way
    // as timecodeStart.
    HRESULT ResetValues(uint32_t mask) override { return setValue(&State::resetValues, mask); }

    // The block alone makes this feature's state complete.
    bool IsStateComplete() const override { return IsBlockComplete(); }

protected:
    bool OwnFieldsChanged(const State &stored, const State &received) const override;
};

class CVorlantVideoIndex : public CVorlantAncillaryFeature<IVorlantVideoIndex>
{
public:
    explicit CVorlantVideoIndex(CVorlantDevice *device)
        : CVorlantAncillaryFeature(device, vorlantVideoIndexPropertySetId, false)
    {}
    HRESULT SetIndexReaction(_VorlantAPIVideoIndexReaction reaction) override
    {
        return setEnum(&State::indexReaction, reaction);
    }
    HRESULT GetIndexReaction(_VorlantAPIVideoIndexReaction *reaction) override
    {
        return getState(&State::indexReaction, reaction);
    }
    HRESULT SetAFDInsertType(_VorlantAPIAFDInsertType type) override
    {
        return setEnum(&State::afdInsertType, type);
    }
    HRESULT GetAFDInsertType(_VorlantAPIAFDInsertType *type) override
    {
        return getState(&State::afdInsertType, type);
    }
    // Answers from the afdInsertTypes word-list flags, one flag per member of the enum.
    HRESULT IsAFDInsertTypeAvailable(_VorlantAPIAFDInsertType type, LONG *isAvailable) override
    {
        return queryList(&Availability::afdInsertTypes, type, isAvailable);
    }
    HRESULT SetAFDOutputLine(uint32_t line) override { return setValue(&State::afdOutputLine, line); }
    HRESULT GetAFDOutputLine(uint32_t *line) override { return getState(&State::afdOutputLine, line); }
    // Takes a frame height because AFD output lines are ranged per height in afdLineRanges.
    HRESULT GetAFDOutputLineRange(uint32_t frameHeight, uint32_t *min, uint32_t *max) override;

    // Uses the block-only completeness rule, as CVorlantClosedCaption does. CVorlantTimecode has
    // no such override and keeps the base rule.
    bool IsStateComplete() const override { return IsBlockComplete(); }

protected:
    bool OwnFieldsChanged(const State &stored, const State &received) const override;
};

} // namespace QZN::VorlantAPI
