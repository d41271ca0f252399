// The mini protocol's encoder and decoder: what is written, what received
// lines become, and that text split anywhere decodes the same.
#include "BlockCodecTesting.h"
#include "RecordingMessageSink.h"
#include "Settings.h"
#include "VorlantMiniProtocol.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace VorlantMiniProtocol;

namespace {

using BlockCodecTesting::joined;
using TestEncoder = BlockCodecTesting::TestEncoder<Encoder>;

// Returns the sink calls as one string each, in order; each entry of cuts is a byte offset at
// which the text is handed to the decoder as a separate piece, and an empty list sends it in one
// piece.
std::vector<std::string> decode(const std::string &text, const std::vector<size_t> &cuts = {})
{
    return BlockCodecTesting::decode<Decoder, RecordingMessageSink>(text, cuts);
}

// Every field a block can carry, with values from the tables.
void everyBlock(IMessageSink &s)
{
    // The same call sequence feeds both a recorder and an encoder below, so each value here is one
    // the encoder can write and the decoder can map back, including range edges such as gain 255
    // and LUT point 1023.
    s.beginMessage(ProtocolPreamble);
    s.version(1, 4);
    s.endMessage();
    s.beginMessage(Device);
    s.model(9);
    s.hostname("mini-1.local");
    s.label("Studio A");
    s.smartPanel(true);
    s.uniqueId("7c2e90a1b3d4");
    s.lutCount(2);
    s.identifyDevice();
    s.endMessage();
    s.beginMessage(Network);
    s.dynamicIp(true);
    s.staticAddress("10.0.0.7");
    s.staticSubnet("255.255.255.0");
    s.staticGateway("10.0.0.1");
    s.currentAddress("10.0.0.8");
    s.currentSubnet("255.255.0.0");
    s.currentGateway("10.0.0.254");
    s.endMessage();
    s.beginMessage(AudioInput);
    s.sampleRateConversion(true);
    s.bypass(16, 1);
    s.xlrFormat(1);
    s.timecodeEnabled(false);
    s.routing(8, 18);
    // 255 is the top of the 8-bit gain field; the decoder test shows 300 is dropped rather than
    // cut down to its low byte.
    s.gain(26, 255);
    s.assign(7, 3);
    s.endMessage();
    s.beginMessage(AudioOutput);
    s.xlrFormat(0);
    s.gain(21, 0);
    s.routing(18, 18);
    s.endMessage();
    s.beginMessage(VideoInput);
    s.source(2);
    s.digitalInput(1);
    s.upConversionMode(2);
    s.upConversionSD(true);
    s.upConversionHD(false);
    s.frameRateConversion(true);
    s.blackLevel(1);
    s.componentLevel(1);
    s.lumaGain(0);
    s.chromaBYGain(255);
    s.chromaRYGain(128);
    s.forceToDual(true);
    s.forceToQuad(false);
    s.multiplexLevel(1);
    s.endMessage();
    s.beginMessage(VideoOutput);
    s.videoOutput(1);
    s.hdmiClamping(false);
    s.hdmiResync(true);
    s.downConversion(2);
    s.distributionConversion(true);
    s.videoDisplay(1);
    s.lutSelection(2);
    s.lutOnLoop(true);
    s.endMessage();
    s.beginMessage(Lut1);
    s.lutKind(0);
    s.lutName("Warm look");
    s.endMessage();
    s.beginMessage(LutData0);
    // 1023 is the largest 10-bit LUT point; 1024 is refused by both the decoder and the encoder
    // tests.
    s.lutEntry(0, 512, 1023);
    s.endMessage();
    s.beginMessage(Engineering);
    s.debug(42);
    s.firmwareVersion("6.1");
    s.firmwareChecksum("0xBEEF");
    s.endMessage();
    s.beginMessage(EndPrelude);
    s.endMessage();
}

} // namespace

// Encoding then decoding must give back exactly the recorder's call list, so every field written
// has a decoder line that yields the same call with the same arguments.
TEST(MiniProtocol, EveryFieldSurvivesEncodingAndDecoding)
{
    RecordingMessageSink expected;
    everyBlock(expected);
    TestEncoder out;
    everyBlock(out.encoder);
    EXPECT_EQ(joined(decode(out.sink.all())), expected.joined());
}

// Each text is decoded in one piece. A line yields no call when its field belongs to another
// block, is unknown, or holds an out-of-range or malformed value. Its block's begin and end still
// arrive. For example, Number of LUTs accepts 4294967295 but not -1 or 4294967296, Debug accepts
// -5 but not 99999999999, unknown block names begin as 17, and ACK and nak (any case, CRLF
// endings) begin 15 and 16.
TEST(MiniProtocol, ReceivedLinesBecomeSinkCallsOrNothing)
{
    struct Case
    {
        const char *text;
        const char *calls;
    } cases[] = {
        {"video output:\n\n", "begin 7\nend\n"},
        {"AUDIO INPUT:\nGain: SDI Stereo 1-2 200\nGain: sdi stereo 1-2   44\n\n",
         "begin 4\ngain 8 200\ngain 8 44\nend\n"},
        // Out of the field's range: refused, not truncated to the low 8 bits.
        {"AUDIO INPUT:\nGain: SDI Stereo 1-2 300\nLuma gain: 5\n\n", "begin 4\nend\n"},
        {"AUDIO OUTPUT:\nLuma gain: 5\nSample rate conversion: true\nRouting: RCA Left RCA Right\n\n",
         "begin 5\nrouting 21 22\nend\n"},
        {"VIDEO INPUT:\nForce to dual: true\nVideo output: Composite\nDigital Input: Auto\n\n",
         "begin 6\nforceToDual true\ndigitalInput 1\nend\n"},
        {"PROTOCOL PREAMBLE:\nVersion: 1 . 4\nVersion:2.0\nVersion: 1\nVersion: -1.0\n\n",
         "begin 1\nversion 1.4\nversion 2.0\nend\n"},
        {"VORLANT MINI DEVICE:\nSmart Panel: TRUE\nSmart Panel: yes\nSmart Panel: trueish\n\n",
         "begin 2\nsmartPanel true\nend\n"},
        {"VORLANT MINI DEVICE:\nIdentify Device: 2\nIdentify Device: 1\n\n", "begin 2\nidentify\nend\n"},
        {"VORLANT MINI DEVICE:\nNumber of LUTs: -1\nNumber of LUTs: 4294967296\nNumber of LUTs: 4294967295\n\n",
         "begin 2\nlutCount 4294967295\nend\n"},
        // Model texts match as whole words, the longest entry first.
        {"VORLANT MINI DEVICE:\nModel: HDMI to SDI 4K\nModel: HDMI to SDIX\nModel: hdmi to sdi\n\n",
         "begin 2\nmodel 9\nmodel 3\nend\n"},
        {"VORLANT MINI DEVICE:\nLabel:\nLabel:   \nLabel:Edit  Bay \nCurrent gateway: 1.2.3.4\n\n",
         "begin 2\nlabel Edit  Bay\nend\n"},
        {"LUT DATA 1:\n1 2 3\n1 2 -3\n1 2 1024\n4 5\n1023 0 +7 trailing\n\n",
         "begin 11\nlutEntry 1 2 3\nlutEntry 1023 0 7\nend\n"},
        {"ENGINEERING:\nDebug: 99999999999\nDebug: -5\n\n", "begin 13\ndebug -5\nend\n"},
        {"NETWORK:\nDynamic IP: 2\nColour: red\nStatic address:10.0.0.9\n\n",
         "begin 3\ndynamicIp true\nstaticAddress 10.0.0.9\nend\n"},
        {"FOO BAR:\nLabel: x\n\n\n\nLUT 0:\nLut Kind: 3Dx33x10b\nLut Name: Cool\n\n",
         "begin 17\nend\nbegin 8\nlutKind 0\nlutName Cool\nend\n"},
        {"END PRELUDE:\nLabel: x\n\nACK\n\nnak\r\n\r\n", "begin 12\nend\nbegin 15\nend\nbegin 16\nend\n"},
    };
    // The text is streamed with the failure so the case that broke is named.
    for (const Case &c : cases)
        EXPECT_EQ(joined(decode(c.text)), c.calls) << c.text;
}

// Splitting the corpus at one position, then at every byte at once, must give the same calls as
// decoding it whole, so the decoder keeps partial lines across pieces.
TEST(MiniProtocol, TextSplitAtAnyByteDecodesTheSame)
{
    TestEncoder out;
    everyBlock(out.encoder);
    // Appends CRLF line ends, a line of spaces, a refused gain and an unknown block, so the split
    // checks also cover those paths.
    const std::string corpus = out.sink.all() + "AUDIO INPUT:\r\nGain: SDI Stereo 1-2 300\r\n  \r\nPING:\n\n";
    const std::vector<std::string> whole = decode(corpus);
    // Guards against a corpus that decodes to almost nothing, where equal results would prove
    // little.
    ASSERT_GT(whole.size(), 50u);
    for (size_t cut = 1; cut < corpus.size(); ++cut)
        ASSERT_EQ(decode(corpus, {cut}), whole) << "cut at " << cut;
    std::vector<size_t> everyByte;
    for (size_t i = 1; i < corpus.size(); ++i)
        everyByte.push_back(i);
    EXPECT_EQ(decode(corpus, everyByte), whole);
}

// Pins the exact bytes: a header line, one "Name: value" line per field, then a blank line. Table
// values become texts, e.g. LUT kind 0 becomes 3Dx33x10b, source 8 becomes SDI Stereo 1-2,
// bypass(16, 0) becomes XLR AES/EBU Stereo 1-2 embed. Dynamic IP false is written as 0 while
// sample rate conversion false is written as false.
TEST(MiniProtocol, WrittenBlocksAreExact)
{
    TestEncoder out;
    out.encoder.beginMessage(Device);
    out.encoder.label("Studio A");
    out.encoder.identifyDevice();
    out.encoder.endMessage();
    EXPECT_TRUE(out.encoder.lastBlockSent());
    out.encoder.beginMessage(Lut0);
    out.encoder.lutKind(0);
    out.encoder.lutName("Warm");
    out.encoder.endMessage();
    out.encoder.beginMessage(AudioInput);
    out.encoder.gain(8, 200);
    out.encoder.routing(8, 18);
    out.encoder.bypass(16, 0);
    out.encoder.sampleRateConversion(false);
    out.encoder.endMessage();
    out.encoder.beginMessage(Network);
    out.encoder.dynamicIp(false);
    out.encoder.endMessage();
    EXPECT_EQ(out.sink.all(),
              "VORLANT MINI DEVICE:\nLabel: Studio A\nIdentify Device: 1\n\n"
              "LUT 0:\nLut Kind: 3Dx33x10b\nLut Name: Warm\n\n"
              "AUDIO INPUT:\nGain: SDI Stereo 1-2 200\nRouting: SDI Stereo 1-2 XLR Analog Stereo\n"
              "Bypass: XLR AES/EBU Stereo 1-2 embed\nSample rate conversion: false\n\n"
              "NETWORK:\nDynamic IP: 0\n\n");
    // The last write alone holds the whole ping block, so the ping goes out as its own write after
    // the ack.
    out.encoder.sendAck();
    out.encoder.sendPing();
    EXPECT_EQ(out.sink.writes.back(), "PING:\n\n");
}

// Each label would break the line format (a blank line that starts a forged block, a CR, a NUL),
// is empty, or is longer than a buffer. The whole block is refused before any byte reaches the
// sink.
TEST(MiniProtocol, ABlockWithAnUnsendableValueIsRefusedWhole)
{
    // The last one's line would not fit into the empty send buffer.
    const std::string injected[] = {"Studio\n\nNETWORK:\nDynamic IP: 1", "Studio\rA", std::string("Stu\0dio", 7), "",
                                    std::string(2048, 'n')};
    for (const std::string &label : injected) {
        TestEncoder out;
        out.encoder.beginMessage(Device);
        out.encoder.label(label);
        out.encoder.endMessage();
        EXPECT_FALSE(out.encoder.lastBlockSent());
        EXPECT_TRUE(out.sink.writes.empty());
        EXPECT_FALSE(isSendableText(label));
    }
    // A value that is in no table, and a LUT point out of its 10 bits.
    TestEncoder out;
    out.encoder.beginMessage(VideoOutput);
    // Down conversion 4 has no table entry and a LUT point of 1024 exceeds 10 bits, so both blocks
    // are refused.
    out.encoder.downConversion(4);
    out.encoder.endMessage();
    out.encoder.beginMessage(LutData1);
    out.encoder.lutEntry(0, 1024, 0);
    out.encoder.endMessage();
    EXPECT_FALSE(out.encoder.lastBlockSent());
    EXPECT_TRUE(out.sink.writes.empty());
    // The next block is written normally.
    out.encoder.beginMessage(Lut1);
    out.encoder.lutName("Cool");
    out.encoder.endMessage();
    EXPECT_EQ(out.sink.all(), "LUT 1:\nLut Name: Cool\n\n");
}

// The limit applies per value: one byte over maxTextValueBytes is refused, while two values of
// exactly that length still go out in one block, each on a whole line.
TEST(MiniProtocol, TheLongestSendableTextLeavesWhole)
{
    const std::string longest(BlockProtocol::maxTextValueBytes, 'n');
    EXPECT_FALSE(isSendableText(longest + "n"));
    ASSERT_TRUE(isSendableText(longest));
    TestEncoder out;
    out.encoder.beginMessage(Network);
    out.encoder.staticAddress(longest);
    out.encoder.staticSubnet(longest);
    out.encoder.endMessage();
    EXPECT_TRUE(out.encoder.lastBlockSent());
    EXPECT_EQ(out.sink.all(), "NETWORK:\nStatic address: " + longest + "\nStatic subnet: " + longest + "\n\n");
}

TEST(MiniProtocol, ALutDataBlockLeavesInWholeLinesOfAtMostOneBuffer)
{
    // Its 35937 words (33 x 33 x 33, as the decoded count shows) make a block far larger than one
    // 2048-byte write.
    VorlantMini::Lut lut;
    TestEncoder out;
    out.encoder.beginMessage(LutData0);
    // Each word packs three 10-bit points, at bits 0-9, 10-19 and 20-29.
    for (uint32_t word : lut.words)
        out.encoder.lutEntry(word & 0x3FF, (word >> 10) & 0x3FF, (word >> 20) & 0x3FF);
    out.encoder.endMessage();
    EXPECT_TRUE(out.encoder.lastBlockSent());
    ASSERT_GT(out.sink.writes.size(), 100u);
    // Every write ends at a newline and fits in 2048 bytes, so no line is split across two writes.
    for (const std::string &w : out.sink.writes) {
        EXPECT_LE(w.size(), 2048u);
        EXPECT_EQ(w.back(), '\n');
    }
    const std::vector<std::string> calls = decode(out.sink.all());
    // The calls are begin, one entry per word, then end; the first point changes fastest, so the
    // second word already reads 32 0 0.
    ASSERT_EQ(calls.size(), 35937u + 2);
    EXPECT_EQ(calls[1], "lutEntry 0 0 0");
    EXPECT_EQ(calls[2], "lutEntry 32 0 0");
    EXPECT_EQ(calls[35937], "lutEntry 1023 1023 1023");
}
