// The USB connection over register-level boxes on the fake bus: what it
// reads when it opens, what a change set writes, polling, failures, and
// that it holds its own reference to the box.
#include "MiniUsbTesting.h"

#include "ConnectionLostDialog.h"
#include "VorlantMiniEmulatedBoxes.h"
#include "VorlantMiniEmulation.h"
#include "VorlantMiniProductCard.h"
#include "card/StatusPages.h"
#include "connection/VorlantMiniUSBConnection.h"
#include "family/VisibleVorlantMini.h"

#include <QFrame>
#include <QPointer>
#include <QStackedWidget>

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>

namespace VorlantMini {
// An audio list entry as {source, value} in a failure's message.
void PrintTo(const SourcePair &pair, std::ostream *os)
{
    *os << "{" << pair.source << ", " << pair.value << "}";
}
void PrintTo(const SourceGain &gain, std::ostream *os)
{
    *os << "{" << gain.source << ", " << int(gain.gain) << "}";
}
} // namespace VorlantMini

using namespace VorlantMini;
using XmegaBox::BoxWorker;
using MiniUsbTesting::EmulatedMiniBox;

namespace {

class UsbConnection : public MiniUsbTesting::MiniBusTest
{
protected:
    void attach(uint16_t productId, const char *label = "Edit Bay")
    {
        EmulatedMiniBox::Config config;
        config.productId = productId;
        config.label = label;
        attach(config);
    }
    // A box as the plug-in plugs in one its variable lists.
    void attachListed(const char *listed)
    {
        std::vector<EmulatedMiniBox::Config> configs;
        QString error;
        ASSERT_TRUE(
            XmegaBox::parseEmulatedBoxes(QString::fromUtf8(listed), emulatedBoxKind(), &configs, &error))
            << error.toStdString();
        ASSERT_EQ(configs.size(), 1u);
        attach(configs[0]);
    }
    void attach(const EmulatedMiniBox::Config &config)
    {
        box = plugBox(config);
        impl = open(*box);
        ASSERT_NE(impl, nullptr);
        entry = std::make_unique<VisibleUSBVorlantMini>(impl);
        ASSERT_TRUE(entry->checkReady());
        bus.clearLog();
    }
    std::unique_ptr<VorlantMiniUSBConnection> connect()
    {
        auto connection = std::make_unique<VorlantMiniUSBConnection>(entry.get());
        lost = std::make_unique<QSignalSpy>(connection.get(), &VorlantMiniConnection::connectionLost);
        return connection;
    }
    void TearDown() override
    {
        entry.reset();
        if (impl)
            impl->Release();
        MiniBusTest::TearDown();
    }

    MiniUsbTesting::InlineBoxWorkers inlineWorkers;
    std::shared_ptr<EmulatedMiniBox> box;
    VorlantMiniImpl *impl = nullptr;
    std::unique_ptr<VisibleUSBVorlantMini> entry;
    std::unique_ptr<QSignalSpy> lost;
};

TEST_F(UsbConnection, OpensByReadingTheBoxsOwnParts)
{
    attach(0xBDAC); // model 0: network, audio output, video output
    box->setReg(177, 2);
    box->setReg(0xE2, 77);
    auto connection = connect();
    EXPECT_TRUE(connection->isOpen());
    EXPECT_TRUE(connection->isPolling());
    EXPECT_EQ(lost->size(), 0);
    EXPECT_EQ(connection->name(), "Edit Bay");
    EXPECT_EQ(connection->capabilities(), modelCapabilities(0));
    EXPECT_EQ(connection->videoOutput().videoOutput, 2);
    uint8_t gain = 0;
    EXPECT_TRUE(connection->audioOutput().findGain(16, &gain));
    EXPECT_EQ(gain, 77);
    // No video input or audio input part: their registers are not read.
    const std::set<int> read = registersRead();
    EXPECT_EQ(read.count(179), 0u);
    EXPECT_EQ(read.count(191), 0u);
    EXPECT_EQ(read.count(178), 1u);
}

TEST_F(UsbConnection, AFailedFirstReadIsLostBeforeTheConstructorReturns)
{
    attach(0xBDAD);
    // The label may fail (the entry's name stays); the settings may not.
    bus.injectFailure(
        [](const PlatformUsb::TransferRecord &r) { return r.setup.request == 0x53 && r.setup.value == 135; },
        PlatformUsb::kTimeout, 1);
    auto connection = connect();
    EXPECT_FALSE(connection->isOpen());
    EXPECT_FALSE(connection->isPolling());
    // Told inside the constructor, before anyone listened: the spy made
    // after it saw nothing; isOpen and isLost are how a card learns it.
    EXPECT_EQ(lost->size(), 0);
    EXPECT_TRUE(connection->isLost());
}

// The card binds to a connection that was lost as it was made: it tells of
// the loss at once instead of showing "Connecting..." for good.
TEST_F(UsbConnection, ACardOverAConnectionLostAsItWasMadeShowsTheLoss)
{
    attach(0xBDAD);
    bus.injectFailure(
        [](const PlatformUsb::TransferRecord &r) { return r.setup.request == 0x53 && r.setup.value == 135; },
        PlatformUsb::kTimeout, 1);
    QWidget window;
    window.resize(780, 900);
    window.show();
    // As the plug-in opens a card.
    QPointer<VorlantMiniProductCard> card = new VorlantMiniProductCard(entry.get(), nullptr, &window);
    card->show();
    card->raise();
    ASSERT_NE(card->connection(), nullptr);
    EXPECT_FALSE(card->connection()->isOpen());
    EXPECT_EQ(card->pageStack()->currentWidget(), card->connectingPage());
    ASSERT_NE(card->lostDialog(), nullptr);
    EXPECT_EQ(card->lostDialog()->state(), ConnectionLostDialog::Disconnected);
    // Over the card, which was raised after the dialog was shown.
    QFrame *panel = card->lostDialog()->panel();
    QWidget *top = window.childAt(panel->mapTo(&window, panel->rect().center()));
    EXPECT_TRUE(top && (top == card->lostDialog() || card->lostDialog()->isAncestorOf(top)));
    delete card;
}

// A box that VORLANT_MINI_EMULATED_USB lists, as the plug-in plugs it in
// (what a user trying the program sees): its card opens on settings that
// every field takes, on a static address of its own network.
TEST_F(UsbConnection, AListedBoxOpensOnSettingsEveryFieldTakes)
{
    attachListed("bdb4,0a1b2c3d4e5f,Bench Mini"); // SDI to HDMI 4K
    QWidget window;
    window.resize(780, 900);
    window.show();
    QPointer<VorlantMiniProductCard> card = new VorlantMiniProductCard(entry.get(), nullptr, &window);
    card->show();
    ASSERT_NE(card->connection(), nullptr);
    ASSERT_TRUE(card->connection()->isOpen());
    const NetworkSettings network = card->connection()->network();
    EXPECT_EQ(network.dynamicIp, 0);
    EXPECT_EQ(network.staticAddress, "192.168.10.60");
    EXPECT_EQ(network.currentAddress, network.staticAddress);
    EXPECT_EQ(network.currentSubnet, "255.255.255.0");
    EXPECT_EQ(network.currentGateway, "192.168.10.1");
    EXPECT_EQ(card->connection()->videoOutput().lumaGain, 128);
    uint8_t gain = 0;
    EXPECT_TRUE(card->connection()->audioOutput().findGain(25, &gain));
    EXPECT_EQ(gain, 64);
    int32_t group = -1; // the analog XLR output's SDI channels: stereo 1-2
    EXPECT_TRUE(card->connection()->audioOutput().findAssign(18, &group));
    EXPECT_EQ(group, 8);
    EXPECT_TRUE(BoxBusTesting::everyFieldAcceptable(*card));
    delete card;
}

// Every model as VORLANT_MINI_EMULATED_USB plugs it in, with the audio a user
// meets on its card: each connector embedded in or taken from the first SDI
// channels it can (XLR analog and RCA and optical stereo on channels 1 & 2,
// AES/EBU quad on 1 - 4, HDMI on 1 - 8), gains at 0 dB, nothing bypassed,
// the XLR connectors analog without timecode. An output model's routing
// names each connector's channels; an input model's routing registers are
// the SDI groups', each naming the input it carries, the groups that carry
// none routed to themselves. The values are written out from the register
// map, the routing layouts and the lists each model's records hold.
TEST_F(UsbConnection, EveryListedModelOpensOnItsConnectorsInTheFirstSdiChannels)
{
    using Gains = std::vector<SourceGain>;
    using Pairs = std::vector<SourcePair>;
    // Source numbers: 18 XLR analog stereo, 7 XLR AES/EBU quad, 2 HDMI, 19
    // RCA stereo, 20 optical stereo; 25, 26 XLR analog left and right, 16,
    // 17 AES/EBU 1-2 and 3-4, 21-24 RCA and optical left and right. Groups:
    // 8-15 the SDI stereo pairs 1 & 2 to 15 & 16, 3-6 the quads 1 - 4 to
    // 13 - 16, 0 and 1 the octets 1 - 8 and 9 - 16.
    const Gains xlrGains = {{25, 64}, {26, 64}, {16, 64}, {17, 64}};
    const Gains audioOutGains = {{25, 64}, {26, 64}, {16, 64}, {17, 64},
                                 {21, 64}, {22, 64}, {23, 64}, {24, 64}};
    const Gains audioInGains = {{21, 64}, {22, 64}, {23, 64}, {24, 64},
                                {25, 64}, {26, 64}, {16, 64}, {17, 64}};
    const Pairs xlrOnly = {{18, 8}, {7, 3}};
    const Pairs withHdmi = {{18, 8}, {7, 3}, {2, 0}};
    const Pairs withRcaOptical = {{18, 8}, {7, 3}, {19, 8}, {20, 8}};
    const Pairs rcaOpticalFirst = {{19, 8}, {20, 8}, {18, 8}, {7, 3}};
    const Pairs groups = {{8, 18},  {9, 9}, {10, 10}, {11, 11}, {12, 12}, {13, 13}, {14, 14},
                          {15, 15}, {3, 7}, {4, 4},   {5, 5},   {6, 6},   {0, 2},   {1, 1}};
    const Pairs xlrEmbedded = {{25, 0}, {26, 0}, {16, 0}, {17, 0}};
    const Pairs allEmbedded = {{21, 0}, {22, 0}, {23, 0}, {24, 0}, {25, 0}, {26, 0}, {16, 0}, {17, 0}};
    const Pairs none;
    const Gains noGains;

    struct Audio
    {
        Gains gains;
        Pairs assign, routing, bypass;
    };
    const Audio silent{noGains, none, none, none};
    const Audio analogOut{xlrGains, xlrOnly, xlrOnly, none};
    const Audio hdmiOut{xlrGains, withHdmi, withHdmi, none};
    const Audio audioOut{audioOutGains, withRcaOptical, withRcaOptical, none};
    const Audio analogIn{xlrGains, xlrOnly, groups, none};
    const Audio hdmiIn{xlrGains, withHdmi, groups, xlrEmbedded};
    const Audio audioIn{audioInGains, rcaOpticalFirst, groups, allEmbedded};
    const struct
    {
        const char *listed;
        const Audio &input, &output;
    } models[] = {
        {"bdac,0a1b2c3d4e50,SDI to Analog", silent, analogOut},
        {"bdad,0a1b2c3d4e51,Analog to SDI", analogIn, silent},
        {"bdae,0a1b2c3d4e52,SDI to HDMI", silent, hdmiOut},
        {"bdaf,0a1b2c3d4e53,HDMI to SDI", hdmiIn, silent},
        {"bdb0,0a1b2c3d4e54,SDI to Audio", silent, audioOut},
        {"bdb1,0a1b2c3d4e55,Audio to SDI", audioIn, silent},
        {"bdb2,0a1b2c3d4e56,SDI to Analog 4K", silent, analogOut},
        {"bdb3,0a1b2c3d4e57,Analog to SDI 4K", analogIn, silent},
        {"bdb4,0a1b2c3d4e58,SDI to HDMI 4K", silent, hdmiOut},
        {"bdb5,0a1b2c3d4e59,HDMI to SDI 4K", hdmiIn, silent},
        {"bdb6,0a1b2c3d4e5a,SDI to Audio 4K", silent, audioOut},
        {"bdb7,0a1b2c3d4e5b,Audio to SDI 4K", audioIn, silent},
        {"bdc0,0a1b2c3d4e5c,SDI Distribution", silent, silent},
        {"bdc1,0a1b2c3d4e5d,Optical Fiber", silent, silent},
        {"bdc8,0a1b2c3d4e5e,Sync Generator", silent, silent},
        {"bdc9,0a1b2c3d4e5f,SDI Multiplex", silent, silent},
    };
    for (const auto &model : models) {
        SCOPED_TRACE(model.listed);
        attachListed(model.listed);
        auto connection = connect();
        ASSERT_TRUE(connection->isOpen());
        const AudioInputSettings in = connection->audioInput();
        const AudioOutputSettings out = connection->audioOutput();
        EXPECT_EQ(in.gains, model.input.gains);
        EXPECT_EQ(in.assign, model.input.assign);
        EXPECT_EQ(in.routing, model.input.routing);
        EXPECT_EQ(in.bypass, model.input.bypass);
        EXPECT_EQ(out.gains, model.output.gains);
        EXPECT_EQ(out.assign, model.output.assign);
        EXPECT_EQ(out.routing, model.output.routing);
        for (const AudioOutputSettings *audio : {static_cast<const AudioOutputSettings *>(&in), &out}) {
            EXPECT_EQ(audio->xlrFormat, 0);
            EXPECT_EQ(audio->timecodeEnabled, 0);
        }
        EXPECT_EQ(in.sampleRateConversion, 0);

        connection.reset();
        entry.reset();
        impl->Release();
        impl = nullptr;
        box->unplug();
    }
}

TEST_F(UsbConnection, AChangeSetStopsAtTheFirstFailedWriteAndIsNotReportedAsSaved)
{
    attach(0xBDAD); // model 1: audio input
    auto connection = connect();
    ASSERT_TRUE(connection->isOpen());
    QSignalSpy flushed(connection.get(), &VorlantMiniConnection::settingsFlushed);
    QSignalSpy failed(connection.get(), &VorlantMiniConnection::flushFailed);

    connection->setName("Renamed");
    EXPECT_EQ(box->label(), "Renamed");
    bus.clearLog();

    // Label, network and audio input in one change set; the network write
    // fails: the label is written, the audio input is not.
    Changes c;
    c.flags = Changes::Label | Changes::Network;
    c.audioInputFields = Changes::bit(Changes::TimecodeEnabled);
    failRegisterTransfer(9, 0x52); // "Renamed" and its zero are eight writes
    connection->write(c);
    EXPECT_EQ(lost->size(), 1);
    const std::vector<int> writes = registerWrites();
    EXPECT_EQ(std::count(writes.begin(), writes.end(), 190), 0);
    EXPECT_EQ(std::count(writes.begin(), writes.end(), 72), 1);

    connection->flush();
    EXPECT_EQ(flushed.size(), 0);
    ASSERT_EQ(failed.size(), 1);
    // The failure is told once; the next flush finds everything written.
    connection->flush();
    EXPECT_EQ(flushed.size(), 1);
}

// A label write that stops half-way leaves the box with part of the new
// name: the connection (and the About tab with it) shows what the box
// holds, not the name that was not saved.
TEST_F(UsbConnection, AFailedLabelWriteShowsWhatTheBoxHolds)
{
    attach(0xBDAD, "Edit Bay");
    auto connection = connect();
    ASSERT_TRUE(connection->isOpen());
    QSignalSpy changed(connection.get(), &VorlantMiniConnection::settingsChanged);
    failRegisterTransfer(4, 0x52); // "Ren" is written, then the write fails
    connection->setName("Renamed");
    EXPECT_EQ(lost->size(), 1);
    EXPECT_EQ(box->label(), "Rent Bay");
    EXPECT_EQ(connection->name(), "Rent Bay");
    ASSERT_FALSE(changed.isEmpty());
    EXPECT_TRUE(changed.last().at(0).value<uint32_t>() & DeviceMask);
}

TEST_F(UsbConnection, OnlyLutChangesWriteNothing)
{
    attach(0xBDAC);
    auto connection = connect();
    bus.clearLog();
    Changes c;
    c.flags = Changes::Lut0Name | Changes::Lut0Table;
    connection->write(c);
    EXPECT_TRUE(bus.log().empty());
    EXPECT_EQ(lost->size(), 0);
}

TEST_F(UsbConnection, APollShowsChangesMadeOnTheBox)
{
    attach(0xBDAC);
    auto connection = connect();
    QSignalSpy changed(connection.get(), &VorlantMiniConnection::settingsChanged);
    connection->onPollTimeout();
    EXPECT_EQ(changed.size(), 0);
    box->setReg(178, 2);
    connection->onPollTimeout();
    ASSERT_EQ(changed.size(), 1);
    EXPECT_EQ(changed.at(0).at(0).toUInt(), uint32_t(VideoOutputMask));
    EXPECT_EQ(connection->videoOutput().downConversion, 2);

    // A failed read skips its part; polling goes on.
    box->setReg(177, 3);
    connection->onPollTimeout();
    EXPECT_EQ(changed.size(), 1);
    EXPECT_TRUE(connection->isPolling());
    EXPECT_EQ(lost->size(), 0);
}

TEST_F(UsbConnection, FlushRenamesTheEntryFromTheBox)
{
    attach(0xBDAC);
    auto connection = connect();
    connection->setName("On the shelf");
    QSignalSpy flushed(connection.get(), &VorlantMiniConnection::settingsFlushed);
    connection->flush();
    EXPECT_EQ(flushed.size(), 1);
    EXPECT_EQ(entry->displayName(), "On the shelf");
}

TEST_F(UsbConnection, TheConnectionKeepsItsBoxWhenTheEntryGoes)
{
    attach(0xBDAC);
    BoxWorker::setDefaultMode(BoxWorker::Mode::Thread);
    entry = std::make_unique<VisibleUSBVorlantMini>(impl);
    entry->checkReady();
    auto connection = std::make_unique<VorlantMiniUSBConnection>(entry.get());
    QSignalSpy opened(connection.get(), &VorlantMiniConnection::connectionOpened);
    ASSERT_TRUE(opened.wait(10000));
    // The box goes: the entry and the notifier's reference with it.
    entry.reset();
    impl->Release();
    impl = nullptr;
    connection->onPollTimeout();
    box->setReg(178, 0);
    QSignalSpy flushed(connection.get(), &VorlantMiniConnection::settingsFlushed);
    connection->flush();
    ASSERT_TRUE(flushed.wait(10000));
    // A connection closed and deleted later drops what its worker still
    // had to report.
    connection->onPollTimeout();
    connection->close();
    connection.release()->deleteLater();
    QTest::qWait(50);
}

// A box whose network reads can be held back until the test lets them go.
class HeldNetworkBox : public VorlantMiniEmulation
{
public:
    HeldNetworkBox() : VorlantMiniEmulation(0xBDAC, "held") { setReady(true); }
    bool getNetwork(NetworkSettings &network) override
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        if (m_hold) {
            m_waiting = true;
            m_changed.notify_all();
            m_changed.wait(lock, [this] { return !m_hold; });
        }
        return VorlantMiniEmulation::getNetwork(network);
    }
    void hold()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_hold = true;
    }
    bool waitHeld()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::seconds(10), [this] { return m_waiting; });
    }
    void release()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_hold = false;
        m_changed.notify_all();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_hold = false, m_waiting = false;
};

TEST_F(UsbConnection, APollThatStartedBeforeAnEditNeverUndoesIt)
{
    BoxWorker::setDefaultMode(BoxWorker::Mode::Thread);
    auto *box = new HeldNetworkBox;
    auto usbEntry = std::make_unique<VisibleUSBVorlantMini>(box);
    usbEntry->checkReady();
    VorlantMiniUSBConnection connection(usbEntry.get());
    QSignalSpy opened(&connection, &VorlantMiniConnection::connectionOpened);
    ASSERT_TRUE(opened.wait(10000));
    // The poll reads the old output while the user edits it.
    box->hold();
    connection.onPollTimeout();
    ASSERT_TRUE(box->waitHeld());
    VideoOutputSettings edited = connection.videoOutput();
    edited.downConversion = 3;
    connection.setVideoOutput(edited);
    box->release();
    QSignalSpy flushed(&connection, &VorlantMiniConnection::settingsFlushed);
    connection.flush();
    ASSERT_TRUE(flushed.wait(10000));
    EXPECT_EQ(connection.videoOutput().downConversion, 3);
    VideoOutputSettings onBox;
    box->getVideoOutput(onBox);
    EXPECT_EQ(onBox.downConversion, 3);
    usbEntry.reset();
    box->Release();
}

} // namespace
