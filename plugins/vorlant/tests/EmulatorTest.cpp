// Network connections through the real control library, created through COM
// from a private registry, to device emulators on loopback addresses of their
// own: two devices at once, each with its own settings; operations that reach
// their own methods (values from the emulator's hand-written initial state);
// property changes on the GUI thread; a link that drops.
#include "VorlantTesting.h"

#include "com/SharedVorlantDiscovery.h"
#include "connection/VorlantConnection.h"
#include "family/VisibleVorlant.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QHostAddress>
#include <QSignalSpy>
#include <QTest>
#include <QThread>

#include <memory>
#include <sys/wait.h>

namespace {

using QZN::VorlantAPI::Testing::EmulatorProcess;

constexpr int connectWaitMs = 15000;

int regsvr(const std::string &library)
{
    const std::string command = "'" REGSVR_PATH "' -s '" + library + "'";
    const int status = std::system(command.c_str());
    // A status that is not a normal exit, such as a death by signal, is reported as -1, never as
    // success.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// One emulated device and the plug-in's connection to it.
struct Device
{
    // Filled by loopbackEmulator with the loopback address the emulator serves on.
    std::string address;
    std::unique_ptr<EmulatorProcess> emulator;
    std::unique_ptr<VisibleBonjourVorlant> entry;
    // Declared last, so it is destroyed first: the connection ends before its entry and before the
    // emulator process stops.
    std::unique_ptr<VorlantConnection> connection;
};

class Emulated : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(registry.valid());
        ASSERT_EQ(regsvr(VORLANTAPI_PATH), 0);
    }
    void TearDown() override
    {
        // Destroys every connection and emulator first, so the check below sees whether all
        // discovery users were released.
        devices.clear();
        EXPECT_EQ(SharedVorlantDiscovery::users(), 0);
    }

    // Starts an emulator and connects to it, as a card does.
    Device *connectNew(std::vector<std::string> arguments = {})
    {
        // loopbackEmulator writes the chosen address and returns null when no loopback address has
        // port 9800 free.
        auto device = std::make_unique<Device>();
        device->emulator = VorlantTesting::loopbackEmulator(&device->address, arguments);
        if (!device->emulator) {
            ADD_FAILURE() << "no loopback address with a free port 9800";
            return nullptr;
        }
        // The entry carries the address, so the connection needs no DNS-SD look-up.
        device->entry = std::make_unique<VisibleBonjourVorlant>(
            BonjourInfo(BonjourDevice("Vorlant " + device->address, "_pellomaris._tcp.", "local."),
                        QString::fromStdString(device->address)));
        // Creating the connection starts the attempt at once; waitConnected awaits its end.
        device->connection.reset(device->entry->createConnection());
        devices.push_back(std::move(device));
        // The pointer stays valid until TearDown clears devices.
        return devices.back().get();
    }
    static bool waitConnected(Device *device)
    {
        return QTest::qWaitFor([device] { return device->connection->isConnected(); }, connectWaitMs);
    }

    VorlantTesting::PrivateRegistry registry;
    std::vector<std::unique_ptr<Device>> devices;
};

TEST_F(Emulated, TwoDevicesAtOnceEachWithItsOwnSettings)
{
    // The devices report a changed block whole, so that the library announces
    // it (the echo of a client's own change it does not).
    Device *a = connectNew({"--mode", "full"});
    Device *b = connectNew({"--mode", "full"});
    ASSERT_TRUE(a && b);
    ASSERT_TRUE(waitConnected(a));
    ASSERT_TRUE(waitConnected(b));
    EXPECT_EQ(SharedVorlantDiscovery::users(), 2);

    struct Seen
    {
        QList<uint32_t> ids;
        QThread *thread = nullptr;
    } seenA, seenB;
    QObject receiver;
    for (auto pair : {std::make_pair(a, &seenA), std::make_pair(b, &seenB)}) {
        Seen *seen = pair.second;
        // With receiver as context, each lambda runs on the GUI thread, which the thread checks
        // below confirm.
        QObject::connect(pair.first->connection.get(), &VorlantConnection::propertyChanged, &receiver,
                         [seen](uint32_t id) {
                             seen->ids << id;
                             seen->thread = QThread::currentThread();
                         });
    }

    ASSERT_TRUE(a->connection->setNetworkFriendlyName("Bay A"));
    ASSERT_TRUE(b->connection->setProcAmpGain(30));
    EXPECT_TRUE(a->emulator->waitForLog("NETWORK CONFIG:\nFriendly name: Bay A\n\n"));
    EXPECT_TRUE(b->emulator->waitForLog("VIDEO PROC AMP:\nGain: 30\n\n"));
    // Each device's own announcement must reach its own connection's listener.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return seenA.ids.contains(vorlantNetworkConfigPropertySetId) &&
                   seenB.ids.contains(vorlantVideoProcAmpPropertySetId);
        },
        connectWaitMs));
    EXPECT_EQ(seenA.thread, QCoreApplication::instance()->thread());
    EXPECT_EQ(seenB.thread, QCoreApplication::instance()->thread());

    QString name;
    int32_t gain = 0;
    ASSERT_TRUE(a->connection->getNetworkFriendlyName(&name));
    EXPECT_EQ(name, "Bay A");
    ASSERT_TRUE(b->connection->getNetworkFriendlyName(&name));
    // The second device keeps its initial name and the first its initial gain, so neither write
    // reached the other device.
    EXPECT_EQ(name, "Edit Bay 2");
    ASSERT_TRUE(a->connection->getProcAmpGain(&gain));
    EXPECT_EQ(gain, 12);
    ASSERT_TRUE(b->connection->getProcAmpGain(&gain));
    EXPECT_EQ(gain, 30);
    // Neither emulator's log shows the other device's write.
    EXPECT_EQ(a->emulator->log().find("VIDEO PROC AMP:\n"), std::string::npos);
    EXPECT_EQ(b->emulator->log().find("Bay A"), std::string::npos);
}

TEST_F(Emulated, OperationsReachTheirOwnMethods)
{
    Device *device = connectNew();
    ASSERT_TRUE(device);
    ASSERT_TRUE(waitConnected(device));
    VorlantConnection *c = device->connection.get();
    // The availability blocks arrive after the initial state.
    int32_t min = 0, max = 0;
    // qWaitFor keeps calling the read until it succeeds, which marks the arrival of the
    // availability blocks.
    ASSERT_TRUE(QTest::qWaitFor([&] { return c->getAudioDelayRange(&min, &max); }, connectWaitMs));

    QString text;
    ASSERT_TRUE(c->getDeviceName(&text));
    EXPECT_EQ(text, "Vorlant Brisen");
    ASSERT_TRUE(c->getStillFrameName(&text));
    EXPECT_EQ(text, "Colour bars");

    // Each line: the operation with its own arguments, and what the emulator's
    // initial state says it must give.
    struct Range
    {
        const char *what;
        std::function<bool(int64_t *, int64_t *)> read;
        // int64_t holds both the signed and the unsigned ranges, so one table serves both.
        int64_t min, max;
    };
    // Adapts a read of two int32_t values to the table's int64_t form, passing its success on.
    auto ints = [](auto call) {
        return [call](int64_t *lo, int64_t *hi) {
            int32_t l = 0, h = 0;
            const bool ok = call(&l, &h);
            *lo = l;
            *hi = h;
            return ok;
        };
    };
    // The same adaptation for reads of two uint32_t values.
    auto uints = [](auto call) {
        return [call](int64_t *lo, int64_t *hi) {
            uint32_t l = 0, h = 0;
            const bool ok = call(&l, &h);
            *lo = l;
            *hi = h;
            return ok;
        };
    };
    // Each row names the read for failure messages, calls the operation with its own arguments and
    // gives the bounds expected from the emulator's initial state.
    const Range ranges[] = {
        {"proc amp gain", ints([c](int32_t *l, int32_t *h) { return c->getProcAmpGainRange(l, h); }), -60, 60},
        {"proc amp hue", ints([c](int32_t *l, int32_t *h) { return c->getProcAmpHueRange(l, h); }), -180, 180},
        {"proc amp sharpness", ints([c](int32_t *l, int32_t *h) { return c->getProcAmpSharpnessRange(l, h); }), 0, 7},
        {"red", ints([c](int32_t *l, int32_t *h) { return c->getColorCorrectionRedRange(l, h); }), -512, 511},
        {"aspect fill luma", uints([c](uint32_t *l, uint32_t *h) { return c->getAspectFillLumaRange(l, h); }), 64,
         940},
        {"aspect fill Cb", uints([c](uint32_t *l, uint32_t *h) { return c->getAspectFillCbRange(l, h); }), 64, 960},
        {"noise reduction bias", ints([c](int32_t *l, int32_t *h) { return c->getNoiseReductionBiasRange(l, h); }),
         -8, 8},
        {"motion", ints([c](int32_t *l, int32_t *h) { return c->getTestPatternMotionRange(l, h); }), -16, 16},
        {"transition", ints([c](int32_t *l, int32_t *h) { return c->getOutputTransitionSettingRange(l, h); }), 0,
         30},
        {"PAL line offset",
         ints([c](int32_t *l, int32_t *h) { return c->getReferenceLineOffsetRange(vorlantAPIVideoModePAL, l, h); }),
         -288, 288},
        {"1080p50 pixel offset", ints([c](int32_t *l, int32_t *h) {
             return c->getReferencePixelOffsetRange(vorlantAPIVideoMode1080p50, l, h);
         }),
         -960, 960},
        {"timecode lines of 576",
         uints([c](uint32_t *l, uint32_t *h) { return c->getTimecodeLineRange(576, l, h); }), 6, 22},
        {"AFD lines of 576", uints([c](uint32_t *l, uint32_t *h) { return c->getAFDOutputLineRange(576, l, h); }),
         9, 22},
        {"CC input lines", uints([c](uint32_t *l, uint32_t *h) { return c->getClosedCaptionInputLineRange(l, h); }),
         10, 22},
        {"presets", ints([c](int32_t *l, int32_t *h) { return c->getPresetRange(l, h); }), 1, 4},
    };
    for (const Range &range : ranges) {
        int64_t lo = 0, hi = 0;
        // Each read is polled as well, in case its block arrives later than the audio-delay one.
        ASSERT_TRUE(QTest::qWaitFor([&] { return range.read(&lo, &hi); }, connectWaitMs)) << range.what;
        EXPECT_EQ(lo, range.min) << range.what;
        EXPECT_EQ(hi, range.max) << range.what;
    }

    int32_t value = 0;
    uint32_t line = 0, subnet = 0;
    LONG flag = -1;
    _VorlantAPIAudioSelect input = vorlantAudSelMute;
    // The value is printed after the check so that a wrong value can be seen in the failure.
    EXPECT_TRUE(c->getReferencePixelOffset(&value) && value == -12) << value;
    EXPECT_TRUE(c->getTimecodeInputLine(&line) && line == 14) << line;
    EXPECT_TRUE(c->getTimecodeOutputLine(&line) && line == 16) << line;
    // The variable is reused for the address read below.
    EXPECT_TRUE(c->getNetworkSubnet(&subnet) && subnet == 4294967040u) << subnet;
    // The address it serves on, its first field in the top byte.
    const uint32_t served = QHostAddress(QString::fromStdString(device->address)).toIPv4Address();
    EXPECT_TRUE(c->getNetworkIPAddress(&subnet) && subnet == served) << subnet;
    EXPECT_TRUE(c->getAudioMap(1, &input) && input == vorlantAudSelIn2) << input;
    // The call succeeds in both cases; only the flag tells whether drop frame is available,
    // nonzero for NTSC and zero for PAL.
    EXPECT_TRUE(c->isTimecodeDropFrameModeAvailable(vorlantAPIVideoModeNTSC, vorlantAPITimecodeDropFrameModeDF, &flag));
    EXPECT_NE(flag, 0);
    EXPECT_TRUE(c->isTimecodeDropFrameModeAvailable(vorlantAPIVideoModePAL, vorlantAPITimecodeDropFrameModeDF, &flag));
    EXPECT_EQ(flag, 0);
    // As with drop frame, success of the call and the answer in the flag are separate: NTSC to
    // 1080i5994 in letterbox is supported, NTSC to NTSC is not.
    EXPECT_TRUE(c->isConversionSupported(vorlantAPIVideoModeNTSC, vorlantAPIVideoMode1080i5994,
                                         vorlantAPIAspectRatioLetterBox, &flag));
    EXPECT_NE(flag, 0);
    EXPECT_TRUE(
        c->isConversionSupported(vorlantAPIVideoModeNTSC, vorlantAPIVideoModeNTSC, vorlantAPIAspectRatioLetterBox, &flag));
    EXPECT_EQ(flag, 0);

    // Writes go out as their own fields; a reset as its block's mask.
    EXPECT_TRUE(c->setAudioMap(3, vorlantAudSelTone750Hz));
    EXPECT_TRUE(c->setReferenceLineOffset(-5));
    EXPECT_TRUE(c->resetClipValues(0x78));
    EXPECT_TRUE(device->emulator->waitForLog("AUDIO:\nAudioOut3: TT750\n\n"));
    EXPECT_TRUE(device->emulator->waitForLog("GENLOCK:\nLine offset: -5\n\n"));
    // 0x78 is 120 in decimal, the form in which the emulator's log prints the reset mask.
    EXPECT_TRUE(device->emulator->waitForLog("VIDEO ADJUST:\nResetValues: 120\n\n"));
}

TEST_F(Emulated, ADroppedLinkEndsOnlyItsOwnConnection)
{
    Device *a = connectNew();
    Device *b = connectNew();
    ASSERT_TRUE(a && b);
    ASSERT_TRUE(waitConnected(a));
    ASSERT_TRUE(waitConnected(b));
    QSignalSpy changedA(a->connection.get(), &VorlantConnection::connectionChangedSignal);
    QSignalSpy changedB(b->connection.get(), &VorlantConnection::connectionChangedSignal);

    // Destroying the emulator ends its process, so the library loses the link without any
    // disconnect call.
    a->emulator.reset(); // the device goes away
    ASSERT_TRUE(QTest::qWaitFor([&] { return changedA.count() == 1; }, connectWaitMs));
    EXPECT_FALSE(changedA.at(0).at(0).toBool());
    EXPECT_FALSE(a->connection->isConnected());
    EXPECT_FALSE(a->connection->isConnecting());
    // A link lost this way is reported as no response.
    EXPECT_EQ(a->connection->connectionError(), VorlantConnectionErrorNoResponse);
    int32_t gain = 0;
    EXPECT_FALSE(a->connection->getProcAmpGain(&gain));

    // The other device's connection goes on.
    EXPECT_EQ(changedB.count(), 0);
    EXPECT_TRUE(b->connection->isConnected());
    EXPECT_TRUE(b->connection->setProcAmpGain(-7));
    EXPECT_TRUE(b->emulator->waitForLog("VIDEO PROC AMP:\nGain: -7\n\n"));
    // The dropped connection is no longer counted as a discovery user, though its object still
    // exists.
    EXPECT_EQ(SharedVorlantDiscovery::users(), 1);
}

TEST_F(Emulated, ARemoteLockedDeviceRefusesTheConnection)
{
    // The emulator refuses the connection, so the attempt must end with one emission of false and
    // the remote-lock error.
    Device *device = connectNew({"--remote-lock"});
    ASSERT_TRUE(device);
    QSignalSpy changed(device->connection.get(), &VorlantConnection::connectionChangedSignal);
    ASSERT_TRUE(QTest::qWaitFor([&] { return changed.count() == 1; }, connectWaitMs));
    EXPECT_FALSE(changed.at(0).at(0).toBool());
    EXPECT_EQ(device->connection->connectionError(), VorlantConnectionErrorRemoteLock);
    EXPECT_FALSE(device->connection->isConnecting());
}

} // namespace
