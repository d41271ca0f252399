// The USB firmware update of a mini box: the register-level box on the fake
// bus, programmed through the real Xmega device and staged loader from a
// package made with tools/fwpack. A full update, the box unplugged while it
// runs, a failed transfer, a missing package, and the firmware check.

#include "FirmwareTesting.h"
#include "MiniUsbTesting.h"

#include "USBFirmwareUpdater.h"
#include "update/VorlantMiniXmegaFirmware.h"

#include <QPointer>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace {

using FirmwareTesting::ResourceFolder;
using FirmwareTesting::pattern;
using MiniUsbTesting::EmulatedMiniBox;
using UsbTest::pumpUntil;

constexpr uint16_t kProduct = 0xBDB3;
constexpr uint32_t kRecordAddress = 0x710000;

// The record a box programmed from the test's package reports, written out
// from the record's layout.
std::array<uint8_t, 84> currentRecord()
{
    std::array<uint8_t, 84> r{};
    const uint8_t head[] = {0xED, 0xAB, 0xED, 0xAB, 2, 0, 0, 0, '6', '.', '1'};
    std::memcpy(r.data(), head, sizeof head);
    const uint8_t entries[] = {0x10, 0, 0, 0, 0x00, 0x10, 0x00, 0x00, 3, 0, 0, 0,
                               0x20, 0, 0, 0, 0x00, 0x00, 0x04, 0x00, 7, 0, 0, 0};
    std::memcpy(r.data() + 24, entries, sizeof entries);
    return r;
}

class UsbUpdateTest : public MiniUsbTesting::MiniBusTest
{
protected:
    void SetUp() override
    {
        MiniBusTest::SetUp();
        FirmwareTesting::useDevelopmentKeys();
    }
    void TearDown() override
    {
        if (impl)
            impl->Release();
        MiniBusTest::TearDown();
    }

    bool writePackage()
    {
        return resources.writePackage(kProduct, {{pattern(3000, 1), 0, 0x10, 0x1000, 3},
                                                 {pattern(20, 9), 0, 0xEE, 0, 0, 2},
                                                 {pattern(40000, 2), 0, 0x20, 0x40000, 7, 0, true}});
    }

    // A box of the product with room for the items and the record, opened.
    void plug(EmulatedMiniBox::Config config = EmulatedMiniBox::Config())
    {
        config.productId = kProduct;
        box = plugBox(config);
        box->xmega().addChip(0, kRecordAddress + 0x1000, 4096, 256);
        impl = open(*box);
        ASSERT_NE(impl, nullptr);
    }

    QByteArray chipBytes(uint32_t address, int size) const
    {
        const std::vector<uint8_t> chip = box->xmega().chipData(0);
        if (address + size_t(size) > chip.size())
            return QByteArray();
        return QByteArray(reinterpret_cast<const char *>(chip.data() + address), size);
    }

    ResourceFolder resources;
    std::shared_ptr<EmulatedMiniBox> box;
    VorlantMini::VorlantMiniImpl *impl = nullptr;
};

TEST_F(UsbUpdateTest, AFullUpdateProgramsTheItemsAndTheRecordWithProgress)
{
    ASSERT_TRUE(writePackage());
    plug();
    auto *updater = VisibleUSBFirmwareUpdater::forBox<VorlantMiniXmegaFirmware>(impl);
    EXPECT_FALSE(updater->checkFirmwareCurrent()); // the box reports no record

    QSignalSpy updated(updater, &DeviceFirmwareUpdater::firmwareUpdated);
    std::vector<int> progress;
    QObject::connect(updater, &DeviceFirmwareUpdater::firmwareUpdateProgress, [&](int p) { progress.push_back(p); });
    updater->startUpdate();
    updater->startUpdate(); // while it runs: nothing more
    ASSERT_TRUE(pumpUntil([&] { return updated.count() > 0; }, 60000));
    UsbTest::pumpEvents();
    ASSERT_EQ(updated.count(), 1);
    EXPECT_EQ(updated.at(0).at(0).toInt(), DeviceFirmwareUpdater::Succeeded);
    EXPECT_TRUE(updater->isCompleted());
    ASSERT_FALSE(progress.empty());
    EXPECT_EQ(*std::max_element(progress.begin(), progress.end()), 100);

    EXPECT_EQ(chipBytes(0x1000, 3000), pattern(3000, 1));
    EXPECT_EQ(chipBytes(0x40000, 40000), pattern(40000, 2));
    const std::array<uint8_t, 84> record = currentRecord();
    EXPECT_EQ(chipBytes(kRecordAddress, 84), QByteArray(reinterpret_cast<const char *>(record.data()), 84));
    EXPECT_FALSE(box->xmega().eepromSessionOpen());

    // The box goes after a completed update: nothing more is reported.
    updater->reportUpdateFailed();
    EXPECT_EQ(updated.count(), 1);
    delete updater;
}

TEST_F(UsbUpdateTest, TheFirmwareCheckReadsTheBoxsRecord)
{
    ASSERT_TRUE(writePackage());
    const std::array<uint8_t, 84> current = currentRecord();
    std::array<uint8_t, 84> older = current;
    older[24 + 12 + 8] = 6; // item 0x20 in version 6
    std::array<uint8_t, 84> oneItem = current;
    oneItem[4] = 1;
    std::array<uint8_t, 84> overlong = current;
    overlong[4] = 200; // more entries than the record holds

    const struct
    {
        const char *name;
        std::array<uint8_t, 84> record;
        bool readable;
        bool current;
    } cases[] = {
        {"current", current, true, true},
        {"older item", older, true, false},
        {"fewer items", oneItem, true, false},
        {"count beyond the record", overlong, true, false},
        // A box that cannot tell which firmware it runs counts as not
        // current, whatever its record holds.
        {"record not readable", current, false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EmulatedMiniBox::Config config;
        config.firmwareInfo.assign(c.record.begin(), c.record.end());
        config.firmwareInfoReadable = c.readable;
        plug(config);
        std::unique_ptr<VisibleUSBFirmwareUpdater> updater(
            VisibleUSBFirmwareUpdater::forBox<VorlantMiniXmegaFirmware>(impl));
        EXPECT_EQ(updater->checkFirmwareCurrent(), c.current);
        // The same answer, after startFirmwareCheck returns.
        QSignalSpy checked(updater.get(), &DeviceFirmwareUpdater::isFirmwareCurrent);
        updater->startFirmwareCheck();
        EXPECT_EQ(checked.count(), 0);
        ASSERT_TRUE(pumpUntil([&] { return checked.count() > 0; }));
        EXPECT_EQ(checked.at(0).at(0).toBool(), c.current);
        impl->Release();
        impl = nullptr;
        box->unplug();
    }
}

TEST_F(UsbUpdateTest, AMissingPackageIsRefusedBeforeAnythingIsWritten)
{
    plug(); // no package in the Resources folder
    std::unique_ptr<VisibleUSBFirmwareUpdater> updater(
            VisibleUSBFirmwareUpdater::forBox<VorlantMiniXmegaFirmware>(impl));
    // Told before anything is offered.
    EXPECT_TRUE(updater->packageProblem().contains("\"data-bdb3.bin\" is missing"))
        << updater->packageProblem().toStdString();
    EXPECT_FALSE(updater->checkFirmwareCurrent());
    QSignalSpy updated(updater.get(), &DeviceFirmwareUpdater::firmwareUpdated);
    const size_t transfers = bus.log().size();
    updater->startUpdate();
    ASSERT_EQ(updated.count(), 1);
    EXPECT_EQ(updated.at(0).at(0).toInt(), DeviceFirmwareUpdater::Failed);
    EXPECT_TRUE(updater->failureReason().contains("data-bdb3.bin")) << updater->failureReason().toStdString();
    EXPECT_FALSE(updater->isCompleted());
    UsbTest::pumpEvents();
    EXPECT_EQ(bus.log().size(), transfers);
    EXPECT_EQ(updater->thread(), nullptr);
}

TEST_F(UsbUpdateTest, AFailedTransferEndsInOneFailure)
{
    ASSERT_TRUE(writePackage());
    plug();
    std::unique_ptr<VisibleUSBFirmwareUpdater> updater(
            VisibleUSBFirmwareUpdater::forBox<VorlantMiniXmegaFirmware>(impl));
    QSignalSpy updated(updater.get(), &DeviceFirmwareUpdater::firmwareUpdated);
    // Every bulk write fails from the first on.
    bus.injectFailure([](const PlatformUsb::TransferRecord &r) { return r.kind == PlatformUsb::TransferRecord::Kind::BulkOut; },
                      PlatformUsb::kTimeout, 1000);
    updater->startUpdate();
    ASSERT_TRUE(pumpUntil([&] { return updated.count() > 0; }, 60000));
    UsbTest::pumpEvents();
    ASSERT_EQ(updated.count(), 1);
    EXPECT_EQ(updated.at(0).at(0).toInt(), DeviceFirmwareUpdater::Failed);
    EXPECT_FALSE(updater->failureReason().isEmpty());
    EXPECT_FALSE(updater->isCompleted());
}

TEST_F(UsbUpdateTest, TheOwnerMayDeleteTheUpdaterWhenItReports)
{
    // The updater is let go from the slot that hears its outcome; its thread
    // object, still telling that outcome, goes once it has told it (the
    // sanitizer run sees a use after that).
    ASSERT_TRUE(writePackage());
    plug();
    bus.injectFailure([](const PlatformUsb::TransferRecord &r) { return r.kind == PlatformUsb::TransferRecord::Kind::BulkOut; },
                      PlatformUsb::kTimeout, 1000);
    auto *updater = VisibleUSBFirmwareUpdater::forBox<VorlantMiniXmegaFirmware>(impl);
    int results = 0;
    QObject::connect(updater, &DeviceFirmwareUpdater::firmwareUpdated, [&](int) {
        ++results;
        delete updater;
    });
    updater->startUpdate();
    QPointer<USBFirmwareUpdateThread> thread(updater->thread());
    ASSERT_TRUE(thread);
    ASSERT_TRUE(pumpUntil([&] { return !thread; }, 60000));
    UsbTest::pumpEvents();
    EXPECT_EQ(results, 1);
}

TEST_F(UsbUpdateTest, UnpluggedWhileItRunsTheUpdateFailsOnce)
{
    ASSERT_TRUE(writePackage());
    plug();
    auto *updater = VisibleUSBFirmwareUpdater::forBox<VorlantMiniXmegaFirmware>(impl);
    impl->Release(); // the updater holds the box now
    impl = nullptr;
    int failures = 0, results = 0;
    QObject::connect(updater, &DeviceFirmwareUpdater::firmwareUpdated, [&](int status) {
        ++results;
        failures += status == DeviceFirmwareUpdater::Failed;
    });
    // At the first progress the box is pulled and its gallery entry goes, as
    // the family does: the updater is told, then released later.
    QObject::connect(updater, &DeviceFirmwareUpdater::firmwareUpdateProgress, updater, [&] {
        if (box) {
            box->unplug();
            box.reset();
            updater->reportUpdateFailed();
            updater->deleteLater();
        }
    });
    QPointer<VisibleUSBFirmwareUpdater> guard(updater);
    updater->startUpdate();
    QPointer<USBFirmwareUpdateThread> thread(updater->thread());
    ASSERT_TRUE(thread);
    // The updater goes; its thread ends on its own and is deleted then.
    ASSERT_TRUE(pumpUntil([&] { return !guard && !thread; }, 60000));
    UsbTest::pumpEvents();
    EXPECT_EQ(results, 1);
    EXPECT_EQ(failures, 1);
}

} // namespace
