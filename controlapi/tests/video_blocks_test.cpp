// Reading and writing the video and processing blocks: hand-written block
// texts go through the parser and are written again by the change set's
// writer; every report comes first, the block's text last.

#include "RecordingSink.h"

#include <gtest/gtest.h>

using namespace QZN::VorlantAPI;
using QZN::VorlantAPI::Testing::parse;
using QZN::VorlantAPI::Testing::parseOne;
using QZN::VorlantAPI::Testing::RecordingSink;

namespace {

// One round-trip case: the block text fed to the parser and, in order, what the parse is expected
// to yield.
struct Case
{
    const char *name;
    std::string input;
    std::vector<std::string> events; // empty: the input read back unchanged
};

// Runs each case through parse, which yields the reports in input-line order followed by the block
// as the writer renders it. An empty event list stands for exactly one event equal to the input,
// so the writer must reproduce that text byte for byte, field order and letter case included.
void check(const std::vector<Case> &cases)
{
    for (const Case &c : cases) {
        const auto expected = c.events.empty() ? std::vector<std::string>{c.input} : c.events;
        EXPECT_EQ(parse(c.input), expected) << c.name;
    }
}

// Lists every video input field in the order the writer emits them, so feeding it with no expected
// events checks that each field reads and writes back unchanged.
const std::string FullInput =
    "VIDEO INPUT:\nAuto detection enabled: true\nAuto detection prefer PsF: false\n"
    "Video source: Optical\nVideo mode: 525i59.94 NTSC\nAudio source: DB25\n"
    "Signal present: true\nTimecode present: Detected\nClosed captioning present: None\n"
    "Wide SD aspect: true\nHDMI 3D Full: false\nOptical module present: true\n"
    "Video pixel format: RGB444\nPCIe mode: Playback\n\n";

// The output counterpart of FullInput: every video output field in writer order, expected back
// unchanged.
const std::string FullOutput =
    "VIDEO OUTPUT:\nVideo mode: 2K DCI 23.98PsF\nAspect ratio: 14x9\nVideo demux mode: QuadLink\n"
    "Output sdi mode: LevelB\nQuad sdi output: QuadHDSplit\nQuad ancillary replication: true\n"
    "Video pixel format: YCbCr444\nAnalog output: SVideo\nOutput option: Freeze\nTransition setting: -30\n"
    "Still frame action: Preview\nStill frame present: true\nStill load complete: false\n"
    "Still store complete: true\nStill preview complete: false\nHDMI output: RGB444\n\n";

// On the output side, a transition of -1 reads as no value and is not written back, and 16x9 is
// not an aspect ratio word while 14x9 is. A range needs two numbers, and the availability block
// takes only the plural HDMI outputs key.
TEST(VideoBlocks, InputAndOutputReadAndWrite)
{
    // Keys and enum words read in any letter case and order, but are written in the writer's order
    // and spelling. A bad value gets its own report and leaves the field unset while later lines
    // still count, so the second Audio source line survives. Booleans read only as written, so
    // TRUE and 1 fail, and the unread Timecode and Closed captioning words drop without a report.
    // List words outside the enum are skipped, a list is written in a fixed order rather than
    // input order, and an empty list is not written.
    check({
        {"every input field in writer order", FullInput, {}},
        {"keys and words in any letter case, read in any order",
         "video input:\nPCIE MODE: capture\nvideo SOURCE: sdi2\nVideo Mode: 1080PSF25\n\n",
         {"VIDEO INPUT:\nVideo source: SDI2\nVideo mode: 1080PsF25\nPCIe mode: Capture\n\n"}},
        {"unreadable input values, each with its own report",
         "VIDEO INPUT:\nVideo source: Fibre\nVideo mode: 1080i61\nAudio source: XLR\nVideo pixel format: "
         "RGB\nPCIe mode: Both\nTimecode present: Maybe\nClosed captioning present: 608\nSignal present: "
         "TRUE\nColour: red\nAudio source: AES\n\n",
         {"ERROR Received invalid Video Input Video source string \"Fibre\"\n",
          "ERROR Received invalid Video Input Video mode string \"1080i61\"\n",
          "ERROR Received invalid Audio source string \"XLR\"\n",
          "ERROR Received invalid Video Packing Input Video pixel format string \"RGB\"\n",
          "ERROR Received invalid PCIe Mode PCIe mode string \"Both\"\n",
          "ERROR Failed to parse \"Signal present\" value string \"TRUE\"\n",
          "ERROR Unknown video input line \"Colour\"\n", "VIDEO INPUT:\nAudio source: AES\n\n"}},
        {"input lists: words outside the enum set nothing",
         "VIDEO INPUT AVAILABILITY:\nVideo sources: HDMI Fibre  SDI1\nAudio sources: aes\n"
         "Video pixel formats: YCbCr422 YCbCr444 RGB444\nSample rates: 48k\n\n",
         {"ERROR Unknown video input availability line \"Sample rates\"\n",
          "VIDEO INPUT AVAILABILITY:\nVideo sources: SDI1 HDMI\nAudio sources: AES\n"
          "Video pixel formats: YCbCr422 YCbCr444 RGB444\n\n"}},
        {"a list of unknown words only holds no word and is not written",
         "VIDEO INPUT AVAILABILITY:\nVideo sources: Fibre\n\n",
         {"VIDEO INPUT AVAILABILITY:\n\n"}},
        {"every output field in writer order", FullOutput, {}},
        {"a transition setting of -1 is no value",
         "VIDEO OUTPUT:\nTransition setting: -1\nHDMI output: YCbCr422\n\n",
         {"VIDEO OUTPUT:\nHDMI output: YCbCr422\n\n"}},
        {"unreadable output values, each with its own report",
         "VIDEO OUTPUT:\nVideo mode: 4K\nAspect ratio: 16x9\nVideo pixel format: x\nVideo demux mode: x\n"
         "Output sdi mode: LevelC\nQuad sdi output: x\nAnalog output: x\nOutput option: x\n"
         "Still frame action: x\nHDMI output: x\nTransition setting: ten\nStill load complete: 1\n"
         "Bogus: 1\n\n",
         {"ERROR Received invalid Video Output Video mode string \"4K\"\n",
          "ERROR Received unknown Aspect ratio string \"16x9\"\n",
          "ERROR Received invalid Video Packing Output Video pixel format string \"x\"\n",
          "ERROR Received invalid De-multiplexed output Video demux mode string \"x\"\n",
          "ERROR Received invalid SDI output mode Output sdi mode string \"LevelC\"\n",
          "ERROR Received invalid Quad SDI output mode Quad sdi output string \"x\"\n",
          "ERROR Received invalid Video Analog Output Analog output string \"x\"\n",
          "ERROR Failed to parse Output option string \"x\"\n",
          "ERROR Failed to parse Still frame action string \"x\"\n",
          "ERROR Received invalid HDMI Output HDMI output string \"x\"\n",
          "ERROR Failed to parse \"Transition setting\" value string \"ten\"\n",
          "ERROR Failed to parse \"Still load complete\" value string \"1\"\n",
          "ERROR Unknown video output line \"Bogus\"\n", "VIDEO OUTPUT:\n\n"}},
        {"every output availability field in writer order",
         "VIDEO OUTPUT AVAILABILITY:\nVideo demux modes: SingleLink DualLink QuadLink\n"
         "Video pixel formats: YCbCr422\nOutput sdi modes: LevelA LevelB\nQuad sdi outputs: QuadHDSplit\n"
         "Video sources: SDI1 Component Optical\nAvailable output option: Input Black Still Freeze\n"
         "HDMI outputs: YCbCr444 RGB444\nTransition setting range: -30 30\n\n",
         {}},
        {"output availability: a bad range and an unknown key",
         "VIDEO OUTPUT AVAILABILITY:\nTransition setting range: 0\nHDMI output: RGB444\n\n",
         {"ERROR Failed to parse \"Transition setting range\" range string \"0\"\n",
          "ERROR Unknown video output availability line \"HDMI output\"\n",
          "VIDEO OUTPUT AVAILABILITY:\n\n"}},
    });
}

// Proc amp values are signed numbers, and the number is read before the key is looked up:
// "Contrast: low" gets the block-named parse report while "Contrast: 5" gets the unknown-line
// report. ResetValues is an unsigned mask, so 4294967295 reads and -1 does not. The requests
// ResetValues and Reset come after the values, and "Reset: false" leaves no request to write.
TEST(VideoBlocks, ProcAmpAndAdjustReadAndWrite)
{
    // Adjust values mix signed colour fields with unsigned clip and fill fields. Unlike proc amp,
    // their reports name the key, and their availability ranges are written signed first, then
    // unsigned.
    check({
        {"every proc amp field, the requests last",
         "VIDEO PROC AMP:\nGain: -12\nBlack: 3\nSaturation: 0\nHue: -180\nRY: 7\nBY: -7\nSharp: 2\n"
         "ResetValues: 4294967295\nReset: true\n\n",
         {}},
        {"Reset false requests nothing",
         "VIDEO PROC AMP:\nReset: false\nGain: 1\n\n",
         {"VIDEO PROC AMP:\nGain: 1\n\n"}},
        {"a value that is no number names the block whatever the key",
         "VIDEO PROC AMP:\nGain: high\nContrast: low\nContrast: 5\nResetValues: -1\n\n",
         {"ERROR Failed to parse \"VideoProcAmp\" value string \"high\"\n",
          "ERROR Failed to parse \"VideoProcAmp\" value string \"low\"\n",
          "ERROR Unknown video proc amp line \"Contrast\"\n",
          "ERROR Failed to parse \"ResetValues\" value string \"-1\"\n", "VIDEO PROC AMP:\n\n"}},
        {"every proc amp range",
         "VIDEO PROC AMP AVAILABILITY:\nGain range: -60 60\nBlack range: -30 30\nSaturation range: -60 60\n"
         "Hue range: -180 180\nRY range: -1 1\nBY range: -2 2\nSharp range: 0 7\n\n",
         {}},
        {"a range that does not read names the block whatever the key",
         "VIDEO PROC AMP AVAILABILITY:\nGain range: 5\nContrast range: 1 2\nHue range: 1 x\n\n",
         {"ERROR Failed to parse \"VideoProcAmpAvailability\" range string \"5\"\n",
          "ERROR Unknown video proc amp availability line \"Contrast range\"\n",
          "ERROR Failed to parse \"VideoProcAmpAvailability\" range string \"1 x\"\n",
          "VIDEO PROC AMP AVAILABILITY:\n\n"}},
        {"every adjust field; unsigned values above 2^31 stay unsigned",
         "VIDEO ADJUST:\nRed: -5\nGreen: 0\nBlue: 5\nLuma low: 64\nLuma high: 4294967295\nChroma low: 0\n"
         "Chroma high: 2147483648\nAspect fill luma: 16\nAspect fill Cb: 128\nAspect fill Cr: 3000000000\n"
         "ResetValues: 7\n\n",
         {}},
        {"a negative unsigned adjust value does not read",
         "VIDEO ADJUST:\nLuma low: -5\nRed: x\nTint: 1\n\n",
         {"ERROR Failed to parse \"Luma low\" value string \"-5\"\n",
          "ERROR Failed to parse \"Red\" value string \"x\"\n", "ERROR Unknown video adjust line \"Tint\"\n",
          "VIDEO ADJUST:\n\n"}},
        {"every adjust range, signed then unsigned",
         "VIDEO ADJUST AVAILABILITY:\nRed range: -512 511\nGreen range: -1 1\nBlue range: -2 2\n"
         "Luma low range: 0 1023\nLuma high range: 1 1023\nChroma low range: 2 1023\nChroma high range: 3 "
         "1023\nAspect fill luma range: 64 940\nAspect fill Cb range: 64 960\nAspect fill Cr range: 0 "
         "4294967295\n\n",
         {}},
        {"adjust availability: an unsigned range below 0 and an unknown key",
         "VIDEO ADJUST AVAILABILITY:\nLuma low range: -1 5\nTint range: 0 1\n\n",
         {"ERROR Failed to parse \"Luma low range\" range string \"-1 5\"\n",
          "ERROR Unknown video adjust availability line \"Tint range\"\n", "VIDEO ADJUST AVAILABILITY:\n\n"}},
    });
}

// Processing words contain a blank, so the availability list reads "Highest Quality Lowest
// Latency" as two modes and drops a lone Lowest without a report. Small-letter words come back in
// the written spelling. Source type Tape and FRC aperture 4 do not read, while aperture 3 does.
TEST(VideoBlocks, AdvancedNoiseReductionAndTestPatternReadAndWrite)
{
    // Each block's unknown-line report has its own wording, such as the supported noise reduction
    // text for the noise reduction availability block. Range reports name the key, except in the
    // proc amp and video advanced availability blocks, which name the block.
    check({
        {"every video advanced field; the processing word holds a blank",
         "VIDEO ADVANCED:\nClean cadence: true\nScenecut detect: false\nAntiAlias: true\nRP177: false\n"
         "Source type: Film\nFRC aperture: 3\nProcessing: Highest Quality\n\n",
         {}},
        {"processing mode in small letters",
         "VIDEO ADVANCED:\nProcessing: lowest latency\nSource type: Tape\nFRC aperture: 4\nDeinterlace: "
         "on\n\n",
         {"ERROR Failed to parse Source type string \"Tape\"\n",
          "ERROR Failed to parse FRC aperture string \"4\"\n",
          "ERROR Unknown video advanced line \"Deinterlace\"\n",
          "VIDEO ADVANCED:\nProcessing: Lowest Latency\n\n"}},
        {"video advanced availability: both processing modes in one list",
         "VIDEO ADVANCED AVAILABILITY:\nAvailable source types: Auto Video Film\nFRC aperture range: 0 3\n"
         "FRC aperture available: true\nAvailable processing modes: Highest Quality Lowest Latency\n\n",
         {}},
        {"video advanced availability: the range report names the block",
         "VIDEO ADVANCED AVAILABILITY:\nFRC aperture range: 2\nAvailable processing modes: Lowest\n"
         "Cadence: x\n\n",
         {"ERROR Failed to parse \"VideoAdvancedAvailability\" range string \"2\"\n",
          "ERROR Unknown video advanced availability line \"Cadence\"\n",
          "VIDEO ADVANCED AVAILABILITY:\n\n"}},
        {"every noise reduction field",
         "NOISE REDUCTION:\nEnabled: true\nBias: -3\nSplit screen: false\nRed overlay: true\n\n",
         {}},
        {"noise reduction: a bad bias and an unknown key",
         "NOISE REDUCTION:\nBias: much\nLevel: 2\n\n",
         {"ERROR Failed to parse \"Bias\" value string \"much\"\n",
          "ERROR Unknown noise reduction line \"Level\"\n", "NOISE REDUCTION:\n\n"}},
        {"every noise reduction availability field",
         "NOISE REDUCTION AVAILABILITY:\nBias range: -8 8\nNoise reduction available: false\n\n",
         {}},
        {"noise reduction availability: bad range, unknown key",
         "NOISE REDUCTION AVAILABILITY:\nBias range: 8\nLevel range: 1 2\n\n",
         {"ERROR Failed to parse \"Bias range\" range string \"8\"\n",
          "ERROR Unknown supported noise reduction line \"Level range\"\n",
          "NOISE REDUCTION AVAILABILITY:\n\n"}},
        {"every test pattern field",
         "TEST PATTERN:\nOutput: Multiburst\nNo signal: SMPTEBars\nTest tone: Tone3KHz\nMotion: true\n"
         "Horizontal Rate: -4\nVertical Rate: 9\n\n",
         {}},
        {"test pattern: unknown words and keys",
         "TEST PATTERN:\nOutput: Ramp\nTest tone: 1kHz\nMotion: yes\nSpeed: 2\n\n",
         {"ERROR Failed to parse Output string \"Ramp\"\n",
          "ERROR Failed to parse Test tone string \"1kHz\"\n",
          "ERROR Failed to parse \"Motion\" value string \"yes\"\n",
          "ERROR Unknown test pattern line \"Speed\"\n", "TEST PATTERN:\n\n"}},
        {"every test pattern availability field",
         "TEST PATTERN AVAILABILITY:\nAvailable test patterns: None Bars Grid\n"
         "Available test tones: Tone750Hz Tone6KHz\nMotion: false\nMotion range: -16 16\n\n",
         {}},
        {"test pattern availability: bad range, unknown key",
         "TEST PATTERN AVAILABILITY:\nMotion range: x y\nOutput: Bars\n\n",
         {"ERROR Failed to parse \"Motion range\" range string \"x y\"\n",
          "ERROR Unknown test pattern availability line \"Output\"\n", "TEST PATTERN AVAILABILITY:\n\n"}},
    });
}

TEST(VideoBlocks, InputStateIsCompleteWithoutModeAndFormatOnlyWithoutSignal)
{
    // Holds every input field except Signal present, Video mode and Video pixel format, so each
    // call adds just the fields the completeness rule depends on.
    const std::string base = "VIDEO INPUT:\nAuto detection enabled: true\nAuto detection prefer PsF: false\n"
                             "Video source: SDI1\nAudio source: AES\nTimecode present: None\n"
                             "Closed captioning present: None\nWide SD aspect: false\nHDMI 3D Full: false\n"
                             "Optical module present: false\nPCIe mode: None\n";
    // With no signal the set is complete without a mode or a pixel format.
    EXPECT_TRUE(parseOne<VideoInputChangeSet>(base + "Signal present: false\n\n").IsComplete());
    EXPECT_FALSE(parseOne<VideoInputChangeSet>(base + "Signal present: true\n\n").IsComplete());
    // With a signal the mode alone is not enough; the pixel format is needed as well.
    EXPECT_FALSE(
        parseOne<VideoInputChangeSet>(base + "Signal present: true\nVideo mode: 720p50\n\n").IsComplete());
    EXPECT_TRUE(parseOne<VideoInputChangeSet>(base + "Signal present: true\nVideo mode: 720p50\n"
                                                     "Video pixel format: YCbCr422\n\n")
                    .IsComplete());
    // Leaving out the Signal present line makes the base set incomplete.
    EXPECT_FALSE(parseOne<VideoInputChangeSet>(base + "\n").IsComplete());
}

// Merge joins a waiting change set with a newer one. A reset clears the waiting values, values
// merged after a reset stay beside it and are written before it, and another reset clears them
// again. Merge returns true at each of these steps.
TEST(VideoBlocks, ProcAmpResetReplacesWhatWaitsAndLaterChangesJoinIt)
{
    VideoProcAmpChangeSet gain, reset, hue;
    gain.gain.Set(3);
    hue.hue.Set(-2);
    reset.reset = true;

    VideoProcAmpChangeSet waiting = gain;
    EXPECT_TRUE(waiting.Merge(reset));
    EXPECT_EQ(waiting.ToText(), "VIDEO PROC AMP:\nReset: true\n\n");
    EXPECT_TRUE(waiting.Merge(hue));
    EXPECT_EQ(waiting.ToText(), "VIDEO PROC AMP:\nHue: -2\nReset: true\n\n");
    // A second reset drops the change again.
    EXPECT_TRUE(waiting.Merge(reset));
    EXPECT_EQ(waiting.ToText(), "VIDEO PROC AMP:\nReset: true\n\n");

    // A parsed block holding both a value and a reset keeps the reset flag; only that flag is
    // checked here.
    VideoProcAmpChangeSet received =
        parseOne<VideoProcAmpChangeSet>("VIDEO PROC AMP:\nGain: 1\nReset: true\n\n");
    EXPECT_TRUE(received.reset);
}

// Merge returns whether the stored values changed, judged by the list's flags or the motion value,
// not by whether the field was present before. The first all-clear answer returns false yet marks
// the field present, an identical answer returns false, and a differing one returns true.
TEST(VideoBlocks, AvailabilityListsAndTheMotionFlagCountAsChangedByTheirValues)
{
    // A first answer whose flags are all clear changes nothing, but makes the
    // list present.
    VideoInputAvailabilityChangeSet stored;
    // Fibre is not a source word, so this answer holds a present but empty list, the kind that
    // writes as an empty block in the parser test.
    auto none =
        parseOne<VideoInputAvailabilityChangeSet>("VIDEO INPUT AVAILABILITY:\nVideo sources: Fibre\n\n");
    EXPECT_FALSE(stored.Merge(none));
    EXPECT_TRUE(stored.videoSources.present);
    auto some =
        parseOne<VideoInputAvailabilityChangeSet>("VIDEO INPUT AVAILABILITY:\nVideo sources: HDMI\n\n");
    EXPECT_TRUE(stored.Merge(some));
    // Merging the same list a second time changes nothing and returns false.
    EXPECT_FALSE(stored.Merge(some));

    TestPatternAvailabilityChangeSet tp;
    auto off = parseOne<TestPatternAvailabilityChangeSet>("TEST PATTERN AVAILABILITY:\nMotion: false\n\n");
    auto on = parseOne<TestPatternAvailabilityChangeSet>("TEST PATTERN AVAILABILITY:\nMotion: true\n\n");
    // A first false motion answer equals the default, so it reports no change but still marks the
    // flag present. True and then false each count as changes.
    EXPECT_FALSE(tp.Merge(off));
    EXPECT_TRUE(tp.motionAvailable.present);
    EXPECT_TRUE(tp.Merge(on));
    EXPECT_FALSE(tp.Merge(on));
    EXPECT_TRUE(tp.Merge(off));
}

} // namespace
