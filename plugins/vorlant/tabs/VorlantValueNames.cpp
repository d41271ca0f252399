/*
 * Turns device codes into display names and looks up facts about video modes, giving a fallback
 * text or value for any code out of range. Most names come from fixed Latin-1 tables indexed by
 * code, and a few are built from code ranges. One table, indexed by video mode, gives each mode's
 * name, frame size, frame rate as a fraction and timecode frame class. Two functions convert
 * between a 32-bit BCD value and eight ASCII digits, one digit per nibble, most significant first.
 */
#include "tabs/VorlantValueNames.h"

#include <iterator>

namespace {

// N is the array's length taken from its type, so a table can grow without a separate count to
// keep in step; negative codes and codes of N or more give the fallback.
template <size_t N> QString nameOf(const char *const (&texts)[N], int code, const char *fallback)
{
    if (code < 0 || size_t(code) >= N)
        return QString::fromLatin1(fallback);
    return QString::fromLatin1(texts[code]);
}

struct VideoModeEntry
{
    const char *name;
    int width;
    int height;
    FrameRate rate;
    // 0 for frames up to 29, 1 for frames up to 24 and 2 for frames up to 23, the codes that
    // TimecodeEdit::setFrameRateClass takes.
    int timecodeClass;
};

// Rates are a numerator over a denominator: 30000/1001 is about 29.97 frames a second.
constexpr FrameRate rate2997 = {30000, 1001};
constexpr FrameRate rate5994 = {60000, 1001};
constexpr FrameRate rate2398 = {24000, 1001};

// By VideoMode index.
constexpr VideoModeEntry videoModes[videoModeCount] = {
    {"525i59.94 NTSC", 720, 486, rate2997, 0},
    {"625i50 PAL", 720, 576, {25, 1}, 1},
    {"525p29.97 NTSC", 720, 486, rate5994, 0},
    {"720p59.94", 1280, 720, rate5994, 0},
    {"720p50", 1280, 720, {50, 1}, 1},
    {"720p60", 1280, 720, {60, 1}, 0},
    {"1080i59.94", 1920, 1080, rate2997, 0},
    {"1080i50", 1920, 1080, {25, 1}, 1},
    {"1080i60", 1920, 1080, {30, 1}, 0},
    {"1080p30", 1920, 1080, {30, 1}, 0},
    {"1080p29.97", 1920, 1080, rate2997, 0},
    {"1080p25", 1920, 1080, {25, 1}, 1},
    {"1080p24", 1920, 1080, {24, 1}, 2},
    {"1080p23.98", 1920, 1080, rate2398, 2},
    {"1080p59.94", 1920, 1080, rate5994, 0},
    {"1080p50", 1920, 1080, {50, 1}, 1},
    {"1080p60", 1920, 1080, {60, 1}, 0},
    {"1080PsF23.98", 1920, 1080, rate2398, 2},
    {"1080PsF24", 1920, 1080, {24, 1}, 2},
    {"1080PsF25", 1920, 1080, {25, 1}, 1},
    {"1080PsF29.97", 1920, 1080, rate2997, 0},
    {"1080PsF30", 1920, 1080, {30, 1}, 0},
    {"2K DCI 23.98p", 2048, 1080, rate2398, 2},
    {"2K DCI 24p", 2048, 1080, {24, 1}, 2},
    {"2K DCI 23.98PsF", 2048, 1080, rate2398, 2},
    {"2K DCI 24PsF", 2048, 1080, {24, 1}, 2},
    {"2160p23.98", 3840, 2160, rate2398, 2},
    {"2160p24", 3840, 2160, {24, 1}, 2},
    {"2160p25", 3840, 2160, {25, 1}, 1},
    {"2160p29.97", 3840, 2160, rate2997, 0},
    {"2160p30", 3840, 2160, {30, 1}, 0},
    {"2160p60", 3840, 2160, {60, 1}, 0},
    {"2160p59.94", 3840, 2160, rate5994, 0},
    {"2160p50", 3840, 2160, {50, 1}, 1},
};

// The table's order must match the VideoMode values; any mode outside 0 to videoModeCount - 1
// gives null.
const VideoModeEntry *videoModeEntry(VideoMode mode)
{
    return mode >= 0 && mode < videoModeCount ? &videoModes[mode] : nullptr;
}

} // namespace

QString afdInsertTypeName(int code)
{
    static const char *const fixed[] = {"Off", "Auto", "Bypass"};
    if (code >= 0 && code < 3)
        return QString::fromLatin1(fixed[code]);
    // Codes 3 to 18 print code - 3 as four binary digits: code 8 gives 5, shown as "0101".
    if (code >= 3 && code <= 18)
        return QStringLiteral("%1").arg(code - 3, 4, 2, QLatin1Char('0'));
    return QStringLiteral("Unknown insert type");
}

QString aspectRatioName(int code)
{
    static const char *const texts[] = {"Anamorphic", "14x9", "Letter Box", "Centre Cut", "Smart"};
    return nameOf(texts, code, "Unknown aspect ratio");
}

QString audioInSourceName(int code)
{
    static const char *const texts[] = {"Embed 1/2",       "Embed 3/4",       "Embed 5/6",      "Embed 7/8",
                                        "Embed 9/10",      "Embed 11/12",     "Embed 13/14",    "Embed 15/16",
                                        "AES 1/2",         "AES 3/4",         "AES 5/6",        "AES 7/8",
                                        "ANLG (DB25) 1/2", "ANLG (DB25) 3/4", "ANLG (RCA) 1/2", "Mute"};
    return nameOf(texts, code, "Invalid audio pair selection");
}

QString audioMeterChannelsName(int code)
{
    if (code < 0 || code > 7)
        return QStringLiteral("Invalid audio meter channels");
    // Code 3, for example, gives "Channels 7 & 8".
    return QStringLiteral("Channels %1 & %2").arg(2 * code + 1).arg(2 * code + 2);
}

QString audioSelectName(int code)
{
    // Codes 16 to 23 give Dolby decode 1 to 8 (code 20 gives 5), codes 24 and 25 give Dolby encode
    // 1 and 2, and codes 26 to 30 give the tones and Mute.
    if (code >= 0 && code <= 15)
        return QStringLiteral("Audio input %1").arg(code + 1);
    if (code >= 16 && code <= 23)
        return QStringLiteral("Dolby decode %1").arg(code - 15);
    if (code == 24 || code == 25)
        return QStringLiteral("Dolby encode %1").arg(code - 23);
    static const char *const tones[] = {"Tone .75 kHz", "Tone 1.5 kHz", "Tone 3 kHz", "Tone 6 kHz", "Mute"};
    if (code >= 26 && code <= 30)
        return QString::fromLatin1(tones[code - 26]);
    return QStringLiteral("Invalid audio selection");
}

QString audioSourceName(int code, bool xlr)
{
    // Code 3 is settled by xlr before the table is used, since the table has entries for 0 to 2
    // only.
    if (code == 3)
        return xlr ? QStringLiteral("XLR") : QStringLiteral("DB25");
    static const char *const texts[] = {"Embedded", "AES", "RCA"};
    return nameOf(texts, code, "Unknown audio source");
}

QString ccService2SourceName(int code)
{
    static const char *const texts[] = {"CC2", "CC3"};
    return nameOf(texts, code, "Unknown Service 2 source");
}

QString ccServiceLanguageName(int code)
{
    static const char *const texts[] = {"English", "French", "German", "Italian", "Spanish"};
    return nameOf(texts, code, "Unknown language");
}

QString demuxModeName(int code)
{
    static const char *const texts[] = {"Single link", "Dual link", "Quad HD split"};
    return nameOf(texts, code, "Invalid demux mode selection");
}

QString pixelFormatName(int code)
{
    static const char *const texts[] = {"YUV", "444 YUV", "RGB"};
    return nameOf(texts, code, "Invalid pixel format selection");
}

QString pixelFormatHDName(int code)
{
    static const char *const texts[] = {"422 YUV", "444 YUV for HD", "444 RGB for HD"};
    return nameOf(texts, code, "Invalid pixel format selection");
}

QString quadSDIOutputName(int code)
{
    static const char *const texts[] = {"Quad link", "Quad HD split"};
    return nameOf(texts, code, "Invalid Quad SDI output selection");
}

QString sdiModeName(int code)
{
    static const char *const texts[] = {"3G Level A", "3G Level B"};
    return nameOf(texts, code, "Invalid 3G SDI mode selection");
}

QString sourceTypeName(int code)
{
    static const char *const texts[] = {"Auto", "Video", "Film"};
    return nameOf(texts, code, "Unknown source type");
}

QString testPatternName(int code)
{
    static const char *const texts[] = {"Off", "SMPTE 75%", "Colorbar 75%", "Black", "Grid", "Res chart"};
    return nameOf(texts, code, "Unknown test pattern");
}

QString testToneName(int code)
{
    static const char *const texts[] = {"Off", "Tone .75 kHz", "Tone 1.5 kHz", "Tone 3 kHz", "Tone 6 kHz"};
    return nameOf(texts, code, "Unknown test tone");
}

QString timecodeDropFrameModeName(int code)
{
    static const char *const texts[] = {"Auto", "Drop frame", "Non-drop frame"};
    return nameOf(texts, code, "Unknown timecode drop frame mode");
}

QString timecodeModeName(int code)
{
    static const char *const texts[] = {"Off", "Input", "Input regen", "Generate", "Jam sync"};
    return nameOf(texts, code, "Unknown timecode mode");
}

QString timecodeSourceName(int code)
{
    static const char *const texts[] = {"ATC/VITC", "LTC"};
    return nameOf(texts, code, "Unknown timecode source");
}

QString videoSourceName(int code)
{
    static const char *const texts[] = {"SDI1", "HDMI", "Component", "Composite", "SVideo", "Optical", "SDI2"};
    return nameOf(texts, code, "Unknown video source");
}

QString videoModeName(VideoMode mode)
{
    const VideoModeEntry *entry = videoModeEntry(mode);
    return entry ? QString::fromLatin1(entry->name) : QStringLiteral("Unknown video mode");
}

int videoModeWidth(VideoMode mode)
{
    const VideoModeEntry *entry = videoModeEntry(mode);
    return entry ? entry->width : 0;
}

int videoModeHeight(VideoMode mode)
{
    const VideoModeEntry *entry = videoModeEntry(mode);
    return entry ? entry->height : 0;
}

FrameRate videoModeFrameRate(VideoMode mode)
{
    const VideoModeEntry *entry = videoModeEntry(mode);
    // An unknown mode reads as 29.97, with a width and height of 0 and class 0.
    return entry ? entry->rate : rate2997;
}

int videoModeTimecodeClass(VideoMode mode)
{
    const VideoModeEntry *entry = videoModeEntry(mode);
    return entry ? entry->timecodeClass : 0;
}

bool bcdToDigits(uint32_t value, char *text, int capacity)
{
    if (!text || capacity < 9)
        return false;
    // Nibble i, counted from the top, gives digit i: 0x01020304 gives "01020304". The capacity
    // must leave room for the terminator, so 9 bytes.
    for (int i = 0; i < 8; ++i)
        text[i] = char('0' + ((value >> (28 - 4 * i)) & 0xF));
    text[8] = '\0';
    return true;
}

bool digitsToBcd(const char *text, uint32_t *value)
{
    if (!text || !value)
        return false;
    *value = 0;
    // Reads exactly eight characters. A shorter string fails at its terminator, which is not a
    // digit, and on any failure *value keeps the digits read before the bad one.
    for (int i = 0; i < 8; ++i) {
        const char c = text[i];
        if (c < '0' || c > '9')
            return false;
        *value |= uint32_t(c - '0') << (28 - 4 * i);
    }
    return true;
}

bool isListableLineRange(uint32_t minimum, uint32_t maximum)
{
    // Equal bounds count as a range.
    return minimum <= maximum && maximum <= vorlantHighestLineNumber;
}
