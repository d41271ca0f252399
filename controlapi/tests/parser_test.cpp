/*
 * Checks the text protocol parser from the outside: each test feeds bytes through ProcessData into
 * a fresh parser that reports to a RecordingSink, then compares the recorded strings, in order,
 * with the expected ones. The corpus tests cover every kind of event and show that the way the
 * stream is cut into chunks never changes the events. A table of edge cases fixes the rules for
 * headers, keys, values, line length and block ends. Further tests cover value reading under a
 * decimal-comma locale, BCD timecodes, and matching of multi-word entries in word tables.
 */
#include "RecordingSink.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>
#include <vector>

using namespace QZN::VorlantAPI;
using QZN::VorlantAPI::Testing::RecordingSink;

namespace {

// Builds a new sink and parser on every call, so no partial line or open block carries over
// between cases. The returned list holds only the events produced by the end of the last chunk, so
// a block still open at that point contributes nothing.
std::vector<std::string> parse(const std::vector<std::string> &chunks)
{
    RecordingSink sink;
    VorlantTextProtocolParser parser;
    // The sink is attached before any data so that events raised by the first chunk are recorded
    // too.
    parser.SetSink(&sink);
    for (const auto &chunk : chunks)
        parser.ProcessData(chunk.data(), static_cast<int>(chunk.size()));
    return sink.events;
}

std::vector<std::string> parse(const std::string &text)
{
    return parse(std::vector<std::string>{text});
}

// A stream with every kind of event: blocks with CR LF ends, PING, ACK, NACK,
// an unknown block, an over-long line inside a block, failing values.
std::string corpus()
{
    // The CR LF ends in the preamble come out as plain newlines in its event. The 2000-character
    // line sits inside NETWORK CONFIG, so its length error arrives before that block's event, and
    // the block still ends at the following empty line.
    return "PROTOCOL PREAMBLE:\r\nVersion: 5.22\r\n\r\n"
           "VORLANT DEVICE:\nModel name: Vorlant Studio 4K\nSoftware Version: 0x1a2b\nFPGA Version: 0x30\n"
           "Panel lock: false\nRemote lock: TRUE\n\n"
           "PING\n\nACK:\n\nnack\n\n"
           "MYSTERY BLOCK:\nSome: thing\nOther\n\n"
           "SUPPORTED CONVERSIONS:\nInput: 525i59.94 NTSC\nOutput: 1080i59.94\nAspect ratio: Anamorphic  "
           "LetterBox\nOutput: Bogus\nAspect ratio: Smart\nInput: 720p50\nOutput: 1080i50\nAspect ratio: "
           "14x9\n\n"
           "NETWORK CONFIG:\nFriendly name: Edit bay: left\nDHCP enabled: true\nIP address: 3232235777\n"
           "Gateway: 4294967296\nSubnet: 4294967040\nColour: blue\n" +
           std::string(2000, 'x') +
           "\n"
           "\n"
           "PRESET:\n  PresetName0:   First one  \npresetname5: Last\nSave: 3\nRecall: -x\n\n"
           "PRESET AVAILABILITY:\nPreset range: 1 4\n\n"
           "DEVICE FILENAMES:\nStill frame name: still.png\n\n";
}

// Identical events for every cut show that the parser keeps a partial line, and its place inside a
// block, across ProcessData calls.
TEST(VorlantTextProtocolParser, CorpusSplitAtEveryByteGivesTheSameEvents)
{
    const std::string text = corpus();
    const auto whole = parse(text);
    // More than ten events are required so that an empty result cannot make the comparisons below
    // pass trivially.
    ASSERT_GT(whole.size(), 10u);
    // Cuts run from 1 to size minus 1, so both chunks are non-empty; the ASSERT stops at the first
    // cut that differs and names it.
    for (size_t cut = 1; cut < text.size(); ++cut)
        ASSERT_EQ(parse({text.substr(0, cut), text.substr(cut)}), whole) << "split at " << cut;
    std::vector<std::string> bytes;
    for (char c : text)
        bytes.emplace_back(1, c);
    EXPECT_EQ(parse(bytes), whole);
}

// Errors are raised as lines are read, so each comes before the event of its block; that event
// arrives only at the block's empty line and lacks the refused lines. Keys match in any case and
// come out in the sink's own order (Save before PresetName0). The friendly name keeps its second
// colon, since only the first one splits key from value. 4294967296 is one past the largest 32-bit
// unsigned value and is refused. After the Bogus output, its Aspect ratio line is lost too.
TEST(VorlantTextProtocolParser, CorpusEvents)
{
    const std::vector<std::string> expected = {
        "PROTOCOL PREAMBLE:\nVersion: 5.22\n\n",
        "ERROR Failed to parse \"Remote lock\" value string \"TRUE\"\n",
        "VORLANT DEVICE:\nModel name: Vorlant Studio 4K\nSoftware Version: 0x1a2b\nFPGA Version: 0x30\n"
        "Panel lock: false\n\n",
        "PING",
        "ACK",
        "NACK",
        "ERROR Received unknown block header \"MYSTERY BLOCK\"\n",
        "UNKNOWN",
        "ERROR Received invalid Supported Conversions Output mode string \"Bogus\"\n",
        "SUPPORTED CONVERSIONS:\nInput: 525i59.94 NTSC\nOutput: 1080i59.94\nAspect ratio: Anamorphic "
        "LetterBox\n"
        "Input: 720p50\nOutput: 1080i50\nAspect ratio: 14x9\n\n",
        "ERROR Failed to parse \"Gateway\" value string \"4294967296\"\n",
        "ERROR Unknown network config line \"Colour\"\n",
        "ERROR Input data reached maximum line size of 1024 characters",
        "NETWORK CONFIG:\nFriendly name: Edit bay: left\nDHCP enabled: true\nIP address: 3232235777\n"
        "Subnet: 4294967040\n\n",
        "ERROR Failed to parse \"Recall\" value string \"-x\"\n",
        "PRESET:\nSave: 3\nPresetName0: First one  \nPresetName5: Last\n\n",
        "PRESET AVAILABILITY:\nPreset range: 1 4\n\n",
        "DEVICE FILENAMES:\nStill frame name: still.png\n\n",
    };
    EXPECT_EQ(parse(corpus()), expected);
}

// One row of the table: name labels a failure, input is fed as one chunk, and events are the
// recorded strings in order.
struct EdgeCase
{
    const char *name;
    std::string input;
    std::vector<std::string> events;
};

TEST(VorlantTextProtocolParser, EdgeCases)
{
    // 18 characters of key, colon and blank plus 1006 letters make exactly 1024, the limit. The
    // event shows the line was accepted, though the recorded value holds only 49 of its letters.
    const std::string line1024 = "Still frame name: " + std::string(1024 - 18, 'n');
    // At 1025 characters, one over the limit, the line is dropped with an error, and the next line
    // of the same block is still read.
    const std::string line1025 = "Still frame name: " + std::string(1025 - 18, 'n');
    // Some rows need a closer look. 2147483648 is one past the largest 32-bit signed value and is
    // refused, while 0x1F reads as 0. 0xFFFFFFFFF has nine hex digits, more than 32 bits, and like
    // 0X12 it is dropped with no error. An Aspect ratio line before any Input and Output, or in a
    // new block, sets nothing.
    const std::vector<EdgeCase> cases = {
        {"lower-case header without colon",
         "device filenames\nStill frame name: a\n\n",
         {"DEVICE FILENAMES:\nStill frame name: a\n\n"}},
        {"PING with colon", "PING:\n\n", {"PING"}},
        {"ACK then empty line calls nothing more", "ACK\n\n\n", {"ACK"}},
        {"key ending in a blank is unknown",
         "DEVICE FILENAMES:\n Still frame name : a\n\n",
         {"ERROR Unknown device filename line \"Still frame name \"\n", "DEVICE FILENAMES:\n\n"}},
        {"blanks after the colon are skipped, inside kept",
         "DEVICE FILENAMES:\nStill frame name:    a  b \n\n",
         {"DEVICE FILENAMES:\nStill frame name: a  b \n\n"}},
        {"header with a blank before the colon is unknown",
         "PRESET :\nSave: 1\n\n",
         {"ERROR Received unknown block header \"PRESET \"\n", "UNKNOWN"}},
        {"header with two colons is unknown",
         "PRESET::\n\n",
         {"ERROR Received unknown block header \"PRESET:\"\n", "UNKNOWN"}},
        {"header directly after a header, with colon",
         "PRESET:\nPRESET AVAILABILITY:\n\n",
         {"ERROR Received line \"PRESET AVAILABILITY\" with no value string\n", "PRESET:\n\n"}},
        {"header directly after a header, without colon",
         "PRESET:\nPRESET AVAILABILITY\n\n",
         {"ERROR Received line with no colon character\n", "PRESET:\n\n"}},
        {"PING inside a block is a line without colon",
         "PRESET:\nPING\n\n",
         {"ERROR Received line with no colon character\n", "PRESET:\n\n"}},
        {"a line of the longest length is read whole",
         "DEVICE FILENAMES:\n" + line1024 + "\n\n",
         {"DEVICE FILENAMES:\nStill frame name: " + std::string(49, 'n') + "\n\n"}},
        {"an over-long line is dropped and the block goes on",
         "DEVICE FILENAMES:\n" + line1025 + "\nStill frame name: b\n\n",
         {"ERROR Input data reached maximum line size of 1024 characters",
          "DEVICE FILENAMES:\nStill frame name: b\n\n"}},
        {"an over-long header line leaves the parser expecting a header",
         std::string(3000, 'H') + "\nPING\n\n",
         {"ERROR Input data reached maximum line size of 1024 characters", "PING"}},
        {"a key twice keeps the later value", "PRESET:\nSave: 1\nsave: 2\n\n", {"PRESET:\nSave: 2\n\n"}},
        {"bool only in lower case",
         "VORLANT DEVICE:\nPanel lock: 1\nRemote lock: False\n\n",
         {"ERROR Failed to parse \"Panel lock\" value string \"1\"\n",
          "ERROR Failed to parse \"Remote lock\" value string \"False\"\n", "VORLANT DEVICE:\n\n"}},
        {"numbers: trailing text ignored, overflow refused, hexadecimal reads 0",
         "PRESET:\nSave: 12 ms\nRecall: 2147483648\nPresetName0: x\n\nPRESET:\nRecall: 0x1F\n\n",
         {"ERROR Failed to parse \"Recall\" value string \"2147483648\"\n",
          "PRESET:\nSave: 12\nPresetName0: x\n\n", "PRESET:\nRecall: 0\n\n"}},
        {"unsigned refuses a negative number",
         "NETWORK CONFIG:\nSubnet: -5\n\n",
         {"ERROR Failed to parse \"Subnet\" value string \"-5\"\n", "NETWORK CONFIG:\n\n"}},
        {"hexadecimal versions need a lower-case 0x and are dropped silently",
         "VORLANT DEVICE:\nSoftware Version: 0X12\nFPGA Version: 0xFFFFFFFFF\n\n"
         "VORLANT DEVICE:\nSoftware Version: 0xABc\n\n",
         {"VORLANT DEVICE:\n\n", "VORLANT DEVICE:\nSoftware Version: 0xabc\n\n"}},
        {"preamble version needs two numbers in range",
         "PROTOCOL PREAMBLE:\nVersion: 5\n\nPROTOCOL PREAMBLE:\nVersion: 99999999999.22\n\n",
         {"ERROR Failed to parse Version string \"5\"\n", "PROTOCOL PREAMBLE:\n\n",
          "ERROR Failed to parse Version string \"99999999999.22\"\n", "PROTOCOL PREAMBLE:\n\n"}},
        {"range needs two numbers",
         "PRESET AVAILABILITY:\nPreset range: 3\n\n",
         {"ERROR Failed to parse \"Preset range\" range string \"3\"\n", "PRESET AVAILABILITY:\n\n"}},
        {"aspect list: tab and blanks, unknown words set nothing; no modes drops the line",
         "SUPPORTED CONVERSIONS:\nAspect ratio: Smart\nInput: 720p50\nOutput: 720p50\nAspect ratio:  "
         "smart\tWide  "
         "\n\n",
         {"SUPPORTED CONVERSIONS:\nInput: 720p50\nOutput: 720p50\nAspect ratio: Smart\n\n"}},
        {"context resets at the block end",
         "SUPPORTED CONVERSIONS:\nInput: 720p50\nOutput: 720p50\n\nSUPPORTED CONVERSIONS:\nAspect ratio: "
         "Smart\n\n",
         {"SUPPORTED CONVERSIONS:\n\n", "SUPPORTED CONVERSIONS:\n\n"}},
        {"a video block reaches its own handler",
         "video input:\nvideo SOURCE: hdmi\n\n",
         {"VIDEO INPUT:\nVideo source: HDMI\n\n"}},
        {"a stream that stops inside a block delivers nothing", "PRESET:\nSave: 1\n", {}},
    };
    // EXPECT rather than ASSERT, so every row runs and each failure carries its name.
    for (const auto &c : cases)
        EXPECT_EQ(parse(c.input), c.events) << c.name;
}

TEST(VorlantTextProtocolParser, ValueReadersIgnoreTheLocale)
{
    // The text setlocale returns may be overwritten by later calls, so it is copied before the
    // locale changes; a null answer falls back to C.
    const char *previous = std::setlocale(LC_ALL, nullptr);
    const std::string saved = previous ? previous : "C";
    // Under a decimal-comma locale where one is installed.
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8"))
        std::setlocale(LC_ALL, "fr_FR.UTF-8");
    // When neither locale is installed, the checks below still run, only without a comma locale in
    // force.
    RecordingSink sink;
    VorlantTextProtocolParser parser;
    parser.SetSink(&sink);
    double value = 0;
    // A locale-following reader such as strtod would stop at the dot under a comma locale and not
    // give 1.5.
    EXPECT_TRUE(parser.ParseValue("Size", "1.5", &value));
    EXPECT_EQ(value, 1.5);
    double a = 0, b = 0;
    // Blanks before the first number, a sign and an exponent are all read: 1e3 gives 1000.
    EXPECT_TRUE(parser.ParseRange("Size", " -0.25 1e3", &a, &b));
    EXPECT_EQ(a, -0.25);
    EXPECT_EQ(b, 1000.0);
    EXPECT_EQ(formatDouble(1.5), "1.500000");
    // Not-a-number and 1e999, beyond the largest double, are refused rather than stored.
    EXPECT_FALSE(parser.ParseValue("Size", "nan", &value));
    EXPECT_FALSE(parser.ParseValue("Size", "1e999", &value));
    std::setlocale(LC_ALL, saved.c_str());
}

// Each byte of the value holds two decimal digits, so 0x10203040 prints as 10, 20, 30 and 40. The
// flag picks ';' or ':' before the frames.
TEST(BcdTimecode, FormatAndParse)
{
    char text[12];
    ASSERT_TRUE(FormatBcdTimecode(0x10203040u, true, text, sizeof(text)));
    EXPECT_STREQ(text, "10:20:30;40");
    ASSERT_TRUE(FormatBcdTimecode(0x10203040u, false, text, sizeof(text)));
    EXPECT_STREQ(text, "10:20:30:40");
    // A buffer of 11 leaves no room for the terminating NUL, so even a zero value is refused.
    EXPECT_FALSE(FormatBcdTimecode(0, false, text, 11));

    struct
    {
        const char *text;
        bool ok;
        uint32_t bcd;
    } cases[] = {
        {"12:34:56:78", true, 0x12345678u},
        {"01:02:03;04", true, 0x01020304u},
        {"12:34:56:7", false, 0},
        {"12", false, 0},
        {"12:34", false, 0},
        {"12:34:56", false, 0},
        {"1a:34:56:78", false, 0},
        {"", false, 0},
    };
    for (const auto &c : cases) {
        // 0xdeadbeef is a sentinel: a refused text must leave the output untouched.
        uint32_t bcd = 0xdeadbeef;
        EXPECT_EQ(ParseBcdTimecode(c.text, &bcd), c.ok) << c.text;
        if (c.ok)
            EXPECT_EQ(bcd, c.bcd) << c.text;
        else
            EXPECT_EQ(bcd, 0xdeadbeefu) << c.text;
    }
    EXPECT_FALSE(ParseBcdTimecode(nullptr, nullptr));
}

// A word not found in a table yields the table's size, one past its values. Entries that hold
// blanks match across any run of blanks or tabs, in any case.
TEST(VorlantTextProtocolParser, WordListsFindWordsThatHoldBlanks)
{
    const WordTable &modes = wordTable<_VorlantAPIVideoMode>();
    const WordTable &proc = wordTable<_VorlantAPIProcMode>();
    const int32_t unknownMode = modes.size;
    // In "Highest Lowest Latency", Highest alone matches no entry and yields proc.size, and
    // reading goes on with Lowest Latency, giving 1. NTSC alone is likewise unknown, although it
    // ends a mode name.
    struct
    {
        const char *text;
        const WordTable *table;
        std::vector<int32_t> values;
    } cases[] = {
        {"Highest Quality Lowest Latency", &proc, {0, 1}},
        {" lowest\tlatency  highest   quality ", &proc, {1, 0}},
        {"Highest Lowest Latency", &proc, {proc.size, 1}},
        {"525i59.94 NTSC 1080i50 625i50 PAL",
         &modes,
         {videoModeValue("525i59.94 NTSC"), videoModeValue("1080i50"), videoModeValue("625i50 PAL")}},
        {"NTSC 1080i50 Bogus", &modes, {unknownMode, videoModeValue("1080i50"), unknownMode}},
        {"   ", &modes, {}},
    };
    // Each row starts from an empty list; a text of blanks only yields no entries.
    for (const auto &c : cases) {
        std::vector<int32_t> list;
        TextProtocolParser::ParseEnumList(c.text, *c.table, list);
        EXPECT_EQ(list, c.values) << c.text;
    }
}

} // namespace
