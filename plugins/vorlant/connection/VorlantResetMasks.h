#pragma once

#include <cstdint>

// The masks the settings tabs' reset buttons pass to the connection's reset
// operations. Each is the OR of single-bit flags of one protocol block, sent
// to the device as that block's "ResetValues" field; the flags count within
// the block, so masks that share a block follow each other.

// VIDEO ADJUST: colour correction, clip levels, aspect fill.
constexpr uint32_t ResetMaskColorCorrection = 0x7;  // resetColorCorrectionValues
constexpr uint32_t ResetMaskVideoClip = 0x78;       // resetClipValues
constexpr uint32_t ResetMaskAspectFill = 0x380;     // resetAspectFillValues
// VIDEO PROC AMP: the seven processing-amplifier values.
constexpr uint32_t ResetMaskProcAmp = 0x7F;         // resetProcAmpValues
// VARIABLE ASPECT RATIO: size, position and trim.
constexpr uint32_t ResetMaskVariableAspect = 0x3F;  // resetVariableAspectValues
// ANCILLARY DATA: all three through resetClosedCaptionValues.
constexpr uint32_t ResetMaskClosedCaption = 0x3F;
constexpr uint32_t ResetMaskTimecode = 0x7FC0;
constexpr uint32_t ResetMaskAFD = 0x38000;
// AUDIO, through resetAudioValues.
constexpr uint32_t ResetMaskAudioMapping = 0x1;
constexpr uint32_t ResetMaskAudioGainDelay = 0x6;
constexpr uint32_t ResetMaskAudioInSourceMap = 0x8;
constexpr uint32_t ResetMaskAudioMeterChannels = 0x10;

// Masks that share a block must not share a flag.
static_assert((ResetMaskColorCorrection & ResetMaskVideoClip) == 0 &&
              (ResetMaskColorCorrection & ResetMaskAspectFill) == 0 && (ResetMaskVideoClip & ResetMaskAspectFill) == 0);
static_assert((ResetMaskClosedCaption & ResetMaskTimecode) == 0 && (ResetMaskClosedCaption & ResetMaskAFD) == 0 &&
              (ResetMaskTimecode & ResetMaskAFD) == 0);
static_assert(((ResetMaskAudioMapping | ResetMaskAudioGainDelay) & (ResetMaskAudioInSourceMap | ResetMaskAudioMeterChannels)) ==
                  0 &&
              (ResetMaskAudioMapping & ResetMaskAudioGainDelay) == 0 &&
              (ResetMaskAudioInSourceMap & ResetMaskAudioMeterChannels) == 0);
