/*
 * Puts the input and output configuration interfaces onto the video change sets. Each method makes
 * one call into a CVorlantFeature helper and names either a member of State, whose members share
 * names with VideoInputChangeSet or VideoOutputChangeSet, or a member of Availability, which holds
 * what the device offers. setFlag and setEnum take LONG flags and enum values, setValue takes the
 * transition integer, getState serves reads, queryList answers the offered-value questions and
 * getRange the transition range. How values travel to and from the device is decided inside those
 * helpers, not here. Only IsAspectRatioAvailable and SetTransitionSetting add logic of their own.
 */
#pragma once

// The feature objects of the video input and output blocks.

#include "Feature.h"
#include "VideoBlocks.h"

namespace QZN::VorlantAPI {

// Six getters have no setter: signal, pixel format, timecode, closed caption, optical module and
// PCIe mode. Those members are only reported.
class CVorlantInputConfiguration
    : public CVorlantFeature<IVorlantInputConfiguration, VideoInputChangeSet, VideoInputAvailabilityChangeSet>
{
public:
    explicit CVorlantInputConfiguration(CVorlantDevice *device)
        : CVorlantFeature(device, vorlantInputConfigurationPropertySetId, true)
    {}
    // The LONG goes to setFlag unchanged; that helper is what turns it into the bool of
    // State::autoDetection.
    HRESULT SetAutoDetectionEnabled(LONG enabled) override { return setFlag(&State::autoDetection, enabled); }
    HRESULT GetAutoDetectionEnabled(LONG *enabled) override
    {
        return getState(&State::autoDetection, enabled);
    }
    HRESULT SetAutoDetectionPreferPsf(LONG enabled) override { return setFlag(&State::preferPsF, enabled); }
    HRESULT GetAutoDetectionPreferPsf(LONG *enabled) override { return getState(&State::preferPsF, enabled); }
    HRESULT SetHdmi3DFull(LONG enabled) override { return setFlag(&State::hdmi3DFull, enabled); }
    HRESULT GetHdmi3DFull(LONG *enabled) override { return getState(&State::hdmi3DFull, enabled); }
    HRESULT SetVideoSource(_VorlantAPIVideoSource source) override
    {
        return setEnum(&State::videoSource, source);
    }
    HRESULT GetVideoSource(_VorlantAPIVideoSource *source) override
    {
        return getState(&State::videoSource, source);
    }
    // queryList looks source up in Availability::videoSources and also writes the answer.
    HRESULT IsVideoSourceAvailable(_VorlantAPIVideoSource source, LONG *isAvailable) override
    {
        return queryList(&Availability::videoSources, source, isAvailable);
    }
    HRESULT SetAudioSource(_VorlantAPIAudioSource source) override
    {
        return setEnum(&State::audioSource, source);
    }
    HRESULT GetAudioSource(_VorlantAPIAudioSource *source) override
    {
        return getState(&State::audioSource, source);
    }
    HRESULT IsAudioSourceAvailable(_VorlantAPIAudioSource source, LONG *isAvailable) override
    {
        return queryList(&Availability::audioSources, source, isAvailable);
    }
    HRESULT GetSignalPresent(LONG *present) override { return getState(&State::signalPresent, present); }
    HRESULT GetTimecodePresent(_VorlantAPITimecodePresent *present) override
    {
        return getState(&State::timecodePresent, present);
    }
    HRESULT GetClosedCaptionPresent(_VorlantAPIClosedCaptionPresent *present) override
    {
        return getState(&State::closedCaptionPresent, present);
    }
    HRESULT GetOpticalModulePresent(LONG *present) override
    {
        return getState(&State::opticalModulePresent, present);
    }
    HRESULT SetWideSDAspectEnabled(LONG enabled) override { return setFlag(&State::wideSDAspect, enabled); }
    HRESULT GetWideSDAspectEnabled(LONG *enabled) override { return getState(&State::wideSDAspect, enabled); }
    // Set and read through the same State member, so a chosen mode and a reported one share
    // videoMode.
    HRESULT SetVideoMode(_VorlantAPIVideoMode mode) override { return setEnum(&State::videoMode, mode); }
    HRESULT GetVideoMode(_VorlantAPIVideoMode *mode) override { return getState(&State::videoMode, mode); }
    // No setter here: the input pixel format is only read back.
    HRESULT GetPixelFormat(_VorlantAPIPixelFormat *format) override
    {
        return getState(&State::pixelFormat, format);
    }
    HRESULT GetPCIeMode(_VorlantAPIPCIeMode *mode) override { return getState(&State::pcieMode, mode); }
};

// Output state together with availability answers for most enum settings.
// VideoOutputAvailabilityChangeSet has no aspect-ratio list, so that one question is answered
// locally.
class CVorlantOutputConfiguration : public CVorlantFeature<IVorlantOutputConfiguration, VideoOutputChangeSet,
                                                           VideoOutputAvailabilityChangeSet>
{
public:
    explicit CVorlantOutputConfiguration(CVorlantDevice *device)
        : CVorlantFeature(device, vorlantOutputConfigurationPropertySetId, false)
    {}
    // The output video mode has no Is...Available method and no availability field.
    HRESULT SetVideoMode(_VorlantAPIVideoMode mode) override { return setEnum(&State::videoMode, mode); }
    HRESULT GetVideoMode(_VorlantAPIVideoMode *mode) override { return getState(&State::videoMode, mode); }
    HRESULT SetPixelFormat(_VorlantAPIPixelFormat format) override
    {
        return setEnum(&State::pixelFormat, format);
    }
    HRESULT GetPixelFormat(_VorlantAPIPixelFormat *format) override
    {
        return getState(&State::pixelFormat, format);
    }
    HRESULT SetAspectRatio(_VorlantAPIAspectRatio aspect) override
    {
        return setEnum(&State::aspectRatio, aspect);
    }
    HRESULT GetAspectRatio(_VorlantAPIAspectRatio *aspect) override
    {
        return getState(&State::aspectRatio, aspect);
    }
    // No block reports which aspect ratios are offered: every one is.
    HRESULT IsAspectRatioAvailable(_VorlantAPIAspectRatio, LONG *isAvailable) override
    {
        // A null pointer returns E_POINTER before anything is written; otherwise every value, even
        // one outside the enum, is answered 1.
        if (!isAvailable)
            return E_POINTER;
        *isAvailable = 1;
        return S_OK;
    }
    HRESULT IsDemuxModeAvailable(_VorlantAPIDemuxMode mode, LONG *isAvailable) override
    {
        return queryList(&Availability::demuxModes, mode, isAvailable);
    }
    // Tests the general output format list; HDMI formats are checked separately against
    // hdmiOutputs.
    HRESULT IsPixelFormatAvailable(_VorlantAPIPixelFormat format, LONG *isAvailable) override
    {
        return queryList(&Availability::pixelFormats, format, isAvailable);
    }
    HRESULT IsSDIModeAvailable(_VorlantAPISDIMode mode, LONG *isAvailable) override
    {
        return queryList(&Availability::sdiModes, mode, isAvailable);
    }
    HRESULT IsQuadSDIOutputAvailable(_VorlantAPIQuadSDIOutput output, LONG *isAvailable) override
    {
        return queryList(&Availability::quadSDIOutputs, output, isAvailable);
    }
    HRESULT IsAnalogOutputModeAvailable(_VorlantAPIVideoSource source, LONG *isAvailable) override
    {
        return queryList(&Availability::analogOutputs, source, isAvailable);
    }
    HRESULT IsOutputOptionAvailable(_VorlantAPIOutputOption option, LONG *isAvailable) override
    {
        return queryList(&Availability::outputOptions, option, isAvailable);
    }
    // The four still-frame getters read flags that the feature has no setter for;
    // SetStillFrameAction writes a different member.
    HRESULT GetStillFramePresent(LONG *value) override { return getState(&State::stillFramePresent, value); }
    HRESULT GetStillFrameLoadComplete(LONG *value) override
    {
        return getState(&State::stillLoadComplete, value);
    }
    HRESULT GetStillFrameStoreComplete(LONG *value) override
    {
        return getState(&State::stillStoreComplete, value);
    }
    HRESULT GetStillFramePreviewComplete(LONG *value) override
    {
        return getState(&State::stillPreviewComplete, value);
    }
    // Despite its name, this takes and stores a demux mode, not a flag, so single, dual and quad
    // link all go through demuxMode.
    HRESULT SetDualLinkEnabled(_VorlantAPIDemuxMode mode) override
    {
        return setEnum(&State::demuxMode, mode);
    }
    HRESULT GetDualLinkEnabled(_VorlantAPIDemuxMode *mode) override
    {
        return getState(&State::demuxMode, mode);
    }
    HRESULT SetSDIMode(_VorlantAPISDIMode mode) override { return setEnum(&State::sdiMode, mode); }
    HRESULT GetSDIMode(_VorlantAPISDIMode *mode) override { return getState(&State::sdiMode, mode); }
    // Chooses between the two quad SDI output words, QuadLink and QuadHDSplit;
    // IsQuadSDIOutputAvailable checks the choice.
    HRESULT SetQuadSDIOutput(_VorlantAPIQuadSDIOutput output) override
    {
        return setEnum(&State::quadSDIOutput, output);
    }
    HRESULT GetQuadSDIOutput(_VorlantAPIQuadSDIOutput *output) override
    {
        return getState(&State::quadSDIOutput, output);
    }
    HRESULT SetQuadAncillaryReplication(LONG enabled) override
    {
        return setFlag(&State::quadAncillaryReplication, enabled);
    }
    HRESULT GetQuadAncillaryReplication(LONG *enabled) override
    {
        return getState(&State::quadAncillaryReplication, enabled);
    }
    // The analog output is typed as a video source and is checked by IsAnalogOutputModeAvailable
    // against analogOutputs.
    HRESULT SetAnalogOutputMode(_VorlantAPIVideoSource mode) override
    {
        return setEnum(&State::analogOutput, mode);
    }
    HRESULT GetAnalogOutputMode(_VorlantAPIVideoSource *mode) override
    {
        return getState(&State::analogOutput, mode);
    }
    // The output option words are Input, Black, Still and Freeze in Vocabulary.cpp; their
    // availability comes from outputOptions.
    HRESULT SetOutputOption(_VorlantAPIOutputOption option) override
    {
        return setEnum(&State::outputOption, option);
    }
    HRESULT GetOutputOption(_VorlantAPIOutputOption *option) override
    {
        return getState(&State::outputOption, option);
    }
    // -1 stands for "not set" and cannot be sent: it would go out as an empty
    // block and report success while nothing changes.
    HRESULT SetTransitionSetting(int32_t transition) override
    {
        // Only -1 is refused here; this method does not consult transitionRange.
        if (transition == TransitionCodec::NotSet)
            return E_INVALIDARG;
        // Uses setValue rather than setEnum because the member is a plain int32_t.
        return setValue(&State::transitionSetting, transition);
    }
    HRESULT GetTransitionSetting(int32_t *transition) override
    {
        return getState(&State::transitionSetting, transition);
    }
    HRESULT GetTransitionSettingRange(int32_t *min, int32_t *max) override
    {
        // getRange fills min and max from Availability::transitionRange, the bounds a client can
        // read before calling SetTransitionSetting.
        return getRange(&Availability::transitionRange, min, max);
    }
    // Write-only through this interface: there is no GetStillFrameAction, and no method here reads
    // stillFrameAction.
    HRESULT SetStillFrameAction(_VorlantAPIStillFrameAction action) override
    {
        return setEnum(&State::stillFrameAction, action);
    }
    // Takes a pixel format but writes hdmiOutput, which is separate from the pixelFormat member
    // that SetPixelFormat writes.
    HRESULT SetHDMIOutput(_VorlantAPIPixelFormat format) override
    {
        return setEnum(&State::hdmiOutput, format);
    }
    HRESULT GetHDMIOutput(_VorlantAPIPixelFormat *format) override
    {
        return getState(&State::hdmiOutput, format);
    }
    HRESULT IsHDMIOutputAvailable(_VorlantAPIPixelFormat format, LONG *isAvailable) override
    {
        return queryList(&Availability::hdmiOutputs, format, isAvailable);
    }
};

} // namespace QZN::VorlantAPI
