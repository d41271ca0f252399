// The video-over-IP protocol client and network connection against the
// device emulator over loopback: the prelude, what a change sends (and what
// it leaves alone), one block per acknowledgement, refusals, lost links,
// values out of range and the protocol trace.
#include "QuessaEmulatorTesting.h"

#include <QSignalSpy>

using namespace QuessaTesting;
using namespace Quessa;

namespace {

class QuessaClientTest : public ::testing::Test
{
protected:
    void SetUp() override { app(); }

    static void open(QuessaNetworkConnection &c)
    {
        QSignalSpy opened(&c, &QuessaConnection::connectionOpened);
        ASSERT_TRUE(c.open());
        ASSERT_TRUE(waitFor([&] { return opened.count() > 0; })) << "no prelude";
    }

    // Flushes and waits for the outcome: true for settingsFlushed, false for
    // flushFailed.
    static bool flush(QuessaNetworkConnection &c)
    {
        QSignalSpy flushed(&c, &QuessaConnection::settingsFlushed);
        QSignalSpy failed(&c, &QuessaConnection::flushFailed);
        c.flush();
        EXPECT_TRUE(waitFor([&] { return flushed.count() + failed.count() > 0; }));
        return flushed.count() == 1 && failed.count() == 0;
    }

    // The block the state dump holds under that name.
    static std::string stateBlock(const DeviceEmulator &e, const std::string &name)
    {
        const std::string state = e.state();
        const size_t at = state.find(name + "\n");
        return at == std::string::npos ? std::string() : state.substr(at, state.find("\n\n", at) - at + 2);
    }
};

} // namespace

TEST_F(QuessaClientTest, ThePreludeFillsEveryPartOfTheRecord)
{
    auto emulator = quessaEmulator(2);
    auto c = connectionTo(*emulator);
    open(*c);
    EXPECT_EQ(c->modelIndex(), 0);
    EXPECT_EQ(c->name(), "Truck Feed");
    const NetworkSettings n = c->network();
    EXPECT_EQ(n.dynamicIp, 1);
    EXPECT_EQ(n.staticAddress, "192.168.20.31");
    // Its dynamic address is the one it serves on, 127.0.0.1.
    EXPECT_EQ(n.currentAddress, "127.0.0.1");
    EXPECT_EQ(n.currentGateway, "127.0.0.254");
    EXPECT_EQ(n.vlanEnable, 1);
    EXPECT_EQ(n.vlanId, 42);
    const VoipStreamSettings tx = c->txSettings();
    EXPECT_EQ(tx.baseAddress, "239.10.0.1");
    EXPECT_EQ(tx.basePort, 20000);
    EXPECT_EQ(tx.enableStreaming, 0);
    EXPECT_EQ(tx.videoCompression, 4);
    const VoipStreamSettings rx = c->rxSettings();
    EXPECT_EQ(rx.baseAddress, "239.10.0.2");
    EXPECT_EQ(rx.basePort, 20100);
    EXPECT_EQ(rx.enableStreaming, 1);
    EXPECT_EQ(rx.lowLatency, 0);
    EXPECT_EQ(c->ptpPriority(), 10);
    EXPECT_EQ(c->direction(), DirectionBoth);
}

// Saving a change of one part sends that part's block and no other, so the
// device keeps every setting the user did not touch: a direction of none or
// bidirectional above all.
TEST_F(QuessaClientTest, ASaveWritesOnlyWhatChangedAndKeepsNoneAndBidirectional)
{
    for (int fixture : {1, 2}) {
        SCOPED_TRACE(fixture);
        auto emulator = quessaEmulator(fixture);
        auto c = connectionTo(*emulator);
        open(*c);
        const int32_t direction = c->direction();
        EXPECT_EQ(direction, fixture == 1 ? DirectionNone : DirectionBoth);
        VoipStreamSettings rx = c->rxSettings();
        rx.lowLatency = !rx.lowLatency;
        c->setRxSettings(rx);
        EXPECT_TRUE(flush(*c));
        EXPECT_EQ(emulator->log(), std::string("VOIP RX SETTINGS:\nBase address: 239.10.0.2\nBase port: 20100\n") +
                                       "Enable streaming: " + (fixture == 1 ? "false" : "true") +
                                       "\nLow latency: " + (rx.lowLatency ? "true" : "false") + "\n\n");
        EXPECT_EQ(c->direction(), direction);
        EXPECT_NE(stateBlock(*emulator, "VOIP DEVICE SETTINGS:")
                      .find(fixture == 1 ? "Direction: None\n" : "Direction: Bidirectional\n"),
                  std::string::npos);
    }
}

TEST_F(QuessaClientTest, VlanAndStreamEditsReachTheDevice)
{
    auto emulator = quessaEmulator(0);
    auto c = connectionTo(*emulator);
    open(*c);
    NetworkSettings n = c->network();
    n.vlanEnable = 1;
    n.vlanId = 4000;
    c->setNetwork(n);
    VoipStreamSettings tx = c->txSettings();
    const uint8_t reported = tx.videoCompression;
    tx.videoCompression = 13; // the device's own: neither stored nor sent
    c->setTxSettings(tx);
    VoipStreamSettings rx = c->rxSettings();
    rx.baseAddress = "239.10.0.9";
    rx.basePort = 32744;
    rx.enableStreaming = 0;
    c->setRxSettings(rx);
    EXPECT_TRUE(flush(*c));
    const std::string network = stateBlock(*emulator, "NETWORK:");
    EXPECT_NE(network.find("VLAN enable: true\nVLAN ID: 4000\n"), std::string::npos) << network;
    // The current addresses are the device's: never sent.
    EXPECT_EQ(emulator->log().find("Current"), std::string::npos);
    EXPECT_EQ(emulator->log().find("VOIP TX"), std::string::npos);
    const std::string rxState = stateBlock(*emulator, "VOIP RX SETTINGS:");
    EXPECT_NE(rxState.find("Base address: 239.10.0.9\nBase port: 32744\nEnable streaming: false\n"),
              std::string::npos)
        << rxState;
    EXPECT_EQ(c->txSettings().videoCompression, reported);
    EXPECT_EQ(c->network().vlanId, 4000);
}

// The transmitted stream's block carries the address, the port and
// streaming; the compression is the device's: turning streaming off leaves
// a device at 2:1 at 2:1, even when the record never heard of it.
TEST_F(QuessaClientTest, TurningStreamingOffKeepsTheDevicesCompression)
{
    auto emulator = quessaEmulator(2);
    auto c = connectionTo(*emulator);
    open(*c);
    VoipStreamSettings tx = c->txSettings();
    tx.enableStreaming = 1;
    tx.videoCompression = 7; // what a record that missed the device's report holds
    c->setTxSettings(tx);
    EXPECT_TRUE(flush(*c));
    EXPECT_EQ(emulator->log(), "VOIP TX SETTINGS:\nBase address: 239.10.0.1\nBase port: 20000\n"
                               "Enable streaming: true\n\n");
    EXPECT_NE(stateBlock(*emulator, "VOIP TX SETTINGS:").find("Video compression: level 2:1\n"), std::string::npos);
}

// The device reads the NETWORK block's lines in the order the protocol
// gives them: DHCP, the static address, subnet mask and gateway, then the
// VLAN; the current addresses are never sent.
TEST_F(QuessaClientTest, ANetworkChangeSendsItsLinesInTheirOrder)
{
    auto emulator = quessaEmulator(2);
    auto c = connectionTo(*emulator);
    open(*c);
    NetworkSettings n = c->network();
    n.vlanId = 43;
    c->setNetwork(n);
    EXPECT_TRUE(flush(*c));
    EXPECT_EQ(emulator->log(), "NETWORK:\nDynamic IP: true\nStatic address: 192.168.20.31\n"
                               "Static subnet: 255.255.255.0\nStatic gateway: 192.168.20.1\n"
                               "VLAN enable: true\nVLAN ID: 43\n\n");
}

TEST_F(QuessaClientTest, OneBlockPerAcknowledgementTheTransmittedStreamFirst)
{
    auto emulator = quessaEmulator(0, {"--ack-delay-ms", "200"});
    auto c = connectionTo(*emulator);
    open(*c);
    VoipDeviceSettings d = c->voipDeviceSettings();
    d.ptpPriority = 7;
    d.direction = DirectionSource;
    VoipStreamSettings tx = c->txSettings();
    tx.enableStreaming = 1;
    // A rename is in flight while both are edited: they wait together.
    c->setName("Renamed");
    c->setVoipDeviceSettings(d);
    c->setTxSettings(tx);
    QTest::qWait(100);
    EXPECT_EQ(emulator->log().find("VOIP"), std::string::npos)
        << "a second block left before the first was acknowledged";
    EXPECT_TRUE(flush(*c));
    EXPECT_EQ(emulator->log(), "QUESSA DEVICE:\nLabel: Renamed\n\n"
                               "VOIP TX SETTINGS:\nBase address: 239.10.0.1\nBase port: 20000\n"
                               "Enable streaming: true\n\n"
                               "VOIP DEVICE SETTINGS:\nPTP Priority: 7\nDirection: Source\n\n");
    EXPECT_NE(stateBlock(*emulator, "VOIP DEVICE SETTINGS:").find("Direction: Source\n"), std::string::npos);
}

TEST_F(QuessaClientTest, ARefusedChangeIsReportedAndTheDevicesValueShownAgain)
{
    auto emulator = quessaEmulator(0, {"--nak-all"});
    auto c = connectionTo(*emulator);
    open(*c);
    QSignalSpy refused(c.get(), &QuessaConnection::changesRefused);
    VoipDeviceSettings d = c->voipDeviceSettings();
    d.direction = DirectionSource;
    c->setVoipDeviceSettings(d);
    EXPECT_FALSE(flush(*c));
    ASSERT_EQ(refused.count(), 1);
    EXPECT_EQ(refused.at(0).at(0).value<uint32_t>(), 1u << Changes::Device);
    EXPECT_EQ(c->direction(), DirectionDestination);
    EXPECT_EQ(emulator->state(), "");
    EXPECT_TRUE(flush(*c)) << "once told, nothing is outstanding";
}

TEST_F(QuessaClientTest, AMissedAcknowledgementLosesNothing)
{
    auto emulator = quessaEmulator(0, {"--silence-after", "0"});
    auto c = connectionTo(*emulator);
    open(*c);
    QSignalSpy lost(c.get(), &QuessaConnection::connectionLost);
    QSignalSpy opened(c.get(), &QuessaConnection::connectionOpened);
    c->setName("Renamed");
    ASSERT_TRUE(waitFor([&] { return lost.count() == 1; })) << "the missed acknowledgement was not reported";
    ASSERT_TRUE(waitFor([&] { return opened.count() == 1; })) << "no reconnection";
    EXPECT_EQ(c->name(), "Renamed") << "the prelude overwrote the unconfirmed edit";
    EXPECT_TRUE(flush(*c));
    EXPECT_NE(stateBlock(*emulator, "QUESSA DEVICE:").find("Label: Renamed\n"), std::string::npos);
    EXPECT_EQ(count(emulator->log(), "Label: Renamed"), 2);
}

TEST_F(QuessaClientTest, ASaveEndsAsAFailureWhenADeviceThatKeepsTalkingNeverAnswers)
{
    // PING blocks keep the link's acknowledgement wait alive; the flush still
    // ends once the change has gone unanswered for that wait.
    auto emulator = quessaEmulator(0, {"--silence-after", "0", "--ping-ms", "200"});
    auto c = connectionTo(*emulator);
    open(*c);
    QSignalSpy lost(c.get(), &QuessaConnection::connectionLost);
    QSignalSpy flushed(c.get(), &QuessaConnection::settingsFlushed);
    QSignalSpy failed(c.get(), &QuessaConnection::flushFailed);
    c->setName("Renamed");
    c->flush();
    ASSERT_TRUE(waitFor([&] { return flushed.count() + failed.count() > 0; }, 3 * testTiming().ackMs))
        << "the flush is still waiting";
    EXPECT_EQ(flushed.count(), 0);
    ASSERT_EQ(failed.count(), 1);
    EXPECT_NE(failed.at(0).at(0).toString().indexOf("did not confirm"), -1);
    EXPECT_EQ(lost.count(), 0) << "the link stays up while the device talks";
    EXPECT_EQ(emulator->state(), "");
}

TEST_F(QuessaClientTest, ValuesOutOfRangeAreRefusedNotTruncated)
{
    auto emulator = quessaEmulator(2, {"--out-of-range", "--split-writes"});
    auto c = connectionTo(*emulator);
    open(*c);
    // VLAN ID 70000, PTP priority 300 and base port -2 leave the defaults;
    // the other lines of their blocks still count.
    EXPECT_EQ(c->network().vlanId, 0);
    EXPECT_EQ(c->network().vlanEnable, 1);
    EXPECT_EQ(c->ptpPriority(), 128);
    EXPECT_EQ(c->direction(), DirectionBoth);
    EXPECT_EQ(c->txSettings().basePort, 16384);
    EXPECT_EQ(c->rxSettings().basePort, 16384);
    EXPECT_EQ(c->rxSettings().baseAddress, "239.10.0.2");
}

TEST_F(QuessaClientTest, TheProtocolTraceIsOffUnlessItsCategoryIsOn)
{
    static QStringList messages;
    messages.clear();
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext &context, const QString &text) {
            if (QByteArray(context.category) == "quessa.protocol")
                messages << text;
        });
    auto emulator = quessaEmulator(0);
    {
        auto c = connectionTo(*emulator);
        open(*c);
        c->setName("Quiet");
        EXPECT_TRUE(flush(*c));
    }
    EXPECT_TRUE(messages.isEmpty());
    QLoggingCategory::setFilterRules(QStringLiteral("quessa.protocol.debug=true"));
    {
        auto c = connectionTo(*emulator);
        open(*c);
        c->setName("Traced");
        EXPECT_TRUE(flush(*c));
    }
    QLoggingCategory::setFilterRules(QString());
    qInstallMessageHandler(previous);
    const QString all = messages.join(QLatin1Char('\n'));
    EXPECT_TRUE(all.contains(QStringLiteral(">>>>>>>>>>  Sending\nQUESSA DEVICE:\nLabel: Traced\n\n>>>>>>>>>>")))
        << all.toStdString();
    EXPECT_TRUE(all.contains(QStringLiteral("<<<<<<<<<<  Receiving\n\nPROTOCOL PREAMBLE:")));
}
