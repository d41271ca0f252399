/*
 * Describes the keys of the video input and video output blocks and of their availability blocks.
 * Each fields() builds a table that pairs a key, as the device writes it, with a member of the
 * change set. Plain fields, word fields and word-list fields are built by separate helpers. Word
 * fields carry a printf-style report text with two %s slots, or nullptr. Some entries are flagged
 * optionalField or commandField, and IsComplete adds a rule across fields of the input block.
 */
#include "VideoBlocks.h"

namespace QZN::VorlantAPI {

const FieldTable<VideoInputChangeSet> &VideoInputChangeSet::fields()
{
    using CS = VideoInputChangeSet;
    const char *invalidInput = "Received invalid Video Input %s string \"%s\"\n";
    // A function-local static is built once, on the first call, and C++ makes that first build
    // thread-safe. Later calls return the same table, so the report texts are taken only on that
    // first call.
    static const auto table = makeFieldTable<CS>(
        field("Auto detection enabled", &CS::autoDetection),
        field("Auto detection prefer PsF", &CS::preferPsF),
        wordField("Video source", &CS::videoSource, invalidInput),
        wordField("Video mode", &CS::videoMode, invalidInput, optionalField),
        wordField("Audio source", &CS::audioSource, "Received invalid %s string \"%s\"\n"),
        field("Signal present", &CS::signalPresent),
        wordField("Timecode present", &CS::timecodePresent, nullptr),
        wordField("Closed captioning present", &CS::closedCaptionPresent, nullptr),
        field("Wide SD aspect", &CS::wideSDAspect), field("HDMI 3D Full", &CS::hdmi3DFull),
        field("Optical module present", &CS::opticalModulePresent),
        wordField("Video pixel format", &CS::pixelFormat,
                  "Received invalid Video Packing Input %s string \"%s\"\n", optionalField),
        wordField("PCIe mode", &CS::pcieMode, "Received invalid PCIe Mode %s string \"%s\"\n"));
    return table;
}

bool VideoInputChangeSet::IsComplete() const
{
    // The base check runs first. Past it, a block whose Signal present is false is complete
    // without Video mode and Video pixel format, while a block with a signal needs both. Example:
    // signalPresent.value true with only videoMode present returns false.
    if (!ChangeSetBase::IsComplete())
        return false;
    return !signalPresent.value || (videoMode.present && pixelFormat.present);
}

const FieldTable<VideoInputAvailabilityChangeSet> &VideoInputAvailabilityChangeSet::fields()
{
    using CS = VideoInputAvailabilityChangeSet;
    // Each list member is filled through the word table chosen by its template argument. Only the
    // pixel-format list of this block is flagged optionalField.
    static const auto table = makeFieldTable<CS>(
        wordListField<_VorlantAPIVideoSource>("Video sources", &CS::videoSources),
        wordListField<_VorlantAPIAudioSource>("Audio sources", &CS::audioSources),
        wordListField<_VorlantAPIPixelFormat>("Video pixel formats", &CS::pixelFormats, optionalField));
    return table;
}

const FieldTable<VideoOutputChangeSet> &VideoOutputChangeSet::fields()
{
    using CS = VideoOutputChangeSet;
    // failed is shared by Output option and Still frame action. Its two %s slots are filled by
    // whatever the field helpers pass.
    const char *failed = "Failed to parse %s string \"%s\"\n";
    // Quad ancillary replication is the one optionalField entry of this block. Still frame action
    // alone is flagged commandField, and Transition setting is read through TransitionCodec rather
    // than a word table.
    static const auto table = makeFieldTable<CS>(
        wordField("Video mode", &CS::videoMode, "Received invalid Video Output %s string \"%s\"\n"),
        wordField("Aspect ratio", &CS::aspectRatio, "Received unknown %s string \"%s\"\n"),
        wordField("Video demux mode", &CS::demuxMode,
                  "Received invalid De-multiplexed output %s string \"%s\"\n"),
        wordField("Output sdi mode", &CS::sdiMode, "Received invalid SDI output mode %s string \"%s\"\n"),
        wordField("Quad sdi output", &CS::quadSDIOutput,
                  "Received invalid Quad SDI output mode %s string \"%s\"\n"),
        field("Quad ancillary replication", &CS::quadAncillaryReplication, optionalField),
        wordField("Video pixel format", &CS::pixelFormat,
                  "Received invalid Video Packing Output %s string \"%s\"\n"),
        wordField("Analog output", &CS::analogOutput,
                  "Received invalid Video Analog Output %s string \"%s\"\n"),
        wordField("Output option", &CS::outputOption, failed),
        field<TransitionCodec>("Transition setting", &CS::transitionSetting),
        wordField("Still frame action", &CS::stillFrameAction, failed, commandField),
        field("Still frame present", &CS::stillFramePresent),
        field("Still load complete", &CS::stillLoadComplete),
        field("Still store complete", &CS::stillStoreComplete),
        field("Still preview complete", &CS::stillPreviewComplete),
        wordField("HDMI output", &CS::hdmiOutput, "Received invalid HDMI Output %s string \"%s\"\n"));
    return table;
}

const FieldTable<VideoOutputAvailabilityChangeSet> &VideoOutputAvailabilityChangeSet::fields()
{
    using CS = VideoOutputAvailabilityChangeSet;
    // Every list here is filled through the word table named by its template argument. Only the
    // analog output list is flagged optionalField, and the transition setting range is a plain
    // field.
    static const auto table = makeFieldTable<CS>(
        wordListField<_VorlantAPIDemuxMode>("Video demux modes", &CS::demuxModes),
        wordListField<_VorlantAPIPixelFormat>("Video pixel formats", &CS::pixelFormats),
        wordListField<_VorlantAPISDIMode>("Output sdi modes", &CS::sdiModes),
        wordListField<_VorlantAPIQuadSDIOutput>("Quad sdi outputs", &CS::quadSDIOutputs),
        wordListField<_VorlantAPIVideoSource>("Video sources", &CS::analogOutputs, optionalField),
        wordListField<_VorlantAPIOutputOption>("Available output option", &CS::outputOptions),
        wordListField<_VorlantAPIPixelFormat>("HDMI outputs", &CS::hdmiOutputs),
        field("Transition setting range", &CS::transitionRange));
    return table;
}

} // namespace QZN::VorlantAPI
