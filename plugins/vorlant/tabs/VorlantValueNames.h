#pragma once

// The texts the settings tabs show for the device's enumeration values, the
// table of video modes, the digit form of timecode values, and the bounds
// within which a range reported by the device is listed value by value.

#include <QString>

#include <cstdint>

// The large family's video-mode index 0 to 33 (the control library's
// _VorlantAPIVideoMode values).
using VideoMode = int;
constexpr int videoModeCount = 34;

QString afdInsertTypeName(int code);
QString aspectRatioName(int code);
QString audioInSourceName(int code);
QString audioMeterChannelsName(int code);
QString audioSelectName(int code);
// Source 3 reads "XLR" on the models that have XLR inputs, else "DB25".
QString audioSourceName(int code, bool xlr);
QString ccService2SourceName(int code);
QString ccServiceLanguageName(int code);
QString demuxModeName(int code);
QString pixelFormatName(int code);
QString pixelFormatHDName(int code);
QString quadSDIOutputName(int code);
QString sdiModeName(int code);
QString sourceTypeName(int code);
QString testPatternName(int code);
QString testToneName(int code);
QString timecodeDropFrameModeName(int code);
QString timecodeModeName(int code);
QString timecodeSourceName(int code);
QString videoSourceName(int code);

// "Unknown video mode", 0 and 0 outside 0..33.
QString videoModeName(VideoMode mode);
int videoModeWidth(VideoMode mode);
int videoModeHeight(VideoMode mode);

// The frame rate of a video mode as a fraction (interlaced modes count
// frames, not fields); 30000/1001 for a mode outside 0..33. The one quirk:
// "525p29.97 NTSC" counts 60000/1001, as the device's audio delay does.
struct FrameRate
{
    int numerator;
    int denominator;
};
FrameRate videoModeFrameRate(VideoMode mode);

// The highest frame number a timecode of the mode counts to, as a class:
// 0 up to 29, 1 up to 24, 2 up to 23.
int videoModeTimecodeClass(VideoMode mode);

// Timecode values hold eight 4-bit digits HHMMSSFF, hours in the top bits.
// bcdToDigits writes the eight characters ('0' plus each group, from the top)
// and a terminating zero; false without a buffer or below 9 bytes.
bool bcdToDigits(uint32_t value, char *text, int capacity);
// Reads eight decimal digits into the groups from the top; false without a
// text or at the first character that is no digit (the groups read so far
// stay set).
bool digitsToBcd(const char *text, uint32_t *value);

// Line numbers the device may report for a line list: lists are built value
// by value, so a range outside these bounds is not shown at all.
constexpr uint32_t vorlantHighestLineNumber = 2250; // the lines of a 2160-line frame
// Whether a device range of line numbers can be listed.
bool isListableLineRange(uint32_t minimum, uint32_t maximum);
