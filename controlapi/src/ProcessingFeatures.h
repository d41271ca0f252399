/*
 * Implements the processing feature interfaces on CVorlantFeature, one class per interface, each
 * tied to a block change set (State) and its availability set. Every method maps to one member
 * through a base helper. Setters go through setValue, setFlag or setEnum, getters through
 * getState, ranges through getRange, word lists through queryList and availability flags through
 * availabilityFlag. The three video adjust features share VideoAdjustChangeSet through
 * CVorlantVideoAdjustPart, which is given the member pointers it watches at construction. The proc
 * amp and the adjust parts override OwnFieldsChanged, which decides which received changes concern
 * them, and DropCommands, which clears their one-shot requests.
 */
#pragma once

// The feature objects of the processing blocks. The video adjust block feeds
// three of them (colour correction, clip levels, aspect fill); each keeps the
// whole block and announces only changes of its own fields.

#include "Feature.h"
#include "ProcessingBlocks.h"

#include <initializer_list>

namespace QZN::VorlantAPI {

// Seven signed values, each with a setter, a getter and a range getter. Each method pair and its
// table key in ProcessingBlocks.cpp name one State member.
class CVorlantVideoProcAmp
    : public CVorlantFeature<IVorlantVideoProcAmp, VideoProcAmpChangeSet, VideoProcAmpAvailabilityChangeSet>
{
public:
    // Passes false as the third argument, like the adjust parts; the advanced, noise reduction and
    // test pattern features pass true.
    explicit CVorlantVideoProcAmp(CVorlantDevice *device)
        : CVorlantFeature(device, vorlantVideoProcAmpPropertySetId, false)
    {}
    // Each setter writes the member its matching getter reads, so SetGain and GetGain both go
    // through State::gain.
    HRESULT SetGain(int32_t v) override { return setValue(&State::gain, v); }
    HRESULT GetGain(int32_t *v) override { return getState(&State::gain, v); }
    // Ranges come from the availability answer, not from the state: Availability::gainRange, read
    // from the "Gain range" line.
    HRESULT GetGainRange(int32_t *min, int32_t *max) override
    {
        return getRange(&Availability::gainRange, min, max);
    }
    HRESULT SetBlackLevel(int32_t v) override { return setValue(&State::black, v); }
    HRESULT GetBlackLevel(int32_t *v) override { return getState(&State::black, v); }
    HRESULT GetBlackLevelRange(int32_t *min, int32_t *max) override
    {
        return getRange(&Availability::blackRange, min, max);
    }
    HRESULT SetSaturation(int32_t v) override { return setValue(&State::saturation, v); }
    HRESULT GetSaturation(int32_t *v) override { return getState(&State::saturation, v); }
    HRESULT GetSaturationRange(int32_t *min, int32_t *max) override
    {
        return getRange(&Availability::saturationRange, min, max);
    }
    HRESULT SetHue(int32_t v) override { return setValue(&State::hue, v); }
    HRESULT GetHue(int32_t *v) override { return getState(&State::hue, v); }
    HRESULT GetHueRange(int32_t *min, int32_t *max) override
    {
        return getRange(&Availability::hueRange, min, max);
    }
    HRESULT SetRy(int32_t v) override { return setValue(&State::ry, v); }
    HRESULT GetRy(int32_t *v) override { return getState(&State::ry, v); }
    HRESULT GetRyRange(int32_t *min, int32_t *max) override
    {
        return getRange(&Availability::ryRange, min, max);
    }
    HRESULT SetBy(int32_t v) override { return setValue(&State::by, v); }
    HRESULT GetBy(int32_t *v) override { return getState(&State::by, v); }
    HRESULT GetByRange(int32_t *min, int32_t *max) override
    {
        return getRange(&Availability::byRange, min, max);
    }
    HRESULT SetSharpness(int32_t v) override { return setValue(&State::sharpness, v); }
    HRESULT GetSharpness(int32_t *v) override { return getState(&State::sharpness, v); }
    HRESULT GetSharpnessRange(int32_t *min, int32_t *max) override
    {
        return getRange(&Availability::sharpnessRange, min, max);
    }
    // Queues a change that holds only the reset request, with no value set. When
    // VideoProcAmpChangeSet::Merge takes such a set in, the set it merges into loses every value
    // and mask it held.
    HRESULT ResetAll() override
    {
        return queue([](State &cs) { cs.reset = true; });
    }
    // The mask goes through setValue like a value, but it is a command: DropCommands below empties
    // it again.
    HRESULT ResetValues(uint32_t mask) override { return setValue(&State::resetValues, mask); }

protected:
    // A reset request empties the values; otherwise the seven values count.
    bool OwnFieldsChanged(const State &stored, const State &received) const override;
    // Clears both one-shot commands, the reset flag by assignment and the mask by emptying its
    // Opt, and leaves the seven values as they are.
    void DropCommands(State &state) const override
    {
        state.reset = false;
        state.resetValues = {};
    }
};

// The part of the video adjust block that one of its three features shows:
// its own fields, all of one value type.
template <typename Interface, typename T>
class CVorlantVideoAdjustPart
    : public CVorlantFeature<Interface, VideoAdjustChangeSet, VideoAdjustAvailabilityChangeSet>
{
public:
    using Base = CVorlantFeature<Interface, VideoAdjustChangeSet, VideoAdjustAvailabilityChangeSet>;
    using State = VideoAdjustChangeSet;
    using Availability = VideoAdjustAvailabilityChangeSet;
    // The member list is copied into own_. All its pointers share the value type T, so one part
    // cannot watch both signed and unsigned members. Colour correction is built with int32_t for
    // its signed members, and clip and fill with uint32_t.
    CVorlantVideoAdjustPart(CVorlantDevice *device, _VorlantPropertySetId id,
                            std::initializer_list<Opt<T> State::*> own)
        : Base(device, id, false), own_(own)
    {}
    // All three parts write the same resetValues member of the shared block, whichever part the
    // mask was set through.
    HRESULT ResetValues(uint32_t mask) override { return this->setValue(&State::resetValues, mask); }

protected:
    // True at the first watched member that differs, false when none does or the list is empty.
    // Unlike the proc amp, there is no reset flag to check. Example: stored lumaLow is 16,
    // received lumaLow is 20 and red is unchanged; the clip part reports a change and colour
    // correction does not.
    bool OwnFieldsChanged(const State &stored, const State &received) const override
    {
        for (const auto &member : own_)
            if (fieldsChanged(stored, received, member))
                return true;
        return false;
    }
    // Only the mask is a command in this block; there is no reset flag to clear.
    void DropCommands(State &state) const override { state.resetValues = {}; }

private:
    // Set once in the constructor and only read afterwards.
    std::vector<Opt<T> State::*> own_;
};

// Watches red, green and blue, the signed members of the adjust block.
class CVorlantColorCorrection : public CVorlantVideoAdjustPart<IVorlantColorCorrection, int32_t>
{
public:
    explicit CVorlantColorCorrection(CVorlantDevice *device)
        : CVorlantVideoAdjustPart(device, vorlantColorCorrectionPropertySetId,
                                  {&State::red, &State::green, &State::blue})
    {}
    // Each setter and getter names a member that is also in the constructor list, so
    // OwnFieldsChanged watches exactly what these methods touch.
    HRESULT SetRed(int32_t v) override { return setValue(&State::red, v); }
    HRESULT GetRed(int32_t *v) override { return getState(&State::red, v); }
    HRESULT GetRedRange(int32_t *min, int32_t *max) override
    {
        return getRange(&Availability::redRange, min, max);
    }
    HRESULT SetGreen(int32_t v) override { return setValue(&State::green, v); }
    HRESULT GetGreen(int32_t *v) override { return getState(&State::green, v); }
    HRESULT GetGreenRange(int32_t *min, int32_t *max) override
    {
        return getRange(&Availability::greenRange, min, max);
    }
    HRESULT SetBlue(int32_t v) override { return setValue(&State::blue, v); }
    HRESULT GetBlue(int32_t *v) override { return getState(&State::blue, v); }
    HRESULT GetBlueRange(int32_t *min, int32_t *max) override
    {
        return getRange(&Availability::blueRange, min, max);
    }
};

// Watches the four unsigned luma and chroma limits.
class CVorlantVideoClip : public CVorlantVideoAdjustPart<IVorlantVideoClip, uint32_t>
{
public:
    explicit CVorlantVideoClip(CVorlantDevice *device)
        : CVorlantVideoAdjustPart(device, vorlantVideoClipPropertySetId,
                                  {&State::lumaLow, &State::lumaHigh, &State::chromaLow, &State::chromaHigh})
    {}
    HRESULT SetLumaLow(uint32_t v) override { return setValue(&State::lumaLow, v); }
    HRESULT GetLumaLow(uint32_t *v) override { return getState(&State::lumaLow, v); }
    HRESULT GetLumaLowRange(uint32_t *min, uint32_t *max) override
    {
        return getRange(&Availability::lumaLowRange, min, max);
    }
    HRESULT SetLumaHigh(uint32_t v) override { return setValue(&State::lumaHigh, v); }
    HRESULT GetLumaHigh(uint32_t *v) override { return getState(&State::lumaHigh, v); }
    HRESULT GetLumaHighRange(uint32_t *min, uint32_t *max) override
    {
        return getRange(&Availability::lumaHighRange, min, max);
    }
    HRESULT SetChromaLow(uint32_t v) override { return setValue(&State::chromaLow, v); }
    HRESULT GetChromaLow(uint32_t *v) override { return getState(&State::chromaLow, v); }
    HRESULT GetChromaLowRange(uint32_t *min, uint32_t *max) override
    {
        return getRange(&Availability::chromaLowRange, min, max);
    }
    HRESULT SetChromaHigh(uint32_t v) override { return setValue(&State::chromaHigh, v); }
    HRESULT GetChromaHigh(uint32_t *v) override { return getState(&State::chromaHigh, v); }
    HRESULT GetChromaHighRange(uint32_t *min, uint32_t *max) override
    {
        return getRange(&Availability::chromaHighRange, min, max);
    }
};

// Watches the three fill members. Its Luma, Cb and Cr methods map to fillLuma, fillCb and fillCr,
// not to any clip member.
class CVorlantAspectFill : public CVorlantVideoAdjustPart<IVorlantAspectFill, uint32_t>
{
public:
    explicit CVorlantAspectFill(CVorlantDevice *device)
        : CVorlantVideoAdjustPart(device, vorlantAspectFillPropertySetId,
                                  {&State::fillLuma, &State::fillCb, &State::fillCr})
    {}
    HRESULT SetLuma(uint32_t v) override { return setValue(&State::fillLuma, v); }
    HRESULT GetLuma(uint32_t *v) override { return getState(&State::fillLuma, v); }
    HRESULT GetLumaRange(uint32_t *min, uint32_t *max) override
    {
        return getRange(&Availability::fillLumaRange, min, max);
    }
    HRESULT SetCb(uint32_t v) override { return setValue(&State::fillCb, v); }
    HRESULT GetCb(uint32_t *v) override { return getState(&State::fillCb, v); }
    HRESULT GetCbRange(uint32_t *min, uint32_t *max) override
    {
        return getRange(&Availability::fillCbRange, min, max);
    }
    HRESULT SetCr(uint32_t v) override { return setValue(&State::fillCr, v); }
    HRESULT GetCr(uint32_t *v) override { return getState(&State::fillCr, v); }
    HRESULT GetCrRange(uint32_t *min, uint32_t *max) override
    {
        return getRange(&Availability::fillCrRange, min, max);
    }
};

// Flags pass through setFlag and getState with LONG values, and enums through setEnum. The
// availability side answers with word lists, one range and one flag.
class CVorlantVideoAdvanced : public CVorlantFeature<IVorlantVideoAdvanced, VideoAdvancedChangeSet,
                                                     VideoAdvancedAvailabilityChangeSet>
{
public:
    explicit CVorlantVideoAdvanced(CVorlantDevice *device)
        : CVorlantFeature(device, vorlantVideoAdvancedPropertySetId, true)
    {}
    HRESULT SetCleanCadence(LONG v) override { return setFlag(&State::cleanCadence, v); }
    // Getters hand the Opt<bool> member back through a LONG pointer.
    HRESULT GetCleanCadence(LONG *v) override { return getState(&State::cleanCadence, v); }
    HRESULT SetScenecutDetect(LONG v) override { return setFlag(&State::scenecutDetect, v); }
    HRESULT GetScenecutDetect(LONG *v) override { return getState(&State::scenecutDetect, v); }
    HRESULT SetAntiAlias(LONG v) override { return setFlag(&State::antiAlias, v); }
    HRESULT GetAntiAlias(LONG *v) override { return getState(&State::antiAlias, v); }
    HRESULT SetRP177(LONG v) override { return setFlag(&State::rp177, v); }
    HRESULT GetRP177(LONG *v) override { return getState(&State::rp177, v); }
    HRESULT SetSourceType(_VorlantAPISourceType v) override { return setEnum(&State::sourceType, v); }
    HRESULT GetSourceType(_VorlantAPISourceType *v) override { return getState(&State::sourceType, v); }
    HRESULT SetFrcAperture(_VorlantAPIFrcAperture v) override { return setEnum(&State::frcAperture, v); }
    HRESULT GetFrcAperture(_VorlantAPIFrcAperture *v) override { return getState(&State::frcAperture, v); }
    HRESULT SetProcMode(_VorlantAPIProcMode v) override { return setEnum(&State::procMode, v); }
    HRESULT GetProcMode(_VorlantAPIProcMode *v) override { return getState(&State::procMode, v); }
    // The range is stored as int32 and handed back through pointers of the aperture enum type.
    HRESULT GetFrcApertureRange(_VorlantAPIFrcAperture *min, _VorlantAPIFrcAperture *max) override
    {
        return getRange(&Availability::frcApertureRange, min, max);
    }
    // Asks whether v is in the source type list; the answer goes to out.
    HRESULT IsSourceTypeAvailable(_VorlantAPISourceType v, LONG *out) override
    {
        return queryList(&Availability::sourceTypes, v, out);
    }
    // Reads the frcApertureAvailable flag, which is kept apart from the range above.
    HRESULT IsFrcApertureAvailable(LONG *out) override
    {
        return availabilityFlag(&Availability::frcApertureAvailable, out);
    }
    HRESULT IsProcModeAvailable(_VorlantAPIProcMode v, LONG *out) override
    {
        return queryList(&Availability::procModes, v, out);
    }
};

// Three flags, a signed bias with its range, and one availability flag.
class CVorlantNoiseReduction : public CVorlantFeature<IVorlantNoiseReduction, NoiseReductionChangeSet,
                                                      NoiseReductionAvailabilityChangeSet>
{
public:
    explicit CVorlantNoiseReduction(CVorlantDevice *device)
        : CVorlantFeature(device, vorlantNoiseReductionPropertySetId, true)
    {}
    HRESULT SetEnabled(LONG v) override { return setFlag(&State::enabled, v); }
    HRESULT GetEnabled(LONG *v) override { return getState(&State::enabled, v); }
    HRESULT SetBias(int32_t v) override { return setValue(&State::bias, v); }
    HRESULT GetBias(int32_t *v) override { return getState(&State::bias, v); }
    HRESULT GetBiasRange(int32_t *min, int32_t *max) override
    {
        return getRange(&Availability::biasRange, min, max);
    }
    HRESULT SetSplitScreen(LONG v) override { return setFlag(&State::splitScreen, v); }
    HRESULT GetSplitScreen(LONG *v) override { return getState(&State::splitScreen, v); }
    HRESULT SetRedOverlay(LONG v) override { return setFlag(&State::redOverlay, v); }
    HRESULT GetRedOverlay(LONG *v) override { return getState(&State::redOverlay, v); }
    // Reads Availability::available, from the "Noise reduction available" line.
    HRESULT IsNoiseReductionAvailable(LONG *out) override
    {
        return availabilityFlag(&Availability::available, out);
    }
};

// Two pattern choices, a tone, motion on or off and two signed rates, with availability lists for
// patterns and tones.
class CVorlantTestPattern
    : public CVorlantFeature<IVorlantTestPattern, TestPatternChangeSet, TestPatternAvailabilityChangeSet>
{
public:
    explicit CVorlantTestPattern(CVorlantDevice *device)
        : CVorlantFeature(device, vorlantTestPatternPropertySetId, true)
    {}
    HRESULT SetOutput(_VorlantAPITestPattern v) override { return setEnum(&State::output, v); }
    HRESULT GetOutput(_VorlantAPITestPattern *v) override { return getState(&State::output, v); }
    // No-signal takes the same pattern enum as output, so IsTestPatternAvailable answers for
    // either.
    HRESULT SetNoSignal(_VorlantAPITestPattern v) override { return setEnum(&State::noSignal, v); }
    HRESULT GetNoSignal(_VorlantAPITestPattern *v) override { return getState(&State::noSignal, v); }
    HRESULT SetTone(_VorlantAPITestTone v) override { return setEnum(&State::tone, v); }
    HRESULT GetTone(_VorlantAPITestTone *v) override { return getState(&State::tone, v); }
    // Motion is a flag; the two rates are separate signed values.
    HRESULT SetMotion(LONG v) override { return setFlag(&State::motion, v); }
    HRESULT SetHorizMotion(int32_t v) override { return setValue(&State::horizontalRate, v); }
    HRESULT SetVertMotion(int32_t v) override { return setValue(&State::verticalRate, v); }
    HRESULT GetMotion(LONG *v) override { return getState(&State::motion, v); }
    HRESULT GetHorizMotion(int32_t *v) override { return getState(&State::horizontalRate, v); }
    HRESULT GetVertMotion(int32_t *v) override { return getState(&State::verticalRate, v); }
    // One range, motionRange, is offered; there is no separate range for each rate.
    HRESULT GetMotionRange(int32_t *min, int32_t *max) override
    {
        return getRange(&Availability::motionRange, min, max);
    }
    HRESULT IsTestPatternAvailable(_VorlantAPITestPattern v, LONG *out) override
    {
        return queryList(&Availability::patterns, v, out);
    }
    HRESULT IsTestToneAvailable(_VorlantAPITestTone v, LONG *out) override
    {
        return queryList(&Availability::tones, v, out);
    }
    // Reads motionAvailable, which the availability table fills from its "Motion" line.
    HRESULT IsMotionAvailable(LONG *out) override
    {
        return availabilityFlag(&Availability::motionAvailable, out);
    }
};

} // namespace QZN::VorlantAPI
