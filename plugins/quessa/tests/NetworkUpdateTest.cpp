// The network firmware update of a Quessa against tools/update-emulator on
// loopback: only the family's product id is updated, the commit after the
// last image and the end of a lost connection run as queued steps of the
// worker, and the entry's updater ends a running transfer when the entry
// goes away.

#include "NetworkUpdateTesting.h"
#include "UpdateTesting.h"

#include "NetworkFirmwareUpdater.h"
#include "update/QuessaXmegaFirmware.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using FirmwareTesting::UpdateEmulator;
using FirmwareTesting::pattern;
using FirmwareTesting::xmegaItemA;
using FirmwareTesting::xmegaItemB;
using FirmwareTesting::xmegaOldItemA;
using UpdateTesting::Outcome;

// The emulators below report this id as "0000BDD6".
constexpr uint16_t kProduct = 0xBDD6;

class QuessaNetworkUpdateTest : public UpdateTesting::NetworkUpdatePackageTest
{
protected:
    QuessaNetworkUpdateTest() : NetworkUpdatePackageTest(kProduct, false) {}

    static UpdateProtocolConnectionSettings settings(const UpdateEmulator &device)
    {
        return UpdateTesting::emulatorSettings(device, 3000);
    }
};

TEST_F(QuessaNetworkUpdateTest, TheDifferingItemAndTheRecordAreSentAndCommitted)
{
    UpdateEmulator device;
    // The device reports an older item A and the current item B, so only A and the record need
    // sending.
    ASSERT_TRUE(device.start({"--product-id", "0000BDD6", "--internal-versions",
                              QString(xmegaOldItemA) + "-" + xmegaItemB}));
    NetworkFirmwareUpdater w(kProduct, QuessaXmegaFirmware::networkBuild(), settings(device));
    Outcome out(w);
    ASSERT_TRUE(w.startWork({127, 0, 0, 1}));
    ASSERT_TRUE(out.waitForEnd(30000));
    ASSERT_EQ(out.result, 0) << out.failure.toStdString();
    EXPECT_EQ(out.completions, 1);
    EXPECT_EQ(out.versions, QString(xmegaItemA) + "-" + xmegaItemB);
    const QString log = QString::fromLatin1(device.sessionLog());
    // Two images are prepared: item A and the record.
    EXPECT_EQ(log.count("prepare"), 2) << log.toStdString();
    EXPECT_TRUE(log.contains("committed"));
    EXPECT_EQ(device.storedImage(0), pattern(3000, 1));
    const QByteArray record = device.storedImage(1);
    ASSERT_EQ(record.size(), 96);
    // Byte 4 holds the item count in the record layout; this package has two items.
    EXPECT_EQ(uint8_t(record[4]), 2);
    ASSERT_FALSE(out.progress.empty());
    EXPECT_EQ(out.progress.back(), 100);
    // Progress must reach 100 and never go back.
    EXPECT_TRUE(std::is_sorted(out.progress.begin(), out.progress.end()));
}

TEST_F(QuessaNetworkUpdateTest, RunsEndWithTheirResult)
{
    const struct
    {
        const char *name;
        uint16_t workerProduct;
        QStringList arguments;
        // The result code the run must end with; 2 comes without any contact with the device.
        int result;
        bool reached;   // whether the device saw a session
        bool committed;
    } cases[] = {
        {"already current", kProduct, {"--internal-versions", QString(xmegaItemB) + "-" + xmegaItemA}, 0, true,
         false},
        {"a mini's product id", 0xBDAC, {}, 2, false, false},
        // The lost connection ends the run through the queued step.
        {"closed during the commit", kProduct, {"--fault", "close-commit"}, 1, true, false},
        {"closed during an image", kProduct, {"--fault", "close-upload"}, 1, true, false},
        {"refused commit", kProduct, {"--fault", "refuse-commit"}, 5, true, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        UpdateEmulator device;
        QStringList arguments{"--product-id", "0000BDD6"};
        ASSERT_TRUE(device.start(arguments + c.arguments));
        NetworkFirmwareUpdater w(c.workerProduct, QuessaXmegaFirmware::networkBuild(), settings(device));
        // Keeps the product id case from waiting long.
        w.setConnectTimeoutMs(2000);
        Outcome out(w);
        ASSERT_TRUE(w.startWork({127, 0, 0, 1}));
        ASSERT_TRUE(out.waitForEnd(30000));
        EXPECT_EQ(out.result, c.result) << out.failure.toStdString();
        // Whatever the result, exactly one end is reported and no job is left running.
        EXPECT_EQ(out.completions, 1);
        // A session counts as reached once the device logged a deviceInfo request.
        EXPECT_EQ(device.sessionLog().contains("deviceInfo"), c.reached);
        EXPECT_EQ(device.sessionLog().contains("committed"), c.committed);
        EXPECT_FALSE(w.isRunningJob());
    }
}

TEST_F(QuessaNetworkUpdateTest, TheEntryGoingAwayEndsARunningTransferOnce)
{
    // Each fault makes the emulator stop answering at one stage: device info, an image or the
    // commit.
    for (const char *fault : {"silence-deviceinfo", "silence-upload", "silence-commit"}) {
        SCOPED_TRACE(fault);
        UpdateEmulator device;
        ASSERT_TRUE(device.start({"--product-id", "0000BDD6", "--fault", fault}));
        BonjourInfo info;
        VisibleNetworkFirmwareUpdater updater(kProduct, info, QuessaXmegaFirmware::networkBuild(), settings(device));
        // A 60 s connect timeout cannot end the run within the 10 s wait, so only abortTransfer
        // can.
        updater.networkWorker()->setConnectTimeoutMs(60000);
        updater.setDeviceAddress("127.0.0.1");
        QSignalSpy updated(&updater, &DeviceFirmwareUpdater::firmwareUpdated);
        updater.startUpdate();
        ASSERT_TRUE(UpdateTesting::waitForSilence(device, fault));
        updater.abortTransfer();
        updater.abortTransfer(); // a second one changes nothing
        ASSERT_TRUE(updated.wait(10000));
        // Gives a late second signal time to arrive before the count is checked.
        QTest::qWait(50);
        ASSERT_EQ(updated.count(), 1);
        EXPECT_EQ(updated.at(0).at(0).toInt(), DeviceFirmwareUpdater::Failed);
        EXPECT_FALSE(updater.networkWorker()->isRunningJob());
        EXPECT_FALSE(device.sessionLog().contains("committed"));
    }
    // Going away while no transfer runs does nothing.
    BonjourInfo info;
    // No emulator settings and no started update, so nothing is running.
    VisibleNetworkFirmwareUpdater idle(kProduct, info, QuessaXmegaFirmware::networkBuild());
    QSignalSpy updated(&idle, &DeviceFirmwareUpdater::firmwareUpdated);
    idle.abortTransfer();
    QTest::qWait(50);
    EXPECT_EQ(updated.count(), 0);
}

} // namespace
