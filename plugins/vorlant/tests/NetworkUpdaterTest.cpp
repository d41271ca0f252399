// The network updater of the large family against the update emulator on
// loopback: only what the unit lacks is sent, progress follows the stages of
// the exchange, every fault ends as one failure with a reason, and still
// frames travel as the converter's 2vuy bytes in both directions.

#include "UsbTestSupport.h"
#include "VorlantUpdateTesting.h"
#include "conversion/PixelConverter.h"
#include "update/NetworkFirmwareUpdater.h"

#include <QImage>
#include <QSignalSpy>

#include <algorithm>

using namespace VorlantUpdateTesting;
using UsbTest::pumpEvents;
using UsbTest::pumpUntil;

namespace {

// TXT data is built in DNS-SD form: each "key=value" string is preceded by one length byte, so
// every pair must stay shorter than 256 bytes. An empty internalVersion still gives the key
// "internal version" with an empty value.
BonjourInfo unitInfo(const QString &address, const QByteArray &internalVersion = QByteArray())
{
    BonjourInfo info(BonjourDevice("Vorlant Tovel", "_pellomaris._tcp", "local."), address);
    QByteArray txt;
    for (const QByteArray &pair : {QByteArray("class=Vorlant"), QByteArray("name=Vorlant Tovel"),
                                   QByteArray("internal version=") + internalVersion}) {
        txt.append(char(pair.size()));
        txt.append(pair);
    }
    info.parseTxtRecord(txt.constData(), txt.size());
    return info;
}

// Reference for what the updater should send: QImage's ARGB32 lies in memory as B, G, R, A on a
// little-endian machine, which is what kBGRA reads. The 2vuy output takes two bytes per pixel, so
// the rows are width × 2 bytes against width × 4 in the source.
std::vector<uint8_t> bgraTo2vuy(const QImage &image, ColorMatrix matrix)
{
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    std::vector<uint8_t> out(size_t(argb.width()) * argb.height() * 2);
    getPixelConverter(PixelFormat::kBGRA, PixelFormat::k2vuy, matrix)(
        uint32_t(argb.width()), argb.height(), out.data(), argb.width() * 2, argb.constBits(), argb.width() * 4);
    return out;
}

class NetworkUpdater : public ::testing::Test
{
protected:
    void SetUp() override
    {
        UsbTest::app();
        useDevelopmentKeys();
        // Short connection and reply waits let the fault cases fail within the 15-second wait of
        // waitForResult.
        settings.connectTimeoutMs = 2000;
        settings.reconnectDelayMs = 100;
        settings.replyTimeoutMs = 1000;
        settings.longReplyTimeoutMs = 1500;
        settings.pingIntervalMs = 300;
        // The item fields run data, chip, id, address, version, kind, then a flag; allVersions()
        // below is exactly these three items in group form.
        items = {{pattern(60000, 1), 0, 1, 0x10000, 0x105, 0, true},
                 {pattern(9000, 2), 5, 2, 0x20000, 0x2A, 0, false},
                 {pattern(700, 3), 6, 3, 0, 7, 0, false}};
        ASSERT_TRUE(resources.writePackage(0xBD5D, items));
    }

    // For a test that moves a whole frame rather than one about time-outs:
    // the updater converts and writes the frame between the unit's replies,
    // which takes more than the short waits above on a loaded machine (and
    // under the thread sanitizer).
    void useTransferTimeouts() { settings.longReplyTimeoutMs = 20000; }

    // The emulator and an updater for it; false when the emulator did not start.
    bool start(const QStringList &emulatorArguments = {}, const QString &address = QStringLiteral("127.0.0.1"),
               const QByteArray &txtVersions = QByteArray())
    {
        if (!emulator.start(emulatorArguments))
            return false;
        settings.port = emulator.port();
        // The updater receives the settings when it is constructed, so a test that changes them
        // after start() builds a new updater, as the abort test does.
        updater = std::make_unique<VisibleNetworkFirmwareUpdater>(0xBD5D, unitInfo(address, txtVersions), settings);
        updater->worker()->setConnectTimeoutMs(1000);
        progress = std::make_unique<QSignalSpy>(updater.get(), &DeviceFirmwareUpdater::firmwareUpdateProgress);
        updated = std::make_unique<QSignalSpy>(updater.get(), &DeviceFirmwareUpdater::firmwareUpdated);
        return true;
    }
    // The result of the job (0 or 1), once it came; -1 when none came.
    int waitForResult(int ms = 15000)
    {
        // Events are pumped once more after the first result, so that a second firmwareUpdated
        // emission would also be counted and caught by the check for exactly one.
        if (!pumpUntil([&] { return updated->count() > 0; }, ms))
            return -1;
        pumpEvents();
        EXPECT_EQ(updated->count(), 1);
        EXPECT_FALSE(updater->isBusy());
        return updated->at(0).at(0).toInt();
    }
    std::vector<int> percents() const
    {
        std::vector<int> out;
        for (const auto &args : *progress)
            out.push_back(args.at(0).toInt());
        return out;
    }
    QString allVersions() const
    {
        return QStringLiteral("01:00:00010000:00000105-02:05:00020000:0000002A-03:06:00000000:00000007");
    }

    ResourceFolder resources;
    std::vector<PackageItem> items;
    UpdateEmulator emulator;
    UpdateProtocolConnectionSettings settings;
    std::unique_ptr<VisibleNetworkFirmwareUpdater> updater;
    std::unique_ptr<QSignalSpy> progress, updated;
};

TEST_F(NetworkUpdater, UnitThatHasEveryItemIsCurrentAndGetsNothing)
{
    // The same version text reaches the updater both through the TXT record and through the
    // emulator's replies; the log then shows that deviceInfo was asked for but nothing was ever
    // prepared.
    ASSERT_TRUE(start({"--internal-versions", allVersions()}, "127.0.0.1", allVersions().toLatin1()));
    EXPECT_TRUE(updater->checkFirmwareCurrent());
    updater->startUpdate();
    EXPECT_EQ(waitForResult(), 0) << updater->failureReason().toStdString();
    EXPECT_TRUE(emulator.sessionLog().contains("deviceInfo"));
    EXPECT_FALSE(emulator.sessionLog().contains("prepare"));
}

TEST_F(NetworkUpdater, EveryItemIsSentWithProgressThroughTheStages)
{
    // One group only: the unit is never current and gets every item.
    ASSERT_TRUE(start({"--internal-versions", "01:00:00010000:00000105"}, "127.0.0.1", "01:00:00010000:00000105"));
    EXPECT_FALSE(updater->checkFirmwareCurrent());
    updater->startUpdate();
    EXPECT_TRUE(updater->isBusy());
    ASSERT_EQ(waitForResult(), 0) << updater->failureReason().toStdString();
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(emulator.storedImage(i), items[size_t(i)].data) << i;
    const QByteArray log = emulator.sessionLog();
    // The second item appears with its chip 5, its address 0x20000 written in decimal, and its
    // 9000 bytes.
    EXPECT_TRUE(log.contains("prepare chipId=5 address=131072 size=9000"));
    EXPECT_TRUE(log.contains("committed"));

    // Three images: each one's upload takes the first quarter of its share
    // and its verification the second; the commit's erase runs from 50 % and
    // its write from 75 %.
    const std::vector<int> seen = percents();
    // A sorted list catches any step backwards in progress; the values below are checks on
    // particular points in the stages.
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    for (int expected : {16, 32, 49, 50, 58, 91, 100})
        EXPECT_NE(std::find(seen.begin(), seen.end(), expected), seen.end()) << expected;
}

TEST_F(NetworkUpdater, OnlyTheItemsTheUnitLacksAreSent)
{
    // Only item 2 is older (0x29 against 0x2A), so it alone is sent: it is the first image stored,
    // and no second image follows.
    const QString older = QStringLiteral("01:00:00010000:00000105-02:05:00020000:00000029-03:06:00000000:00000007");
    ASSERT_TRUE(start({"--internal-versions", older}));
    updater->startUpdate();
    ASSERT_EQ(waitForResult(), 0) << updater->failureReason().toStdString();
    EXPECT_EQ(emulator.storedImage(0), items[1].data);
    EXPECT_TRUE(emulator.storedImage(1).isEmpty());
}

// Each case uses its own emulator and updater, so that one fault cannot carry over into the next
// case; none of them may reach "committed".
TEST_F(NetworkUpdater, FaultsEndAsOneFailureWithAReason)
{
    struct Case
    {
        QStringList arguments;
        const char *reason;
    } cases[] = {
        {{"--fault", "wrong-signature"}, "signature"},
        {{"--fault", "silence-deviceinfo"}, "did not answer"},
        {{"--fault", "silence-upload"}, "connection to the unit was lost"},
        {{"--fault", "close-commit"}, "connection to the unit was lost"},
        {{"--fault", "refuse-commit"}, "did not take the new software"},
        {{"--product-id", "0000BD6C"}, "another model"},
    };
    for (const Case &c : cases) {
        UpdateEmulator own;
        ASSERT_TRUE(own.start(c.arguments));
        settings.port = own.port();
        VisibleNetworkFirmwareUpdater one(0xBD5D, unitInfo(QStringLiteral("127.0.0.1")), settings);
        one.worker()->setConnectTimeoutMs(1000);
        QSignalSpy result(&one, &DeviceFirmwareUpdater::firmwareUpdated);
        one.startUpdate();
        ASSERT_TRUE(pumpUntil([&] { return result.count() > 0; }, 15000)) << c.reason;
        pumpEvents();
        EXPECT_EQ(result.count(), 1) << c.reason;
        EXPECT_EQ(result.at(0).at(0).toInt(), 1) << c.reason;
        EXPECT_TRUE(one.failureReason().contains(QLatin1String(c.reason))) << one.failureReason().toStdString();
        EXPECT_FALSE(own.sessionLog().contains("committed")) << c.reason;
    }
}

TEST_F(NetworkUpdater, OnlyADottedIPv4AddressIsConnectedTo)
{
    // An empty address, one with three parts, a host name and an octet above 255 are all refused
    // inside startUpdate itself. The result is already there without pumping any events, and the
    // worker never starts.
    for (const char *address : {"", "192.168.1", "vorlant.local", "1.2.3.400"}) {
        VisibleNetworkFirmwareUpdater one(0xBD5D, unitInfo(QLatin1String(address)), settings);
        QSignalSpy result(&one, &DeviceFirmwareUpdater::firmwareUpdated);
        one.startUpdate();
        ASSERT_EQ(result.count(), 1) << address;
        EXPECT_EQ(result.at(0).at(0).toInt(), 1);
        EXPECT_FALSE(one.worker()->isRunning()) << address;
        EXPECT_FALSE(one.failureReason().isEmpty());
    }
    // An address found later is used.
    ASSERT_TRUE(start({}, QString()));
    updater->setDeviceAddress(QStringLiteral("127.0.0.1"));
    updater->startUpdate();
    EXPECT_EQ(waitForResult(), 0) << updater->failureReason().toStdString();
}

TEST_F(NetworkUpdater, StillFrameLoadSendsTheConvertersBytes)
{
    QImage picture(720, 486, QImage::Format_ARGB32);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, qRgb(x & 0xFF, (y * 3) & 0xFF, (x ^ y) & 0xFF));
    const QString file = resources.path("still.png");
    ASSERT_TRUE(picture.save(file));
    useTransferTimeouts();
    ASSERT_TRUE(start());
    updater->loadStillFrameFromFile(0, file);
    ASSERT_EQ(waitForResult(), 0) << updater->failureReason().toStdString();
    // The size 699840 is 720 × 486 × 2, one 2vuy frame of the picture.
    EXPECT_TRUE(emulator.sessionLog().contains("prepare chipId=1 address=285212672 size=699840"));
    const QByteArray received = emulator.storedImage(0);
    // The bytes are compared exactly with the BT.601 conversion of the same picture.
    const std::vector<uint8_t> expected = bgraTo2vuy(picture, kColorMatrix601);
    ASSERT_EQ(size_t(received.size()), expected.size());
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), reinterpret_cast<const uint8_t *>(received.constData())));
    EXPECT_EQ(percents().back(), 100);
}

TEST_F(NetworkUpdater, UnreadablePictureFailsWithoutSendingAnything)
{
    QFile broken(resources.path("broken.png"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("not a picture");
    broken.close();
    ASSERT_TRUE(start());
    // The picture is read before any transfer begins, so an unreadable file ends the job before
    // "prepare" is ever sent.
    updater->loadStillFrameFromFile(10, resources.path("broken.png"));
    EXPECT_EQ(waitForResult(), 1);
    EXPECT_TRUE(updater->failureReason().startsWith(QLatin1String("Image failed to load!")));
    EXPECT_TRUE(updater->failureReason().contains(QLatin1String("Supported Formats: PNG, BMP")));
    EXPECT_FALSE(emulator.sessionLog().contains("prepare"));
}

TEST_F(NetworkUpdater, StillFrameSaveWritesTheUnitsFrameAsAPicture)
{
    const int width = 1280, height = 720; // video mode 3: BT.709
    QByteArray unit(width * height * 2, '\0');
    for (int i = 0; i < unit.size(); ++i)
        unit[i] = char(i % 2 ? 16 + (i / 5) % 220 : 16 + (i * 7) % 224);
    QFile still(resources.path("unit.2vuy"));
    ASSERT_TRUE(still.open(QIODevice::WriteOnly));
    still.write(unit);
    still.close();
    useTransferTimeouts();
    ASSERT_TRUE(start({"--still", resources.path("unit.2vuy")}));
    const QString file = resources.path("saved.png");
    updater->saveStillFrameToFile(3, file);
    ASSERT_EQ(waitForResult(), 0) << updater->failureReason().toStdString();

    // Because PNG is lossless, the saved file must equal the BT.709 conversion exactly; the scan
    // lines are compared as BGRA bytes, following the same ARGB32 layout as bgraTo2vuy.
    std::vector<uint8_t> bgra(size_t(width) * height * 4);
    getPixelConverter(PixelFormat::k2vuy, PixelFormat::kBGRA, kColorMatrix709)(
        width, height, bgra.data(), width * 4, reinterpret_cast<const uint8_t *>(unit.constData()), width * 2);
    const QImage saved = QImage(file).convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(saved.size(), QSize(width, height));
    for (int y = 0; y < height; ++y)
        ASSERT_EQ(memcmp(saved.constScanLine(y), &bgra[size_t(y) * width * 4], size_t(width) * 4), 0) << y;
    EXPECT_EQ(percents().back(), 100);
}

TEST_F(NetworkUpdater, StillFrameThatCannotBeWrittenFails)
{
    ASSERT_TRUE(start());
    // The folder does not exist, so writing the frame fails after it has been received.
    updater->saveStillFrameToFile(0, resources.path("no-such-folder/still.png"));
    EXPECT_EQ(waitForResult(), 1);
    EXPECT_TRUE(updater->failureReason().startsWith(QLatin1String("Image failed to save!")));
}

TEST_F(NetworkUpdater, AStillFrameTheUnitRefusesToGiveFailsAtOnceWithItsRefusal)
{
    // A reply time-out far longer than the wait: only the unit's refusal
    // itself can end the job in time.
    settings.longReplyTimeoutMs = 60000;
    ASSERT_TRUE(start({"--fault", "refuse-image"}));
    const QString file = resources.path("refused.png");
    updater->saveStillFrameToFile(10, file);
    ASSERT_EQ(waitForResult(5000), 1) << "no answer before the reply time-out";
    EXPECT_TRUE(emulator.sessionLog().contains("imageData 4147200"));
    EXPECT_TRUE(updater->failureReason().contains(QLatin1String("refused the transfer")))
        << updater->failureReason().toStdString();
    // A refused transfer leaves no file behind.
    EXPECT_FALSE(QFile::exists(file));
}

TEST_F(NetworkUpdater, StartWhileAJobRunsKeepsTheFirstJobsResult)
{
    // The second and third calls arrive while the first job runs; they emit nothing and start
    // nothing, so second.png is never written.
    ASSERT_TRUE(start({"--fault", "silence-prepare"}));
    updater->startUpdate();
    updater->saveStillFrameToFile(0, resources.path("second.png"));
    updater->startUpdate();
    EXPECT_TRUE(updater->isBusy());
    pumpEvents();
    EXPECT_EQ(updated->count(), 0);
    // The first job ends (the unit stays silent after "prepare") and its
    // result still arrives, once.
    EXPECT_EQ(waitForResult(), 1);
    EXPECT_TRUE(updater->failureReason().contains(QLatin1String("connection to the unit was lost")));
    EXPECT_FALSE(QFile::exists(resources.path("second.png")));
}

TEST_F(NetworkUpdater, AbortEndsARunningJobAsDisconnected)
{
    // With a 60-second reply wait, only abortTransfer can end the silent commit within the
    // 2-second wait; the updater and its result spy are rebuilt so that the longer wait takes
    // effect.
    ASSERT_TRUE(start({"--fault", "silence-commit"}));
    settings.longReplyTimeoutMs = 60000;
    updater = std::make_unique<VisibleNetworkFirmwareUpdater>(0xBD5D, unitInfo("127.0.0.1"), settings);
    updated = std::make_unique<QSignalSpy>(updater.get(), &DeviceFirmwareUpdater::firmwareUpdated);
    updater->startUpdate();
    ASSERT_TRUE(pumpUntil([&] { return emulator.sessionLog().contains("commit"); }));
    updater->abortTransfer();
    EXPECT_EQ(waitForResult(2000), 1);
    // An updater that goes away while its worker runs waits for it.
    updater->startUpdate();
    ASSERT_TRUE(pumpUntil([&] { return updater->worker()->isRunning(); }));
    // Destroying the updater while its worker runs must wait for that worker; the test passes only
    // if it neither hangs nor crashes.
    updater.reset();
}

} // namespace
