/*
 * Implements the reference and audio-mapping methods that need index checks or loops rather than
 * one delegated call. Each method checks its arguments first, so a null output gives E_POINTER and
 * a bad index gives E_INVALIDARG before any state is read or queued. Setters pass queue a lambda
 * that edits a State change set. Getters read state_ or availability_ through getValue and
 * getRange.
 */
#include "GenlockAudioFeatures.h"

namespace QZN::VorlantAPI {

HRESULT CVorlantReference::IsGenRefAvailable(_VorlantAPIGenReference ref, LONG *isAvailable)
{
    if (!isAvailable)
        return E_POINTER;
    // Without this check, a negative or too large ref would index outside the two-entry present
    // array.
    if (ref < 0 || ref >= memberCount<_VorlantAPIGenReference>())
        return E_INVALIDARG;
    // valuesLock_ is held while availability_ is read.
    Core::Lock lock(valuesLock_, nullptr);
    // When no signal block has arrived, the answer is 0 with S_OK rather than an error.
    const auto &signals = availability_.genReferencesAvailable;
    *isAvailable = (signals.present && signals.value.present[size_t(ref)]) ? 1 : 0;
    return S_OK;
}

HRESULT CVorlantReference::offsetRange(const Availability::OffsetRanges &ranges, int32_t mode, int32_t *min,
                                       int32_t *max) const
{
    if (!min || !max)
        return E_POINTER;
    // A mode out of range gives E_FAIL, unlike the E_INVALIDARG of the index checks below.
    if (mode < 0 || mode >= VideoModeCount)
        return E_FAIL;
    return getRange(ranges[size_t(mode)], min, max);
}

HRESULT CVorlantAudioMapping::SetAudioGain(int32_t gain)
{
    return queue([&](State &cs) {
        // Every input level gets the same gain; for example, gain 5 sets all 16 entries to 5.
        for (auto &level : cs.inputLevels)
            level.Set(gain);
    });
}

HRESULT CVorlantAudioMapping::SetAudioDelay(int32_t delay)
{
    return queue([&](State &cs) {
        for (auto &userDelay : cs.userDelays)
            userDelay.Set(delay);
    });
}

HRESULT CVorlantAudioMapping::SetAudioMap(uint32_t outputChannel, _VorlantAPIAudioSelect selection)
{
    // For example, outputChannel 16 fails because valid channels are 0..15, and so does a
    // selection at or past the enum's member count.
    if (outputChannel >= State::OutputChannels || selection < 0 ||
        selection >= memberCount<_VorlantAPIAudioSelect>())
        return E_INVALIDARG;
    return queue([&](State &cs) { cs.outputMap[outputChannel].Set(selection); });
}

HRESULT CVorlantAudioMapping::GetAudioMap(uint32_t outputChannel, _VorlantAPIAudioSelect *selection)
{
    if (!selection)
        return E_POINTER;
    if (outputChannel >= State::OutputChannels)
        return E_INVALIDARG;
    return getValue(state_.outputMap[outputChannel], selection);
}

HRESULT CVorlantAudioMapping::SetAudioInMap(uint32_t inputPair, _VorlantAPIAudioInSourceSelect source)
{
    // Valid pairs are 0..7, and the source must lie within the enum's members.
    if (inputPair >= State::InputPairs || source < 0 ||
        source >= memberCount<_VorlantAPIAudioInSourceSelect>())
        return E_INVALIDARG;
    return queue([&](State &cs) { cs.inputPairSources[inputPair].Set(source); });
}

HRESULT CVorlantAudioMapping::GetAudioInMap(uint32_t inputPair, _VorlantAPIAudioInSourceSelect *source)
{
    if (!source)
        return E_POINTER;
    if (inputPair >= State::InputPairs)
        return E_INVALIDARG;
    return getValue(state_.inputPairSources[inputPair], source);
}

} // namespace QZN::VorlantAPI
