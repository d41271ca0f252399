// The video-over-IP protocol's encoder and decoder: what is written, what
// received lines become (and what they do not), and that text split
// anywhere decodes the same.
#include "BlockCodecTesting.h"
#include "QuessaProtocol.h"
#include "RecordingQuessaSink.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace QuessaProtocol;

namespace {

using BlockCodecTesting::joined;
using TestEncoder = BlockCodecTesting::TestEncoder<Encoder>;

// Decoded in pieces of that size (0: whole).
std::vector<std::string> decode(const std::string &text, size_t piece = 0)
{
    using namespace BlockCodecTesting;
    return BlockCodecTesting::decode<Decoder, RecordingQuessaSink>(text, cutsEvery(piece, text.size()));
}

// Every field of every block, with values from the tables.
void everyBlock(IMessageSink &s)
{
    s.beginMessage(ProtocolPreamble);
    s.version(1, 3);
    s.endMessage();
    s.beginMessage(Device);
    s.model(0);
    s.hostname("quessa-1.local");
    s.label("Stage Left");
    s.smartPanel(true);
    s.uniqueId("5e11a07c3b90");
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
    s.vlanEnable(true);
    s.vlanId(4095);
    s.endMessage();
    s.beginMessage(TxSettings);
    s.txCapabilityVideo(true);
    s.txCapabilityAudio(false);
    s.txCapabilityAncillary(true);
    s.txBaseAddress("239.1.2.3");
    s.txBasePort(32744);
    s.txEnableStreaming(true);
    s.txVideoCompression(13);
    s.endMessage();
    s.beginMessage(TxStatus);
    s.txRoutingState(2);
    s.txVideoFormat(12);
    s.endMessage();
    s.beginMessage(RxSettings);
    s.rxCapabilityVideo(false);
    s.rxCapabilityAudio(true);
    s.rxCapabilityAncillary(false);
    s.rxBaseAddress("239.1.2.4");
    s.rxBasePort(16384);
    s.rxEnableStreaming(false);
    s.rxLowLatency(true);
    s.endMessage();
    s.beginMessage(RxStatus);
    s.rxRoutingState(0);
    s.rxVideoFormat(3);
    s.endMessage();
    s.beginMessage(DeviceSettings);
    s.ptpPriority(255);
    s.direction(3);
    s.endMessage();
    s.beginMessage(Engineering);
    s.debug(5);
    s.firmwareVersion("6.1");
    s.firmwareChecksum("0x7E21");
    s.endMessage();
}

} // namespace

TEST(QuessaProtocol, EveryFieldOfEveryBlockSurvivesARoundTripInAnyPieces)
{
    TestEncoder e;
    everyBlock(e.encoder);
    RecordingQuessaSink expected;
    everyBlock(expected);
    for (size_t piece : {0u, 1u, 3u, 7u, 64u}) {
        SCOPED_TRACE(piece);
        EXPECT_EQ(joined(decode(e.sink.all(), piece)), joined(expected.calls));
    }
}

TEST(QuessaProtocol, WritesTheFixedKeysAndTableTexts)
{
    TestEncoder e;
    Encoder &s = e.encoder;
    s.beginMessage(Network);
    s.dynamicIp(false);
    s.staticAddress("10.0.0.7");
    s.vlanEnable(true);
    s.vlanId(42);
    s.endMessage();
    s.beginMessage(RxSettings);
    s.rxBasePort(20100);
    s.rxLowLatency(false);
    s.endMessage();
    s.beginMessage(TxSettings);
    s.txVideoCompression(4);
    s.endMessage();
    s.beginMessage(DeviceSettings);
    s.ptpPriority(10);
    s.direction(2);
    s.endMessage();
    EXPECT_EQ(e.sink.all(), "NETWORK:\nDynamic IP: false\nStatic address: 10.0.0.7\nVLAN enable: true\nVLAN ID: 42\n\n"
                           "VOIP RX SETTINGS:\nBase port: 20100\nLow latency: false\n\n"
                           "VOIP TX SETTINGS:\nVideo compression: level 2:1\n\n"
                           "VOIP DEVICE SETTINGS:\nPTP Priority: 10\nDirection: Source\n\n");
}

// Every named block opens with its name line, "PING:" among them; ACK and
// NAK are written alone by their own operations, never by beginMessage.
TEST(QuessaProtocol, ABlockOpensWithItsNameLineAndAckAndNakOnlyAlone)
{
    TestEncoder e;
    e.encoder.beginMessage(Ping);
    e.encoder.endMessage();
    EXPECT_TRUE(e.encoder.lastBlockSent());
    for (int32_t bare : {Ack, Nak, UnknownMessage}) {
        e.encoder.beginMessage(bare);
        e.encoder.endMessage();
        EXPECT_FALSE(e.encoder.lastBlockSent()) << bare;
    }
    e.encoder.sendAck();
    EXPECT_EQ(e.sink.all(), "PING:\n\nACK\n\n");
}

TEST(QuessaProtocol, ABlockWithAValueThatCannotTravelIsNotWrittenAtAll)
{
    const struct
    {
        const char *what;
        void (*write)(Encoder &);
    } cases[] = {
        {"label with a line feed", [](Encoder &e) { e.label("Stage\nNETWORK:"); }},
        {"empty address", [](Encoder &e) { e.staticAddress(""); }},
        {"VLAN ID over 4095", [](Encoder &e) { e.vlanId(4096); }},
        {"compression out of the table", [](Encoder &e) { e.txVideoCompression(14); }},
        {"direction out of the table", [](Encoder &e) { e.direction(4); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        TestEncoder e;
        e.encoder.beginMessage(Network);
        e.encoder.dynamicIp(true);
        c.write(e.encoder);
        e.encoder.endMessage();
        EXPECT_FALSE(e.encoder.lastBlockSent());
        EXPECT_EQ(e.sink.all(), "");
    }
}

// One received block per row: the block's lines and the calls they give
// between begin and end.
TEST(QuessaProtocol, ReceivedLines)
{
    const struct
    {
        const char *block;
        const char *lines;
        const char *calls;
    } rows[] = {
        // Names, keys and values ignore letter case; blanks around the version's dot.
        {"voip rx settings:", "base PORT: 20100\nLow Latency: TRUE\n", "begin 6\nrxBasePort 20100\nrxLowLatency true\n"},
        {"PROTOCOL PREAMBLE:", "Version: 1 . 4\n", "begin 1\nversion 1.4\n"},
        // The stream keys go to the stream of the open block.
        {"VOIP TX SETTINGS:", "Base address: 239.0.0.1\nEnable streaming: true\n",
         "begin 4\ntxBaseAddress 239.0.0.1\ntxEnableStreaming true\n"},
        {"VOIP TX STATUS:", "Routing state: active\nVideo format: 12\n", "begin 5\ntxRoutingState 2\ntxVideoFormat 12\n"},
        {"VOIP RX STATUS:", "Routing state: inactive\n", "begin 7\nrxRoutingState 1\n"},
        // Compression only in the transmitted stream, latency only in the received one.
        {"VOIP TX SETTINGS:", "Low latency: true\nVideo compression: level 12:1\n", "begin 4\ntxVideoCompression 12\n"},
        {"VOIP RX SETTINGS:", "Video compression: level 2:1\nLow latency: false\n", "begin 6\nrxLowLatency false\n"},
        // Table values are whole words: "level 1.2:1" is not "level 1.2:10".
        {"VOIP TX SETTINGS:", "Video compression: level 1.2:10\nVideo compression: level 1.2:1\n",
         "begin 4\ntxVideoCompression 1\n"},
        {"VOIP DEVICE SETTINGS:", "Direction: Bidirectional\nDirection: None\nDirection: Sideways\n",
         "begin 8\ndirection 3\ndirection 0\n"},
        // Out of range is refused, never cut to the low bits.
        {"VOIP DEVICE SETTINGS:", "PTP Priority: 300\nPTP Priority: -1\nPTP Priority: 255\n", "begin 8\nptpPriority 255\n"},
        {"NETWORK:", "VLAN ID: 70000\nVLAN ID: 4096\nVLAN ID: -1\nVLAN ID: 4095\n", "begin 3\nvlanId 4095\n"},
        {"VOIP RX SETTINGS:", "Base port: -2\nBase port: 65536\nBase port: 99999999999\nBase port: 0\n",
         "begin 6\nrxBasePort 0\n"},
        // Dynamic IP is a table word here, not a digit.
        {"NETWORK:", "Dynamic IP: 1\nDynamic IP: true\nVLAN enable: false\n", "begin 3\ndynamicIp true\nvlanEnable false\n"},
        {"QUESSA DEVICE:", "Model: Quessa\nModel: Quessa 12G\nModel: Other\nIdentify Device: 2\nIdentify Device: 1\n",
         "begin 2\nmodel 0\nmodel 0\nidentify\n"},
        // A key the block does not hold, and an empty text.
        {"QUESSA DEVICE:", "VLAN ID: 5\nLabel:\nLabel: Stage\n", "begin 2\nlabel Stage\n"},
        {"VOIP TX SETTINGS:", "Capability video: 7\nCapability audio: 0\nCapability ancillary: x\n",
         "begin 4\ntxCapabilityVideo true\ntxCapabilityAudio false\n"},
        {"ENGINEERING:", "Debug: -3\nFirmware version: 6.1\n", "begin 10\ndebug -3\nfirmwareVersion 6.1\n"},
        // Blocks without fields, and blocks the table does not know.
        {"END PRELUDE:", "Label: X\n", "begin 9\n"},
        {"ACK", "", "begin 12\n"},
        {"nak", "", "begin 13\n"},
        {"PING:", "Debug: 1\n", "begin 11\n"},
        {"VORLANT MINI DEVICE:", "Label: X\n", "begin 14\n"},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(std::string(r.block) + " / " + r.lines);
        EXPECT_EQ(joined(decode(std::string(r.block) + "\n" + r.lines + "\n")), std::string(r.calls) + "end\n");
    }
}

TEST(QuessaProtocol, ATextWithANulInsideIsNotATextValue)
{
    const std::string text = std::string("QUESSA DEVICE:\nLabel: A") + '\0' + "B\n\n";
    EXPECT_EQ(joined(decode(text)), "begin 2\nend\n");
}

TEST(QuessaProtocol, LinesOutsideABlockOpenOneAndCrLfIsTolerated)
{
    EXPECT_EQ(joined(decode("\r\n\r\nNETWORK:\r\nVLAN ID: 7\r\n\r\nACK\r\n\r\n")),
              "begin 3\nvlanId 7\nend\nbegin 12\nend\n");
}
