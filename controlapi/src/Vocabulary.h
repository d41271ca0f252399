#pragma once

// The protocol vocabulary: one word table per value enum (a member's value is
// the index of its word), the word tables that have no enum, and the table of
// the 34 video modes. Readers compare words without regard to ASCII letter
// case; writers spell them exactly as the tables hold them.

#include "VorlantAPI.h"

#include <cstdint>
#include <string_view>

namespace QZN::VorlantAPI {

struct WordTable
{
    const char *const *words;
    int32_t size;
};

// The index of the first word equal to `word` without regard to ASCII letter
// case; the table's size (the enum's member count, which change sets take as
// "not set") when no word matches.
int32_t wordValue(const WordTable &table, std::string_view word);
// The word of `value`, or null when the value is negative or not below the
// table's size.
const char *valueWord(const WordTable &table, int32_t value);

// ASCII-only comparison without regard to letter case, whatever the locale.
bool equalsIgnoringCase(std::string_view a, std::string_view b);

// The word table of a value enum, e.g. wordTable<_VorlantAPIVideoSource>().
template <typename Enum> const WordTable &wordTable();

template <typename Enum> Enum wordValue(std::string_view word)
{
    return static_cast<Enum>(wordValue(wordTable<Enum>(), word));
}
template <typename Enum> const char *valueWord(Enum value)
{
    return valueWord(wordTable<Enum>(), static_cast<int32_t>(value));
}
template <typename Enum> constexpr int32_t memberCount();

#define VORLANT_WORD_TABLE(Enum, Count)                                                                      \
    template <> const WordTable &wordTable<Enum>();                                                          \
    template <> constexpr int32_t memberCount<Enum>()                                                        \
    {                                                                                                        \
        return Count;                                                                                        \
    }

VORLANT_WORD_TABLE(_VorlantAPIPCIeMode, 3)
VORLANT_WORD_TABLE(_VorlantAPIAudioSource, 4)
VORLANT_WORD_TABLE(_VorlantAPIVideoSource, 7)
VORLANT_WORD_TABLE(_VorlantAPIDemuxMode, 3)
VORLANT_WORD_TABLE(_VorlantAPIPixelFormat, 3)
VORLANT_WORD_TABLE(_VorlantAPISDIMode, 2)
VORLANT_WORD_TABLE(_VorlantAPIQuadSDIOutput, 2)
VORLANT_WORD_TABLE(_VorlantAPIVideoReferenceType, 3)
VORLANT_WORD_TABLE(_VorlantAPIGenReference, 2)
VORLANT_WORD_TABLE(_VorlantAPIAspectRatio, 5)
VORLANT_WORD_TABLE(_VorlantAPIOutputOption, 4)
VORLANT_WORD_TABLE(_VorlantAPIStillFrameAction, 3)
VORLANT_WORD_TABLE(_VorlantAPITimecodePresent, 2)
VORLANT_WORD_TABLE(_VorlantAPIClosedCaptionPresent, 2)
VORLANT_WORD_TABLE(_VorlantAPITestPattern, 6)
VORLANT_WORD_TABLE(_VorlantAPITestTone, 5)
VORLANT_WORD_TABLE(_VorlantAPISourceType, 3)
VORLANT_WORD_TABLE(_VorlantAPIFrcAperture, 4)
VORLANT_WORD_TABLE(_VorlantAPIProcMode, 2)
VORLANT_WORD_TABLE(_VorlantAPITimecodeMode, 5)
VORLANT_WORD_TABLE(_VorlantAPITimecodeDropFrameMode, 3)
VORLANT_WORD_TABLE(_VorlantAPITimecodeSource, 2)
VORLANT_WORD_TABLE(_VorlantAPITimecodeLossMode, 2)
VORLANT_WORD_TABLE(_VorlantAPITimecodeStartSource, 2)
VORLANT_WORD_TABLE(_VorlantAPIVideoIndexReaction, 2)
VORLANT_WORD_TABLE(_VorlantAPIAFDInsertType, 19)
VORLANT_WORD_TABLE(_VorlantAPICCService2Source, 2)
VORLANT_WORD_TABLE(_VorlantAPICCServiceLanguage, 5)
VORLANT_WORD_TABLE(_VorlantAPIAudioSelect, 31)
VORLANT_WORD_TABLE(_VorlantAPIAudioInSourceSelect, 16)
VORLANT_WORD_TABLE(_VorlantAPIAudioMeterChannels, 8)
// Four words: the three members and "3DModeAlign" (3), which a MODE3D block may
// carry; an unknown word therefore reads as 4.
VORLANT_WORD_TABLE(_VorlantAPI3dMode, 4)
VORLANT_WORD_TABLE(_VorlantAPI3dType, 4)
// The words of the video modes, in the order of VideoModeTable.
VORLANT_WORD_TABLE(_VorlantAPIVideoMode, 34)

#undef VORLANT_WORD_TABLE

// Word tables of protocol values that have no enum.
extern const WordTable AudioMetadataSourceWords;        // AUDIO "Metadata source"
extern const WordTable AudioMetadataChannelModeWords;   // AUDIO "Metadata channel mode"
extern const WordTable AudioMetadataDrcProfileWords;    // AUDIO "Metadata drc profile"
extern const WordTable AudioMetadataProgramConfigWords; // AUDIO "Metadata program config" (written only)
extern const WordTable Flip3dWords;                     // MODE3D "3D flip left" and "3D flip right"

// Reference data of a video mode. The rate class is 0 23.98, 1 24, 2 25,
// 3 29.97, 4 30, 5 50, 6 59.94, 7 60; the frame rate is timeScale over
// frameDuration.
struct VideoModeInfo
{
    _VorlantAPIVideoMode mode;
    const char *word;
    uint32_t width;
    uint32_t height;
    uint32_t rateClass;
    uint32_t timeScale;
    uint32_t frameDuration;
    uint32_t flags;
};
enum VideoModeFlags : uint32_t {
    videoModeStandardDefinition = 1u << 0,
    videoModeProgressive = 1u << 1, // progressive frames, PsF included
    videoModePsF = 1u << 2,
};
constexpr int32_t VideoModeCount = 34;
extern const VideoModeInfo VideoModeTable[VideoModeCount];

// The row of a mode, or null for a value outside 0 to 33.
const VideoModeInfo *videoModeInfo(int32_t mode);
// The mode of a word, or 34 when no mode has it.
inline _VorlantAPIVideoMode videoModeValue(std::string_view word)
{
    return wordValue<_VorlantAPIVideoMode>(word);
}

// The protocol writes truth values as these words.
inline const char *boolWord(bool value)
{
    return value ? "true" : "false";
}

// Property-set id of each feature object, as the notification key.
inline bool isPropertySetId(int32_t id)
{
    switch (id) {
    case vorlantInputConfigurationPropertySetId:
    case vorlantOutputConfigurationPropertySetId:
    case vorlantVideoProcAmpPropertySetId:
    case vorlantTestPatternPropertySetId:
    case vorlantVideoAdvancedPropertySetId:
    case vorlantNoiseReductionPropertySetId:
    case vorlantColorCorrectionPropertySetId:
    case vorlantVideoClipPropertySetId:
    case vorlantAspectFillPropertySetId:
    case vorlantTimecodePropertySetId:
    case vorlantClosedCaptionPropertySetId:
    case vorlantVideoIndexPropertySetId:
    case vorlantReferencePropertySetId:
    case vorlantVariableAspectRatioPropertySetId:
    case vorlantAudioMappingPropertySetId:
    case vorlant3dModePropertySetId:
    case vorlantAlignPropertySetId:
    case vorlantNetworkConfigPropertySetId:
    case vorlantDeviceFilenamesPropertySetId:
    case vorlantDeviceControlPropertySetId:
    case vorlantPresetPropertySetId:
        return true;
    default:
        return false;
    }
}

} // namespace QZN::VorlantAPI
