/*
 * Maps each API enum to the words the text protocol uses for it, and back, and describes each
 * video mode. Every enum has a word array whose index is the enum value. table() wraps an array
 * together with its length. Each wordTable specialization returns that wrapper from a
 * function-local static and checks at compile time that the array length equals memberCount of the
 * enum. wordValue and valueWord translate between words and values using equalsIgnoringCase, and
 * videoModeInfo indexes VideoModeTable the same way. Five metadata and flip tables are plain
 * constants, with no wordTable specialization and no count check.
 */
#include "Vocabulary.h"

namespace QZN::VorlantAPI {

// Folds only ASCII A to Z to lower case and leaves every other byte as it is. Because length is
// tested first, "HDMI" and "hdmi" match but "HDMI " does not, and two empty views are equal.
bool equalsIgnoringCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z')
            x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z')
            y = static_cast<char>(y - 'A' + 'a');
        if (x != y)
            return false;
    }
    return true;
}

// Linear search in table order that returns the first match. Example on the pixel format table:
// "rgb444" fails against "YCbCr422" and "YCbCr444" on length, then matches "RGB444" after folding
// and returns 2.
int32_t wordValue(const WordTable &table, std::string_view word)
{
    for (int32_t i = 0; i < table.size; ++i)
        if (equalsIgnoringCase(table.words[i], word))
            return i;
    // A word found nowhere gives table.size, one past the last value (3 for pixel formats).
    // valueWord maps that value back to nullptr, so callers detect a miss by comparing with
    // table.size, not with -1.
    return table.size;
}

const char *valueWord(const WordTable &table, int32_t value)
{
    // Bounds-checked on both sides: valueWord on the SDI mode table with 1 gives "LevelB", while
    // -1 or 2 give nullptr. The returned pointer points into a static array.
    return (value >= 0 && value < table.size) ? table.words[value] : nullptr;
}

namespace {

// A word's index in each array is the enum value it stands for. Inserting a word anywhere but the
// end shifts every later value, and the static_asserts below catch only a changed count, not a
// changed order.
const char *const PCIeModeWordsText[] = {"None", "Capture", "Playback"};
const char *const AudioSourceWordsText[] = {"Embedded", "AES", "RCA", "DB25"};
// SDI2 is last, at value 6, rather than next to SDI1. This one table serves both the input source
// and the analog output settings.
const char *const VideoSourceWordsText[] = {"SDI1",   "HDMI",    "Component", "Composite",
                                            "SVideo", "Optical", "SDI2"};
const char *const DemuxModeWordsText[] = {"SingleLink", "DualLink", "QuadLink"};
const char *const PixelFormatWordsText[] = {"YCbCr422", "YCbCr444", "RGB444"};
const char *const SDIModeWordsText[] = {"LevelA", "LevelB"};
const char *const QuadSDIOutputWordsText[] = {"QuadLink", "QuadHDSplit"};
const char *const VideoReferenceTypeWordsText[] = {"Input", "Internal", "External"};
const char *const GenReferenceWordsText[] = {"Blackburst", "TriLevel"};
const char *const AspectRatioWordsText[] = {"Anamorphic", "14x9", "LetterBox", "CentreCut", "Smart"};
// Words such as "Input" and "None" appear in several arrays. Lookups search one table at a time,
// so the same word yields different values for different enums.
const char *const OutputOptionWordsText[] = {"Input", "Black", "Still", "Freeze"};
const char *const StillFrameActionWordsText[] = {"Delete", "Capture", "Preview"};
// These two arrays hold the same two words but stay separate, so each enum keeps its own table and
// its own count check.
const char *const TimecodePresentWordsText[] = {"None", "Detected"};
const char *const ClosedCaptionPresentWordsText[] = {"None", "Detected"};
const char *const TestPatternWordsText[] = {"None", "SMPTEBars", "Bars", "Black", "Grid", "Multiburst"};
const char *const TestToneWordsText[] = {"None", "Tone750Hz", "Tone1500Hz", "Tone3KHz", "Tone6KHz"};
const char *const SourceTypeWordsText[] = {"Auto", "Video", "Film"};
// Digits are matched as text: wordValue on this table with "2" returns 2 only because that word
// sits at index 2.
const char *const FrcApertureWordsText[] = {"0", "1", "2", "3"};
// Words may hold spaces, and matching covers the whole view, so "highest quality" matches but
// "Highest  Quality" with two spaces does not.
const char *const ProcModeWordsText[] = {"Highest Quality", "Lowest Latency"};
// Five timecode modes, from Off at 0 to JamSync at 4. The drop-frame, source, loss and
// start-source tables below follow the same index rule.
const char *const TimecodeModeWordsText[] = {"Off", "Input", "InputRegen", "Generate", "JamSync"};
const char *const TimecodeDropFrameModeWordsText[] = {"Auto", "DF", "NDF"};
const char *const TimecodeSourceWordsText[] = {"VITC", "LTC"};
const char *const TimecodeLossModeWordsText[] = {"Continue", "Stop"};
const char *const TimecodeStartSourceWordsText[] = {"User", "Input"};
const char *const VideoIndexReactionWordsText[] = {"Off", "On"};
// After Off, Auto and Bypass, the four-character words take indices 3 to 18 in counting order, so
// "0000" maps to 3 and "0101" to 8.
const char *const AFDInsertTypeWordsText[] = {"Off",  "Auto", "Bypass", "0000", "0001", "0010", "0011",
                                              "0100", "0101", "0110",   "0111", "1000", "1001", "1010",
                                              "1011", "1100", "1101",   "1110", "1111"};
const char *const CCService2SourceWordsText[] = {"CC2", "CC3"};
const char *const CCServiceLanguageWordsText[] = {"English", "French", "German", "Italian", "Spanish"};
// Thirty-one words: sixteen AudioIn, eight DolbyD, two DolbyE and five TT entries ending with
// TTMute.
const char *const AudioSelectWordsText[] = {
    "AudioIn1", "AudioIn2",  "AudioIn3",  "AudioIn4",  "AudioIn5",  "AudioIn6",  "AudioIn7",  "AudioIn8",
    "AudioIn9", "AudioIn10", "AudioIn11", "AudioIn12", "AudioIn13", "AudioIn14", "AudioIn15", "AudioIn16",
    "DolbyD1",  "DolbyD2",   "DolbyD3",   "DolbyD4",   "DolbyD5",   "DolbyD6",   "DolbyD7",   "DolbyD8",
    "DolbyE1",  "DolbyE2",   "TT750",     "TT1500",    "TT3000",    "TT6000",    "TTMute"};
// Sixteen words, so valueWord accepts 0 to 15 and MutePair is the last value, 15.
const char *const AudioInSourceSelectWordsText[] = {"EmbedPair1", "EmbedPair2", "EmbedPair3", "EmbedPair4",
                                                    "EmbedPair5", "EmbedPair6", "EmbedPair7", "EmbedPair8",
                                                    "AESPair1",   "AESPair2",   "AESPair3",   "AESPair4",
                                                    "DB25Pair1",  "DB25Pair2",  "RCAPair",    "MutePair"};
// The ampersand is part of each word and is compared like any other byte.
const char *const AudioMeterChannelsWordsText[] = {"MeterChan1&2",   "MeterChan3&4",  "MeterChan5&6",
                                                   "MeterChan7&8",   "MeterChan9&10", "MeterChan11&12",
                                                   "MeterChan13&14", "MeterChan15&16"};
// Words that start with a digit are matched as text like any other.
const char *const Mode3dWordsText[] = {"3DModeOff", "3DModeConvert", "3DMode2Dto3D", "3DModeAlign"};
const char *const Type3dWordsText[] = {"3DFullFrame", "3DSideBySide", "3DTopBottom", "3DLineByLine"};
// These strings are repeated, row for row, as the second column of VideoModeTable; a change to one
// list has to be made in the other.
const char *const VideoModeWordsText[] = {
    "525i59.94 NTSC",  "625i50 PAL",   "525p29.97 NTSC", "720p59.94", "720p50",        "720p60",
    "1080i59.94",      "1080i50",      "1080i60",        "1080p30",   "1080p29.97",    "1080p25",
    "1080p24",         "1080p23.98",   "1080p59.94",     "1080p50",   "1080p60",       "1080PsF23.98",
    "1080PsF24",       "1080PsF25",    "1080PsF29.97",   "1080PsF30", "2K DCI 23.98p", "2K DCI 24p",
    "2K DCI 23.98PsF", "2K DCI 24PsF", "2160p23.98",     "2160p24",   "2160p25",       "2160p29.97",
    "2160p30",         "2160p60",      "2160p59.94",     "2160p50"};
// This array and the next four have no wordTable specialization; their counts are checked against
// nothing and come only from the array length.
const char *const AudioMetadataSourceWordsText[] = {"External", "User", "PassThrough"};
const char *const AudioMetadataChannelModeWordsText[] = {"Reserved", "Mode10", "Mode20", "Mode30",
                                                         "Mode21",   "Mode31", "Mode22", "Mode32"};
const char *const AudioMetadataDrcProfileWordsText[] = {"None",     "FilmStd",    "FilmLight",
                                                        "MusicStd", "MusicLight", "Speech"};
const char *const AudioMetadataProgramConfigWordsText[] = {"ProgCfg51_2",  "ProgCfg51_2x1",  "ProgCfg4_4",
                                                           "ProgCfg4_2x2", "ProgCfg4_2_2x1", "ProgCfg4_4x1",
                                                           "ProgCfg4x2"};
const char *const Flip3dWordsText[] = {"Off", "Horizontal", "Vertical", "Both"};

// N is deduced from the array itself, so the stored size always equals the number of words
// written.
template <size_t N> constexpr WordTable table(const char *const (&words)[N])
{
    return WordTable{words, static_cast<int32_t>(N)};
}

} // namespace

// The function-local static is initialised once, on the first call, and the same object is
// returned by reference on every call.
template <> const WordTable &wordTable<_VorlantAPIPCIeMode>()
{
    static const WordTable t = table(PCIeModeWordsText);
    // Fails the build when the word count differs from memberCount<_VorlantAPIPCIeMode>(), so the
    // enum and the word list have to change together.
    static_assert(sizeof(PCIeModeWordsText) / sizeof(PCIeModeWordsText[0]) ==
                  memberCount<_VorlantAPIPCIeMode>());
    return t;
}
// Each specialization below repeats the same three steps for its own enum: wrap the array, assert
// the count, return the static.
template <> const WordTable &wordTable<_VorlantAPIAudioSource>()
{
    static const WordTable t = table(AudioSourceWordsText);
    static_assert(sizeof(AudioSourceWordsText) / sizeof(AudioSourceWordsText[0]) ==
                  memberCount<_VorlantAPIAudioSource>());
    return t;
}
template <> const WordTable &wordTable<_VorlantAPIVideoSource>()
{
    static const WordTable t = table(VideoSourceWordsText);
    static_assert(sizeof(VideoSourceWordsText) / sizeof(VideoSourceWordsText[0]) ==
                  memberCount<_VorlantAPIVideoSource>());
    return t;
}
template <> const WordTable &wordTable<_VorlantAPIDemuxMode>()
{
    static const WordTable t = table(DemuxModeWordsText);
    static_assert(sizeof(DemuxModeWordsText) / sizeof(DemuxModeWordsText[0]) ==
                  memberCount<_VorlantAPIDemuxMode>());
    return t;
}
template <> const WordTable &wordTable<_VorlantAPIPixelFormat>()
{
    static const WordTable t = table(PixelFormatWordsText);
    static_assert(sizeof(PixelFormatWordsText) / sizeof(PixelFormatWordsText[0]) ==
                  memberCount<_VorlantAPIPixelFormat>());
    return t;
}
template <> const WordTable &wordTable<_VorlantAPISDIMode>()
{
    static const WordTable t = table(SDIModeWordsText);
    static_assert(sizeof(SDIModeWordsText) / sizeof(SDIModeWordsText[0]) ==
                  memberCount<_VorlantAPISDIMode>());
    return t;
}
template <> const WordTable &wordTable<_VorlantAPIQuadSDIOutput>()
{
    static const WordTable t = table(QuadSDIOutputWordsText);
    static_assert(sizeof(QuadSDIOutputWordsText) / sizeof(QuadSDIOutputWordsText[0]) ==
                  memberCount<_VorlantAPIQuadSDIOutput>());
    return t;
}
template <> const WordTable &wordTable<_VorlantAPIVideoReferenceType>()
{
    static const WordTable t = table(VideoReferenceTypeWordsText);
    static_assert(sizeof(VideoReferenceTypeWordsText) / sizeof(VideoReferenceTypeWordsText[0]) ==
                  memberCount<_VorlantAPIVideoReferenceType>());
    return t;
}
template <> const WordTable &wordTable<_VorlantAPIGenReference>()
{
    static const WordTable t = table(GenReferenceWordsText);
    static_assert(sizeof(GenReferenceWordsText) / sizeof(GenReferenceWordsText[0]) ==
                  memberCount<_VorlantAPIGenReference>());
    return t;
}
// Five aspect ratio words. IsAspectRatioAvailable in VideoFeatures.h answers 1 for all of them
// without consulting this table.
template <> const WordTable &wordTable<_VorlantAPIAspectRatio>()
{
    static const WordTable t = table(AspectRatioWordsText);
    static_assert(sizeof(AspectRatioWordsText) / sizeof(AspectRatioWordsText[0]) ==
                  memberCount<_VorlantAPIAspectRatio>());
    return t;
}
template <> const WordTable &wordTable<_VorlantAPIOutputOption>()
{
    static const WordTable t = table(OutputOptionWordsText);
    static_assert(sizeof(OutputOptionWordsText) / sizeof(OutputOptionWordsText[0]) ==
                  memberCount<_VorlantAPIOutputOption>());
    return t;
}
template <> const WordTable &wordTable<_VorlantAPIStillFrameAction>()
{
    static const WordTable t = table(StillFrameActionWordsText);
    static_assert(sizeof(StillFrameActionWordsText) / sizeof(StillFrameActionWordsText[0]) ==
                  memberCount<_VorlantAPIStillFrameAction>());
    return t;
}
template <> const WordTable &wordTable<_VorlantAPITimecodePresent>()
{
    static const WordTable t = table(TimecodePresentWordsText);
    static_assert(sizeof(TimecodePresentWordsText) / sizeof(TimecodePresentWordsText[0]) ==
                  memberCount<_VorlantAPITimecodePresent>());
    return t;
}
template <> const WordTable &wordTable<_VorlantAPIClosedCaptionPresent>()
{
    static const WordTable t = table(ClosedCaptionPresentWordsText);
    static_assert(sizeof(ClosedCaptionPresentWordsText) / sizeof(ClosedCaptionPresentWordsText[0]) ==
                  memberCount<_VorlantAPIClosedCaptionPresent>());
    return t;
}
template <> const WordTable &wordTable<_VorlantAPITestPattern>()
{
    static const WordTable t = table(TestPatternWordsText);
    static_assert(sizeof(TestPatternWordsText) / sizeof(TestPatternWordsText[0]) ==
                  memberCount<_VorlantAPITestPattern>());
    return t;
}
template <> const WordTable &wordTable<_VorlantAPITestTone>()
{
    static const WordTable t = table(TestToneWordsText);
    static_assert(sizeof(TestToneWordsText) / sizeof(TestToneWordsText[0]) ==
                  memberCount<_VorlantAPITestTone>());
    return t;
}
template <> const WordTable &wordTable<_VorlantAPISourceType>()
{
    static const WordTable t = table(SourceTypeWordsText);
    static_assert(sizeof(SourceTypeWordsText) / sizeof(SourceTypeWordsText[0]) ==
                  memberCount<_VorlantAPISourceType>());
    return t;
}
template <> const WordTable &wordTable<_VorlantAPIFrcAperture>()
{
    static const WordTable t = table(FrcApertureWordsText);
    static_assert(sizeof(FrcApertureWordsText) / sizeof(FrcApertureWordsText[0]) ==
                  memberCount<_VorlantAPIFrcAperture>());
    return t;
}
template <> const WordTable &wordTable<_VorlantAPIProcMode>()
{
    static const WordTable t = table(ProcModeWordsText);
    static_assert(sizeof(ProcModeWordsText) / sizeof(ProcModeWordsText[0]) ==
                  memberCount<_VorlantAPIProcMode>());
    return t;
}
template <> const WordTable &wordTable<_VorlantAPITimecodeMode>()
{
    static const WordTable t = table(TimecodeModeWordsText);
    static_assert(sizeof(TimecodeModeWordsText) / sizeof(TimecodeModeWordsText[0]) ==
                  memberCount<_VorlantAPITimecodeMode>());
    return t;
}
template <> const WordTable &wordTable<_VorlantAPITimecodeDropFrameMode>()
{
    static const WordTable t = table(TimecodeDropFrameModeWordsText);
    static_assert(sizeof(TimecodeDropFrameModeWordsText) / sizeof(TimecodeDropFrameModeWordsText[0]) ==
                  memberCount<_VorlantAPITimecodeDropFrameMode>());
    return t;
}
template <> const WordTable &wordTable<_VorlantAPITimecodeSource>()
{
    static const WordTable t = table(TimecodeSourceWordsText);
    static_assert(sizeof(TimecodeSourceWordsText) / sizeof(TimecodeSourceWordsText[0]) ==
                  memberCount<_VorlantAPITimecodeSource>());
    return t;
}
template <> const WordTable &wordTable<_VorlantAPITimecodeLossMode>()
{
    static const WordTable t = table(TimecodeLossModeWordsText);
    static_assert(sizeof(TimecodeLossModeWordsText) / sizeof(TimecodeLossModeWordsText[0]) ==
                  memberCount<_VorlantAPITimecodeLossMode>());
    return t;
}
template <> const WordTable &wordTable<_VorlantAPITimecodeStartSource>()
{
    static const WordTable t = table(TimecodeStartSourceWordsText);
    static_assert(sizeof(TimecodeStartSourceWordsText) / sizeof(TimecodeStartSourceWordsText[0]) ==
                  memberCount<_VorlantAPITimecodeStartSource>());
    return t;
}
template <> const WordTable &wordTable<_VorlantAPIVideoIndexReaction>()
{
    static const WordTable t = table(VideoIndexReactionWordsText);
    static_assert(sizeof(VideoIndexReactionWordsText) / sizeof(VideoIndexReactionWordsText[0]) ==
                  memberCount<_VorlantAPIVideoIndexReaction>());
    return t;
}
// Nineteen words, which must equal memberCount<_VorlantAPIAFDInsertType>() for the build to
// succeed.
template <> const WordTable &wordTable<_VorlantAPIAFDInsertType>()
{
    static const WordTable t = table(AFDInsertTypeWordsText);
    static_assert(sizeof(AFDInsertTypeWordsText) / sizeof(AFDInsertTypeWordsText[0]) ==
                  memberCount<_VorlantAPIAFDInsertType>());
    return t;
}
template <> const WordTable &wordTable<_VorlantAPICCService2Source>()
{
    static const WordTable t = table(CCService2SourceWordsText);
    static_assert(sizeof(CCService2SourceWordsText) / sizeof(CCService2SourceWordsText[0]) ==
                  memberCount<_VorlantAPICCService2Source>());
    return t;
}
template <> const WordTable &wordTable<_VorlantAPICCServiceLanguage>()
{
    static const WordTable t = table(CCServiceLanguageWordsText);
    static_assert(sizeof(CCServiceLanguageWordsText) / sizeof(CCServiceLanguageWordsText[0]) ==
                  memberCount<_VorlantAPICCServiceLanguage>());
    return t;
}
template <> const WordTable &wordTable<_VorlantAPIAudioSelect>()
{
    static const WordTable t = table(AudioSelectWordsText);
    static_assert(sizeof(AudioSelectWordsText) / sizeof(AudioSelectWordsText[0]) ==
                  memberCount<_VorlantAPIAudioSelect>());
    return t;
}
template <> const WordTable &wordTable<_VorlantAPIAudioInSourceSelect>()
{
    static const WordTable t = table(AudioInSourceSelectWordsText);
    static_assert(sizeof(AudioInSourceSelectWordsText) / sizeof(AudioInSourceSelectWordsText[0]) ==
                  memberCount<_VorlantAPIAudioInSourceSelect>());
    return t;
}
template <> const WordTable &wordTable<_VorlantAPIAudioMeterChannels>()
{
    static const WordTable t = table(AudioMeterChannelsWordsText);
    static_assert(sizeof(AudioMeterChannelsWordsText) / sizeof(AudioMeterChannelsWordsText[0]) ==
                  memberCount<_VorlantAPIAudioMeterChannels>());
    return t;
}
template <> const WordTable &wordTable<_VorlantAPI3dMode>()
{
    static const WordTable t = table(Mode3dWordsText);
    static_assert(sizeof(Mode3dWordsText) / sizeof(Mode3dWordsText[0]) == memberCount<_VorlantAPI3dMode>());
    return t;
}
template <> const WordTable &wordTable<_VorlantAPI3dType>()
{
    static const WordTable t = table(Type3dWordsText);
    static_assert(sizeof(Type3dWordsText) / sizeof(Type3dWordsText[0]) == memberCount<_VorlantAPI3dType>());
    return t;
}
// A new video mode needs a word here and a row in VideoModeTable, but this static_assert ties only
// the word count to the enum.
template <> const WordTable &wordTable<_VorlantAPIVideoMode>()
{
    static const WordTable t = table(VideoModeWordsText);
    static_assert(sizeof(VideoModeWordsText) / sizeof(VideoModeWordsText[0]) ==
                  memberCount<_VorlantAPIVideoMode>());
    return t;
}
// Namespace-scope constants rather than function statics; wordValue and valueWord work on them the
// same way, so valueWord(Flip3dWords, 3) gives "Both".
const WordTable AudioMetadataSourceWords = table(AudioMetadataSourceWordsText);
const WordTable AudioMetadataChannelModeWords = table(AudioMetadataChannelModeWordsText);
const WordTable AudioMetadataDrcProfileWords = table(AudioMetadataDrcProfileWordsText);
const WordTable AudioMetadataProgramConfigWords = table(AudioMetadataProgramConfigWordsText);
const WordTable Flip3dWords = table(Flip3dWordsText);

// Row i describes enum value i, because videoModeInfo indexes by value. Each row repeats its enum
// constant and the word at the same index of VideoModeWordsText. Rows therefore follow enum order,
// with 2160p60 before 2160p59.94, rather than frame rate. The array length is VideoModeCount, not
// the number of rows written.
const VideoModeInfo VideoModeTable[VideoModeCount] = {
    {vorlantAPIVideoModeNTSC, "525i59.94 NTSC", 720, 486, 6, 30000, 1001, 1},
    {vorlantAPIVideoModePAL, "625i50 PAL", 720, 576, 5, 25000, 1000, 1},
    {vorlantAPIVideoModeNTSCp, "525p29.97 NTSC", 720, 486, 7, 60000, 1001, 3},
    {vorlantAPIVideoMode720p5994, "720p59.94", 1280, 720, 6, 60000, 1001, 2},
    {vorlantAPIVideoMode720p50, "720p50", 1280, 720, 5, 50000, 1000, 2},
    {vorlantAPIVideoMode720p60, "720p60", 1280, 720, 7, 60000, 1000, 2},
    {vorlantAPIVideoMode1080i5994, "1080i59.94", 1920, 1080, 6, 30000, 1001, 0},
    {vorlantAPIVideoMode1080i50, "1080i50", 1920, 1080, 5, 25000, 1000, 0},
    {vorlantAPIVideoMode1080i60, "1080i60", 1920, 1080, 7, 30000, 1000, 0},
    {vorlantAPIVideoMode1080p30, "1080p30", 1920, 1080, 4, 30000, 1000, 2},
    {vorlantAPIVideoMode1080p2997, "1080p29.97", 1920, 1080, 3, 30000, 1001, 2},
    {vorlantAPIVideoMode1080p25, "1080p25", 1920, 1080, 2, 25000, 1000, 2},
    {vorlantAPIVideoMode1080p24, "1080p24", 1920, 1080, 1, 24000, 1000, 2},
    {vorlantAPIVideoMode1080p2398, "1080p23.98", 1920, 1080, 0, 24000, 1001, 2},
    {vorlantAPIVideoMode1080p5994, "1080p59.94", 1920, 1080, 6, 60000, 1001, 2},
    {vorlantAPIVideoMode1080p50, "1080p50", 1920, 1080, 5, 50000, 1000, 2},
    {vorlantAPIVideoMode1080p60, "1080p60", 1920, 1080, 7, 60000, 1000, 2},
    {vorlantAPIVideoMode1080psf2398, "1080PsF23.98", 1920, 1080, 0, 24000, 1001, 6},
    {vorlantAPIVideoMode1080psf24, "1080PsF24", 1920, 1080, 1, 24000, 1000, 6},
    {vorlantAPIVideoMode1080psf25, "1080PsF25", 1920, 1080, 2, 25000, 1000, 6},
    {vorlantAPIVideoMode1080psf2997, "1080PsF29.97", 1920, 1080, 3, 30000, 1001, 6},
    {vorlantAPIVideoMode1080psf30, "1080PsF30", 1920, 1080, 4, 30000, 1000, 6},
    {vorlantAPIVideoMode2K1080p2398, "2K DCI 23.98p", 2048, 1080, 0, 24000, 1001, 2},
    {vorlantAPIVideoMode2K1080p24, "2K DCI 24p", 2048, 1080, 1, 24000, 1000, 2},
    {vorlantAPIVideoMode2K1080psf2398, "2K DCI 23.98PsF", 2048, 1080, 0, 24000, 1001, 6},
    {vorlantAPIVideoMode2K1080psf24, "2K DCI 24PsF", 2048, 1080, 1, 24000, 1000, 6},
    {vorlantAPIVideoModeUHDp2398, "2160p23.98", 3840, 2160, 0, 24000, 1001, 2},
    {vorlantAPIVideoModeUHDp24, "2160p24", 3840, 2160, 1, 24000, 1000, 2},
    {vorlantAPIVideoModeUHDp25, "2160p25", 3840, 2160, 2, 25000, 1000, 2},
    {vorlantAPIVideoModeUHDp2997, "2160p29.97", 3840, 2160, 3, 30000, 1001, 2},
    {vorlantAPIVideoModeUHDp30, "2160p30", 3840, 2160, 4, 30000, 1000, 2},
    {vorlantAPIVideoModeUHDp60, "2160p60", 3840, 2160, 7, 60000, 1000, 2},
    {vorlantAPIVideoModeUHDp5994, "2160p59.94", 3840, 2160, 6, 60000, 1001, 2},
    {vorlantAPIVideoModeUHDp50, "2160p50", 3840, 2160, 5, 50000, 1000, 2},
};

// Returns a pointer into the static table, or nullptr for a negative value or one at or past
// VideoModeCount. Example: videoModeInfo(2) points at the "525p29.97 NTSC" row, and
// videoModeInfo(-1) gives nullptr.
const VideoModeInfo *videoModeInfo(int32_t mode)
{
    return (mode >= 0 && mode < VideoModeCount) ? &VideoModeTable[mode] : nullptr;
}

} // namespace QZN::VorlantAPI
