#pragma once

// Which controls each model's settings tabs build. The capability bits of the
// model table choose the tabs; this table chooses, per model, the parts of
// a tab that only some models have. The tabs ask it and hold no model lists
// of their own.

#include <cstdint>

namespace VorlantMini {

enum TabFeature : uint32_t {
    // Video input tab.
    VideoInputAnalog = 1u << 0,          // connector choice and analog levels
    VideoInputConversionMode = 1u << 1,  // "Conversion:" (auto, HD, Ultra HD)
    VideoInputUpConversionFlags = 1u << 2, // SD to HD and HD to UHD boxes
    VideoInputFrameRate = 1u << 3,       // 60p to 59.94i
    VideoInputThreeG = 1u << 4,          // 3G output level
    // Video output tab.
    VideoOutputInputPreference = 1u << 5, // SDI or auto
    VideoOutputAnalog = 1u << 6,          // connector choice and analog levels
    VideoOutputHdmi = 1u << 7,            // clip and instant lock boxes, the LUTs
    VideoOutputDownConversion = 1u << 8,
    VideoOutputSdiMapping = 1u << 9, // SDI output link mapping and 3G level
    // Audio input tab.
    AudioInputHdmi = 1u << 10,       // HDMI among the audio inputs
    AudioInputRcaOptical = 1u << 11, // RCA and optical among the audio inputs
    AudioInputBypass = 1u << 12,     // embed or bypass per channel
    // Audio output tab.
    AudioOutputAllStereo = 1u << 13, // RCA and optical outputs follow the analog ones
};

// The features of a model index; none outside 0-15.
uint32_t tabFeatures(int modelIndex);

inline bool hasTabFeature(int modelIndex, TabFeature feature)
{
    return (tabFeatures(modelIndex) & feature) != 0;
}

} // namespace VorlantMini
