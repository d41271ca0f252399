// The device object's handlers of the ancillary data, genlock, audio, aspect,
// align and 3D blocks, and the reference availability it asks for again when
// the reference lock changes.

#include "VorlantDevice.h"

namespace QZN::VorlantAPI {

void CVorlantDevice::queueGenlockRequeries(const GenlockChangeSet &received)
{
    // A lock that changes, or is reported while the feature knows none yet.
    if (!received.signalLocked.present)
        return;
    LONG held = 0;
    if (reference_.GetSignalLocked(&held) != S_OK || (held != 0) != received.signalLocked.value)
        QueueMessage(new BlockQueryMessage(blockGenlockAvailability));
}

void CVorlantDevice::OnAncillaryData(const AncillaryDataChangeSet &cs)
{
    onStateBlock(cs, false, timecode_, closedCaption_, videoIndex_);
}

void CVorlantDevice::OnAncillaryDataAvailability(const AncillaryDataAvailabilityChangeSet &cs)
{
    onAvailabilityBlock(cs, timecode_, closedCaption_, videoIndex_);
}

void CVorlantDevice::OnGenlock(const GenlockChangeSet &cs)
{
    // Queued before the merge, sent after it: the answer finds the new state.
    queueGenlockRequeries(cs);
    onStateBlock(reference_, cs);
}

void CVorlantDevice::OnGenlockAvailability(const GenlockAvailabilityChangeSet &cs)
{
    onAvailabilityBlock(cs, reference_);
}

void CVorlantDevice::OnVariableAspectRatio(const VariableAspectRatioChangeSet &cs)
{
    onStateBlock(variableAspectRatio_, cs);
}

void CVorlantDevice::OnVariableAspectRatioAvailability(const VariableAspectRatioAvailabilityChangeSet &cs)
{
    onAvailabilityBlock(cs, variableAspectRatio_);
}

void CVorlantDevice::OnAlign(const AlignChangeSet &cs)
{
    onStateBlock(align_, cs);
}

void CVorlantDevice::OnAlignAvailability(const AlignAvailabilityChangeSet &)
{
    checkInitialStateComplete(); // read and dropped
}

void CVorlantDevice::OnAudio(const AudioChangeSet &cs)
{
    onStateBlock(audioMapping_, cs);
}

void CVorlantDevice::OnAudioAvailability(const AudioAvailabilityChangeSet &cs)
{
    onAvailabilityBlock(cs, audioMapping_);
}

void CVorlantDevice::OnMode3D(const Mode3DChangeSet &cs)
{
    onStateBlock(mode3d_, cs);
}

void CVorlantDevice::OnMode3DAvailability(const Mode3DAvailabilityChangeSet &cs)
{
    onAvailabilityBlock(cs, mode3d_);
}

} // namespace QZN::VorlantAPI
