/*
 * Declares the feature objects for the reference (genlock) and audio-mapping interfaces. Each
 * derives from CVorlantFeature, parameterised by its interface and by its state and availability
 * change sets. That lets most methods be one-line calls to the base helpers setEnum, setValue,
 * setFlag, getState, getRange and queryList, each naming a change-set member by pointer. Methods
 * that need index checks or loops are defined in GenlockAudioFeatures.cpp. Setters record values
 * in the state change set, and range and availability queries read the availability set.
 */
#pragma once

// The reference (genlock) and audio-mapping feature objects.

#include "Feature.h"
#include "GenlockAudioBlocks.h"

namespace QZN::VorlantAPI {

class CVorlantReference
    : public CVorlantFeature<IVorlantReference, GenlockChangeSet, GenlockAvailabilityChangeSet>
{
public:
    explicit CVorlantReference(CVorlantDevice *device)
        : CVorlantFeature(device, vorlantReferencePropertySetId, true)
    {}
    HRESULT SetType(_VorlantAPIVideoReferenceType type) override { return setEnum(&State::type, type); }
    HRESULT GetType(_VorlantAPIVideoReferenceType *type) override { return getState(&State::type, type); }
    // Answers from the availability set's GenReferenceSignals, not from State.
    HRESULT IsGenRefAvailable(_VorlantAPIGenReference ref, LONG *isAvailable) override;
    HRESULT SetGenRef(_VorlantAPIGenReference ref) override { return setEnum(&State::genReference, ref); }
    HRESULT GetGenRef(_VorlantAPIGenReference *ref) override { return getState(&State::genReference, ref); }
    HRESULT SetLineOffset(int32_t line) override { return setValue(&State::lineOffset, line); }
    HRESULT GetLineOffset(int32_t *line) override { return getState(&State::lineOffset, line); }
    // mode picks one entry of lineOffsetRanges; a mode outside 0..VideoModeCount-1 gives E_FAIL.
    HRESULT GetLineOffsetRange(_VorlantAPIVideoMode mode, int32_t *min, int32_t *max) override
    {
        return offsetRange(availability_.lineOffsetRanges, mode, min, max);
    }
    HRESULT SetPixelOffset(int32_t pixel) override { return setValue(&State::pixelOffset, pixel); }
    HRESULT GetPixelOffset(int32_t *pixel) override { return getState(&State::pixelOffset, pixel); }
    HRESULT GetPixelOffsetRange(_VorlantAPIVideoMode mode, int32_t *min, int32_t *max) override
    {
        return offsetRange(availability_.pixelOffsetRanges, mode, min, max);
    }
    // The device alone reports signalLocked, so it has a getter and no setter; the bool comes back
    // through a LONG.
    HRESULT GetSignalLocked(LONG *locked) override { return getState(&State::signalLocked, locked); }

private:
    // Both offset-range getters share this helper, which only reads the array it is given.
    HRESULT offsetRange(const Availability::OffsetRanges &ranges, int32_t mode, int32_t *min,
                        int32_t *max) const;
};

class CVorlantAudioMapping
    : public CVorlantFeature<IVorlantAudioMapping, AudioChangeSet, AudioAvailabilityChangeSet>
{
public:
    explicit CVorlantAudioMapping(CVorlantDevice *device)
        : CVorlantFeature(device, vorlantAudioMappingPropertySetId, false)
    {}
    // Every input channel's level.
    HRESULT SetAudioGain(int32_t gain) override;
    // Input channel 0's level.
    HRESULT GetAudioGain(int32_t *gain) override { return getValue(state_.inputLevels[0], gain); }
    // A single range serves all 16 input levels.
    HRESULT GetAudioGainRange(int32_t *min, int32_t *max) override
    {
        return getRange(&Availability::audioLevelRange, min, max);
    }
    // Every user delay.
    HRESULT SetAudioDelay(int32_t delay) override;
    // Reads only userDelays[0]; SetAudioDelay writes the same value to all eight entries.
    HRESULT GetAudioDelay(int32_t *delay) override { return getValue(state_.userDelays[0], delay); }
    HRESULT GetAudioDelayRange(int32_t *min, int32_t *max) override
    {
        // The delay range comes from analogDelayRange.
        return getRange(&Availability::analogDelayRange, min, max);
    }
    // setFlag turns the LONG into the Opt<bool> member.
    HRESULT SetAESAnalogOutputSelect(LONG aes) override { return setFlag(&State::aesOutputSelect, aes); }
    HRESULT GetAESAnalogOutputSelect(LONG *aes) override { return getState(&State::aesOutputSelect, aes); }
    HRESULT IsAudioSelectionAvailable(_VorlantAPIAudioSelect selection, LONG *isAvailable) override
    {
        // Tests selection against the audioSelections flag word from AUDIO AVAILABILITY.
        return queryList(&Availability::audioSelections, selection, isAvailable);
    }
    HRESULT SetAudioMap(uint32_t outputChannel, _VorlantAPIAudioSelect selection) override;
    HRESULT GetAudioMap(uint32_t outputChannel, _VorlantAPIAudioSelect *selection) override;
    HRESULT SetAudioInMap(uint32_t inputPair, _VorlantAPIAudioInSourceSelect source) override;
    HRESULT GetAudioInMap(uint32_t inputPair, _VorlantAPIAudioInSourceSelect *source) override;
    HRESULT SetAudioMeterChan(_VorlantAPIAudioMeterChannels channels) override
    {
        return setEnum(&State::meterChannels, channels);
    }
    HRESULT GetAudioMeterChan(_VorlantAPIAudioMeterChannels *channels) override
    {
        return getState(&State::meterChannels, channels);
    }
    HRESULT SetAnalogInRefLevel(int32_t level) override { return setValue(&State::analogInRefLevel, level); }
    HRESULT GetAnalogInRefLevel(int32_t *level) override { return getState(&State::analogInRefLevel, level); }
    HRESULT GetAnaInRefLevelRange(int32_t *min, int32_t *max) override
    {
        return getRange(&Availability::analogInRefLevelRange, min, max);
    }
    // The mask is stored in resetValues as a request and is not kept as a setting.
    HRESULT ResetValues(uint32_t mask) override { return setValue(&State::resetValues, mask); }

protected:
    // Empties resetValues in the state it is given and leaves every other field as it is.
    void DropCommands(State &state) const override { state.resetValues = {}; }
};

} // namespace QZN::VorlantAPI
