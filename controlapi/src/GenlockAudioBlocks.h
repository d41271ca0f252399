/*
 * Declares the change sets for the GENLOCK and AUDIO text-protocol blocks and for their
 * AVAILABILITY blocks. Each struct ties a header string, a block index and an unknown-line format
 * to the key-to-member table that fields() returns. Its members are Opt values, so one change set
 * can hold any subset of the block. The state sets hold current values and the availability sets
 * hold what the device allows: ranges, flag words and signal presence. The aliases at the end wrap
 * each set in TextProtocolMessage.
 */
#pragma once

// GENLOCK (the reference signal) and AUDIO, each with its availability block.

#include "BlockTable.h"
#include "SelectorFields.h"

namespace QZN::VorlantAPI {

// Every member stays unset until filled, so a GenlockChangeSet can carry one changed setting or
// the whole block.
struct GenlockChangeSet : ChangeSetBase<GenlockChangeSet>
{
    static constexpr const char *header = "GENLOCK";
    static constexpr int32_t blockIndex = blockGenlock;
    // This is a printf-style format whose %s takes the text of the line that was not recognised.
    static constexpr const char *unknownLineText = "Unknown genlock line \"%s\"\n";
    static const FieldTable<GenlockChangeSet> &fields();

    Opt<_VorlantAPIVideoReferenceType> type;
    Opt<_VorlantAPIGenReference> genReference;
    Opt<int32_t> lineOffset;
    Opt<int32_t> pixelOffset;
    Opt<bool> signalLocked; // reported by the device only
};

// Whether each generator reference signal is there, in _VorlantAPIGenReference
// order.
struct GenReferenceSignals
{
    // Has two entries, indexed by size_t(ref); IsGenRefAvailable checks ref against the enum's
    // member count before indexing.
    std::array<bool, 2> present{};
    // Two values are equal only when every entry matches.
    bool operator==(const GenReferenceSignals &other) const { return present == other.present; }
};

struct GenlockAvailabilityChangeSet : ChangeSetBase<GenlockAvailabilityChangeSet>
{
    static constexpr const char *header = "GENLOCK AVAILABILITY";
    static constexpr int32_t blockIndex = blockGenlockAvailability;
    static constexpr const char *unknownLineText = "Unknown genlock availability line \"%s\"\n";
    static const FieldTable<GenlockAvailabilityChangeSet> &fields();

    using OffsetRanges = std::array<Opt<Range<int32_t>>, VideoModeCount>; // by video mode

    Opt<WordFlags<_VorlantAPIVideoReferenceType>> types;
    Opt<WordFlags<_VorlantAPIGenReference>> genReferences;
    Opt<GenReferenceSignals> genReferencesAvailable;
    // Holds one optional range per video mode rather than one optional array, so each mode's range
    // can be present or missing on its own; offsetRange indexes it only after checking the mode is
    // in 0..VideoModeCount-1.
    OffsetRanges lineOffsetRanges;
    OffsetRanges pixelOffsetRanges;
};

struct AudioChangeSet : ChangeSetBase<AudioChangeSet>
{
    static constexpr const char *header = "AUDIO";
    static constexpr int32_t blockIndex = blockAudio;
    static constexpr const char *unknownLineText = "Unknown Audio line \"%s\"\n";
    // These counts size the arrays below and bound the index checks in SetAudioMap (outputs 0..15)
    // and SetAudioInMap (pairs 0..7).
    static constexpr size_t OutputChannels = 16;
    static constexpr size_t EncoderSources = 8;
    static constexpr size_t InputPairs = 8;
    static constexpr size_t InputChannels = 16;
    static constexpr size_t CodedChannels = 8;
    static constexpr size_t UserDelays = 8;
    static const FieldTable<AudioChangeSet> &fields();

    // The device's full state is whatever it reports: one field will do.
    bool IsComplete() const { return !IsEmpty(); }

    // CVorlantAudioMapping::ResetValues fills it and DropCommands clears it again.
    Opt<uint32_t> resetValues; // a request, not state
    std::array<Opt<_VorlantAPIAudioSelect>, OutputChannels> outputMap;
    std::array<Opt<_VorlantAPIAudioSelect>, EncoderSources> encoderSources;
    std::array<Opt<_VorlantAPIAudioInSourceSelect>, InputPairs> inputPairSources;
    // SetAudioGain writes one value to all 16 entries, while GetAudioGain reads back only entry 0.
    std::array<Opt<int32_t>, InputChannels> inputLevels;
    std::array<Opt<bool>, InputChannels> inputPhases;
    std::array<Opt<int32_t>, CodedChannels> codedLevels;
    std::array<Opt<bool>, CodedChannels> codedPhases;
    // SetAudioDelay writes all eight entries, and GetAudioDelay reads only entry 0.
    std::array<Opt<int32_t>, UserDelays> userDelays;
    Opt<bool> aesOutputSelect;
    Opt<int32_t> analogInRefLevel;
    Opt<uint32_t> metadataSource;      // AudioMetadataSourceWords
    Opt<uint32_t> metadataChannelMode; // AudioMetadataChannelModeWords
    Opt<uint32_t> metadataDrcProfile;  // AudioMetadataDrcProfileWords
    Opt<bool> metadataLfeSelect;
    Opt<int32_t> metadataDialogLevel;
    Opt<uint32_t> metadataProgramConfig; // AudioMetadataProgramConfigWords; written only
    Opt<_VorlantAPIAudioMeterChannels> meterChannels;
};

struct AudioAvailabilityChangeSet : ChangeSetBase<AudioAvailabilityChangeSet>
{
    static constexpr const char *header = "AUDIO AVAILABILITY";
    static constexpr int32_t blockIndex = blockAudioAvailability;
    static constexpr const char *unknownLineText = "Unknown supported audio avail line \"%s\"\n";
    static const FieldTable<AudioAvailabilityChangeSet> &fields();

    // The same rule as AUDIO applies: a single filled range or flag word makes the set count as
    // complete.
    bool IsComplete() const { return !IsEmpty(); }

    Opt<Range<int32_t>> audioLevelRange;
    Opt<Range<int32_t>> analogInRefLevelRange;
    // GetAudioDelayRange reads this range.
    Opt<Range<int32_t>> analogDelayRange;
    Opt<Range<int32_t>> metadataDialogLevelRange; // written only
    // IsAudioSelectionAvailable tests a selection against these flags.
    Opt<WordFlags<_VorlantAPIAudioSelect>> audioSelections;
};

using GenlockMessage = TextProtocolMessage<GenlockChangeSet>;
using GenlockAvailabilityMessage = TextProtocolMessage<GenlockAvailabilityChangeSet>;
using AudioMessage = TextProtocolMessage<AudioChangeSet>;
using AudioAvailabilityMessage = TextProtocolMessage<AudioAvailabilityChangeSet>;

} // namespace QZN::VorlantAPI
