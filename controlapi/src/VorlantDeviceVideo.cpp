// The device object's handlers of the video blocks and the availability it
// asks for again when a reported change makes it stale.

#include "VorlantDevice.h"

namespace QZN::VorlantAPI {

namespace {

// Whether a received value differs from the feature's current one, read
// through the feature's getter. A value the block does not carry is no
// change; a current value the feature does not know yet differs from any.
template <typename Feature, typename T, typename Getter>
bool differs(Feature &feature, Getter getter, const Opt<T> &received)
{
    if (!received.present)
        return false;
    // The getter fills `current` only when it returns S_OK; on any other result the
    // value-initialised `current` is never compared.
    T current{};
    if ((feature.*getter)(&current) != S_OK)
        return true;
    // Only operator== is needed on T, so a type without != still works here.
    return !(current == received.value);
}

// The comparison is on truth values: a LONG of 2 from the getter and a received true count as no
// change, while 1 and a received false count as a change.
template <typename Feature, typename Getter>
bool flagDiffers(Feature &feature, Getter getter, const Opt<bool> &received)
{
    if (!received.present)
        return false;
    LONG current = 0;
    if ((feature.*getter)(&current) != S_OK)
        return true;
    return (current != 0) != received.value;
}

} // namespace

// It runs before the merge in OnVideoInput because each test reads the feature's current value;
// after the merge, every present field would equal what was received and nothing would be queued.
void CVorlantDevice::queueVideoInputRequeries(const VideoInputChangeSet &received)
{
    using F = CVorlantInputConfiguration;
    F &input = inputConfiguration_;
    // All four tests run before any query is queued, so the queries do not depend on what a query
    // does.
    const bool source = differs(input, &F::GetVideoSource, received.videoSource);
    const bool mode = differs(input, &F::GetVideoMode, received.videoMode);
    const bool wideSD = flagDiffers(input, &F::GetWideSDAspectEnabled, received.wideSDAspect);
    const bool hdmi3D = flagDiffers(input, &F::GetHdmi3DFull, received.hdmi3DFull);
    if (source)
        QueueMessage(new BlockQueryMessage(blockVideoInputAvailability));
    // If only wideSDAspect changes (mode unchanged), the variable aspect ratio availability is the
    // only query queued.
    if (mode || wideSD)
        QueueMessage(new BlockQueryMessage(blockVariableAspectRatioAvailability));
    // If hdmi3DFull goes from false to true with the same mode and source, noise reduction and
    // video advanced availability are queued, but not input availability.
    if (mode || hdmi3D) {
        QueueMessage(new BlockQueryMessage(blockNoiseReductionAvailability));
        QueueMessage(new BlockQueryMessage(blockVideoAdvancedAvailability));
    }
}

void CVorlantDevice::queueVideoOutputRequeries(const VideoOutputChangeSet &received)
{
    using F = CVorlantOutputConfiguration;
    F &output = outputConfiguration_;
    const bool mode = differs(output, &F::GetVideoMode, received.videoMode);
    const bool aspect = differs(output, &F::GetAspectRatio, received.aspectRatio);
    // An aspect ratio change alone queues just this one query; a mode change also queues the three
    // below, four queries in all.
    if (mode || aspect)
        QueueMessage(new BlockQueryMessage(blockVariableAspectRatioAvailability));
    if (mode) {
        QueueMessage(new BlockQueryMessage(blockNoiseReductionAvailability));
        QueueMessage(new BlockQueryMessage(blockVideoAdvancedAvailability));
        QueueMessage(new BlockQueryMessage(blockGenlockAvailability));
    }
}

void CVorlantDevice::queueVideoAdvancedRequeries(const VideoAdvancedChangeSet &received)
{
    using F = CVorlantVideoAdvanced;
    F &advanced = videoAdvanced_;
    // With a changed procMode, the scenecut getter is never called, and at most one query is
    // queued either way.
    if (differs(advanced, &F::GetProcMode, received.procMode) ||
        flagDiffers(advanced, &F::GetScenecutDetect, received.scenecutDetect))
        QueueMessage(new BlockQueryMessage(blockVideoAdvancedAvailability));
}

// The requeries are queued before onStateBlock, which merges the block and then removes its echo
// from the pending list.
void CVorlantDevice::OnVideoInput(const VideoInputChangeSet &cs)
{
    queueVideoInputRequeries(cs);
    onStateBlock(inputConfiguration_, cs);
}

void CVorlantDevice::OnVideoInputAvailability(const VideoInputAvailabilityChangeSet &cs)
{
    onAvailabilityBlock(cs, inputConfiguration_);
}

// The output configuration announces every change, the echo of this
// client's own change included.
void CVorlantDevice::OnVideoOutput(const VideoOutputChangeSet &cs)
{
    queueVideoOutputRequeries(cs);
    // Passing true skips the echo test's effect, so output observers hear even their own change
    // confirmed.
    onStateBlock(cs, true, outputConfiguration_);
}

void CVorlantDevice::OnVideoOutputAvailability(const VideoOutputAvailabilityChangeSet &cs)
{
    onAvailabilityBlock(cs, outputConfiguration_);
}

void CVorlantDevice::OnVideoProcAmp(const VideoProcAmpChangeSet &cs)
{
    onStateBlock(videoProcAmp_, cs);
}

void CVorlantDevice::OnVideoProcAmpAvailability(const VideoProcAmpAvailabilityChangeSet &cs)
{
    onAvailabilityBlock(cs, videoProcAmp_);
}

void CVorlantDevice::OnVideoAdjust(const VideoAdjustChangeSet &cs)
{
    // One VideoAdjust block feeds three features through a single echo test, so all three merge
    // with the same notify flag.
    onStateBlock(cs, false, colorCorrection_, videoClip_, aspectFill_);
}

void CVorlantDevice::OnVideoAdjustAvailability(const VideoAdjustAvailabilityChangeSet &cs)
{
    // Availability handlers only merge and check completeness; none of them queues further
    // queries.
    onAvailabilityBlock(cs, colorCorrection_, videoClip_, aspectFill_);
}

void CVorlantDevice::OnNoiseReduction(const NoiseReductionChangeSet &cs)
{
    onStateBlock(noiseReduction_, cs);
}

void CVorlantDevice::OnNoiseReductionAvailability(const NoiseReductionAvailabilityChangeSet &cs)
{
    onAvailabilityBlock(cs, noiseReduction_);
}

void CVorlantDevice::OnTestPattern(const TestPatternChangeSet &cs)
{
    onStateBlock(testPattern_, cs);
}

void CVorlantDevice::OnTestPatternAvailability(const TestPatternAvailabilityChangeSet &cs)
{
    onAvailabilityBlock(cs, testPattern_);
}

void CVorlantDevice::OnVideoAdvanced(const VideoAdvancedChangeSet &cs)
{
    queueVideoAdvancedRequeries(cs);
    onStateBlock(videoAdvanced_, cs);
}

void CVorlantDevice::OnVideoAdvancedAvailability(const VideoAdvancedAvailabilityChangeSet &cs)
{
    onAvailabilityBlock(cs, videoAdvanced_);
}

} // namespace QZN::VorlantAPI
