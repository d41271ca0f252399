/*
 * Maps block indices to their protocol headers and back, and fixes the order in which waiting
 * messages of each kind go out. The Headers table is indexed by BlockIndex, so its rows must stay
 * in enum order; row 0 has no header.
 */
#include "BlockTable.h"

#include "Vocabulary.h"

namespace QZN::VorlantAPI {

namespace {

// Row i is the header of BlockIndex i. For example, row 18 is "ANCILLARY DATA", matching
// blockAncillaryData.
const char *const Headers[blockCount] = {
    nullptr,
    "PROTOCOL PREAMBLE",
    "VORLANT DEVICE",
    "VIDEO INPUT",
    "VIDEO INPUT AVAILABILITY",
    "VIDEO OUTPUT",
    "VIDEO OUTPUT AVAILABILITY",
    "SUPPORTED CONVERSIONS",
    "VIDEO PROC AMP",
    "VIDEO PROC AMP AVAILABILITY",
    "VIDEO ADJUST",
    "VIDEO ADJUST AVAILABILITY",
    "NOISE REDUCTION",
    "NOISE REDUCTION AVAILABILITY",
    "TEST PATTERN",
    "TEST PATTERN AVAILABILITY",
    "VIDEO ADVANCED",
    "VIDEO ADVANCED AVAILABILITY",
    "ANCILLARY DATA",
    "ANCILLARY DATA AVAILABILITY",
    "GENLOCK",
    "GENLOCK AVAILABILITY",
    "VARIABLE ASPECT RATIO",
    "VARIABLE ASPECT RATIO AVAILABILITY",
    "ALIGN",
    "ALIGN AVAILABILITY",
    "AUDIO",
    "AUDIO AVAILABILITY",
    "MODE3D",
    "MODE3D AVAILABILITY",
    "NETWORK CONFIG",
    "DEVICE FILENAMES",
    "PRESET",
    "PRESET AVAILABILITY",
};

} // namespace

const char *blockHeader(int32_t index)
{
    // Index 0 and any index outside the table give null instead of reading past the array.
    return (index > 0 && index < blockCount) ? Headers[index] : nullptr;
}

int32_t blockIndexOfHeader(const char *header)
{
    // A null header matches nothing and gives blockNone.
    if (!header)
        return blockNone;
    // Starts at 1 because row 0 is null, then scans the 33 headers without regard to case.
    for (int32_t i = 1; i < blockCount; ++i)
        if (equalsIgnoringCase(header, Headers[i]))
            return i;
    return blockNone;
}

// Thirty kinds: the 34 indices minus blockNone, the preamble and the two ALIGN kinds. Each
// availability kind comes directly after its settings kind.
const BlockIndex SendOrder[30] = {
    blockVorlantDevice,
    blockSupportedConversions,
    blockVideoInput,
    blockVideoInputAvailability,
    blockVideoOutput,
    blockVideoOutputAvailability,
    blockVideoProcAmp,
    blockVideoProcAmpAvailability,
    blockVideoAdjust,
    blockVideoAdjustAvailability,
    blockNoiseReduction,
    blockNoiseReductionAvailability,
    blockTestPattern,
    blockTestPatternAvailability,
    blockVideoAdvanced,
    blockVideoAdvancedAvailability,
    blockAncillaryData,
    blockAncillaryDataAvailability,
    blockGenlock,
    blockGenlockAvailability,
    blockVariableAspectRatio,
    blockVariableAspectRatioAvailability,
    blockAudio,
    blockAudioAvailability,
    blockMode3D,
    blockMode3DAvailability,
    blockNetworkConfig,
    blockDeviceFilenames,
    blockPreset,
    blockPresetAvailability,
};

} // namespace QZN::VorlantAPI
