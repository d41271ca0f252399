#pragma once

// The block kinds of the control protocol, by index (0: no block).

#include <cstdint>

namespace QZN::VorlantAPI {

enum BlockIndex : int32_t {
    blockNone = 0,
    blockProtocolPreamble = 1,
    blockVorlantDevice,
    blockVideoInput,
    blockVideoInputAvailability,
    blockVideoOutput,
    blockVideoOutputAvailability,
    blockSupportedConversions,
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
    blockAlign,
    blockAlignAvailability,
    blockAudio,
    blockAudioAvailability,
    blockMode3D,
    blockMode3DAvailability,
    blockNetworkConfig,
    blockDeviceFilenames,
    blockPreset,
    blockPresetAvailability,
    blockCount // one past the last index
};

// The header of a block index, or null outside 1 to 33.
const char *blockHeader(int32_t index);
// The index of a header (compared without regard to ASCII case), 0 when none.
int32_t blockIndexOfHeader(const char *header);

// The order in which waiting messages go out: a message in an earlier kind
// goes before an older one in a later kind. ALIGN is not in it (ALIGN blocks
// are kept but never sent) and neither is the preamble, which the library
// never writes.
extern const BlockIndex SendOrder[30];

} // namespace QZN::VorlantAPI
