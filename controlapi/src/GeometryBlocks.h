#pragma once

// The geometry blocks, VARIABLE ASPECT RATIO and ALIGN (the same fields under
// their own keys; ALIGN is received and kept but never sent), their
// availability blocks, and MODE3D with its availability block.

#include "BlockTable.h"
#include "SelectorFields.h"

namespace QZN::VorlantAPI {

// Every value of the picture geometry is kept for the left and the right eye;
// the COM methods reach the left ones.
template <int32_t Block> struct GeometryChangeSet : ChangeSetBase<GeometryChangeSet<Block>>
{
    static constexpr bool isAlign = Block == blockAlign;
    static constexpr const char *header = isAlign ? "ALIGN" : "VARIABLE ASPECT RATIO";
    static constexpr int32_t blockIndex = Block;
    static constexpr const char *unknownLineText =
        isAlign ? "Unknown align line \"%s\"\n" : "Unknown variable aspect ratio line \"%s\"\n";
    static const FieldTable<GeometryChangeSet> &fields();

    Opt<uint32_t> resetValues; // a request, not state
    Opt<double> sizeXLeft, sizeXRight;
    Opt<double> sizeYLeft, sizeYRight;
    Opt<double> positionXLeft, positionXRight;
    Opt<double> positionYLeft, positionYRight;
    Opt<uint32_t> trimXLeft, trimXRight;
    Opt<uint32_t> trimYLeft, trimYRight;
    Opt<bool> zoomCrop; // VARIABLE ASPECT RATIO only
    Opt<uint32_t> lastInputWidth, lastInputHeight;
    Opt<uint32_t> lastOutputWidth, lastOutputHeight;
};

template <int32_t Block>
struct GeometryAvailabilityChangeSet : ChangeSetBase<GeometryAvailabilityChangeSet<Block>>
{
    static constexpr bool isAlign = Block == blockAlignAvailability;
    static constexpr const char *header =
        isAlign ? "ALIGN AVAILABILITY" : "VARIABLE ASPECT RATIO AVAILABILITY";
    static constexpr int32_t blockIndex = Block;
    static constexpr const char *unknownLineText =
        isAlign ? "Unknown supported align line \"%s\"\n"
                : "Unknown supported variable aspect ratio line \"%s\"\n";
    static const FieldTable<GeometryAvailabilityChangeSet> &fields();

    Opt<Range<double>> sizeXRange;
    Opt<Range<double>> sizeYRange;
    Opt<Range<double>> positionXRange;
    Opt<Range<double>> positionYRange;
    Opt<Range<uint32_t>> trimXRange;
    Opt<Range<uint32_t>> trimYRange;
};

using VariableAspectRatioChangeSet = GeometryChangeSet<blockVariableAspectRatio>;
using AlignChangeSet = GeometryChangeSet<blockAlign>;
using VariableAspectRatioAvailabilityChangeSet =
    GeometryAvailabilityChangeSet<blockVariableAspectRatioAvailability>;
// ALIGN AVAILABILITY has the same layout; it is read and dropped.
using AlignAvailabilityChangeSet = GeometryAvailabilityChangeSet<blockAlignAvailability>;

template <> const FieldTable<VariableAspectRatioChangeSet> &VariableAspectRatioChangeSet::fields();
template <> const FieldTable<AlignChangeSet> &AlignChangeSet::fields();
template <>
const FieldTable<VariableAspectRatioAvailabilityChangeSet> &
VariableAspectRatioAvailabilityChangeSet::fields();
template <> const FieldTable<AlignAvailabilityChangeSet> &AlignAvailabilityChangeSet::fields();

struct Mode3DChangeSet : ChangeSetBase<Mode3DChangeSet>
{
    static constexpr const char *header = "MODE3D";
    static constexpr int32_t blockIndex = blockMode3D;
    static constexpr const char *unknownLineText = "Unknown Mode 3D line \"%s\"\n";
    static const FieldTable<Mode3DChangeSet> &fields();

    // A key other than the word keys must carry a number (reported under
    // "Mode 3D" when it does not) before it is looked up.
    void ParseLine(const char *key, const char *value, TextProtocolParser &parser);

    Opt<_VorlantAPI3dMode> mode; // "3DModeAlign" (3) included
    Opt<int32_t> intensity;
    Opt<int32_t> depth;
    Opt<int32_t> rollLeft, rollRight;
    Opt<int32_t> tiltLeft, tiltRight;
    Opt<int32_t> toeInLeft, toeInRight;
    Opt<uint32_t> flipLeft, flipRight; // Flip3dWords
    Opt<_VorlantAPI3dType> output;
    Opt<_VorlantAPI3dType> input;
};

struct Mode3DAvailabilityChangeSet : ChangeSetBase<Mode3DAvailabilityChangeSet>
{
    static constexpr const char *header = "MODE3D AVAILABILITY";
    static constexpr int32_t blockIndex = blockMode3DAvailability;
    static constexpr const char *unknownLineText = "Unknown supported mode 3D avail line \"%s\"\n";
    static const FieldTable<Mode3DAvailabilityChangeSet> &fields();

    Opt<Range<int32_t>> intensityRange;
    Opt<Range<int32_t>> depthRange;
    Opt<Range<int32_t>> rollRange;
    Opt<Range<int32_t>> tiltRange;
    Opt<Range<int32_t>> toeInRange;
    Opt<FlagTable<VideoModeCount, VideoModeCount>> conversions; // input mode x output mode
};

using VariableAspectRatioMessage = TextProtocolMessage<VariableAspectRatioChangeSet>;
using VariableAspectRatioAvailabilityMessage = TextProtocolMessage<VariableAspectRatioAvailabilityChangeSet>;
using AlignMessage = TextProtocolMessage<AlignChangeSet>;
using Mode3DMessage = TextProtocolMessage<Mode3DChangeSet>;
using Mode3DAvailabilityMessage = TextProtocolMessage<Mode3DAvailabilityChangeSet>;

} // namespace QZN::VorlantAPI
