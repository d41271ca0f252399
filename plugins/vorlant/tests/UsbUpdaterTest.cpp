// The USB updater of the large family: the firmware check and the
// programming run on the updater's worker, never on the GUI thread; progress
// (unknown while a chip is erased) and exactly one result reach the GUI
// thread, also when the unit is unplugged during the update.

#include "EmulatedFx2.h"
#include "EmulatedXmega.h"
#include "FakeVorlantUnit.h"
#include "UsbTestSupport.h"
#include "VorlantUpdateTesting.h"
#include "family/VorlantModels.h"
#include "update/UsbFirmwareUpdater.h"
#include "usb/VorlantNotifier.h"

#include <QPointer>
#include <QSignalSpy>

#include <thread>

using namespace QZN::VorlantAPI;
using UsbEmulation::EmulatedFx2;
using UsbEmulation::EmulatedXmega;
using UsbTest::pumpEvents;
using UsbTest::pumpUntil;
using namespace VorlantUpdateTesting;

namespace {

// The progress and results an updater reports.
struct Reports
{
    // The spies connect when the object is made, so only emissions after that are recorded; each
    // test makes one right after start() and before it asks for any work.
    explicit Reports(DeviceFirmwareUpdater *updater)
        : progress(updater, &DeviceFirmwareUpdater::firmwareUpdateProgress),
          updated(updater, &DeviceFirmwareUpdater::firmwareUpdated),
          checked(updater, &DeviceFirmwareUpdater::isFirmwareCurrent)
    {}
    // Takes the first argument of each progress emission in emission order; the tests read -1 as
    // unknown progress.
    std::vector<int> percents() const
    {
        std::vector<int> out;
        for (const auto &args : progress)
            out.push_back(args.at(0).toInt());
        return out;
    }
    QSignalSpy progress, updated, checked;
};

class UsbUpdater : public UsbTest::FakeBusTest
{
protected:
    void SetUp() override
    {
        FakeBusTest::SetUp();
        useDevelopmentKeys();
    }
    // The gate is opened first so a worker held in a pause can finish; deleting a QPointer that
    // onRemoved already let go deletes nothing; every worker must have ended before the fake bus
    // is torn down.
    void TearDown() override
    {
        gate.open();
        delete updater;
        if (notifier)
            notifier->Release();
        EXPECT_TRUE(workersEnded());
        FakeBusTest::TearDown();
    }

    // Workers left running by an updater that went away end and delete
    // themselves (deferred deletions run as an event loop would run them).
    static bool workersEnded()
    {
        // Deferred deletions are sent on each poll because deleteLater needs them to run, and a
        // worker that ends deletes itself this way.
        return pumpUntil([] {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return FirmwareUpdater::liveCount() == 0;
        });
    }
    // Exactly one unit must arrive while Start runs; that unit becomes the updater's device,
    // otherwise null is returned and the test fails.
    IVorlant *start()
    {
        notifier = CreateVorlantNotifier();
        recipient.handlers.push_back(
            [this](const DeviceChangeMessage &m) { return notifier->HandleDeviceChangeMessage(m); });
        notifier->Start(&onArrived, this, &onRemoved, this, &recipient);
        EXPECT_EQ(arrived.size(), 1u);
        if (arrived.empty())
            return nullptr;
        // Held through a QPointer so it reads null once onRemoved's deleteLater has run.
        updater = new VisibleUSBFirmwareUpdater(arrived[0]);
        return arrived[0];
    }
    static void onArrived(IVorlant *unit, void *self) { static_cast<UsbUpdater *>(self)->arrived.push_back(unit); }
    // What the unit's gallery entry does when the unit leaves.
    static void onRemoved(IVorlant *, void *selfPtr)
    {
        // The updater reports one failure and is deleted later, as the unit's gallery entry does;
        // when no updater remains, nothing happens.
        auto *self = static_cast<UsbUpdater *>(selfPtr);
        if (self->updater) {
            self->updater->reportUpdateFailed();
            self->updater->deleteLater();
        }
    }
    // An FX2 with its firmware loaded, chip 1 as 0x40000 bytes of flash and chip 6 as 0x200000
    // bytes of NOR; current chooses whether the version registers show current firmware.
    std::shared_ptr<EmulatedFx2> plugTovel(bool current)
    {
        EmulatedFx2::Config config;
        config.firmwareLoaded = true;
        auto fx2 = EmulatedFx2::create(bus, config);
        fx2->addChip(1, EmulatedFx2::flashChip(0x40000));
        fx2->addChip(6, EmulatedFx2::norChip(0x200000));
        for (auto [reg, value] : modelVersionRegisters(0, current))
            fx2->setRegister(reg, value);
        fx2->plug();
        return fx2;
    }
    // Transfers made on the calling (GUI) thread since the log was cleared.
    size_t transfersOnThisThread() const
    {
        size_t n = 0;
        // A record counts when its thread id is the caller's, so a result of 0 shows every
        // transfer ran on another thread.
        for (const auto &r : bus.log())
            n += r.thread == std::this_thread::get_id();
        return n;
    }

    UsbTest::Recipient recipient;
    IVorlantNotifier *notifier = nullptr;
    std::vector<IVorlant *> arrived;
    QPointer<VisibleUSBFirmwareUpdater> updater;
    ResourceFolder resources;
    UsbTest::GateClock gate; // a test's clock where it holds a worker in a pause
};

TEST_F(UsbUpdater, Fx2UnitIsCheckedAndUpdatedOffTheGuiThread)
{
    const QByteArray flash = pattern(150000, 5), nor = pattern(300000, 6);
    // The assertions below read the flash image back from chip 1 at offset 0x10000 and the NOR
    // image from chip 6 at offset 0.
    ASSERT_TRUE(resources.writePackage(0xBD5D, {{flash, 0, 1, 0x10000, 3, 0, true}, {nor, 5, 2, 0, 3, 0, false}}));
    auto fx2 = plugTovel(false);
    ASSERT_TRUE(start());
    Reports reports(updater);
    // An empty package problem means the package for this product was found and read.
    EXPECT_TRUE(updater->packageProblem().isEmpty());

    bus.clearLog();
    updater->startFirmwareCheck();
    // The check runs asynchronously, so the updater is still busy when startFirmwareCheck returns.
    EXPECT_TRUE(updater->isBusy());
    ASSERT_TRUE(pumpUntil([&] { return reports.checked.count() == 1; }));
    // False because the unit was plugged with version registers that are not current.
    EXPECT_FALSE(reports.checked.at(0).at(0).toBool());
    EXPECT_FALSE(bus.log().empty());
    EXPECT_EQ(transfersOnThisThread(), 0u);

    bus.clearLog();
    updater->startUpdate();
    // The extra pumpEvents and the count of exactly one result below prove that this second
    // request adds no second run.
    updater->startUpdate(); // refused while the first runs
    ASSERT_TRUE(pumpUntil([&] { return reports.updated.count() > 0; }));
    pumpEvents();
    ASSERT_EQ(reports.updated.count(), 1);
    // A result of 0 is success and 1 is failure throughout these tests.
    EXPECT_EQ(reports.updated.at(0).at(0).toInt(), 0);
    EXPECT_EQ(transfersOnThisThread(), 0u);
    EXPECT_EQ(bytesAt(fx2->chipData(1), 0x10000, flash.size()), flash);
    EXPECT_EQ(bytesAt(fx2->chipData(6), 0, nor.size()), nor);

    // Each erase shows as unknown progress; the rest grows to 100 %.
    const std::vector<int> percents = reports.percents();
    // Two unknown-progress reports, one for each of the two chips the package writes.
    EXPECT_EQ(std::count(percents.begin(), percents.end(), -1), 2);
    // The -1 values are skipped; every other value must be no smaller than the one before it,
    // ending at 100.
    int last = 0;
    for (int p : percents) {
        if (p >= 0) {
            EXPECT_GE(p, last);
            last = p;
        }
    }
    EXPECT_EQ(last, 100);
    EXPECT_FALSE(updater->isBusy());
}

TEST_F(UsbUpdater, XmegaUnitIsUpdatedThroughItsStagedLoader)
{
    const QByteArray item = pattern(20000, 8);
    // The single item is read back from chip 1 at offset 0x8000 below.
    ASSERT_TRUE(resources.writePackage(0xBD8A, {{item, 1, 1, 0x8000, 2, 0, false}}));
    auto xmega = EmulatedXmega::create(bus);
    xmega->addChip(1, 0x40000, 4096, 256);
    for (auto [reg, value] : modelVersionRegisters(2, true))
        xmega->setMemory(reg, value);
    xmega->plug();
    ASSERT_TRUE(start());
    Reports reports(updater);

    updater->startFirmwareCheck();
    ASSERT_TRUE(pumpUntil([&] { return reports.checked.count() == 1; }));
    EXPECT_TRUE(reports.checked.at(0).at(0).toBool());
    // The synchronous check gives the same answer as the signal.
    EXPECT_TRUE(updater->checkFirmwareCurrent());

    updater->startUpdate();
    ASSERT_TRUE(pumpUntil([&] { return reports.updated.count() == 1; }));
    EXPECT_EQ(reports.updated.at(0).at(0).toInt(), 0);
    EXPECT_EQ(bytesAt(xmega->chipData(1), 0x8000, item.size()), item);
    EXPECT_EQ(reports.percents().back(), 100);
}

TEST_F(UsbUpdater, MissingPackageIsNamedAndNothingIsSent)
{
    auto fx2 = plugTovel(false);
    ASSERT_TRUE(start());
    Reports reports(updater);
    // The file name comes from product id 0xBD5D in lowercase hex.
    EXPECT_TRUE(updater->packageProblem().contains(QLatin1String("\"data-bd5d.bin\" is missing")));
    bus.clearLog();
    updater->startUpdate();
    ASSERT_TRUE(pumpUntil([&] { return reports.updated.count() == 1; }));
    // The update fails at once and, as the empty log shows, sends nothing to the unit.
    EXPECT_EQ(reports.updated.at(0).at(0).toInt(), 1);
    EXPECT_TRUE(updater->failureReason().contains(QLatin1String("data-bd5d.bin")));
    EXPECT_TRUE(bus.log().empty());
}

TEST_F(UsbUpdater, UnitUnpluggedDuringTheUpdateFailsOnce)
{
    ASSERT_TRUE(resources.writePackage(0xBD5D, {{pattern(400000, 1), 5, 1, 0, 1, 0, false}}));
    auto fx2 = plugTovel(false);
    ASSERT_TRUE(start());
    Reports reports(updater);

    // Hold the worker at its first pause inside the programming until the
    // unit is gone.
    PlatformUsb::setUsbClock(&gate);
    // With the gate closed, the worker blocks at its first pause on the USB clock.
    gate.close();
    updater->startUpdate();
    // Taken before the unplug so the worker's lifetime can still be followed after the updater is
    // gone.
    QPointer<FirmwareUpdater> worker = updater->worker();
    ASSERT_TRUE(pumpUntil([&] { return gate.waiting(); }));
    // Unplugging runs onRemoved, which reports the failure and schedules the updater's deletion.
    fx2->unplug();
    pumpEvents(); // the entry reports the failure and lets the updater go
    EXPECT_EQ(reports.updated.count(), 1);
    EXPECT_TRUE(updater.isNull());
    EXPECT_TRUE(worker && worker->isRunning()); // left running, not destroyed
    gate.open();
    // Opening the gate lets the worker end and delete itself; the count staying at one shows no
    // second result arrives from it.
    ASSERT_TRUE(workersEnded());
    EXPECT_TRUE(worker.isNull());
    pumpEvents();
    ASSERT_EQ(reports.updated.count(), 1);
    EXPECT_EQ(reports.updated.at(0).at(0).toInt(), 1);
}

TEST_F(UsbUpdater, UnitInItsBootloaderIsRestartedAndTheUpdateFails)
{
    ASSERT_TRUE(resources.writePackage(0xBD8A, {{pattern(4096, 3), 1, 1, 0, 2, 0, false}}));
    EmulatedXmega::Config config;
    config.inBootloader = true;
    auto xmega = EmulatedXmega::create(bus, config);
    xmega->addChip(1, 0x40000, 4096, 256);
    for (auto [reg, value] : modelVersionRegisters(2, false))
        xmega->setMemory(reg, value);
    xmega->plug();
    ASSERT_TRUE(start());
    Reports reports(updater);
    updater->startUpdate();
    ASSERT_TRUE(pumpUntil([&] { return reports.updated.count() == 1; }));
    EXPECT_EQ(reports.updated.at(0).at(0).toInt(), 1);
    // The unit in its bootloader is restarted exactly once and left out of it.
    EXPECT_EQ(xmega->restartCount(), 1);
    EXPECT_FALSE(xmega->inBootloader());
    // It comes back running its application, as a new unit.
    ASSERT_TRUE(pumpUntil([&] { return arrived.size() == 2; }));
    EXPECT_TRUE(xmega->chipData(1) == std::vector<uint8_t>(0x40000, 0)); // nothing was written
}

// A unit that reports what the test scripts: fractions of an FX2
// programming and percentages of an Xmega loader.
class ScriptedUnit : public FakeVorlantUnit
{
public:
    // Answers the product id it was made with, which decides which package the updater loads and
    // which programming path it takes.
    explicit ScriptedUnit(uint32_t productId) : m_productId(productId) {}
    bool GetProductId(uint32_t *id) override
    {
        *id = m_productId;
        return true;
    }
    bool ProgramFx2(FirmwareItemList &, ProgressCallback callback, void *context) override
    {
        // Includes values outside 0 to 1, and 0.999 to show how fractions become percentages.
        for (float f : {0.0f, 0.5f, -1.0f, 0.999f, 1.0f, 1.5f})
            callback(context, f);
        return true;
    }
    bool ProgramXmega(FirmwareItemList &, XmegaLoadingDelegate *delegate) override
    {
        // Includes -1 and a value above 100, then reports failure by returning false.
        for (int p : {-1, 0, 33, 101, 100})
            delegate->progress(p);
        return false;
    }

private:
    uint32_t m_productId;
};

// FX2 fractions 0, 0.5, -1, 0.999 and 1 become 0, 50, -1, 99 and 100, so 0.999 is truncated, not
// rounded, and 1.5 adds nothing; the Xmega values -1, 0, 33, 101 and 100 leave -1, 0, 33 and 100.
TEST_F(UsbUpdater, ProgressBecomesPercentsWithUnknownShownAsBusy)
{
    ASSERT_TRUE(resources.writePackage(0xBD6C, {{pattern(10, 1), 0, 1, 0, 1, 0, false}}));
    ASSERT_TRUE(resources.writePackage(0xBDD8, {{pattern(10, 1), 1, 1, 0, 1, 0, false}}));
    struct Case
    {
        uint32_t productId;
        std::vector<int> percents;
        int result;
    } cases[] = {{0xBD6C, {0, 50, -1, 99, 100}, 0}, {0xBDD8, {-1, 0, 33, 100}, 1}};
    for (const Case &c : cases) {
        ScriptedUnit unit(c.productId);
        {
            VisibleUSBFirmwareUpdater scripted(&unit);
            // The updater holds its own reference to the unit while it lives, and it is dropped
            // when it leaves scope below.
            EXPECT_EQ(unit.refs, 2u);
            Reports reports(&scripted);
            scripted.startUpdate();
            ASSERT_TRUE(pumpUntil([&] { return reports.updated.count() == 1; }));
            EXPECT_EQ(reports.percents(), c.percents) << c.productId;
            EXPECT_EQ(reports.updated.at(0).at(0).toInt(), c.result);
            // Still frames cannot go over USB.
            scripted.loadStillFrameFromFile(10, QStringLiteral("still.png"));
            scripted.saveStillFrameToFile(10, QStringLiteral("still.png"));
            EXPECT_EQ(reports.updated.count(), 3);
            EXPECT_EQ(reports.updated.at(2).at(0).toInt(), 1);
        }
        EXPECT_EQ(unit.refs, 1u);
    }
}

} // namespace
