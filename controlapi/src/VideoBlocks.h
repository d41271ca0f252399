/*
 * Declares four change sets, one per protocol block. Each pairs a block header string, a block
 * index, a printf-style message for unrecognised lines and a field table with the optional values
 * that block can carry. Two sets hold current settings and detections; the other two hold what the
 * device offers, as flag sets and one range. TransitionCodec reads the transition integer and
 * leaves the field unset on -1. The message aliases at the end bind each set to
 * TextProtocolMessage, and the feature classes in VideoFeatures.h read and write these same sets.
 */
#pragma once

// The video input and output blocks and their availability answers: which
// connector feeds the device and what it detects there, the output format and
// its options, and what the device offers on each side.

#include "BlockFields.h"
#include "BlockTable.h"

namespace QZN::VorlantAPI {

// Current input state. CVorlantInputConfiguration has setters only for videoSource, audioSource,
// videoMode, autoDetection, wideSDAspect, preferPsF and hdmi3DFull; every other member is only
// read back.
struct VideoInputChangeSet : ChangeSetBase<VideoInputChangeSet>
{
    static constexpr const char *header = "VIDEO INPUT";
    static constexpr int32_t blockIndex = blockVideoInput;
    // The single %s takes the text of the line that matched no field.
    static constexpr const char *unknownLineText = "Unknown video input line \"%s\"\n";
    static const FieldTable<VideoInputChangeSet> &fields();

    Opt<bool> autoDetection;
    Opt<bool> signalPresent;
    Opt<_VorlantAPIVideoSource> videoSource;
    Opt<_VorlantAPIVideoMode> videoMode;
    Opt<_VorlantAPIPixelFormat> pixelFormat;
    Opt<_VorlantAPIAudioSource> audioSource;
    Opt<_VorlantAPITimecodePresent> timecodePresent;
    Opt<_VorlantAPIClosedCaptionPresent> closedCaptionPresent;
    Opt<_VorlantAPIPCIeMode> pcieMode;
    Opt<bool> wideSDAspect;
    Opt<bool> preferPsF;
    Opt<bool> hdmi3DFull;
    Opt<bool> opticalModulePresent;

    // The video mode and pixel format are part of the full state only while
    // a signal is present.
    bool IsComplete() const;
};

// Each WordFlags member holds the values of its enum that the device offers; the input feature's
// Is...Available methods test them through queryList.
struct VideoInputAvailabilityChangeSet : ChangeSetBase<VideoInputAvailabilityChangeSet>
{
    static constexpr const char *header = "VIDEO INPUT AVAILABILITY";
    static constexpr int32_t blockIndex = blockVideoInputAvailability;
    static constexpr const char *unknownLineText = "Unknown video input availability line \"%s\"\n";
    static const FieldTable<VideoInputAvailabilityChangeSet> &fields();

    Opt<WordFlags<_VorlantAPIVideoSource>> videoSources;
    Opt<WordFlags<_VorlantAPIAudioSource>> audioSources;
    Opt<WordFlags<_VorlantAPIPixelFormat>> pixelFormats;
};

// A transition setting of -1 means "not set": the device cannot report it and
// the client cannot send it.
struct TransitionCodec : IntCodec
{
    static constexpr int32_t NotSet = -1;
    static bool Read(TextProtocolParser &p, const char *keyWord, const char *value, Opt<int32_t> &field)
    {
        int32_t v;
        // A value that does not parse returns false and leaves the field as it was.
        if (!p.ParseValue(keyWord, value, &v))
            return false;
        // Example: "-1" parses, leaves the field unset and still returns true, so the line counts
        // as read; "12" sets the field to 12.
        if (v != NotSet)
            field.Set(v);
        return true;
    }
};

struct VideoOutputChangeSet : ChangeSetBase<VideoOutputChangeSet>
{
    static constexpr const char *header = "VIDEO OUTPUT";
    static constexpr int32_t blockIndex = blockVideoOutput;
    static constexpr const char *unknownLineText = "Unknown video output line \"%s\"\n";
    static const FieldTable<VideoOutputChangeSet> &fields();

    Opt<_VorlantAPIVideoMode> videoMode;
    Opt<_VorlantAPIAspectRatio> aspectRatio;
    Opt<_VorlantAPIVideoSource> analogOutput;
    Opt<_VorlantAPIDemuxMode> demuxMode;
    Opt<_VorlantAPIPixelFormat> pixelFormat;
    Opt<_VorlantAPISDIMode> sdiMode;
    Opt<_VorlantAPIQuadSDIOutput> quadSDIOutput;
    Opt<bool> quadAncillaryReplication;
    Opt<_VorlantAPIPixelFormat> hdmiOutput;
    Opt<_VorlantAPIOutputOption> outputOption;
    // Stays a plain integer rather than an enum; SetTransitionSetting refuses -1 before it can
    // reach this field.
    Opt<int32_t> transitionSetting;
    Opt<_VorlantAPIStillFrameAction> stillFrameAction;
    Opt<bool> stillFramePresent;
    Opt<bool> stillLoadComplete;
    Opt<bool> stillStoreComplete;
    Opt<bool> stillPreviewComplete;
};

struct VideoOutputAvailabilityChangeSet : ChangeSetBase<VideoOutputAvailabilityChangeSet>
{
    static constexpr const char *header = "VIDEO OUTPUT AVAILABILITY";
    static constexpr int32_t blockIndex = blockVideoOutputAvailability;
    static constexpr const char *unknownLineText = "Unknown video output availability line \"%s\"\n";
    static const FieldTable<VideoOutputAvailabilityChangeSet> &fields();

    Opt<WordFlags<_VorlantAPIDemuxMode>> demuxModes;
    Opt<WordFlags<_VorlantAPIPixelFormat>> pixelFormats;
    Opt<WordFlags<_VorlantAPISDIMode>> sdiModes;
    Opt<WordFlags<_VorlantAPIQuadSDIOutput>> quadSDIOutputs;
    Opt<WordFlags<_VorlantAPIVideoSource>> analogOutputs;
    Opt<WordFlags<_VorlantAPIOutputOption>> outputOptions;
    Opt<WordFlags<_VorlantAPIPixelFormat>> hdmiOutputs;
    // Minimum and maximum for transitionSetting, handed out by GetTransitionSettingRange.
    Opt<Range<int32_t>> transitionRange;
};

using VideoInputMessage = TextProtocolMessage<VideoInputChangeSet>;
using VideoInputAvailabilityMessage = TextProtocolMessage<VideoInputAvailabilityChangeSet>;
using VideoOutputMessage = TextProtocolMessage<VideoOutputChangeSet>;
using VideoOutputAvailabilityMessage = TextProtocolMessage<VideoOutputAvailabilityChangeSet>;

} // namespace QZN::VorlantAPI
