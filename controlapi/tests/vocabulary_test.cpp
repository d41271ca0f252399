/*
 * Checks the protocol vocabulary in both directions: each word table maps every value to its
 * spelling and back, matching words while ignoring ASCII case and reading anything unmatched as
 * the table size. Video mode rows must carry their word, frame size, rate class, time scale,
 * duration and flags, and must be reachable by their word alone. Property set ids and connect
 * failure codes must equal the four-character codes of their text. tableCases supplies the
 * expected spellings, and upper and lower build the case variants the lookups must still accept.
 */
#include "Vocabulary.h"

#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <string>
#include <vector>

using namespace QZN::VorlantAPI;

namespace {

// One expected table: the name labels failures, the pointer is the table under test, and the words
// give the expected spelling for each value.
struct TableCase
{
    const char *name;
    const WordTable *table;
    std::vector<std::string> words; // in value order, as the protocol spells them
};

// A function-local static, so the cases are built on the first call and every later call shares
// the same vector.
const std::vector<TableCase> &tableCases()
{
    static const std::vector<TableCase> cases = {
        {"_VorlantAPIPCIeMode", &wordTable<_VorlantAPIPCIeMode>(), {"None", "Capture", "Playback"}},
        {"_VorlantAPIAudioSource", &wordTable<_VorlantAPIAudioSource>(), {"Embedded", "AES", "RCA", "DB25"}},
        {"_VorlantAPIVideoSource",
         &wordTable<_VorlantAPIVideoSource>(),
         {"SDI1", "HDMI", "Component", "Composite", "SVideo", "Optical", "SDI2"}},
        {"_VorlantAPIDemuxMode", &wordTable<_VorlantAPIDemuxMode>(), {"SingleLink", "DualLink", "QuadLink"}},
        {"_VorlantAPIPixelFormat", &wordTable<_VorlantAPIPixelFormat>(), {"YCbCr422", "YCbCr444", "RGB444"}},
        {"_VorlantAPISDIMode", &wordTable<_VorlantAPISDIMode>(), {"LevelA", "LevelB"}},
        {"_VorlantAPIQuadSDIOutput", &wordTable<_VorlantAPIQuadSDIOutput>(), {"QuadLink", "QuadHDSplit"}},
        {"_VorlantAPIVideoReferenceType",
         &wordTable<_VorlantAPIVideoReferenceType>(),
         {"Input", "Internal", "External"}},
        {"_VorlantAPIGenReference", &wordTable<_VorlantAPIGenReference>(), {"Blackburst", "TriLevel"}},
        {"_VorlantAPIAspectRatio",
         &wordTable<_VorlantAPIAspectRatio>(),
         {"Anamorphic", "14x9", "LetterBox", "CentreCut", "Smart"}},
        {"_VorlantAPIOutputOption",
         &wordTable<_VorlantAPIOutputOption>(),
         {"Input", "Black", "Still", "Freeze"}},
        {"_VorlantAPIStillFrameAction",
         &wordTable<_VorlantAPIStillFrameAction>(),
         {"Delete", "Capture", "Preview"}},
        {"_VorlantAPITimecodePresent", &wordTable<_VorlantAPITimecodePresent>(), {"None", "Detected"}},
        {"_VorlantAPIClosedCaptionPresent",
         &wordTable<_VorlantAPIClosedCaptionPresent>(),
         {"None", "Detected"}},
        {"_VorlantAPITestPattern",
         &wordTable<_VorlantAPITestPattern>(),
         {"None", "SMPTEBars", "Bars", "Black", "Grid", "Multiburst"}},
        {"_VorlantAPITestTone",
         &wordTable<_VorlantAPITestTone>(),
         {"None", "Tone750Hz", "Tone1500Hz", "Tone3KHz", "Tone6KHz"}},
        {"_VorlantAPISourceType", &wordTable<_VorlantAPISourceType>(), {"Auto", "Video", "Film"}},
        {"_VorlantAPIFrcAperture", &wordTable<_VorlantAPIFrcAperture>(), {"0", "1", "2", "3"}},
        {"_VorlantAPIProcMode", &wordTable<_VorlantAPIProcMode>(), {"Highest Quality", "Lowest Latency"}},
        {"_VorlantAPITimecodeMode",
         &wordTable<_VorlantAPITimecodeMode>(),
         {"Off", "Input", "InputRegen", "Generate", "JamSync"}},
        {"_VorlantAPITimecodeDropFrameMode",
         &wordTable<_VorlantAPITimecodeDropFrameMode>(),
         {"Auto", "DF", "NDF"}},
        {"_VorlantAPITimecodeSource", &wordTable<_VorlantAPITimecodeSource>(), {"VITC", "LTC"}},
        {"_VorlantAPITimecodeLossMode", &wordTable<_VorlantAPITimecodeLossMode>(), {"Continue", "Stop"}},
        {"_VorlantAPITimecodeStartSource", &wordTable<_VorlantAPITimecodeStartSource>(), {"User", "Input"}},
        {"_VorlantAPIVideoIndexReaction", &wordTable<_VorlantAPIVideoIndexReaction>(), {"Off", "On"}},
        {"_VorlantAPIAFDInsertType",
         &wordTable<_VorlantAPIAFDInsertType>(),
         {"Off", "Auto", "Bypass", "0000", "0001", "0010", "0011", "0100", "0101", "0110", "0111", "1000",
          "1001", "1010", "1011", "1100", "1101", "1110", "1111"}},
        {"_VorlantAPICCService2Source", &wordTable<_VorlantAPICCService2Source>(), {"CC2", "CC3"}},
        {"_VorlantAPICCServiceLanguage",
         &wordTable<_VorlantAPICCServiceLanguage>(),
         {"English", "French", "German", "Italian", "Spanish"}},
        {"_VorlantAPIAudioSelect",
         &wordTable<_VorlantAPIAudioSelect>(),
         {"AudioIn1",  "AudioIn2",  "AudioIn3",  "AudioIn4",  "AudioIn5",  "AudioIn6",  "AudioIn7",
          "AudioIn8",  "AudioIn9",  "AudioIn10", "AudioIn11", "AudioIn12", "AudioIn13", "AudioIn14",
          "AudioIn15", "AudioIn16", "DolbyD1",   "DolbyD2",   "DolbyD3",   "DolbyD4",   "DolbyD5",
          "DolbyD6",   "DolbyD7",   "DolbyD8",   "DolbyE1",   "DolbyE2",   "TT750",     "TT1500",
          "TT3000",    "TT6000",    "TTMute"}},
        {"_VorlantAPIAudioInSourceSelect",
         &wordTable<_VorlantAPIAudioInSourceSelect>(),
         {"EmbedPair1", "EmbedPair2", "EmbedPair3", "EmbedPair4", "EmbedPair5", "EmbedPair6", "EmbedPair7",
          "EmbedPair8", "AESPair1", "AESPair2", "AESPair3", "AESPair4", "DB25Pair1", "DB25Pair2", "RCAPair",
          "MutePair"}},
        {"_VorlantAPIAudioMeterChannels",
         &wordTable<_VorlantAPIAudioMeterChannels>(),
         {"MeterChan1&2", "MeterChan3&4", "MeterChan5&6", "MeterChan7&8", "MeterChan9&10", "MeterChan11&12",
          "MeterChan13&14", "MeterChan15&16"}},
        {"_VorlantAPI3dMode",
         &wordTable<_VorlantAPI3dMode>(),
         {"3DModeOff", "3DModeConvert", "3DMode2Dto3D", "3DModeAlign"}},
        {"_VorlantAPI3dType",
         &wordTable<_VorlantAPI3dType>(),
         {"3DFullFrame", "3DSideBySide", "3DTopBottom", "3DLineByLine"}},
        {"AudioMetadataSourceWords", &AudioMetadataSourceWords, {"External", "User", "PassThrough"}},
        {"AudioMetadataChannelModeWords",
         &AudioMetadataChannelModeWords,
         {"Reserved", "Mode10", "Mode20", "Mode30", "Mode21", "Mode31", "Mode22", "Mode32"}},
        {"AudioMetadataDrcProfileWords",
         &AudioMetadataDrcProfileWords,
         {"None", "FilmStd", "FilmLight", "MusicStd", "MusicLight", "Speech"}},
        {"AudioMetadataProgramConfigWords",
         &AudioMetadataProgramConfigWords,
         {"ProgCfg51_2", "ProgCfg51_2x1", "ProgCfg4_4", "ProgCfg4_2x2", "ProgCfg4_2_2x1", "ProgCfg4_4x1",
          "ProgCfg4x2"}},
        {"Flip3dWords", &Flip3dWords, {"Off", "Horizontal", "Vertical", "Both"}},
    };
    return cases;
}

// Takes its argument by value and changes each byte through unsigned char, because passing a
// negative char to toupper is undefined. In the default C locale only ASCII letters change.
std::string upper(std::string s)
{
    for (char &c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// Same as upper but folds to lower case. It lets the tests present every word in a third casing.
std::string lower(std::string s)
{
    for (char &c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// For each table, checks the size, then every value v. valueWord must give words[v], and wordValue
// must give v back for the word as spelled, fully upper-cased and fully lower-cased.
TEST(Vocabulary, EveryTableRoundTripsWordsAndValues)
{
    for (const TableCase &c : tableCases()) {
        // Tags every failure inside this iteration with the table's name, since one loop covers
        // all the tables.
        SCOPED_TRACE(c.name);
        // The vector's size_t length is narrowed to int32_t so it compares against the table's
        // size and its int32_t values.
        const int32_t size = static_cast<int32_t>(c.words.size());
        // ASSERT returns from the whole test, so a size mismatch also leaves the remaining tables
        // unchecked.
        ASSERT_EQ(c.table->size, size);
        for (int32_t v = 0; v < size; ++v) {
            const char *word = valueWord(*c.table, v);
            // Asserted first because building a std::string from nullptr on the next line would be
            // undefined.
            ASSERT_NE(word, nullptr);
            EXPECT_EQ(std::string(word), c.words[v]);
            EXPECT_EQ(wordValue(*c.table, c.words[v]), v);
            // For example, "METERCHAN1&2" must still give 0, so only letters are folded and
            // symbols such as '&' must match exactly.
            EXPECT_EQ(wordValue(*c.table, upper(c.words[v])), v);
            EXPECT_EQ(wordValue(*c.table, lower(c.words[v])), v);
        }
        // Unknown words read as the table size; no row outside 0..size-1.
        EXPECT_EQ(wordValue(*c.table, "NoSuchWord"), size);
        EXPECT_EQ(wordValue(*c.table, ""), size);
        // Padding is not trimmed: "None " or " None" reads as the size, so a match needs equal
        // length.
        EXPECT_EQ(wordValue(*c.table, c.words[0] + " "), size);
        EXPECT_EQ(wordValue(*c.table, " " + c.words[0]), size);
        // Dropping the last character must fail too, so there is no prefix matching. For the
        // aperture table, words[0] is "0" and this repeats the empty-string case.
        EXPECT_EQ(wordValue(*c.table, c.words[0].substr(0, c.words[0].size() - 1)), size);
        // Both ends of the range are rejected. INT32_MIN checks that a large negative value is not
        // wrapped into a row.
        EXPECT_EQ(valueWord(*c.table, -1), nullptr);
        EXPECT_EQ(valueWord(*c.table, size), nullptr);
        EXPECT_EQ(valueWord(*c.table, INT32_MIN), nullptr);
    }
}

// Uses the typed overloads, valueWord(member) and wordValue<Enum>(word). Several members are named
// differently from their words, such as FiberOpt for "Optical", Generator for "Generate", AFD for
// "On" and Normal for "Highest Quality".
TEST(Vocabulary, MembersNameTheirWords)
{
    EXPECT_STREQ(valueWord(vorlantAPIVideoSourceSDI1), "SDI1");
    EXPECT_EQ(wordValue<_VorlantAPIVideoSource>("sDi1"), vorlantAPIVideoSourceSDI1);
    EXPECT_STREQ(valueWord(vorlantAPIVideoSourceFiberOpt), "Optical");
    EXPECT_STREQ(valueWord(vorlantAPIVideoSourceSDI2), "SDI2");
    EXPECT_STREQ(valueWord(vorlantAPITimecodeModeGenerator), "Generate");
    EXPECT_STREQ(valueWord(vorlantAPIVideoIndexReactionAFD), "On");
    EXPECT_STREQ(valueWord(vorlantAPIProcModeNormal), "Highest Quality");
    EXPECT_EQ(wordValue<_VorlantAPIProcMode>("lowest latency"), vorlantAPIProcModeSimple);
    // "Lowest" is only a prefix of "Lowest Latency", so it gets 2, the size of the two-word table.
    EXPECT_EQ(wordValue<_VorlantAPIProcMode>("Lowest"), 2);
    EXPECT_STREQ(valueWord(vorlantAPIAFDInsertTypeF), "1111");
    EXPECT_STREQ(valueWord(vorlantAPIAFDInsertType0), "0000");
    EXPECT_STREQ(valueWord(vorlantAudSelMute), "TTMute");
    EXPECT_STREQ(valueWord(vorlantAudInSrcMutePair), "MutePair");
    EXPECT_STREQ(valueWord(vorlantAudMeterChannels_15_16), "MeterChan15&16");
    EXPECT_STREQ(valueWord(vorlantAPI3dTypeLineByLine), "3DLineByLine");
    EXPECT_STREQ(valueWord(vorlantAPIPixelFormat444RGB), "RGB444");
    EXPECT_STREQ(valueWord(vorlantAPIFrcAperture3), "3");
    EXPECT_STREQ(valueWord(vorlantAPICCServiceLanguageSpanish), "Spanish");
    // The extra 3D word and the resulting "not set" value.
    EXPECT_EQ(wordValue<_VorlantAPI3dMode>("3dmodealign"), 3);
    // The table holds four words, so a word outside them reads as 4, its size.
    EXPECT_EQ(wordValue<_VorlantAPI3dMode>("3DModeNone"), 4);
    // "Input" is a word of several tables with different values.
    EXPECT_EQ(wordValue<_VorlantAPITimecodeStartSource>("Input"), vorlantAPITimecodeStartSourceFromInput);
    EXPECT_EQ(wordValue<_VorlantAPITimecodeMode>("Input"), vorlantAPITimecodeModeInput);
}

// equalsIgnoringCase, the comparison the tests expect word lookups to apply, folds only ASCII
// letters.
TEST(Vocabulary, CaseBlindnessIsAsciiOnly)
{
    EXPECT_TRUE(equalsIgnoringCase("MeterChan1&2", "meterchan1&2"));
    // These are two-byte UTF-8 sequences differing in one byte, and no folding applies to them.
    EXPECT_FALSE(equalsIgnoringCase("\xC3\x84", "\xC3\xA4")); // Ä and ä stay distinct
    // A shared prefix is not enough; lengths must match.
    EXPECT_FALSE(equalsIgnoringCase("abc", "abcd"));
    // 7 is the size of the seven-word video source table, so this word is unmatched rather than
    // folded to "SDI1".
    EXPECT_EQ(wordValue<_VorlantAPIVideoSource>("SDI\xC4\xB1"), 7); // a dotless i is no i
}

// Each row pins every field of one mode's info and then looks the mode up again by its word.
TEST(VideoModes, EachModeHasItsWordSizeRateAndFlags)
{
    struct Row
    {
        int32_t mode;
        const char *word;
        uint32_t width, height, rateClass, timeScale, frameDuration, flags;
    };
    const Row rows[] = {
        {vorlantAPIVideoModeNTSC, "525i59.94 NTSC", 720, 486, 6, 30000, 1001, 1},
        {vorlantAPIVideoModePAL, "625i50 PAL", 720, 576, 5, 25000, 1000, 1},
        {vorlantAPIVideoModeNTSCp, "525p29.97 NTSC", 720, 486, 7, 60000, 1001, 3},
        {vorlantAPIVideoMode720p5994, "720p59.94", 1280, 720, 6, 60000, 1001, 2},
        {vorlantAPIVideoMode1080i60, "1080i60", 1920, 1080, 7, 30000, 1000, 0},
        {vorlantAPIVideoMode1080p2398, "1080p23.98", 1920, 1080, 0, 24000, 1001, 2},
        {vorlantAPIVideoMode1080psf25, "1080PsF25", 1920, 1080, 2, 25000, 1000, 6},
        {vorlantAPIVideoMode2K1080p2398, "2K DCI 23.98p", 2048, 1080, 0, 24000, 1001, 2},
        {vorlantAPIVideoMode2K1080psf24, "2K DCI 24PsF", 2048, 1080, 1, 24000, 1000, 6},
        {vorlantAPIVideoModeUHDp2398, "2160p23.98", 3840, 2160, 0, 24000, 1001, 2},
        {vorlantAPIVideoModeUHDp60, "2160p60", 3840, 2160, 7, 60000, 1000, 2},
        {vorlantAPIVideoModeUHDp5994, "2160p59.94", 3840, 2160, 6, 60000, 1001, 2},
        {vorlantAPIVideoModeUHDp50, "2160p50", 3840, 2160, 5, 50000, 1000, 2},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.word);
        const VideoModeInfo *info = videoModeInfo(r.mode);
        // Asserted before the dereferences below, which would be undefined on nullptr.
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(info->mode, r.mode);
        EXPECT_STREQ(info->word, r.word);
        EXPECT_EQ(info->width, r.width);
        EXPECT_EQ(info->height, r.height);
        EXPECT_EQ(info->rateClass, r.rateClass);
        EXPECT_EQ(info->timeScale, r.timeScale);
        EXPECT_EQ(info->frameDuration, r.frameDuration);
        EXPECT_EQ(info->flags, r.flags);
        EXPECT_EQ(videoModeValue(r.word), r.mode);
    }
    // Pins the value of the last mode listed. The following test expects 34 back for unmatched
    // words and nullptr from videoModeInfo(34).
    EXPECT_EQ(vorlantAPIVideoModeUHDp50, 33);
}

// Walks every index below VideoModeCount, so the row table must be dense and its words unique
// ignoring case.
TEST(VideoModes, EveryRowIsReachableByItsWordAndNothingElseIs)
{
    std::set<std::string> seen;
    for (int32_t m = 0; m < VideoModeCount; ++m) {
        const VideoModeInfo *info = videoModeInfo(m);
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(info->mode, m);
        // insert returns false in .second for a duplicate. Lower-casing first means "1080PsF25"
        // and "1080psf25" would collide, which keeps case-blind lookup unambiguous.
        EXPECT_TRUE(seen.insert(lower(info->word)).second) << info->word;
        EXPECT_EQ(videoModeValue(info->word), m);
        EXPECT_EQ(videoModeValue(upper(info->word)), m);
        // The enum overload of valueWord must agree with the info row for every mode.
        EXPECT_STREQ(valueWord(static_cast<_VorlantAPIVideoMode>(m)), info->word);
        // PsF frames are progressive frames.
        if (info->flags & videoModePsF) {
            EXPECT_TRUE(info->flags & videoModeProgressive) << info->word;
        }
    }
    // The lower-cased word still finds the mode whose word is spelled "1080PsF25".
    EXPECT_EQ(videoModeValue("1080psf25"), vorlantAPIVideoMode1080psf25);
    EXPECT_EQ(videoModeValue("1080p26"), 34);
    // A prefix of "525i59.94 NTSC" is not accepted, so the whole word including its suffix is
    // needed.
    EXPECT_EQ(videoModeValue("525i59.94"), 34);
    EXPECT_EQ(videoModeInfo(34), nullptr);
    // Negative indices are rejected, as are indices past the end.
    EXPECT_EQ(videoModeInfo(-1), nullptr);
}

// Each code packs its text with the first character in the most significant byte.
TEST(FourCharacterCodes, PropertySetIdsAndFailureCodes)
{
    struct Code
    {
        int32_t value;
        const char *text;
    };
    const Code propertySets[] = {
        {vorlantInputConfigurationPropertySetId, "inco"},
        {vorlantOutputConfigurationPropertySetId, "ouco"},
        {vorlantVideoProcAmpPropertySetId, "vpap"},
        {vorlantTestPatternPropertySetId, "vtpa"},
        {vorlantVideoAdvancedPropertySetId, "viad"},
        {vorlantNoiseReductionPropertySetId, "nred"},
        {vorlantColorCorrectionPropertySetId, "coco"},
        {vorlantVideoClipPropertySetId, "vidc"},
        {vorlantAspectFillPropertySetId, "aspf"},
        {vorlantTimecodePropertySetId, "time"},
        {vorlantClosedCaptionPropertySetId, "clca"},
        {vorlantVideoIndexPropertySetId, "viin"},
        {vorlantReferencePropertySetId, "refe"},
        {vorlantVariableAspectRatioPropertySetId, "vara"},
        {vorlantAudioMappingPropertySetId, "aump"},
        {vorlant3dModePropertySetId, "3dmo"},
        {vorlantAlignPropertySetId, "algn"},
        {vorlantNetworkConfigPropertySetId, "ntwk"},
        {vorlantDeviceFilenamesPropertySetId, "fnam"},
        {vorlantDeviceControlPropertySetId, "devc"},
        {vorlantPresetPropertySetId, "prst"},
    };
    EXPECT_EQ(vorlantInputConfigurationPropertySetId, 0x696E636F);
    // 'i', 'n', 'c' and 'o' are 0x69, 0x6E, 0x63 and 0x6F, which gives 0x696E636F.
    EXPECT_EQ(VorlantFourCC('i', 'n', 'c', 'o'), 0x696E636Fu);
    std::set<int32_t> distinct;
    for (const Code &c : propertySets) {
        // The ids are int32_t while VorlantFourCC yields an unsigned value, so the id is cast
        // before comparing.
        EXPECT_EQ(static_cast<uint32_t>(c.value), VorlantFourCC(c.text[0], c.text[1], c.text[2], c.text[3]))
            << c.text;
        EXPECT_TRUE(isPropertySetId(c.value)) << c.text;
        distinct.insert(c.value);
    }
    // All 21 codes differ, so no two property sets share an id.
    EXPECT_EQ(distinct.size(), 21u);
    // isPropertySetId rejects 0 and a valid failure code, so it does not accept just any
    // four-character code.
    EXPECT_FALSE(isPropertySetId(0));
    EXPECT_FALSE(isPropertySetId(vorlantConnectToFailureNoResponse));

    const Code failures[] = {
        {vorlantConnectToFailureNoFailure, "cfnf"},
        {vorlantConnectWarningIncompatibleFirmware, "cwif"},
        {vorlantConnectToFailureNoResponse, "cfnr"},
        {vorlantConnectToFailureIncompatibleFirmware, "cfif"},
        {vorlantConnectToFailureIncompatibleUpdateSupported, "cfus"},
        {vorlantConnectToFailureRemoteLock, "cfrm"},
    };
    for (const Code &c : failures)
        EXPECT_EQ(static_cast<uint32_t>(c.value), VorlantFourCC(c.text[0], c.text[1], c.text[2], c.text[3]))
            << c.text;
    // 'c', 'f', 'n' and 'f' give 0x63666E66, so even the no-failure code is nonzero.
    EXPECT_EQ(vorlantConnectToFailureNoFailure, 0x63666E66);
}

// boolWord spells truth values in lower case.
TEST(Vocabulary, TruthWords)
{
    EXPECT_STREQ(boolWord(true), "true");
    EXPECT_STREQ(boolWord(false), "false");
}

} // namespace
