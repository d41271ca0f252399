// The network firmware update of a mini device: the versions a device
// reports compared with the package, the progress arithmetic, and whole
// updates against tools/update-emulator on loopback (a current device, one
// item to send, silence, a refused signature, other products, an empty
// package, an abort while the transfer runs).

#include "NetworkUpdateTesting.h"
#include "UpdateTesting.h"

#include "NetworkFirmwareUpdater.h"
#include "update/VorlantMiniXmegaFirmware.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

using FirmwareTesting::UpdateEmulator;
using FirmwareTesting::pattern;
using FirmwareTesting::xmegaItemA;
using FirmwareTesting::xmegaItemB;
using FirmwareTesting::xmegaOldItemA;
using UpdateTesting::Outcome;
using UpdateTesting::emulatorSettings;

constexpr uint16_t kProduct = 0xBDB1;

class NetworkUpdateTest : public UpdateTesting::NetworkUpdatePackageTest
{
protected:
    NetworkUpdateTest() : NetworkUpdatePackageTest(kProduct, true) {}

    // A worker for the product against the emulator on its port.
    std::unique_ptr<NetworkFirmwareUpdater> worker(uint16_t productId = kProduct)
    {
        return std::make_unique<NetworkFirmwareUpdater>(productId, VorlantMiniXmegaFirmware::networkBuild(),
                                                        emulatorSettings(emulator, 3000));
    }

    // Runs one update to its end (bounded wait).
    static void run(NetworkFirmwareUpdater &w, Outcome &out)
    {
        EXPECT_TRUE(w.startWork({127, 0, 0, 1}));
        EXPECT_TRUE(out.waitForEnd(30000));
    }

    QString logText() const { return QString::fromLatin1(emulator.sessionLog()); }

    UpdateEmulator emulator;
};

TEST_F(NetworkUpdateTest, DeviceVersionsAgainstThePackage)
{
    const QString a = xmegaItemA, b = xmegaItemB, oldA = xmegaOldItemA;
    const struct
    {
        QString text;
        bool current;
        int itemsLeft; // after the parse with removal
    } cases[] = {
        {a + "-" + b, true, 0},
        {b + "-" + a, true, 0},                           // any order
        {"-" + a + "--" + b + "-", true, 0},              // empty parts dropped
        {oldA + "-" + b, false, 1},                       // one item differs: only it is left
        {a + "-20:02:00040001:00000007", false, 1},      // another address
        {a + "-20:03:00040000:00000007", false, 1},      // another chip
        {a, false, 2},                                    // a single group
        {a + "-" + b + "-30:00:00000000:00000001", false, 2}, // more items than the package
        {a + "-20:02:00040000", false, 2},                // a group of three parts
        {a + "-20:02:0004000G:7", false, 2},              // not hexadecimal
        {"", false, 2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        VorlantMiniXmegaFirmware package(kProduct);
        QString versions, release;
        EXPECT_EQ(NetworkFirmwareUpdater::compareVersions(c.text, true, package, &versions, &release), c.current);
        EXPECT_EQ(package.itemCount(false), c.itemsLeft);
        EXPECT_EQ(versions, a + "-" + b); // the package's own, whatever the device said
        EXPECT_EQ(release, "6.1");
        VorlantMiniXmegaFirmware untouched(kProduct);
        EXPECT_EQ(NetworkFirmwareUpdater::compareVersions(c.text, false, untouched), c.current);
        EXPECT_EQ(untouched.itemCount(false), 2);
    }
    // A single group never passes, even where the package has one item.
    ASSERT_TRUE(resources.writePackage(0xBDB4, {{pattern(30, 5), 1, 0x10, 0x1000, 3}}));
    VorlantMiniXmegaFirmware oneItem(0xBDB4);
    ASSERT_EQ(oneItem.itemCount(true), 2);
    EXPECT_FALSE(NetworkFirmwareUpdater::compareVersions(a, true, oneItem));
    EXPECT_EQ(oneItem.itemCount(false), 1);

    // The firmware check of the entry reads its TXT "internal version".
    NetworkFirmwareUpdater w(kProduct, VorlantMiniXmegaFirmware::networkBuild());
    EXPECT_TRUE(w.checkDeviceVersions(a + "-" + b));
    EXPECT_FALSE(w.checkDeviceVersions(oldA + "-" + b));
    NetworkFirmwareUpdater noPackage(0xBDB2, VorlantMiniXmegaFirmware::networkBuild());
    EXPECT_FALSE(noPackage.checkDeviceVersions(a + "-" + b));
}

TEST(NetworkUpdateProgress, EachTermDividedOnItsOwn)
{
    const struct
    {
        int (*f)(uint32_t, uint32_t, uint32_t);
        uint32_t p, k, n;
        int expected;
    } cases[] = {
        {NetworkFirmwareUpdater::sendProgress, 0, 0, 2, 0},
        {NetworkFirmwareUpdater::sendProgress, 100, 0, 2, 12},
        {NetworkFirmwareUpdater::verifyProgress, 100, 0, 2, 25},
        {NetworkFirmwareUpdater::sendProgress, 50, 1, 2, 31},   // 50/8 + 50
        {NetworkFirmwareUpdater::verifyProgress, 100, 1, 2, 50},
        {NetworkFirmwareUpdater::sendProgress, 99, 1, 3, 24},   // 99/12 + 50/3 = 8 + 16
        {NetworkFirmwareUpdater::verifyProgress, 100, 2, 3, 49}, // 200/12 + 100/3 = 16 + 33
        {NetworkFirmwareUpdater::eraseProgress, 0, 0, 2, 50},
        {NetworkFirmwareUpdater::eraseProgress, 100, 1, 2, 74},  // 50 + 12 + 12
        {NetworkFirmwareUpdater::writeProgress, 50, 0, 3, 79},   // 75 + 0 + 4
        {NetworkFirmwareUpdater::writeProgress, 100, 1, 2, 99},  // 75 + 12 + 12
        {NetworkFirmwareUpdater::sendProgress, 500, 0, 1, 25},   // a percentage beyond 100 counts as 100
        {NetworkFirmwareUpdater::sendProgress, 100, 0, 0, 0},    // no images: no division by zero
        {NetworkFirmwareUpdater::writeProgress, 100, 0, 0, 75},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.p << " " << c.k << " " << c.n);
        EXPECT_EQ(c.f(c.p, c.k, c.n), c.expected);
    }
}

TEST_F(NetworkUpdateTest, ACurrentDeviceGetsNothing)
{
    ASSERT_TRUE(emulator.start({"--product-id", "0000BDB1", "--internal-versions",
                                QString(xmegaItemB) + "-" + xmegaItemA}));
    auto w = worker();
    Outcome out(*w);
    run(*w, out);
    EXPECT_EQ(out.result, 0);
    EXPECT_EQ(out.completions, 1);
    EXPECT_EQ(out.versions, QString(xmegaItemA) + "-" + xmegaItemB);
    EXPECT_EQ(out.release, "6.1");
    EXPECT_FALSE(logText().contains("prepare")) << logText().toStdString();
    EXPECT_FALSE(w->isRunningJob());
}

TEST_F(NetworkUpdateTest, OnlyTheDifferingItemAndTheRecordAreSent)
{
    ASSERT_TRUE(emulator.start({"--product-id", "0000BDB1", "--internal-versions",
                                QString(xmegaOldItemA) + "-" + xmegaItemB}));
    auto w = worker();
    Outcome out(*w);
    run(*w, out);
    ASSERT_EQ(out.result, 0) << out.failure.toStdString();
    EXPECT_EQ(out.completions, 1);
    const QString log = logText();
    EXPECT_EQ(log.count("prepare"), 2) << log.toStdString();
    EXPECT_TRUE(log.contains("committed"));
    EXPECT_EQ(emulator.storedImage(0), pattern(3000, 1));
    const QByteArray record = emulator.storedImage(1);
    ASSERT_EQ(record.size(), 84);
    EXPECT_EQ(uint8_t(record[4]), 2); // both entries, though one item was sent
    EXPECT_TRUE(log.contains("image 1 chipId=0 address=" + QString::number(0x710000)));

    // Progress: 0 to 50 over the two images, then up to 100 by erasing and
    // writing; never backwards.
    ASSERT_FALSE(out.progress.empty());
    EXPECT_EQ(out.progress.front(), 0);
    EXPECT_EQ(out.progress.back(), 100);
    EXPECT_TRUE(std::is_sorted(out.progress.begin(), out.progress.end()));
    EXPECT_NE(std::find(out.progress.begin(), out.progress.end(), 50), out.progress.end());
}

TEST_F(NetworkUpdateTest, FailuresEndWithTheirResult)
{
    const struct
    {
        const char *name;
        uint16_t workerProduct;
        QStringList arguments;
        int result;
        bool reached; // whether the device saw a session
    } cases[] = {
        {"silence", kProduct, {"--fault", "silence-deviceinfo"}, 1, true},
        {"refused signature", kProduct, {"--fault", "wrong-signature"}, 4, true},
        {"refused commit", kProduct, {"--fault", "refuse-commit"}, 5, true},
        {"closed during commit", kProduct, {"--fault", "close-commit"}, 1, true},
        {"another product", kProduct, {"--product-id", "0000BDB0"}, 2, true},
        {"not updated over the network", 0xBDBC, {}, 2, false},
        {"no package", 0xBDB2, {"--product-id", "0000BDB2"}, 4, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        UpdateEmulator device;
        QStringList arguments{"--product-id", "0000BDB1", "--internal-versions", "01:00:00000000:00000001"};
        arguments += c.arguments;
        ASSERT_TRUE(device.start(arguments));
        NetworkFirmwareUpdater w(c.workerProduct, VorlantMiniXmegaFirmware::networkBuild(), emulatorSettings(device));
        w.setConnectTimeoutMs(500);
        Outcome out(w);
        ASSERT_TRUE(w.startWork({127, 0, 0, 1}));
        ASSERT_TRUE(out.waitForEnd(30000));
        EXPECT_EQ(out.result, c.result);
        EXPECT_EQ(out.completions, 1);
        EXPECT_FALSE(out.failure.isEmpty());
        EXPECT_EQ(device.sessionLog().contains("deviceInfo"), c.reached);
        EXPECT_FALSE(device.sessionLog().contains("committed"));
        if (c.workerProduct == 0xBDB2) {
            EXPECT_TRUE(out.failure.contains("data-bdb2.bin")) << out.failure.toStdString();
        }
    }
}

// Run under ./test.sh --tsan: the abort comes from the GUI thread while the
// transfer runs on the worker's.
TEST_F(NetworkUpdateTest, AnAbortEndsARunningTransferOnce)
{
    for (const char *fault : {"silence-deviceinfo", "silence-commit", "silence-upload"}) {
        SCOPED_TRACE(fault);
        UpdateEmulator device;
        ASSERT_TRUE(device.start({"--product-id", "0000BDB1", "--fault", fault}));
        NetworkFirmwareUpdater w(kProduct, VorlantMiniXmegaFirmware::networkBuild(), emulatorSettings(device));
        w.setConnectTimeoutMs(60000);
        Outcome out(w);
        ASSERT_TRUE(w.startWork({127, 0, 0, 1}));
        EXPECT_FALSE(w.startWork({127, 0, 0, 1})); // one run at a time
        // Wait until the device has got as far as the fault.
        ASSERT_TRUE(UpdateTesting::waitForSilence(device, fault));
        w.abortTransfer();
        w.abortTransfer(); // a second abort changes nothing
        ASSERT_TRUE(out.waitForEnd(10000));
        ASSERT_EQ(out.completions, 1);
        EXPECT_EQ(out.result, 1);
        EXPECT_FALSE(w.isRunningJob());
    }
    // Deleting a worker whose transfer runs ends it and waits for the thread.
    UpdateEmulator device;
    ASSERT_TRUE(device.start({"--product-id", "0000BDB1", "--fault", "silence-deviceinfo"}));
    auto w = std::make_unique<NetworkFirmwareUpdater>(kProduct, VorlantMiniXmegaFirmware::networkBuild(),
                                                      emulatorSettings(device));
    w->setConnectTimeoutMs(60000);
    ASSERT_TRUE(w->startWork({127, 0, 0, 1}));
    w.reset();
}

TEST_F(NetworkUpdateTest, TheEntrysUpdaterReportsTheFrameworksStatus)
{
    ASSERT_TRUE(emulator.start({"--product-id", "0000BDB1", "--internal-versions",
                                QString(xmegaOldItemA) + "-" + xmegaItemB}));
    BonjourInfo info;
    const QByteArray pair = "internal version=" + QByteArray(xmegaOldItemA) + "-" + xmegaItemB;
    info.parseTxtRecord((char(pair.size()) + pair).constData(), pair.size() + 1);
    VisibleNetworkFirmwareUpdater updater(kProduct, info, VorlantMiniXmegaFirmware::networkBuild(),
                                          emulatorSettings(emulator));
    EXPECT_EQ(updater.packageProblem(), QString()); // the package is in place
    EXPECT_FALSE(updater.checkFirmwareCurrent());

    QSignalSpy updated(&updater, &DeviceFirmwareUpdater::firmwareUpdated);
    QSignalSpy progress(&updater, &DeviceFirmwareUpdater::firmwareUpdateProgress);
    // No address yet: failure at once, naming why.
    updater.startUpdate();
    ASSERT_EQ(updated.count(), 1);
    EXPECT_EQ(updated.takeFirst().at(0).toInt(), DeviceFirmwareUpdater::Failed);
    EXPECT_FALSE(updater.failureReason().isEmpty());
    updater.setDeviceAddress("127.0.0.300");
    updater.startUpdate();
    ASSERT_EQ(updated.count(), 1);
    EXPECT_EQ(updated.takeFirst().at(0).toInt(), DeviceFirmwareUpdater::Failed);

    updater.setDeviceAddress("127.0.0.1");
    updater.startUpdate();
    updater.startUpdate(); // the running one reports
    ASSERT_TRUE(updated.wait(30000));
    QTest::qWait(50);
    ASSERT_EQ(updated.count(), 1);
    EXPECT_EQ(updated.at(0).at(0).toInt(), DeviceFirmwareUpdater::Succeeded);
    ASSERT_FALSE(progress.isEmpty());
    EXPECT_EQ(progress.last().at(0).toInt(), 100);
}

} // namespace
