// Xmega units against the emulated Xmega: requests, application writes,
// EEPROM streams, the staged loader, the bootloader filter and the binary
// loader with restarts and re-arrival.

#include "EmulatedXmega.h"
#include "UsbTestSupport.h"
#include "usb/XmegaStagedLoader.h"
#include "usb/XmegaUSBDevice.h"

#include <chrono>
#include <memory>
#include <string>
#include <thread>

using namespace PlatformUsb;
using namespace QZN::USB;
using UsbEmulation::EmulatedXmega;
using UsbTest::FakeBusTest;
using UsbTest::pumpEvents;
using UsbTest::Recipient;

namespace {

// Serves both as a helper and as the notifier's factory: a device that fails to open is released
// and reported as null. openUnit releases its wrapper reference right after, so the returned
// device is the caller's only handle.
XmegaUSBDevice *makeXmega(IUSBDevice *usb)
{
    auto *device = new XmegaUSBDevice(usb);
    if (!device->open()) {
        device->release();
        return nullptr;
    }
    return device;
}

// i * 13 alone repeats every 256 bytes; the i >> 9 term adds 1 per 512 bytes. With seed 3, byte 0
// is 3, byte 256 is also 3, and byte 512 is 4.
std::vector<std::uint8_t> pattern(size_t size, std::uint8_t seed)
{
    std::vector<std::uint8_t> data(size);
    for (size_t i = 0; i < size; ++i)
        data[i] = static_cast<std::uint8_t>(i * 13 + seed + (i >> 9));
    return data;
}

// Takes a snapshot of progress and display text at every status change, so tests can check order
// and ranges.
struct StatusLog : DeviceLoaderDelegate
{
    std::vector<int> percents;
    std::vector<std::string> texts;
    void statusChanged(DeviceLoader *loader) override
    {
        percents.push_back(loader->progress());
        texts.push_back(loader->displayText());
    }
};

class XmegaTest : public FakeBusTest
{
protected:
    // Each call replaces `unit` with a new emulated unit carrying chip 1 (0x10000 for its second
    // argument, 256 for its last). It clears the bus log so a test sees only its own traffic.
    XmegaUSBDevice *openUnit(EmulatedXmega::Config config = EmulatedXmega::Config())
    {
        unit = EmulatedXmega::create(bus, config);
        unit->addChip(1, 0x10000, 4096, 256);
        auto platformDevice = unit->plug();
        EXPECT_EQ(platformDevice->open(), kSuccess);
        IUSBDevice *usb = QZNUsb_WrapDevice(platformDevice);
        XmegaUSBDevice *device = makeXmega(usb);
        usb->Release();
        bus.clearLog();
        return device;
    }
    EmulatedXmega::Config bootloaderConfig()
    {
        EmulatedXmega::Config config;
        config.inBootloader = true;
        return config;
    }

    std::shared_ptr<EmulatedXmega> unit;
};

TEST_F(XmegaTest, BankedMemoryAccessSelectsTheBankAtEach64KiBBoundary)
{
    XmegaUSBDevice *device = openUnit();
    ASSERT_TRUE(device);
    // The two bytes sit on either side of the 64 KiB boundary.
    unit->setMemory(0xFFFF, 0x11);
    unit->setMemory(0x10000, 0x22);
    std::uint8_t buffer[0x20];
    // The 0x20-byte read from 0xFFF0 is split: select bank 0 (0x50, value 0), read 16 bytes with
    // vendor IN to the interface (0xC1), select bank 1, then read the other 16 at address 0 of
    // that bank. That makes four records.
    ASSERT_TRUE(device->readMemory(0xFFF0, 0x20, buffer));
    EXPECT_EQ(buffer[15], 0x11);
    EXPECT_EQ(buffer[16], 0x22);
    const auto log = bus.log();
    ASSERT_EQ(log.size(), 4u);
    EXPECT_EQ(log[0].setup.request, 0x50);
    EXPECT_EQ(log[0].setup.value, 0);
    EXPECT_EQ(log[1].setup.request, 0x53);
    EXPECT_EQ(log[1].setup.value, 0xFFF0);
    EXPECT_EQ(log[1].setup.length, 16);
    EXPECT_EQ(log[1].setup.requestType, 0xC1);
    EXPECT_EQ(log[2].setup.request, 0x50);
    EXPECT_EQ(log[2].setup.value, 1);
    EXPECT_EQ(log[3].setup.value, 0);

    const std::uint8_t values[3] = {7, 8, 9};
    // Three bytes written at 0x10 land at 0x10 to 0x12.
    ASSERT_TRUE(device->writeMemory(0x10, 3, values));
    EXPECT_EQ(unit->memory(0x12), 9);
    // A null buffer is refused.
    EXPECT_FALSE(device->readMemory(0, 4, nullptr));
    device->release();
}

TEST_F(XmegaTest, ApplicationIsWrittenInGroupsOfWholePagesAndReadBack)
{
    struct Case
    {
        std::uint16_t pageSize;
        std::uint32_t groupBytes;
    } cases[] = {{128, 2048}, {96, 2016}, {2048, 2048}};
    for (const Case &c : cases) {
        XmegaUSBDevice *device = openUnit(bootloaderConfig());
        ASSERT_TRUE(device);
        // The arguments are page size and page count, and the two always multiply to 64 KiB.
        unit->setGeometry(c.pageSize, static_cast<std::uint16_t>(65536 / c.pageSize));
        const auto binary = pattern(5000, static_cast<std::uint8_t>(c.pageSize));
        ASSERT_TRUE(device->writeAndVerify(5000, binary.data())) << c.pageSize;
        const auto writes = controlRequests(kXmegaWritePages);
        // For 128-byte pages, 5000 bytes need ceil(5000 / 2048) = 3 group writes plus the closing
        // zero-length one, so 4 in all.
        ASSERT_EQ(writes.size(), (5000 + c.groupBytes - 1) / c.groupBytes + 1);
        EXPECT_EQ(writes[0].setup.length, c.groupBytes);
        // The second write starts at the page after the first group: page 16 for 128-byte pages,
        // 21 for 96-byte pages.
        EXPECT_EQ(writes[1].setup.value, c.groupBytes / c.pageSize);
        EXPECT_EQ(writes.back().setup.length, 0); // end of the write
        const auto app = unit->application();
        EXPECT_TRUE(std::equal(binary.begin(), binary.end(), app.begin()));
        device->release();
    }
}

TEST_F(XmegaTest, UnusableGeometryOrBadReadBackFailsTheApplicationWrite)
{
    const auto binary = pattern(4096, 1);
    // Page sizes 0 and 4096 are both refused before any erase is requested.
    for (std::uint16_t pageSize : {0, 4096}) {
        XmegaUSBDevice *device = openUnit(bootloaderConfig());
        unit->setGeometry(pageSize, 16);
        EXPECT_FALSE(device->writeAndVerify(4096, binary.data()));
        EXPECT_TRUE(controlRequests(kXmegaEraseApplication).empty());
        device->release();
    }
    XmegaUSBDevice *device = openUnit(bootloaderConfig());
    // 128 × 16 = 2048 bytes of application space, less than the 4096-byte binary.
    unit->setGeometry(128, 16); // 2 KiB: too small for the binary
    EXPECT_FALSE(device->writeAndVerify(4096, binary.data()));
    unit->setGeometry(128, 256);
    // A read-back mismatch fails the write, and the closing zero-length write request is never
    // sent.
    unit->corruptNextPageWrite();
    EXPECT_FALSE(device->writeAndVerify(4096, binary.data()));
    EXPECT_TRUE(controlRequests(kXmegaWritePages).back().setup.length != 0); // never ended
    device->release();
}

TEST_F(XmegaTest, EepromStreamChunksFollowPacketAndPageSizes)
{
    // Pages of 256 bytes, packets of 64: chunks of 32 KiB. A last chunk that
    // fills its last packet but not its last page is followed by a
    // zero-length packet (7000 ms); the write ends with an empty transfer
    // (5000 ms).
    struct Case
    {
        std::uint32_t size;
        std::vector<std::pair<std::uint32_t, unsigned>> transfers; // length, time-out
    } cases[] = {
        {70000, {{32768, 7000}, {32768, 7000}, {4464, 7000}, {0, 5000}}},
        {70016, {{32768, 7000}, {32768, 7000}, {4480, 7000}, {0, 7000}, {0, 5000}}},
        {65536, {{32768, 7000}, {32768, 7000}, {0, 5000}}},
    };
    // 70000 = 2 × 32768 + 4464, and 4464 is 69.75 packets, so no zero-length packet follows. 70016
    // leaves 4480 = 70 whole packets but 17.5 pages, so one follows. 65536 ends on a full 32 KiB
    // chunk and needs none.
    for (const Case &c : cases) {
        XmegaUSBDevice *device = openUnit();
        unit->addChip(2, 0x20000, 4096, 256);
        ASSERT_TRUE(device->beginEepromSession());
        ASSERT_TRUE(device->selectEeprom(2));
        const auto data = pattern(c.size, 5);
        bus.clearLog();
        // The first argument 1 places the data one 256-byte page in, at byte 256 of the chip.
        ASSERT_TRUE(device->writeEeprom(1, c.size, data.data(), nullptr)) << c.size;
        std::vector<std::pair<std::uint32_t, unsigned>> transfers;
        for (const auto &b : bulkOuts())
            transfers.emplace_back(static_cast<std::uint32_t>(b.data.size()), b.timeoutMs);
        EXPECT_EQ(transfers, c.transfers) << c.size;
        const auto chip = unit->chipData(2);
        EXPECT_TRUE(std::equal(data.begin(), data.end(), chip.begin() + 256)) << c.size;
        device->release();
    }

    // A page of 96 bytes does not fill 64-byte packets evenly: refused.
    XmegaUSBDevice *device = openUnit();
    // 96-byte pages do not fill 64-byte packets evenly, so the write is refused before any bulk
    // transfer.
    unit->addChip(3, 0x10000, 4096, 96);
    ASSERT_TRUE(device->beginEepromSession());
    ASSERT_TRUE(device->selectEeprom(3));
    bus.clearLog();
    const auto data = pattern(1000, 5);
    EXPECT_FALSE(device->writeEeprom(0, 1000, data.data(), nullptr));
    EXPECT_TRUE(bulkOuts().empty());
    device->release();
}

TEST_F(XmegaTest, ZeroPacketSizeIsRefused)
{
    EmulatedXmega::Config config;
    config.packetSize = 0;
    // A packet size of 0 makes every EEPROM write fail before any bulk data is sent.
    XmegaUSBDevice *device = openUnit(config);
    ASSERT_TRUE(device);
    ASSERT_TRUE(device->beginEepromSession());
    ASSERT_TRUE(device->selectEeprom(1));
    const auto data = pattern(512, 0);
    EXPECT_FALSE(device->writeEeprom(0, 512, data.data(), nullptr));
    EXPECT_TRUE(bulkOuts().empty());
    device->release();
}

class StagedLoaderTest : public XmegaTest
{
protected:
    struct Run
    {
        bool result = false;
        bool restartPending = false;
        std::string status;
        StatusLog log;
    };
    // The stages live on this frame and outlive the loader, which is released before returning.
    // The result, restart flag and status are read first, because Release may end the loader.
    Run program(XmegaUSBDevice *device, std::uint32_t size, const std::uint8_t *data, std::uint32_t offset)
    {
        XmegaBeginEepromStage begin;
        // Writes to chip 1 at `offset`; the progress text shows both, for example "Chip 1 offset
        // 2000" for 0x2000.
        XmegaFirmwareStage firmware(size, data, 1, offset);
        XmegaEndEepromStage end;
        Run run;
        auto *loader = new XmegaStagedLoader(device, {&begin, &firmware, &end});
        loader->setDelegate(&run.log);
        run.result = loader->program();
        run.restartPending = loader->isRestartPending();
        run.status = loader->statusText();
        loader->Release();
        return run;
    }
};

TEST_F(StagedLoaderTest, ProgramsAnItemAndSpreadsProgressOverTheStages)
{
    XmegaUSBDevice *device = openUnit();
    const auto item = pattern(10000, 3);
    Run run = program(device, 10000, item.data(), 0x2000);
    EXPECT_TRUE(run.result);
    EXPECT_FALSE(run.restartPending);
    EXPECT_EQ(run.status, "Finished, please unplug device");
    // With three stages, progress passes 33 and 66 and ends at 100, never above it.
    EXPECT_EQ(run.log.percents.back(), 100);
    // 33 after the first stage, 66 after the second, in that order.
    auto at33 = std::find(run.log.percents.begin(), run.log.percents.end(), 33);
    ASSERT_NE(at33, run.log.percents.end());
    EXPECT_NE(std::find(at33, run.log.percents.end(), 66), run.log.percents.end());
    EXPECT_NE(std::find(run.log.texts.begin(), run.log.texts.end(), "Chip 1 offset 2000: Writing Eeprom"),
              run.log.texts.end());
    for (int p : run.log.percents)
        EXPECT_LE(p, 100);
    const auto chip = unit->chipData(1);
    EXPECT_TRUE(std::equal(item.begin(), item.end(), chip.begin() + 0x2000));
    // The byte just before the item keeps its zero.
    EXPECT_EQ(chip[0x1FFF], 0x00); // untouched before the item
    // The end stage leaves no EEPROM session open on the unit.
    EXPECT_FALSE(unit->eepromSessionOpen());
    device->release();
}

TEST_F(StagedLoaderTest, FailuresReportTheFirstErrorAndCloseTheSession)
{
    const auto item = pattern(10000, 3);
    auto controlMatch = [](std::uint8_t request) {
        return [request](const TransferRecord &r) {
            return r.kind == TransferRecord::Kind::Control && r.setup.request == request;
        };
    };
    // Offset 0x100 fails the sector check. In the "end" case, 0xF000 + 10000 = 71440, past chip
    // 1's 0x10000 = 65536. `erased` is true only where the failure comes after the erase request.
    struct Case
    {
        const char *name;
        std::uint32_t offset;
        std::function<void(FakeUsbBus &, EmulatedXmega &)> arrange;
        std::string error;
        bool erased;
    } cases[] = {
        {"sector", 0x100, nullptr, "ERROR: Eeprom data does not start on a sector boundary", false},
        {"end", 0xF000, nullptr, "ERROR: Eeprom data extends past end of Eeprom device", false},
        {"session", 0,
         [&](FakeUsbBus &b, EmulatedXmega &) { b.injectFailure(controlMatch(kXmegaEepromOpen), kStall); },
         "ERROR: Unable to start Eeprom session", false},
        {"select", 0,
         [&](FakeUsbBus &b, EmulatedXmega &) { b.injectFailure(controlMatch(kXmegaEepromSelect), kStall); },
         "ERROR: Unable to set target Eeprom", false},
        {"progress", 0,
         [&](FakeUsbBus &b, EmulatedXmega &) {
             // The erase has already been requested when its progress poll stalls.
             b.injectFailure(controlMatch(kXmegaEepromEraseProgress), kStall);
         },
         "ERROR: Unable to get erase progress", true},
        {"write", 0,
         [&](FakeUsbBus &b, EmulatedXmega &) {
             // Bulk data fails with a timeout after the erase.
             b.injectFailure([](const TransferRecord &r) { return r.kind == TransferRecord::Kind::BulkOut; },
                             kTimeout);
         },
         "ERROR: Error writing eeprom", true},
        {"sizes", 0, [&](FakeUsbBus &, EmulatedXmega &x) { x.addChip(1, 0x10000, 0, 0); },
         "ERROR: Unable to get target Eeprom info", false},
    };
    // Each case gets a fresh unit and clears injected failures afterwards, so one case's failure
    // cannot reach the next.
    for (const Case &c : cases) {
        XmegaUSBDevice *device = openUnit();
        if (c.arrange)
            c.arrange(bus, *unit);
        Run run = program(device, 10000, item.data(), c.offset);
        EXPECT_FALSE(run.result) << c.name;
        EXPECT_EQ(run.status, c.error) << c.name;
        EXPECT_EQ(!controlRequests(kXmegaEepromErase).empty(), c.erased) << c.name;
        // Every failure still closes the EEPROM session.
        EXPECT_FALSE(unit->eepromSessionOpen()) << c.name;
        bus.clearFailures();
        device->release();
    }
}

TEST_F(StagedLoaderTest, UnitInItsBootloaderIsRestartedIntoItsApplication)
{
    XmegaUSBDevice *device = openUnit(bootloaderConfig());
    const auto item = pattern(100, 3);
    // In its bootloader the unit is restarted once with value 0 instead of being programmed. The
    // run fails with a restart pending and no EEPROM session opened.
    Run run = program(device, 100, item.data(), 0);
    EXPECT_FALSE(run.result);
    EXPECT_TRUE(run.restartPending);
    EXPECT_TRUE(controlRequests(kXmegaEepromOpen).empty());
    const auto restarts = controlRequests(kXmegaRestart);
    ASSERT_EQ(restarts.size(), 1u);
    EXPECT_EQ(restarts[0].setup.value, 0);
    EXPECT_FALSE(unit->inBootloader()); // it came back running its application
    device->release();
}

TEST_F(StagedLoaderTest, FirstErrorWins)
{
    XmegaUSBDevice *device = openUnit();
    XmegaBeginEepromStage begin;
    auto *loader = new XmegaStagedLoader(device, {&begin});
    // Only the first error is kept; later ones do not overwrite the status.
    loader->setError("ERROR: first");
    loader->setError("ERROR: second");
    EXPECT_EQ(loader->statusText(), "ERROR: first");
    loader->Release();
    device->release();
}

TEST_F(StagedLoaderTest, PrepareGivesABlankUnitAnIdentityAndErasesIt)
{
    EmulatedXmega::Config config = bootloaderConfig();
    // A UUID of all 0xFF bytes marks the unit as blank.
    config.uuid.fill(0xFF);
    XmegaUSBDevice *device = openUnit(config);
    unit->setApplication(pattern(1000, 1));
    XmegaBeginEepromStage begin;
    auto *loader = new XmegaStagedLoader(device, {&begin});
    // Preparing returns false with a restart pending; the unit is given a UUID, a bootloader
    // identity and an erased application.
    EXPECT_FALSE(loader->prepareDevice());
    EXPECT_TRUE(loader->isRestartPending());
    auto uuid = unit->uuid();
    EXPECT_FALSE(std::all_of(uuid.begin(), uuid.end(), [](std::uint8_t b) { return b == 0xFF; }));
    // The id is the first four UUID bytes taken big-endian: bytes 12 34 56 78 give 0x12345678.
    EXPECT_EQ(loader->deviceId(),
              static_cast<std::uint32_t>(uuid[0]) << 24 | uuid[1] << 16 | uuid[2] << 8 | uuid[3]);
    EXPECT_EQ(unit->bootloaderIdentity(), std::make_pair(kMakerVendorId, kXmegaBootloaderProductId));
    const auto app = unit->application();
    EXPECT_TRUE(std::all_of(app.begin(), app.end(), [](std::uint8_t b) { return b == 0xFF; }));
    EXPECT_TRUE(unit->inBootloader());
    loader->Release();
    device->release();
}

// ---- Notifier and binary loader ----------------------------------------------------

class Notifier : public XmegaUSBNotifierTemplate<XmegaUSBDevice>
{};

// Stands in for the family's notifier: offers arrivals and removals to a
// pending binary load first and drops the loader when it reports.
class Family : public Notifier::Delegate, public XmegaBinaryLoader::Delegate
{
public:
    // Deletes a loader that is still pending when the Family goes away.
    ~Family() override { delete loader; }
    std::vector<XmegaUSBDevice *> arrivals;
    int removals = 0;
    XmegaBinaryLoader *loader = nullptr;
    bool finishedCalled = false;
    XmegaUSBDevice *finishedDevice = nullptr;
    std::thread::id finishedOn;

    // A pending loader gets the first chance at each arrival and removal; only the ones it
    // declines are counted here.
    void arrived(XmegaUSBDevice *device) override
    {
        if (loader && loader->onDeviceArrived(device))
            return;
        arrivals.push_back(device);
    }
    void removed(XmegaUSBDevice *device) override
    {
        if (loader && loader->onDeviceRemoved(device))
            return;
        ++removals;
    }
    // Records the device and thread, then deletes the loader inside its own callback.
    void finished(XmegaUSBDevice *device, XmegaBinaryLoader *finishedLoader) override
    {
        finishedCalled = true;
        finishedDevice = device;
        finishedOn = std::this_thread::get_id();
        EXPECT_EQ(finishedLoader, loader);
        delete loader; // inside the loader's own report, as the family's notifier does
        loader = nullptr;
    }
};

class XmegaNotifierTest : public XmegaTest
{
protected:
    void startNotifier(bool bootloaderFilter)
    {
        // Registers vendor and product 0xBD8A with makeXmega as the factory that turns each match
        // into a device.
        notifier.addKey(kMakerVendorId, 0xBD8A, &makeXmega);
        notifier.setRecipient(&recipient, 0);
        recipient.handlers.push_back(
            [this](const DeviceChangeMessage &m) { return notifier.handleDeviceChangeMessage(m); });
        // Devices already present are reported during start, which the tests check right after it
        // returns.
        ASSERT_TRUE(notifier.start(&family, bootloaderFilter));
    }
    Recipient recipient;
    Notifier notifier;
    Family family;
};

TEST_F(XmegaNotifierTest, BootloaderUnitIsRestartedOnceAndOnlyItsApplicationIsReported)
{
    unit = EmulatedXmega::create(bus, bootloaderConfig());
    unit->plug();
    // With the filter on, the bootloader unit is restarted during start and not reported. Its
    // application is reported once the event loop runs, and it is not restarted again.
    startNotifier(true);
    EXPECT_TRUE(family.arrivals.empty());
    EXPECT_EQ(unit->restartCount(), 1);
    pumpEvents();
    ASSERT_EQ(family.arrivals.size(), 1u);
    bool inBootloader = true;
    ASSERT_TRUE(family.arrivals[0]->isInBootloader(&inBootloader));
    EXPECT_FALSE(inBootloader);
    EXPECT_EQ(unit->restartCount(), 1);
    unit->unplug();
    pumpEvents();
    EXPECT_EQ(family.removals, 1);
}

TEST_F(XmegaNotifierTest, BootloaderUnitThatComesBackInItsBootloaderIsForgottenAndRestartedNextTime)
{
    unit = EmulatedXmega::create(bus, bootloaderConfig());
    // Its application cannot start, so after the restart it comes back in its bootloader.
    unit->damageStoredChecksum(); // its application cannot start
    unit->plug();
    startNotifier(true);
    EXPECT_EQ(unit->restartCount(), 1);
    // It returns in its bootloader: dropped, not restarted again, forgotten.
    pumpEvents();
    EXPECT_TRUE(unit->inBootloader());
    EXPECT_EQ(unit->restartCount(), 1);
    // Plugged in again, it is restarted once more.
    unit->unplug();
    // After replugging it is restarted a second time. It is still never reported, and the notifier
    // holds no device.
    unit->plug();
    pumpEvents();
    EXPECT_EQ(unit->restartCount(), 2);
    EXPECT_TRUE(family.arrivals.empty());
    EXPECT_EQ(notifier.deviceCount(), 0u);
}

TEST_F(XmegaNotifierTest, BinaryLoaderReloadsTheApplicationAcrossTwoRestarts)
{
    unit = EmulatedXmega::create(bus);
    unit->setApplication(pattern(3000, 9)); // an old application
    unit->plug();
    // With the filter off, the running application unit is reported as it stands.
    startNotifier(false);
    ASSERT_EQ(family.arrivals.size(), 1u);
    const auto binary = pattern(6000, 42);
    // The expected value comes from the emulator's own checksum over the binary, with 128 * 256 as
    // its third argument.
    const std::uint32_t expected = EmulatedXmega::checksum(binary.data(), binary.size(), 128 * 256);
    family.loader =
        new XmegaBinaryLoader(binary.data(), static_cast<std::uint32_t>(binary.size()), expected, &family);
    // Starting from the application, the loader first waits for the unit to come back in its
    // bootloader.
    family.loader->start(family.arrivals[0]);
    EXPECT_EQ(family.loader->state(), XmegaBinaryLoader::kWaitingForBootloader);
    bus.clearLog();
    // The bootloader arrives; the binary is written on a worker while the
    // event loop keeps running; then the application arrives.
    ASSERT_TRUE(UsbTest::pumpUntil([&] { return family.finishedCalled; }));
    ASSERT_NE(family.finishedDevice, nullptr);
    // finished runs on the test's thread, although the writes ran elsewhere.
    EXPECT_EQ(family.finishedOn, std::this_thread::get_id());
    const auto writes = controlRequests(kXmegaWritePages);
    const auto reads = controlRequests(kXmegaReadPages);
    ASSERT_FALSE(writes.empty());
    ASSERT_FALSE(reads.empty());
    // Every page write and read-back is recorded on a thread other than the test's.
    for (const auto &r : writes)
        EXPECT_NE(r.thread, std::this_thread::get_id()) << "application written on the loader's thread";
    for (const auto &r : reads)
        EXPECT_NE(r.thread, std::this_thread::get_id()) << "application read back on the loader's thread";
    std::uint32_t stored = 0, current = 0;
    ASSERT_TRUE(family.finishedDevice->readChecksums(&stored, &current));
    EXPECT_EQ(current, expected);
    EXPECT_EQ(stored, expected);
    // Two restarts: into the bootloader and back into the application.
    EXPECT_EQ(unit->restartCount(), 2);
    const auto app = unit->application();
    EXPECT_TRUE(std::equal(binary.begin(), binary.end(), app.begin()));
}

TEST_F(XmegaNotifierTest, BinaryLoaderReportsNoDeviceWhenTheChecksumDoesNotMatch)
{
    unit = EmulatedXmega::create(bus);
    unit->plug();
    startNotifier(false);
    ASSERT_EQ(family.arrivals.size(), 1u);
    const auto binary = pattern(6000, 42);
    family.loader =
        new XmegaBinaryLoader(binary.data(), static_cast<std::uint32_t>(binary.size()), 0x12345678, &family);
    family.loader->start(family.arrivals[0]);
    ASSERT_TRUE(UsbTest::pumpUntil([&] { return family.finishedCalled; }));
    EXPECT_EQ(family.finishedDevice, nullptr);
    EXPECT_TRUE(unit->inBootloader()); // left in its bootloader, not restarted into a bad binary
}

TEST_F(XmegaTest, BinaryLoaderDestroyedBeforeItsResultArrivesReportsNothing)
{
    XmegaUSBDevice *device = openUnit(bootloaderConfig());
    ASSERT_TRUE(device);
    const auto binary = pattern(6000, 42);
    Family family;
    family.loader =
        new XmegaBinaryLoader(binary.data(), static_cast<std::uint32_t>(binary.size()),
                              EmulatedXmega::checksum(binary.data(), binary.size(), 128 * 256), &family);
    // A unit already in its bootloader needs no restart, so the write begins straight away.
    family.loader->start(device); // in its bootloader: the write starts at once
    EXPECT_TRUE(family.loader->isLoading());
    family.loader->start(device); // changes nothing while the write runs
    // The worker reads the checksums last; its result then waits in the
    // event loop, which this test does not run.
    for (int i = 0; i < 1000 && controlRequests(kXmegaChecksums).empty(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    // The checksum request is the worker's last step, so its result is now waiting in the event
    // loop.
    ASSERT_FALSE(controlRequests(kXmegaChecksums).empty());
    // Deleting the loader before the loop runs means its queued result calls nothing.
    delete family.loader;
    family.loader = nullptr;
    pumpEvents();
    EXPECT_FALSE(family.finishedCalled);
    EXPECT_EQ(unit->restartCount(), 0);
    // A single erase shows that the second start did not begin another write.
    EXPECT_EQ(controlRequests(kXmegaEraseApplication).size(), 1u); // written once
    device->release(); // the last reference: the worker's was given back
}

} // namespace
