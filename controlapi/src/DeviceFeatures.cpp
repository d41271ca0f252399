/*
 * Implements the setters and number checks of the network, still-frame and preset features. Text
 * setters run the argument through textArgument, then queue a block holding just that one field.
 * Preset numbers are checked against the range from the last PRESET AVAILABILITY block, and the
 * check is skipped until such a block has arrived. OwnFieldsChanged makes only name changes raise
 * a preset notification.
 */
#include "DeviceFeatures.h"

namespace QZN::VorlantAPI {

HRESULT CVorlantNetworkConfig::SetFriendlyName(BSTR name)
{
    std::string text;
    if (HRESULT hr = textArgument(name, text); hr != S_OK)
        return hr;
    // queue calls the lambda before it returns, so capturing text by reference is sound here.
    return queue([&](State &cs) { cs.friendlyName.Set(text); });
}

HRESULT CVorlantDeviceFilenames::SetStillFrameName(BSTR name)
{
    std::string text;
    if (HRESULT hr = textArgument(name, text); hr != S_OK)
        return hr;
    return queue([&](State &cs) { cs.stillFrameName.Set(text); });
}

bool CVorlantPreset::range(int32_t *min, int32_t *max) const
{
    // Both ends are read under valuesLock_, so they come from the same merged answer and never
    // from two different ones.
    Core::Lock lock(valuesLock_, nullptr);
    if (!availability_.presetRange.present)
        return false;
    *min = availability_.presetRange.value.first;
    *max = availability_.presetRange.value.second;
    return true;
}

HRESULT CVorlantPreset::SavePreset(int32_t preset)
{
    // Example: with a range of 1..4, save accepts 1 to 5. Widening to int64_t keeps max + 1 from
    // overflowing when max is INT32_MAX.
    int32_t min, max;
    // max + 1 is the slot where the plug-in keeps settings it may restore.
    if (range(&min, &max) && (preset < min || int64_t(preset) > int64_t(max) + 1))
        return E_INVALIDARG;
    return queue([&](State &cs) { cs.save.Set(preset); });
}

HRESULT CVorlantPreset::RecallPreset(int32_t preset)
{
    // Example: with a range of 1..4, recall accepts 1 to 6.
    int32_t min, max;
    // max + 1 restores kept settings, max + 2 is the factory reset.
    if (range(&min, &max) && (preset < min || int64_t(preset) > int64_t(max) + 2))
        return E_INVALIDARG;
    return queue([&](State &cs) { cs.recall.Set(preset); });
}

HRESULT CVorlantPreset::GetPresetRange(int32_t *min, int32_t *max)
{
    if (!min || !max)
        return E_POINTER;
    return range(min, max) ? S_OK : E_FAIL;
}

HRESULT CVorlantPreset::GetPresetName(int32_t preset, BSTR *name)
{
    int32_t min, max;
    // Name indices are checked against min - 1 to max - 1. With a range of 1..6 that is 0..5, the
    // same span as NameCount.
    if (range(&min, &max) && (int64_t(preset) < int64_t(min) - 1 || int64_t(preset) > int64_t(max) - 1))
        return E_INVALIDARG;
    if (!name)
        return E_POINTER;
    // The array bound is checked again because no range may be known yet, or the range may be
    // wider than the name array. This getter answers E_FAIL here, while SetPresetName answers
    // E_INVALIDARG.
    if (preset < 0 || preset >= int32_t(State::NameCount))
        return E_FAIL;
    return getText(state_.names[size_t(preset)], name);
}

HRESULT CVorlantPreset::SetPresetName(int32_t preset, BSTR name)
{
    int32_t min, max;
    if (range(&min, &max) && (int64_t(preset) < int64_t(min) - 1 || int64_t(preset) > int64_t(max) - 1))
        return E_INVALIDARG;
    // A name index the block has no key for would send an empty block (a
    // query) and report success; it is refused instead.
    if (preset < 0 || preset >= int32_t(State::NameCount))
        return E_INVALIDARG;
    std::string text;
    if (HRESULT hr = textArgument(name, text); hr != S_OK)
        return hr;
    return queue([&](State &cs) { cs.names[size_t(preset)].Set(text); });
}

bool CVorlantPreset::OwnFieldsChanged(const State &stored, const State &received) const
{
    // Merging into a copy leaves state_ untouched. changed collects what Set reports for each
    // received name, so save and recall never count.
    State copy = stored;
    bool changed = false;
    for (size_t i = 0; i < State::NameCount; ++i)
        if (received.names[i].present)
            changed |= copy.names[i].Set(received.names[i].value);
    return changed;
}

} // namespace QZN::VorlantAPI
