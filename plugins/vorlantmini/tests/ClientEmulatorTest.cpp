// The protocol client and the network connection against the device
// emulator over loopback: the prelude, one block per acknowledgement,
// refusals, lost links, reconnections and the faults the emulator injects.
#include "MiniEmulatorTesting.h"

#include <QElapsedTimer>
#include <QSignalSpy>

using namespace MiniTesting;
using namespace VorlantMini;

namespace {

class MiniClientTest : public ::testing::Test
{
protected:
    void SetUp() override { app(); }

    // Opens the connection and waits for the device's prelude.
    static void open(VorlantMiniNetworkConnection &c)
    {
        QSignalSpy opened(&c, &VorlantMiniConnection::connectionOpened);
        ASSERT_TRUE(c.open());
        ASSERT_TRUE(waitFor([&] { return opened.count() > 0; })) << "no prelude";
    }

    // Flushes and waits for the outcome: true for settingsFlushed, false for
    // flushFailed.
    static bool flush(VorlantMiniNetworkConnection &c)
    {
        QSignalSpy flushed(&c, &VorlantMiniConnection::settingsFlushed);
        QSignalSpy failed(&c, &VorlantMiniConnection::flushFailed);
        c.flush();
        EXPECT_TRUE(waitFor([&] { return flushed.count() + failed.count() > 0; }));
        return flushed.count() == 1 && failed.count() == 0;
    }
};

std::vector<int32_t> sources(const std::vector<SourceGain> &list)
{
    std::vector<int32_t> s;
    for (const SourceGain &e : list)
        s.push_back(e.source);
    return s;
}

} // namespace

TEST_F(MiniClientTest, ThePreludeOfEachModelFillsTheRecord)
{
    for (int model = 0; model < modelCount; ++model) {
        SCOPED_TRACE(model);
        MiniEmulator emulator({"--model", std::to_string(model)}, "127.0.0." + std::to_string(10 + model));
        ASSERT_NE(emulator.port(), 0u);
        auto c = connectionTo(emulator);
        open(*c);
        EXPECT_EQ(c->modelIndex(), model);
        Settings expected;
        resetForModel(expected, model);
        EXPECT_EQ(sources(c->audioInput().gains), sources(expected.audioInput.gains));
        EXPECT_EQ(sources(c->audioOutput().gains), sources(expected.audioOutput.gains));
        EXPECT_EQ(c->audioInput().bypass.size(), expected.audioInput.bypass.size());
        EXPECT_EQ(c->audioOutput().assign.size(), expected.audioOutput.assign.size());
        EXPECT_FALSE(c->name().empty());
        EXPECT_NE(c->network().currentAddress, "0.0.0.0");
    }
}

// Listening on every address, the device reports 127.0.0.1, the address a
// client on the same machine reaches it on, the first host of its network:
// the gateway is the last one.
TEST_F(MiniClientTest, OnEveryAddressItReportsTheLoopbackAddress)
{
    MiniEmulator emulator({"--model", "2", "--no-dns-sd"}, "0.0.0.0");
    ASSERT_NE(emulator.port(), 0u);
    auto c = connectionTo(emulator);
    c->link()->setAddressText(QStringLiteral("127.0.0.1"));
    open(*c);
    EXPECT_EQ(c->network().currentAddress, "127.0.0.1");
    EXPECT_EQ(c->network().currentSubnet, "255.255.255.0");
    EXPECT_EQ(c->network().currentGateway, "127.0.0.254");
}

TEST_F(MiniClientTest, AReportKeepsEveryRouteAndTheBypassOfEachSource)
{
    MiniEmulator emulator({"--model", "3"});
    auto c = connectionTo(emulator);
    open(*c);
    EXPECT_EQ(c->name(), "Camera 1");
    int32_t destination = -1;
    ASSERT_TRUE(c->audioInput().findRouting(3, &destination));
    EXPECT_EQ(destination, 7);
    ASSERT_TRUE(c->audioInput().findRouting(0, &destination));
    EXPECT_EQ(destination, 2);
    int32_t mode = -1;
    ASSERT_TRUE(c->audioInput().findBypass(16, &mode));
    EXPECT_EQ(mode, 1);
    // A dynamic address: the one it serves on (127.0.0.1), with its network;
    // the static settings stay as configured.
    EXPECT_EQ(c->network().currentAddress, "127.0.0.1");
    EXPECT_EQ(c->network().currentGateway, "127.0.0.254");
    EXPECT_EQ(c->network().staticGateway, "10.0.0.1");

    // A route back to none is sent, and the device takes it.
    AudioInputSettings audio = c->audioInput();
    audio.setRouting(3, 3);
    c->setAudioInput(audio);
    EXPECT_TRUE(flush(*c));
    EXPECT_NE(emulator.state().find("Routing: SDI Quad 1-4 SDI Quad 1-4\n"), std::string::npos);
    ASSERT_TRUE(c->audioInput().findRouting(0, &destination));
    EXPECT_EQ(destination, 2);
}

TEST_F(MiniClientTest, OneBlockPerAcknowledgementWithTheNewestValues)
{
    // The device answers each block 600 ms late, long enough that a loaded
    // machine still looks at the log before the first answer could have
    // let a second block go.
    MiniEmulator emulator({"--model", "2", "--ack-delay-ms", "600"}, "127.0.0.31");
    auto c = connectionTo(emulator);
    open(*c);

    VideoOutputSettings video = c->videoOutput();
    video.lumaGain = 150;
    c->setVideoOutput(video);
    video.lumaGain = 160;
    video.distributionConversion = 1;
    video.digitalInput = 1;
    c->setVideoOutput(video);
    QTest::qWait(100);
    EXPECT_EQ(count(emulator.log(), "VIDEO"), 1) << "a second block left before the first was acknowledged";

    EXPECT_TRUE(flush(*c));
    EXPECT_EQ(emulator.log(), "VIDEO OUTPUT:\nLuma gain: 150\n\n"
                              "VIDEO INPUT:\nDigital Input: Auto\n\n"
                              "VIDEO OUTPUT:\nLuma gain: 160\nDistribution conversion: true\n\n");
    const std::string state = emulator.state();
    EXPECT_NE(state.find("Luma gain: 160\n"), std::string::npos);
    EXPECT_NE(state.find("Distribution conversion: true\n"), std::string::npos);
    EXPECT_EQ(c->videoOutput().lumaGain, 160);
    EXPECT_EQ(c->videoOutput().digitalInput, 1);
}

TEST_F(MiniClientTest, ARefusedChangeIsReportedAndTheDevicesValueShownAgain)
{
    // Each refusal comes late, so that the flush sees the first before the
    // second block has even left: its answer still covers both.
    MiniEmulator emulator({"--model", "2", "--nak-all", "--ack-delay-ms", "200"});
    auto c = connectionTo(emulator);
    open(*c);
    QSignalSpy refused(c.get(), &VorlantMiniConnection::changesRefused);
    c->setName("Renamed");
    VideoOutputSettings video = c->videoOutput();
    video.lumaGain = 99;
    c->setVideoOutput(video);
    EXPECT_FALSE(flush(*c));
    ASSERT_EQ(refused.count(), 2);
    EXPECT_EQ(refused.at(0).at(0).value<uint32_t>(), uint32_t(DeviceMask));
    EXPECT_EQ(refused.at(1).at(0).value<uint32_t>(), uint32_t(VideoOutputMask));
    EXPECT_EQ(c->name(), "Edit Bay HDMI");
    EXPECT_EQ(c->videoOutput().lumaGain, 128);
    EXPECT_EQ(emulator.state(), "");
    // Once told, the next flush has nothing outstanding.
    EXPECT_TRUE(flush(*c));
}

TEST_F(MiniClientTest, AMissedAcknowledgementLosesNothing)
{
    MiniEmulator emulator({"--model", "2", "--silence-after", "0"});
    auto c = connectionTo(emulator);
    open(*c);
    QSignalSpy lost(c.get(), &VorlantMiniConnection::connectionLost);
    QSignalSpy opened(c.get(), &VorlantMiniConnection::connectionOpened);
    VideoOutputSettings video = c->videoOutput();
    video.lumaGain = 170;
    c->setVideoOutput(video);
    ASSERT_TRUE(waitFor([&] { return lost.count() == 1; })) << "the missed acknowledgement was not reported";
    ASSERT_TRUE(waitFor([&] { return opened.count() == 1; })) << "no reconnection";
    // The prelude after the reconnection does not overwrite the unconfirmed edit.
    EXPECT_EQ(c->videoOutput().lumaGain, 170);
    EXPECT_TRUE(flush(*c));
    EXPECT_NE(emulator.state().find("Luma gain: 170\n"), std::string::npos);
    EXPECT_EQ(count(emulator.log(), "Luma gain: 170"), 2); // swallowed once, sent again
}

TEST_F(MiniClientTest, AFlushEndsWhenTheDeviceAnswersNotAtItsNextRecheck)
{
    const struct
    {
        std::vector<std::string> args;
        bool confirmed;
    } cases[] = {
        {{"--model", "2"}, true},
        {{"--model", "2", "--nak-all"}, false},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.confirmed ? "acknowledged" : "refused");
        MiniEmulator emulator(k.args);
        auto c = connectionTo(emulator);
        // A re-check interval beyond the test's wait: only the answer can end the flush.
        c->link()->setFlushRecheckMs(600000);
        open(*c);
        VideoOutputSettings video = c->videoOutput();
        video.lumaGain = 141;
        c->setVideoOutput(video);
        EXPECT_EQ(flush(*c), k.confirmed);
    }
}

TEST_F(MiniClientTest, AFlushEndsWhenADeviceThatKeepsTalkingNeverAnswers)
{
    // The device sends PING blocks but answers no block: its text keeps the
    // link's acknowledgement wait alive, yet the flush must not wait for ever.
    MiniEmulator emulator({"--model", "2", "--silence-after", "0", "--ping-ms", "200"});
    auto c = connectionTo(emulator);
    open(*c);
    QSignalSpy lost(c.get(), &VorlantMiniConnection::connectionLost);
    QSignalSpy flushed(c.get(), &VorlantMiniConnection::settingsFlushed);
    QSignalSpy failed(c.get(), &VorlantMiniConnection::flushFailed);
    VideoOutputSettings video = c->videoOutput();
    video.lumaGain = 140;
    QElapsedTimer waited;
    waited.start();
    c->setVideoOutput(video);
    c->flush();
    const int ackMs = testTiming().ackMs;
    ASSERT_TRUE(waitFor([&] { return flushed.count() + failed.count() > 0; }, 3 * ackMs))
        << "the flush is still waiting";
    EXPECT_GE(waited.elapsed(), ackMs) << "the flush gave up before the acknowledgement wait";
    EXPECT_EQ(flushed.count(), 0);
    ASSERT_EQ(failed.count(), 1);
    EXPECT_NE(failed.at(0).at(0).toString().indexOf("did not confirm"), -1)
        << failed.at(0).at(0).toString().toStdString();
    // The link itself stays up while the device talks.
    EXPECT_EQ(lost.count(), 0);
}

TEST_F(MiniClientTest, AChangeMadeWhileTheLinkIsDownIsSentAfterTheReconnection)
{
    auto emulator = std::make_unique<MiniEmulator>(std::vector<std::string>{"--model", "0"}, "127.0.0.32");
    const std::string port = std::to_string(emulator->port());
    auto c = connectionTo(*emulator);
    open(*c);
    QSignalSpy lost(c.get(), &VorlantMiniConnection::connectionLost);
    emulator->stop();
    ASSERT_TRUE(waitFor([&] { return lost.count() == 1; })) << "the dropped link was not reported";

    VideoOutputSettings video = c->videoOutput();
    video.lumaGain = 180;
    c->setVideoOutput(video);
    EXPECT_FALSE(flush(*c)) << "a flush without a link claimed the change was saved";

    QSignalSpy opened(c.get(), &VorlantMiniConnection::connectionOpened);
    emulator = std::make_unique<MiniEmulator>(std::vector<std::string>{"--model", "0", "--port", port},
                                              "127.0.0.32");
    ASSERT_TRUE(waitFor([&] { return opened.count() == 1; }));
    EXPECT_TRUE(flush(*c));
    EXPECT_NE(emulator->state().find("Luma gain: 180\n"), std::string::npos);
}

TEST_F(MiniClientTest, ANewConnectionForgetsTheHalfBlockOfTheLastOne)
{
    MiniEmulator emulator({"--model", "3", "--close-mid-block", "--version", "2.0", "--split-writes"});
    auto c = connectionTo(emulator);
    QSignalSpy mismatch(c->protocolClient(), &NetworkConnection::protocolVersionMismatch);
    open(*c);
    // With the half block kept, the new preamble would be read as its field.
    ASSERT_EQ(mismatch.count(), 2); // one per preamble
    EXPECT_FALSE(mismatch.at(0).at(0).toBool()); // the device is newer
    EXPECT_EQ(c->name(), "Camera 1");
    EXPECT_EQ(c->modelIndex(), 3);
}

TEST_F(MiniClientTest, BadInputFromTheDeviceIsRefusedAndTheLinkGoesOn)
{
    {
        // A line longer than the receive buffer is dropped; its block stands.
        MiniEmulator emulator({"--model", "3", "--long-line", "5000"});
        auto c = connectionTo(emulator);
        open(*c);
        EXPECT_EQ(c->name(), "Camera 1");
    }
    {
        MiniEmulator emulator({"--model", "2", "--lut-count", "4294967295"});
        auto c = connectionTo(emulator);
        open(*c);
        EXPECT_EQ(c->lutCount(), maxLutCount);
    }
    {
        MiniEmulator emulator({"--model", "0", "--out-of-range"});
        auto c = connectionTo(emulator);
        open(*c);
        EXPECT_EQ(c->videoOutput().lumaGain, 128); // 300 refused, not cut to 44
        uint8_t gain = 0;
        ASSERT_TRUE(c->audioOutput().findGain(25, &gain));
        EXPECT_EQ(gain, 64);
        EXPECT_EQ(c->network().dynamicIp, 0);
        EXPECT_EQ(c->videoOutput().componentLevel, 1); // the rest of the block is taken
    }
}

TEST_F(MiniClientTest, ARenameOrAnIdentifyReplyKeepsTheRecords)
{
    MiniEmulator emulator({"--model", "4"});
    auto c = connectionTo(emulator);
    open(*c);
    AudioOutputSettings audio = c->audioOutput();
    audio.setGain(21, 80);
    c->setAudioOutput(audio);
    ASSERT_TRUE(flush(*c));
    c->setName("Renamed");
    c->identify();
    ASSERT_TRUE(flush(*c));
    EXPECT_EQ(count(emulator.log(), "VORLANT MINI DEVICE:"), 2);
    uint8_t gain = 0;
    ASSERT_TRUE(c->audioOutput().findGain(21, &gain));
    EXPECT_EQ(gain, 80);
    EXPECT_EQ(c->name(), "Renamed");
}

TEST_F(MiniClientTest, AWholeLutTableReachesTheDevice)
{
    MiniEmulator emulator({"--model", "8", "--lut-data"});
    auto c = connectionTo(emulator);
    open(*c); // the prelude's LUT tables are read past
    ASSERT_EQ(c->lutCount(), 2);
    std::vector<uint32_t> words(Lut::wordCount);
    for (size_t i = 0; i < words.size(); ++i)
        words[i] = static_cast<uint32_t>((i % 1024) | ((1023 - i % 1024) << 10) | ((i / 64 % 1024) << 20));
    QSignalSpy progress(c.get(), &VorlantMiniConnection::lutTransferProgress);
    QSignalSpy confirmed(c.get(), &VorlantMiniConnection::changesConfirmed);
    c->setLutData(1, words.data());
    c->setLutName(1, "Gradient");
    EXPECT_TRUE(flush(*c));
    ASSERT_FALSE(progress.isEmpty());
    EXPECT_EQ(progress.last().at(0).toInt(), 1);
    EXPECT_EQ(progress.last().at(1).toInt(), 100);
    ASSERT_EQ(confirmed.count(), 2); // the table, then the name
    EXPECT_EQ(confirmed.at(0).at(0).value<uint32_t>(), uint32_t(Lut1TableMask));
    EXPECT_EQ(confirmed.at(1).at(0).value<uint32_t>(), uint32_t(Lut1NameMask));
    const std::string state = emulator.state();
    EXPECT_NE(state.find("LUT DATA 1:\nLines: 35937\nFirst: 0 1023 0\nLast: 96 927 561\n"), std::string::npos)
        << state;
    EXPECT_NE(state.find("Lut Name: Gradient\n"), std::string::npos);
    EXPECT_EQ(c->lutName(1), "Gradient");
}

// The device reads the NETWORK block's lines in the order the protocol
// gives them: DHCP first, then the static address, subnet mask and gateway,
// all four every time.
TEST_F(MiniClientTest, ANetworkChangeSendsItsFourLinesInTheirOrder)
{
    MiniEmulator emulator({"--model", "2"}, "127.0.0.31");
    auto c = connectionTo(emulator);
    open(*c);
    NetworkSettings network = c->network();
    network.staticGateway = "127.0.0.254";
    c->setNetwork(network);
    EXPECT_TRUE(flush(*c));
    // A static address: the one it serves on.
    EXPECT_EQ(emulator.log(), "NETWORK:\nDynamic IP: 0\nStatic address: 127.0.0.31\n"
                              "Static subnet: 255.255.255.0\nStatic gateway: 127.0.0.254\n\n");
}
