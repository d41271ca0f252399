// Whole update exchanges against the update emulator on loopback: the images it
// stores must be the package's items byte for byte, and every injected fault
// must end in a reported failure.

#include "UpdateEmulatorProcess.h"
#include "UpdateSession.h"
#include "package/FirmwarePackageFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace {

class EmulatorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // Removing these three variables before every test means each case runs without them,
        // whatever the environment that launched the tests had set.
        for (const char *name :
             {"VORLANT_PACKAGE_DIGEST_KEY", "VORLANT_UPDATE_SIGNATURE_KEY", "VORLANT_FIRMWARE_KEYS"})
            unsetenv(name);
        // All five values are in milliseconds. They are kept short so that the silence faults
        // below end through a timeout quickly rather than stalling the run.
        settings.connectTimeoutMs = 2000;
        settings.reconnectDelayMs = 100;
        settings.replyTimeoutMs = 500;
        settings.longReplyTimeoutMs = 1000;
        settings.pingIntervalMs = 200;
    }
    // Starts the emulator on a free port; returns false when it does not come up.
    bool start(const QStringList &extra = {})
    {
        if (!emulator.start(extra))
            return false;
        // The port is known only after the emulator is up. Each UpdateSession must therefore be
        // built from settings after start() returns, as every test here does.
        settings.port = emulator.port();
        return true;
    }
    QString storeDir() const { return emulator.storeDir(); }
    QByteArray sessionLog() const { return emulator.sessionLog(); }

    // Writes a package with fwpack and reads its items back as images.
    std::vector<UpdateImage> packageImages()
    {
        // Byte i is (i * 131) >> 3 cut to a char; for example, i = 1 gives 16 and i = 2 gives 32.
        // The 300000 bytes vary, so a misplaced or dropped chunk shows up in the byte-for-byte
        // comparison.
        QByteArray big;
        for (int i = 0; i < 300000; ++i)
            big.append(char((i * 131) >> 3));
        const std::pair<const char *, QByteArray> files[] = {
            {"fpga", big}, {"aux", QByteArray(70000, 'A') + "end"}, {"engine", "engine firmware"}};
        for (const auto &[name, bytes] : files) {
            QFile f(dir.filePath(name));
            EXPECT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(bytes);
        }
        const QString package = dir.filePath("data-bd5d.bin");
        QProcess fwpack;
        // Each argument is path:options with the key, the chip and either a load address or zlib.
        // The fpga address 0x1000 reappears as "address=4096" in the session log.
        fwpack.start(FWPACK_PATH,
                     {"-o", package, dir.filePath("fpga") + ":key=0x1234BD5D,chip=1,address=0x1000",
                      dir.filePath("aux") + ":key=0x1234BD5D,chip=2,zlib",
                      dir.filePath("engine") + ":key=0x1234BD5D,chip=3,address=77"});
        // EXPECT rather than ASSERT because this helper returns a value. A failure is recorded and
        // the function carries on to the package read.
        EXPECT_TRUE(fwpack.waitForFinished(10000));
        EXPECT_EQ(fwpack.exitCode(), 0);

        FirmwarePackageFile file;
        file.setPath(package);
        FirmwareItemList items;
        // The product and key passed here match what fwpack was given. A zero return is the only
        // result this helper accepts.
        EXPECT_EQ(file.loadItems(1, 0x1234BD5D, items), 0);
        std::vector<UpdateImage> images;
        for (int i = 0; i < items.count(); ++i) {
            FirmwareItem *item = items.itemAt(i);
            // The image copies each item's bytes, chip and load address. The index in this vector
            // is the one storedImage(i) is compared against, so item order matters.
            images.push_back({QByteArray(reinterpret_cast<const char *>(item->data()), int(item->size())),
                              item->chip(), item->loadAddress()});
        }
        EXPECT_EQ(images.size(), 3u);
        return images;
    }

    QTemporaryDir dir;
    UpdateProtocolConnectionSettings settings;
    UpdateEmulatorProcess emulator;
};

TEST_F(EmulatorTest, FullUpdateStoresThePackageItemsByteForByte)
{
    // The product id "0000BD5D" comes back as bytes 2 and 3 of info.productId, 0xBD then 0x5D. The
    // version string must come back unchanged.
    ASSERT_TRUE(start({"--product-id", "0000BD5D", "--internal-versions", "01:01:00001000:00000001"}));
    const std::vector<UpdateImage> images = packageImages();
    UpdateSession session(settings);
    ASSERT_EQ(session.runUpdate(images), UpdateSession::Succeeded) << sessionLog().constData();

    EXPECT_EQ(session.info.productId[2], 0xBD);
    EXPECT_EQ(session.info.productId[3], 0x5D);
    EXPECT_STREQ(session.info.internalVersions, "01:01:00001000:00000001");
    for (size_t i = 0; i < images.size(); ++i)
        EXPECT_EQ(emulator.storedImage(int(i)), images[i].data)
            << i;
    const QByteArray log = sessionLog();
    // 4096 is the 0x1000 given to fwpack, and 300000 is the size of the big buffer from
    // packageImages.
    EXPECT_TRUE(log.contains("image 0 chipId=1 address=4096 size=300000")) << log.constData();
    EXPECT_TRUE(log.contains("image 2 chipId=3 address=77 size=15"));
    // The commit line must be followed directly by the finish line.
    EXPECT_TRUE(log.contains("committed\nfinish"));
    ASSERT_FALSE(session.sendProgress.empty());
    EXPECT_EQ(session.sendProgress.back(), 100u);
    EXPECT_EQ(session.verifyProgress.back(), 100u);
    // Erase and write progress are checked as exactly three reports, 0, 50 and 100. Send and
    // verify only have to end at 100.
    EXPECT_EQ(session.eraseProgress, (std::vector<uint32_t>{0, 50, 100}));
    EXPECT_EQ(session.writeProgress, (std::vector<uint32_t>{0, 50, 100}));
}

TEST_F(EmulatorTest, StillFrameDownload)
{
    ASSERT_TRUE(start({"--family", "compact"}));
    UpdateSession session(settings);
    QByteArray image;
    // 720 * 486 * 2 = 699840 bytes, which is both the size requested and the size the received
    // image must have.
    const uint32_t frame = 720 * 486 * 2;
    ASSERT_EQ(session.runImageRequest(frame, &image), UpdateSession::Succeeded);
    // The emulator keeps what it sent in still-sent.bin in its store, so the received image can be
    // compared with it whole.
    EXPECT_EQ(image, emulator.stored("still-sent.bin"));
    EXPECT_EQ(image.size(), int(frame));
    EXPECT_EQ(session.receiveProgress.back(), 100);
}

TEST_F(EmulatorTest, OverLongLineFromTheDeviceIsSurvived)
{
    ASSERT_TRUE(start({"--fault", "long-line"}));
    UpdateSession session(settings);
    // A single ten-byte image for chip 0 at address 0. The session must still succeed after the
    // over-long line.
    EXPECT_EQ(session.runUpdate({{"tiny image", 0, 0}}), UpdateSession::Succeeded);
}

TEST_F(EmulatorTest, EveryInjectedFaultIsReportedAsAFailure)
{
    // Each case holds the value for --fault, whether to run an image request instead of an update,
    // the expected outcome, and the failureCode (0 where the failure is not a refusal code).
    struct Case
    {
        const char *fault;
        bool imageJob;
        UpdateSession::Outcome outcome;
        int code;
    };
    const Case cases[] = {
        {"silence-greeting", false, UpdateSession::NoDeviceInfo, 0},
        {"silence-deviceinfo", false, UpdateSession::NoDeviceInfo, 0},
        {"incomplete-info", false, UpdateSession::NoDeviceInfo, 0},
        {"silence-prepare", false, UpdateSession::ConnectionLost, 0},
        {"silence-upload", false, UpdateSession::ConnectionLost, 0},
        {"silence-commit", false, UpdateSession::ConnectionLost, 0},
        {"close-upload", false, UpdateSession::ConnectionLost, 0},
        {"close-commit", false, UpdateSession::ConnectionLost, 0},
        {"wrong-signature", false, UpdateSession::ImageFailed, UpdateProtocolFailureChecksumMismatch},
        {"refuse-prepare", false, UpdateSession::ImageFailed, UpdateProtocolFailureRejected},
        {"refuse-commit", false, UpdateSession::CommitFailed, UpdateProtocolFailureCommitFailed},
        {"close-image", true, UpdateSession::ConnectionLost, 0},
        {"refuse-image", true, UpdateSession::ImageFailed, UpdateProtocolFailureNoResource},
    };
    const std::vector<UpdateImage> images = {{QByteArray(100000, 'f'), 1, 0}, {"second", 2, 16}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.fault);
        // start runs again for every case, so settings.port is refreshed before each new session
        // is built.
        ASSERT_TRUE(start({"--fault", c.fault}));
        UpdateSession session(settings);
        QByteArray image;
        const UpdateSession::Outcome outcome =
            c.imageJob ? session.runImageRequest(100000, &image) : session.runUpdate(images);
        EXPECT_EQ(outcome, c.outcome);
        EXPECT_EQ(session.failureCode, c.code);
        // No fault in the table may let the exchange reach a commit.
        EXPECT_FALSE(sessionLog().contains("committed"));
        // The store is removed so that images saved in one case cannot be seen by the next.
        QDir(storeDir()).removeRecursively();
    }
}

} // namespace

int main(int argc, char **argv)
{
    // The application object is created before any test and lives until RUN_ALL_TESTS returns, so
    // the Qt objects used by the tests have an application instance.
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
