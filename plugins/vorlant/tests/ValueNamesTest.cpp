// The value-name tables, the video-mode table with its frame rates and
// timecode classes, the model × row table and the timecode digit functions.
#include "tabs/VorlantModelRows.h"
#include "tabs/VorlantValueNames.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

namespace {

// Each row names a table by its first and last codes; one code below the first and one past the
// last must both give that table's fallback text.
TEST(ValueNames, EachTableNamesItsCodesAndFallsBackOutsideThem)
{
    struct Row
    {
        const char *table;
        std::function<QString(int)> name;
        int firstCode, lastCode;
        const char *first, *last, *fallback;
    };
    const Row rows[] = {
        {"AFD", afdInsertTypeName, 0, 18, "Off", "1111", "Unknown insert type"},
        {"aspect", aspectRatioName, 0, 4, "Anamorphic", "Smart", "Unknown aspect ratio"},
        {"audio in", audioInSourceName, 0, 15, "Embed 1/2", "Mute", "Invalid audio pair selection"},
        {"meter", audioMeterChannelsName, 0, 7, "Channels 1 & 2", "Channels 15 & 16",
         "Invalid audio meter channels"},
        {"audio select", audioSelectName, 0, 30, "Audio input 1", "Mute", "Invalid audio selection"},
        {"audio source", [](int c) { return audioSourceName(c, false); }, 0, 3, "Embedded", "DB25",
         "Unknown audio source"},
        {"audio source XLR", [](int c) { return audioSourceName(c, true); }, 0, 3, "Embedded", "XLR",
         "Unknown audio source"},
        {"service 2", ccService2SourceName, 0, 1, "CC2", "CC3", "Unknown Service 2 source"},
        {"language", ccServiceLanguageName, 0, 4, "English", "Spanish", "Unknown language"},
        {"demux", demuxModeName, 0, 2, "Single link", "Quad HD split", "Invalid demux mode selection"},
        {"pixel", pixelFormatName, 0, 2, "YUV", "RGB", "Invalid pixel format selection"},
        {"pixel HD", pixelFormatHDName, 0, 2, "422 YUV", "444 RGB for HD", "Invalid pixel format selection"},
        {"quad", quadSDIOutputName, 0, 1, "Quad link", "Quad HD split", "Invalid Quad SDI output selection"},
        {"3G", sdiModeName, 0, 1, "3G Level A", "3G Level B", "Invalid 3G SDI mode selection"},
        {"source type", sourceTypeName, 0, 2, "Auto", "Film", "Unknown source type"},
        {"pattern", testPatternName, 0, 5, "Off", "Res chart", "Unknown test pattern"},
        {"tone", testToneName, 0, 4, "Off", "Tone 6 kHz", "Unknown test tone"},
        {"drop frame", timecodeDropFrameModeName, 0, 2, "Auto", "Non-drop frame", "Unknown timecode drop frame mode"},
        {"timecode mode", timecodeModeName, 0, 4, "Off", "Jam sync", "Unknown timecode mode"},
        {"timecode source", timecodeSourceName, 0, 1, "ATC/VITC", "LTC", "Unknown timecode source"},
        {"video source", videoSourceName, 0, 6, "SDI1", "SDI2", "Unknown video source"},
    };
    for (const Row &row : rows) {
        EXPECT_EQ(row.name(row.firstCode), row.first) << row.table;
        EXPECT_EQ(row.name(row.lastCode), row.last) << row.table;
        EXPECT_EQ(row.name(row.firstCode - 1), row.fallback) << row.table;
        EXPECT_EQ(row.name(row.lastCode + 1), row.fallback) << row.table;
    }
    // The generated names in the middle of their tables.
    const std::pair<QString, const char *> middle[] = {
        {afdInsertTypeName(3), "0000"},       {afdInsertTypeName(8), "0101"},
        {audioSelectName(15), "Audio input 16"}, {audioSelectName(16), "Dolby decode 1"},
        {audioSelectName(23), "Dolby decode 8"}, {audioSelectName(25), "Dolby encode 2"},
        {audioSelectName(26), "Tone .75 kHz"}, {audioMeterChannelsName(4), "Channels 9 & 10"},
        {audioInSourceName(12), "ANLG (DB25) 1/2"}, {audioInSourceName(14), "ANLG (RCA) 1/2"},
    };
    for (const auto &pair : middle)
        EXPECT_EQ(pair.first, pair.second);
}

// Each row's mode code gives its name, size, frame rate as a fraction and timecode class.
TEST(ValueNames, VideoModesWithTheirSizesRatesAndTimecodeClasses)
{
    struct Row
    {
        int mode;
        const char *name;
        int width, height;
        int rateNumerator, rateDenominator;
        int timecodeClass;
    };
    const Row rows[] = {
        {0, "525i59.94 NTSC", 720, 486, 30000, 1001, 0},
        {1, "625i50 PAL", 720, 576, 25, 1, 1},
        // The quirk: counted at the field rate.
        {2, "525p29.97 NTSC", 720, 486, 60000, 1001, 0},
        {4, "720p50", 1280, 720, 50, 1, 1},
        {7, "1080i50", 1920, 1080, 25, 1, 1},
        {8, "1080i60", 1920, 1080, 30, 1, 0},
        {10, "1080p29.97", 1920, 1080, 30000, 1001, 0},
        {11, "1080p25", 1920, 1080, 25, 1, 1},
        {12, "1080p24", 1920, 1080, 24, 1, 2},
        {13, "1080p23.98", 1920, 1080, 24000, 1001, 2},
        {17, "1080PsF23.98", 1920, 1080, 24000, 1001, 2},
        {19, "1080PsF25", 1920, 1080, 25, 1, 1},
        {22, "2K DCI 23.98p", 2048, 1080, 24000, 1001, 2},
        {25, "2K DCI 24PsF", 2048, 1080, 24, 1, 2},
        {26, "2160p23.98", 3840, 2160, 24000, 1001, 2},
        {28, "2160p25", 3840, 2160, 25, 1, 1},
        {31, "2160p60", 3840, 2160, 60, 1, 0},
        {32, "2160p59.94", 3840, 2160, 60000, 1001, 0},
        {33, "2160p50", 3840, 2160, 50, 1, 1},
        // Outside the table.
        {34, "Unknown video mode", 0, 0, 30000, 1001, 0},
        {-1, "Unknown video mode", 0, 0, 30000, 1001, 0},
    };
    for (const Row &row : rows) {
        EXPECT_EQ(videoModeName(row.mode), row.name) << row.mode;
        EXPECT_EQ(videoModeWidth(row.mode), row.width) << row.mode;
        EXPECT_EQ(videoModeHeight(row.mode), row.height) << row.mode;
        EXPECT_EQ(videoModeFrameRate(row.mode).numerator, row.rateNumerator) << row.mode;
        EXPECT_EQ(videoModeFrameRate(row.mode).denominator, row.rateDenominator) << row.mode;
        EXPECT_EQ(videoModeTimecodeClass(row.mode), row.timecodeClass) << row.mode;
    }
    // Every mode's timecode class follows its frame rate: 25 and 50 count to
    // 24, 24 and 23.98 to 23, all others to 29.
    for (int mode = 0; mode < videoModeCount; ++mode) {
        // Worked through: 24000/1001 is about 23.98, below 24.5, so class 2; 30000/1001 is about
        // 29.97, so class 0; 25/1 is exactly 25.0, so class 1.
        const FrameRate rate = videoModeFrameRate(mode);
        const double fps = double(rate.numerator) / rate.denominator;
        const int expected = (fps == 25 || fps == 50) ? 1 : (fps < 24.5 ? 2 : 0);
        EXPECT_EQ(videoModeTimecodeClass(mode), expected) << videoModeName(mode).toStdString();
    }
}

// Columns are models 0 to 3 in the order tovel, brisen, kelmar, odrin; model numbers outside that
// range have no rows.
TEST(ValueNames, ModelRowsComeFromOneTable)
{
    struct Row
    {
        VorlantRow row;
        bool tovel, brisen, kelmar, odrin;
    };
    const Row rows[] = {
        {VorlantRow::VideoInputTwoSdi, false, false, false, true},
        {VorlantRow::VideoInputOptical, false, false, true, true},
        {VorlantRow::VideoInputHdmi, true, true, false, true},
        {VorlantRow::VideoInputAnalog, true, true, false, false},
        {VorlantRow::AudioSourceXlr, false, true, false, true},
        {VorlantRow::AudioOutput, false, true, false, false},
        {VorlantRow::SdiOutput, false, true, true, true},
        {VorlantRow::StillFrame, false, false, false, true},
        {VorlantRow::SmartAspect, true, true, false, false},
        {VorlantRow::SourceType, false, false, true, true},
        {VorlantRow::TimecodeSource, false, true, false, false},
        {VorlantRow::AnalogInLevelSlider, true, true, false, false},
        {VorlantRow::AnalogInLevelChoice, false, false, false, true},
        {VorlantRow::AudioInputMapping, true, false, false, false},
        {VorlantRow::AddressLowByteFirst, false, false, true, true},
        {VorlantRow::WideResetButton, false, false, true, false},
    };
    for (const Row &row : rows) {
        const bool models[] = {row.tovel, row.brisen, row.kelmar, row.odrin};
        for (int model = 0; model < 4; ++model)
            EXPECT_EQ(vorlantModelHas(model, row.row), models[model]) << int(row.row) << " model " << model;
        EXPECT_FALSE(vorlantModelHas(4, row.row));
        EXPECT_FALSE(vorlantModelHas(-1, row.row));
    }
}

TEST(ValueNames, TimecodeDigitsRoundTripAndRefuseWhatIsNoDigit)
{
    // Eight digits plus the terminating zero need nine bytes, so a buffer of eight is refused
    // below.
    char text[9];
    // Each nibble, most significant first, becomes one character, so 0x12345678 reads as
    // "12345678".
    ASSERT_TRUE(bcdToDigits(0x12345678, text, sizeof(text)));
    EXPECT_STREQ(text, "12345678");
    uint32_t value = 0;
    ASSERT_TRUE(digitsToBcd(text, &value));
    EXPECT_EQ(value, 0x12345678u);
    for (uint32_t sample : {0x00000000u, 0x23595923u, 0x10203040u, 0x09090909u}) {
        ASSERT_TRUE(bcdToDigits(sample, text, sizeof(text)));
        ASSERT_TRUE(digitsToBcd(text, &value)) << text;
        EXPECT_EQ(value, sample);
    }
    // A group above 9 shows as the character after '9' by that much.
    ASSERT_TRUE(bcdToDigits(0x0A00000F, text, sizeof(text)));
    EXPECT_STREQ(text, "0:00000?");

    EXPECT_FALSE(bcdToDigits(0x1, text, 8));
    EXPECT_FALSE(bcdToDigits(0x1, nullptr, 9));
    // On failure digitsToBcd still leaves the groups read before the bad character, with every
    // later nibble cleared; the value is preset to all ones to show that.
    struct Bad
    {
        const char *text;
        uint32_t keptGroups;
    } bad[] = {
        {"12:45678", 0x12000000u}, // the digits before the colon stay set
        {"1234567", 0x12345670u},  // ends before eight digits
        {"a2345678", 0},
        {"1234567-", 0x12345670u},
    };
    for (const Bad &b : bad) {
        value = 0xFFFFFFFF;
        EXPECT_FALSE(digitsToBcd(b.text, &value)) << b.text;
        EXPECT_EQ(value, b.keptGroups) << b.text;
    }
    EXPECT_FALSE(digitsToBcd(nullptr, &value));
}

// A range is listable when its low end is no higher than its high end and the high end does not
// exceed vorlantHighestLineNumber; 0 to 0 is accepted.
TEST(ValueNames, LineRangesAreListedOnlyWithinAFrame)
{
    EXPECT_TRUE(isListableLineRange(6, 22));
    EXPECT_TRUE(isListableLineRange(0, 0));
    EXPECT_TRUE(isListableLineRange(1, vorlantHighestLineNumber));
    EXPECT_FALSE(isListableLineRange(22, 6));
    EXPECT_FALSE(isListableLineRange(0, vorlantHighestLineNumber + 1));
    // The arguments are unsigned, so 0xFFFFFFFF is simply far past the highest line and is
    // refused.
    EXPECT_FALSE(isListableLineRange(0, 0xFFFFFFFFu));
}

} // namespace
