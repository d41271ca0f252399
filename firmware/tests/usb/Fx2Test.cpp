// FX2 devices against the emulated FX2: firmware download and
// re-enumeration, boot EEPROM formats, flash transactions of every erase and
// write kind, NOR and AT25.

#include "EmulatedFx2.h"
#include "EmulatedLpcTarget.h"
#include "UsbTestSupport.h"
#include "usb/AbstractUSBDevice.h"
#include "usb/HardwareAccess.h"

#include <memory>

using namespace PlatformUsb;
using namespace QZN::USB;
using UsbEmulation::EmulatedFx2;
using UsbTest::FakeBusTest;
using UsbTest::pumpEvents;
using UsbTest::Recipient;

namespace {

// Three records of a download image (length, big-endian address, type,
// data, checksum) and the end record.
const std::uint8_t kImage[] = {
    0x03, 0x00, 0x00, 0x00, 0x02, 0x00, 0x80, 0x7B,       // 3 bytes at 0x0000
    0x04, 0x00, 0x80, 0x00, 0x75, 0x81, 0x5F, 0x22, 0x00, // 4 bytes at 0x0080
    0x00, 0x01, 0x00, 0x00, 0xFF,                         // empty data record
    0x02, 0x12, 0x34, 0x00, 0xAB, 0xCD, 0x00,             // 2 bytes at 0x1234
    0x00, 0x00, 0x00, 0x01, 0xFF,                         // end of file
};

// The options returned by the overrides. Erase and write kinds 0, 1 and 2 are the pages, addressed
// and stream cases of EveryEraseAndWriteKindProgramsItsChip. Boot mode 0 gives the C0 header and 1
// the C2 image, and config41 changes only byte 7 of the C2 header.
struct DeviceOptions
{
    int eraseKind = 0;
    int writeKind = 0;
    int bootMode = 0;
    bool config41 = false;
};

// The device class of one product, as a family derives it: chips map to
// transaction values 0 → 1, 1 → 2, 3 → 4, 4 → 5, 5 → 6; NOR and AT25 access
// objects.
class TestFx2Device : public AbstractUSBDevice
{
public:
    // nor and at25 are built with this device. They are declared after options_, so they are
    // constructed after it.
    TestFx2Device(IUSBDevice *device, const Fx2ProductEntry *entry, DeviceOptions options = {})
        : AbstractUSBDevice(device, entry), options_(options), nor(this), at25(this)
    {}
    int EraseKind() const override { return options_.eraseKind; }
    int WriteKind() const override { return options_.writeKind; }
    int BootEepromMode() const override { return options_.bootMode; }
    bool WantsConfigByte41() const override { return options_.config41; }
    bool GetTransactionValue(std::uint8_t *value) override
    {
        // The table is indexed by chip(), so chip 2 also gives 1 and chip 6 gives 7. sizeof map is
        // 7, so chip 7 and above are refused, as is a null out-pointer.
        static const std::uint8_t map[] = {1, 2, 1, 4, 5, 6, 7};
        if (!value || chip() >= sizeof map)
            return false;
        *value = map[chip()];
        return true;
    }
    AtmelAT25HardwareAccess *GetAT25Access() override { return &at25; }

    // This factory is the one kEntry carries, so devices created through the notifier get default
    // options.
    static AbstractUSBDevice *make(IUSBDevice *device, const Fx2ProductEntry *entry)
    {
        return new TestFx2Device(device, entry);
    }

private:
    DeviceOptions options_;

public:
    NorFlashHardwareAccess nor;
    AtmelAT25HardwareAccess at25;
};

// The entry pairs product 0xBD5D with the factory and the download image and its size.
const Fx2ProductEntry kEntry{0xBD5D, &TestFx2Device::make, kImage, sizeof kImage, 0};

// Records every device handed to it. Only product 0xBD5D under kMakerVendorId is matched, and any
// other product gets no entry.
class TestNotifier : public AbstractUSBDeviceNotifier
{
public:
    using AbstractUSBDeviceNotifier::AbstractUSBDeviceNotifier;
    std::vector<std::uint32_t> GetVendorIds() override { return {kMakerVendorId}; }
    std::vector<std::uint32_t> GetProductIds() override { return {0xBD5D}; }
    const Fx2ProductEntry *FindProduct(std::uint32_t productId) override
    {
        return productId == kEntry.productId ? &kEntry : nullptr;
    }
    void DeviceArrived(AbstractUSBDevice *device) override { arrived.push_back(device); }
    void DeviceRemoved(AbstractUSBDevice *device) override { removed.push_back(device); }
    std::vector<AbstractUSBDevice *> arrived, removed;
};

class Fx2Test : public FakeBusTest
{
protected:
    // A device with firmware, opened directly.
    TestFx2Device *openDevice(DeviceOptions options = {}, EmulatedFx2::Config config = {})
    {
        // Marking the firmware as loaded lets Open skip the download, so tests start straight at
        // the flash requests.
        config.firmwareLoaded = true;
        fx2 = EmulatedFx2::create(bus, config);
        // Emulator chip numbers are one above the device chip numbers, following the
        // transaction-value table. For example, device chip 5 gives value 6, the NOR chip here.
        fx2->addChip(1, EmulatedFx2::flashChip(0x40000)); // chip 0: FX2-side flash, 64 KiB sectors
        fx2->addChip(6, EmulatedFx2::norChip(0x100000));  // chip 5: NOR, 128 KiB blocks
        fx2->addChip(5, EmulatedFx2::at25Chip(0x10000));  // chip 4: AT25 EEPROM
        EmulatedFx2::Chip addressed = EmulatedFx2::flashChip(0x40000); // chip 1: erases itself,
        addressed.writeMode = EmulatedFx2::WriteMode::Addressed;       // addressed bulk writes
        addressed.erasesOnBegin = true;
        fx2->addChip(2, addressed);
        EmulatedFx2::Chip stream = EmulatedFx2::flashChip(0x40000); // chip 3: a plain stream
        stream.writeMode = EmulatedFx2::WriteMode::Stream;
        fx2->addChip(4, stream);
        auto platformDevice = fx2->plug();
        EXPECT_EQ(platformDevice->open(), kSuccess);
        IUSBDevice *usb = QZNUsb_WrapDevice(platformDevice);
        auto *device = new TestFx2Device(usb, &kEntry, options);
        usb->Release();
        EXPECT_TRUE(device->Open());
        // The log is cleared so tests count only the requests made after the device is open.
        bus.clearLog();
        return device;
    }

    std::shared_ptr<EmulatedFx2> fx2;
};

// Byte i is (i * 7 + seed + i / 256) mod 256. With seed 3, i = 0 gives 3, i = 1 gives 10 and i =
// 256 gives 4. The i / 256 term makes each 256-byte page differ from the one before, so a page
// stored in the wrong place does not match.
std::vector<std::uint8_t> pattern(size_t size, std::uint8_t seed)
{
    std::vector<std::uint8_t> data(size);
    for (size_t i = 0; i < size; ++i)
        data[i] = static_cast<std::uint8_t>(i * 7 + seed + (i >> 8));
    return data;
}

TEST_F(Fx2Test, DeviceWithoutFirmwareGetsItDownloadedAndArrivesAgainWithIt)
{
    // No config is given, so the firmware is not loaded and Start has to download it.
    fx2 = EmulatedFx2::create(bus);
    fx2->plug();
    Recipient recipient;
    TestNotifier notifier(&recipient, 0);
    recipient.handlers.push_back(
        [&](const DeviceChangeMessage &m) { return notifier.HandleDeviceChangeMessage(m); });
    ASSERT_NE(notifier.Start(), nullptr);
    // Opened during Start: the download ran and the device object was dropped.
    EXPECT_TRUE(notifier.arrived.empty());
    EXPECT_EQ(fx2->downloadCount(), 1);
    const auto cpucs = controlRequests(kFx2WriteRam);
    // Three non-empty records plus the first and last write to 0xE600 give at least five RAM
    // writes. The image writes lie between 0x01 and 0x00 written to 0xE600.
    ASSERT_GE(cpucs.size(), 5u);
    EXPECT_EQ(cpucs.front().setup.value, 0xE600);
    EXPECT_EQ(cpucs.front().data, std::vector<std::uint8_t>({0x01}));
    EXPECT_EQ(cpucs.back().setup.value, 0xE600);
    EXPECT_EQ(cpucs.back().data, std::vector<std::uint8_t>({0x00}));
    const std::map<std::uint16_t, std::uint8_t> expected{{0x0000, 0x02}, {0x0001, 0x00}, {0x0002, 0x80},
                                                         {0x0080, 0x75}, {0x0081, 0x81}, {0x0082, 0x5F},
                                                         {0x0083, 0x22}, {0x1234, 0xAB}, {0x1235, 0xCD}};
    // The empty data record adds no byte to what was downloaded.
    EXPECT_EQ(fx2->downloadedBytes(), expected);

    // The re-enumerated device arrives through the event loop, with firmware.
    pumpEvents();
    ASSERT_EQ(notifier.arrived.size(), 1u);
    std::uint16_t release = 0;
    ASSERT_TRUE(notifier.arrived[0]->GetReleaseNumber(&release));
    EXPECT_EQ(release, 0x0100);
    std::uint8_t reg0 = 0;
    ASSERT_TRUE(notifier.arrived[0]->ReadRegister0(&reg0));
    EXPECT_EQ(reg0, 0xAA);
    // Still one download, because the device that arrived again already had firmware.
    EXPECT_EQ(fx2->downloadCount(), 1);

    fx2->unplug();
    pumpEvents();
    ASSERT_EQ(notifier.removed.size(), 1u);
    // The removed object is the same one that arrived.
    EXPECT_EQ(notifier.removed[0], notifier.arrived[0]);
}

TEST_F(Fx2Test, ImageRecordRunningPastTheEndStopsTheDownloadBeforeTheCpuStarts)
{
    // The length byte asks for more data than this six-byte array holds, so the record runs past
    // the end.
    static const std::uint8_t truncated[] = {0x10, 0x00, 0x00, 0x00, 0x01, 0x02};
    const Fx2ProductEntry entry{0xBD5D, &TestFx2Device::make, truncated, sizeof truncated, 0};
    fx2 = EmulatedFx2::create(bus);
    auto platformDevice = fx2->plug();
    ASSERT_EQ(platformDevice->open(), kSuccess);
    IUSBDevice *usb = QZNUsb_WrapDevice(platformDevice);
    auto *device = new TestFx2Device(usb, &entry);
    usb->Release();
    EXPECT_FALSE(device->Open());
    EXPECT_FALSE(fx2->firmwareLoaded());
    // No image byte and no further write to 0xE600 were sent, so the emulated CPU never starts.
    EXPECT_EQ(controlRequests(kFx2WriteRam).size(), 1u); // only the hold
    device->Release();
}

TEST_F(Fx2Test, BootEepromHeaderC0AndImageC2)
{
    // The vendor id goes into the header low byte first, and so does product 0xBD5D (0x5D, then
    // 0xBD).
    const std::uint8_t vl = kMakerVendorId & 0xFF, vh = kMakerVendorId >> 8;
    {
        TestFx2Device *device = openDevice();
        ASSERT_TRUE(device->WriteBootHeader());
        const std::vector<std::uint8_t> c0{0xC0, vl, vh, 0x5D, 0xBD, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00};
        const auto eeprom = fx2->bootEeprom();
        EXPECT_EQ(std::vector<std::uint8_t>(eeprom.begin(), eeprom.begin() + 11), c0);
        // Byte 11 left at 0xFF shows nothing was written past the eleven-byte C0 header.
        EXPECT_EQ(eeprom[11], 0xFF);
        device->Release();
    }
    for (bool config41 : {false, true}) {
        DeviceOptions options;
        options.bootMode = 1;
        options.config41 = config41;
        TestFx2Device *device = openDevice(options);
        ASSERT_TRUE(device->WriteBootHeader());
        // Each kImage record reappears as a length and an address followed by its data, with the
        // type and checksum bytes dropped. Apart from config41, the expected bytes are the same in
        // both runs.
        const std::vector<std::uint8_t> c2{
            0xC2, vl,   vh,   0x5D, 0xBD, 0x01, 0x00, static_cast<std::uint8_t>(config41 ? 0x41 : 0x01),
            0x00, 0x03, 0x00, 0x00, 0x02, 0x00, 0x80,       // first record
            0x00, 0x04, 0x00, 0x80, 0x75, 0x81, 0x5F, 0x22, // second
            0x00, 0x02, 0x12, 0x34, 0xAB, 0xCD,             // fourth (the empty one is skipped)
            0x80, 0x01, 0xE6, 0x00, 0x00,                   // start the CPU
        };
        const auto eeprom = fx2->bootEeprom();
        EXPECT_EQ(std::vector<std::uint8_t>(eeprom.begin(), eeprom.begin() + c2.size()), c2);
        device->Release();
    }
}

TEST_F(Fx2Test, BootEepromWritesAreReadBackAndALostWriteIsReported)
{
    TestFx2Device *device = openDevice();
    // Clearing bytes that are already 0xFF reads eight bytes and writes none.
    ASSERT_TRUE(device->ClearBootHeader());
    // No sleep is taken either, since nothing was written.
    EXPECT_EQ(controlRequests(kFx2ReadEeprom).size(), 8u);
    EXPECT_TRUE(controlRequests(kFx2WriteEeprom).empty());
    EXPECT_EQ(clock.sleptMs(), 0u);

    // With the next EEPROM write dropped, the read-back no longer matches and WriteBootHeader
    // reports false.
    fx2->dropNextEepromWrite();
    EXPECT_FALSE(device->WriteBootHeader());
    // One header byte is set to 0x00, so ClearBootHeader must write exactly that byte back to
    // 0xFF.
    fx2->setBootEepromByte(3, 0x00);
    ASSERT_TRUE(device->ClearBootHeader());
    EXPECT_EQ(fx2->bootEeprom()[3], 0xFF);
    device->Release();
}

TEST_F(Fx2Test, FlashTransactionErasesAndWritesInPieces)
{
    TestFx2Device *device = openDevice();
    const auto image = pattern(100000, 3);
    ASSERT_TRUE(device->SetChip(0));
    // 100000 bytes from 0x10000 end at 0x286A0, which touches the 64 KiB sectors at 0x10000 and
    // 0x20000: two erases.
    ASSERT_TRUE(device->BeginProgramming(0x10000, static_cast<std::uint32_t>(image.size())));
    EXPECT_EQ(controlRequests(kFx2SectorErase).size(), 2u);
    EXPECT_EQ(controlRequests(kFx2TransactionBegin)[0].setup.index, 1); // chip 0 → value 1
    // The data goes in 64 KiB calls: 65536 bytes, then 34464.
    for (size_t offset = 0; offset < image.size(); offset += 0x10000) {
        const size_t n = std::min<size_t>(0x10000, image.size() - offset);
        ASSERT_TRUE(device->WriteData(image.data() + offset, static_cast<std::uint32_t>(n)));
    }
    // The transaction address advances by every byte written, 0x10000 + 100000.
    EXPECT_EQ(device->transactionAddress(), 0x10000u + image.size());
    ASSERT_TRUE(device->EndProgramming(false));
    // EndProgramming leaves the selected chip as it was.
    EXPECT_EQ(device->chip(), 0);
    const auto flash = fx2->chipData(1);
    EXPECT_TRUE(std::equal(image.begin(), image.end(), flash.begin() + 0x10000));
    // Every page went out as 256 bytes; the last partial page zero-padded.
    const auto bulk = bulkOuts();
    // (100000 + 255) / 256 = 391 pages. 100000 % 256 = 160, so byte 160 of the last page is the
    // first padding byte.
    ASSERT_EQ(bulk.size(), (image.size() + 255) / 256);
    for (const auto &b : bulk)
        EXPECT_EQ(b.data.size(), 256u);
    EXPECT_EQ(bulk.back().data[image.size() % 256], 0x00);
    device->Release();
}

TEST_F(Fx2Test, BadArgumentsFailWithoutARequest)
{
    TestFx2Device *device = openDevice();
    std::uint8_t byte = 1;
    // WriteData is refused outside a transaction.
    EXPECT_FALSE(device->WriteData(&byte, 1)); // no transaction
    ASSERT_TRUE(device->BeginTransaction(0));
    bus.clearLog();
    EXPECT_FALSE(device->EraseRange(0x8000, 10));            // not on a sector
    EXPECT_FALSE(device->EraseRange(0x10000, 0));            // nothing to erase
    EXPECT_FALSE(device->EraseRange(63 * 0x10000, 0x20000)); // past sector 64
    EXPECT_FALSE(device->WriteData(nullptr, 10));
    // None of the refusals above reached the bus.
    EXPECT_TRUE(bus.log().empty());
    device->EndTransaction();

    // Select remembers its pair, except in mode 2.
    bus.clearLog();
    EXPECT_TRUE(device->Select(1, 0));
    EXPECT_TRUE(device->Select(1, 0));
    EXPECT_TRUE(device->Select(1, 2));
    EXPECT_TRUE(device->Select(1, 2));
    // Four calls give three requests. The repeated (1, 0) is skipped, the first (1, 2) is sent
    // because the pair changed, and the second (1, 2) is sent again because mode 2 is not
    // remembered.
    EXPECT_EQ(controlRequests(kFx2Select).size(), 3u);
    device->Release();
}

TEST_F(Fx2Test, SectorEraseIsAskedOnceMoreWhenTheChipDoesNotGetReady)
{
    struct Case
    {
        int lostErases;
        bool ok;
        std::uint64_t sleptMs; // 60 polls 100 ms apart for each lost erase
    } cases[] = {{0, true, 300}, {1, true, 6000 + 300}, {2, false, 2 * 6000}};
    for (const Case &c : cases) {
        TestFx2Device *device = openDevice();
        ASSERT_TRUE(device->BeginTransaction(0));
        // The written page gives the erase something to clear, and byte 0 of emulator chip 1
        // turning 0xFF is how the erase is seen.
        const auto page = pattern(256, 1); // something for the erase to clear
        ASSERT_TRUE(device->WriteData(page.data(), 256));
        fx2->loseNextErases(c.lostErases);
        bus.clearLog();
        const std::uint64_t before = clock.sleptMs();
        EXPECT_EQ(device->EraseRange(0, 1), c.ok) << c.lostErases;
        const auto erases = controlRequests(kFx2SectorErase);
        ASSERT_EQ(erases.size(), c.lostErases == 0 ? 1u : 2u) << c.lostErases;
        // The repeated erase carries the same data as the first.
        EXPECT_EQ(erases.back().data, erases.front().data);
        EXPECT_EQ(clock.sleptMs() - before, c.sleptMs) << c.lostErases;
        EXPECT_EQ(fx2->chipData(1)[0] == 0xFF, c.ok) << c.lostErases;
        device->EndTransaction();
        device->Release();
    }
}

TEST_F(Fx2Test, EveryEraseAndWriteKindProgramsItsChip)
{
    const auto image = pattern(0x9000, 6);
    struct Case
    {
        const char *name;
        int eraseKind, writeKind;
        std::uint8_t chip, value;
        std::uint32_t address;
        std::vector<std::uint32_t> bulkSizes; // the first and the last bulk write
        size_t bulkCount;
    } cases[] = {
        // Pages: 0xDE and a page per bulk write; the range erased by sectors.
        {"pages", 0, 0, 0, 1, 0x10000, {256, 256}, 0x90},
        // Addressed: the chip erases itself; each bulk write carries its
        // 3-byte address and up to a page.
        {"addressed", 1, 1, 1, 2, 0x10000, {3 + 256, 3 + 256}, 0x90},
        // Stream: no erase, 16 KiB pieces from the chip's start.
        {"stream", 2, 2, 3, 4, 0, {0x4000, 0x1000}, 3},
    };
    for (const Case &c : cases) {
        DeviceOptions options;
        options.eraseKind = c.eraseKind;
        options.writeKind = c.writeKind;
        EmulatedFx2::Config config;
        config.pageBusyMs = 7; // ready at the third poll 3 ms apart
        TestFx2Device *device = openDevice(options, config);
        ASSERT_TRUE(device->SetChip(c.chip));
        ASSERT_TRUE(device->BeginProgramming(c.address, static_cast<std::uint32_t>(image.size()))) << c.name;
        // 0x9000 bytes from 0x10000 lie in one 64 KiB sector, so only the pages kind sends one
        // erase. Pages and addressed send 0x9000 / 256 = 144 bulk writes. The stream sends 0x4000,
        // 0x4000 and 0x1000: three writes.
        EXPECT_EQ(controlRequests(kFx2SectorErase).size(), c.eraseKind == 0 ? 1u : 0u) << c.name;
        // The transaction value follows the chip table: chips 0, 1 and 3 give 1, 2 and 4.
        EXPECT_EQ(controlRequests(kFx2TransactionBegin).at(0).setup.index, c.value) << c.name;
        EXPECT_EQ(controlRequests(kFx2Select).size(), 1u) << c.name;
        bus.clearLog();
        // The data is written in 32 KiB calls, 0x8000 then 0x1000.
        for (size_t offset = 0; offset < image.size(); offset += 0x8000) {
            const size_t n = std::min<size_t>(0x8000, image.size() - offset);
            ASSERT_TRUE(device->WriteData(image.data() + offset, static_cast<std::uint32_t>(n))) << c.name;
        }
        // A stream carries no address: only the other kinds advance it.
        EXPECT_EQ(device->transactionAddress(), c.address + (c.writeKind == 2 ? 0 : image.size())) << c.name;
        const auto bulk = bulkOuts();
        ASSERT_EQ(bulk.size(), c.bulkCount) << c.name;
        EXPECT_EQ(bulk.front().data.size(), c.bulkSizes[0]) << c.name;
        EXPECT_EQ(bulk.back().data.size(), c.bulkSizes[1]) << c.name;
        if (c.writeKind == 1) {
            // The second addressed write carries its page address big-endian in three bytes:
            // 0x10000 + 256 = 0x010100.
            EXPECT_EQ(std::vector<std::uint8_t>(bulk[1].data.begin(), bulk[1].data.begin() + 3),
                      (std::vector<std::uint8_t>{0x01, 0x01, 0x00}));
            // The chip is ready at the third poll, so each bulk write is followed by exactly three
            // ready-flag reads.
            EXPECT_EQ(controlRequests(kFx2ReadyFlag).size(), 3 * bulk.size());
        }
        const std::uint64_t before = clock.sleptMs();
        ASSERT_TRUE(device->EndProgramming(false)) << c.name;
        // A stream is given a second to settle before the transaction ends;
        // every kind pauses a second after it.
        EXPECT_EQ(clock.sleptMs() - before, c.writeKind == 2 ? 2000u : 1000u) << c.name;
        // The emulator chip number equals the transaction value, so the data is read back from
        // chip c.value.
        const auto flash = fx2->chipData(c.value);
        EXPECT_TRUE(std::equal(image.begin(), image.end(), flash.begin() + c.address)) << c.name;
        device->Release();
    }
}

TEST_F(Fx2Test, AddressedWriteFailsWhenTheChipStaysBusy)
{
    DeviceOptions options;
    options.eraseKind = 1;
    options.writeKind = 1;
    EmulatedFx2::Config config;
    // The chip stays busy longer than the polling lasts, so the first page never gets ready.
    config.pageBusyMs = 10000;
    TestFx2Device *device = openDevice(options, config);
    ASSERT_TRUE(device->SetChip(1));
    ASSERT_TRUE(device->BeginProgramming(0, 512));
    bus.clearLog();
    const auto data = pattern(512, 2);
    EXPECT_FALSE(device->WriteData(data.data(), 512));
    // 200 ready polls are made before giving up, and the second page is never sent.
    EXPECT_EQ(controlRequests(kFx2ReadyFlag).size(), 200u);
    EXPECT_EQ(bulkOuts().size(), 1u);
    device->Release();
}

TEST_F(Fx2Test, EndProgrammingWaitsForTheUnitWhenAsked)
{
    struct Case
    {
        bool wait;
        unsigned readyAfterEndMs;
        bool ok;
        size_t registerReads;
        std::uint64_t sleptMs;
    } cases[] = {
        {false, 100000, true, 0, 1000},
        {true, 250, true, 3, 300 + 1000},
        {true, 100000, false, 100, 100 * 100 + 1000},
    };
    for (const Case &c : cases) {
        EmulatedFx2::Config config;
        config.readyAfterEndMs = c.readyAfterEndMs;
        TestFx2Device *device = openDevice({}, config);
        ASSERT_TRUE(device->BeginProgramming(0, 256));
        bus.clearLog();
        const std::uint64_t before = clock.sleptMs();
        EXPECT_EQ(device->EndProgramming(c.wait), c.ok) << c.readyAfterEndMs;
        // The transaction is closed and its end request is sent in every case, even when the wait
        // fails.
        EXPECT_FALSE(device->transactionOpen());
        EXPECT_EQ(controlRequests(kFx2TransactionEnd).size(), 1u);
        const auto reads = controlRequests(kFx2ReadRegister);
        EXPECT_EQ(reads.size(), c.registerReads) << c.readyAfterEndMs;
        for (const auto &r : reads)
            EXPECT_EQ(r.setup.index, 0);
        EXPECT_EQ(clock.sleptMs() - before, c.sleptMs) << c.readyAfterEndMs;
        device->Release();
    }
}

TEST_F(Fx2Test, NorProgrammingIn64KiBPieces)
{
    TestFx2Device *device = openDevice();
    const auto image = pattern(200 * 1024, 5);
    ASSERT_TRUE(device->SetChip(5));
    ASSERT_TRUE(device->nor.BeginWrite(0x20000));
    // 200 KiB from 0x20000 ends at 0x52000, touching the 128 KiB blocks at 0x20000 and 0x40000.
    // Each erase carries its block address as four big-endian bytes.
    ASSERT_TRUE(device->nor.EraseRange(0x20000, static_cast<std::uint32_t>(image.size())));
    const auto erases = controlRequests(kFx2SectorErase);
    ASSERT_EQ(erases.size(), 2u);
    EXPECT_EQ(erases[0].data, std::vector<std::uint8_t>({0x00, 0x02, 0x00, 0x00}));
    EXPECT_EQ(erases[1].data, std::vector<std::uint8_t>({0x00, 0x04, 0x00, 0x00}));
    // 204800 bytes go in three 64 KiB calls and one of 8192.
    for (size_t offset = 0; offset < image.size(); offset += 0x10000) {
        const size_t n = std::min<size_t>(0x10000, image.size() - offset);
        ASSERT_TRUE(device->nor.Write(image.data() + offset, static_cast<std::uint32_t>(n)));
    }
    ASSERT_TRUE(device->nor.EndWrite());
    const auto flash = fx2->chipData(6);
    EXPECT_TRUE(std::equal(image.begin(), image.end(), flash.begin() + 0x20000));
    EXPECT_EQ(flash[0x1FFFF], 0xFF); // nothing written before the start
    device->Release();
}

TEST_F(Fx2Test, NorRefusedWriteIsReported)
{
    TestFx2Device *device = openDevice();
    const auto image = pattern(0x10000, 1);
    ASSERT_TRUE(device->SetChip(5));
    ASSERT_TRUE(device->nor.BeginWrite(0));
    ASSERT_TRUE(device->nor.EraseRange(0, 1));
    // Every bulk write from here on stalls, so the first page of Write fails.
    bus.injectFailure([](const TransferRecord &r) { return r.kind == TransferRecord::Kind::BulkOut; },
                      kStall);
    EXPECT_FALSE(device->nor.Write(image.data(), 0x10000));
    device->nor.EndWrite();
    device->Release();
}

TEST_F(Fx2Test, NorEdgeCases)
{
    TestFx2Device *device = openDevice();
    ASSERT_TRUE(device->SetChip(5));
    ASSERT_TRUE(device->nor.BeginWrite(0x20000));
    bus.clearLog();
    // An erase below the address given to BeginWrite is refused without any request.
    EXPECT_FALSE(device->nor.EraseRange(0x10000, 1));
    EXPECT_TRUE(bus.log().empty());
    ASSERT_TRUE(device->nor.EraseRange(0x20000, 1));
    EXPECT_EQ(controlRequests(kFx2SectorErase).size(), 1u);

    bus.clearLog();
    const auto data = pattern(300, 2);
    // 300 bytes make two 256-byte bulk writes. The second holds the last 44 data bytes and 212
    // zero bytes, while the write address still advances by 300.
    ASSERT_TRUE(device->nor.Write(data.data(), 300));
    const auto bulk = bulkOuts();
    ASSERT_EQ(bulk.size(), 2u);
    EXPECT_EQ(bulk[1].data.size(), 256u);
    EXPECT_TRUE(std::equal(data.begin() + 256, data.end(), bulk[1].data.begin()));
    EXPECT_TRUE(
        std::all_of(bulk[1].data.begin() + 44, bulk[1].data.end(), [](std::uint8_t b) { return b == 0; }));
    EXPECT_EQ(device->nor.writeAddress(), 0x20000u + 300);
    EXPECT_TRUE(device->nor.EndWrite());
    device->Release();
}

TEST_F(Fx2Test, At25WritesInPagesAndReadsEveryWriteBack)
{
    TestFx2Device *device = openDevice();
    ASSERT_TRUE(device->SetChip(4));
    AtmelAT25HardwareAccess *at25 = device->GetAT25Access();
    ASSERT_TRUE(at25->BeginWrite());
    // A zero-length write is refused.
    EXPECT_FALSE(at25->Write(reinterpret_cast<const std::uint8_t *>("x"), 0));
    const auto data = pattern(300, 4);
    ASSERT_TRUE(at25->Write(data.data(), 300));
    // 300 / 32 gives nine full pages and one of 12 bytes, padded: ten bulk writes.
    EXPECT_EQ(bulkOuts().size(), 10u); // 32-byte pages, the last one padded
    // Read back with the chip's own read, at most 255 bytes a request.
    const auto reads = controlRequests(kAt25Read);
    // 300 bytes are read back as 255 at offset 0 and 45 at offset 255, each with a 10 s timeout.
    ASSERT_EQ(reads.size(), 2u);
    EXPECT_EQ(reads[0].setup.length, 255);
    EXPECT_EQ(reads[1].setup.index, 255);
    EXPECT_EQ(reads[1].setup.length, 45);
    EXPECT_EQ(reads[1].timeoutMs, 10000u);
    const auto chip = fx2->chipData(5);
    EXPECT_TRUE(std::equal(data.begin(), data.end(), chip.begin()));
    EXPECT_TRUE(at25->EndWrite());

    // A page that lands wrong is reported.
    ASSERT_TRUE(device->SetChip(4));
    ASSERT_TRUE(at25->BeginWrite());
    // The corrupted page no longer matches when it is read back, so Write fails while EndWrite
    // still succeeds.
    fx2->corruptNextPageWrite();
    EXPECT_FALSE(at25->Write(data.data(), 64));
    EXPECT_TRUE(at25->EndWrite());
    device->Release();
}

TEST_F(Fx2Test, DebugPortProgramsAndVerifiesTheMicrocontroller)
{
    TestFx2Device *device = openDevice();
    auto target = std::make_shared<UsbEmulation::EmulatedLpcTarget>();
    // Emulator chip 7 is device chip 6 under the transaction-value table.
    fx2->attachDebugTarget(7, target); // chip 6
    NxpLpcHardwareAccess lpc(device);
    const auto image = pattern(1300, 8);
    ASSERT_TRUE(device->SetChip(6));
    ASSERT_TRUE(lpc.BeginProgramming(static_cast<std::uint32_t>(image.size())));
    // 1300 bytes go as 512, 512 and 276. Each block is verified at its own offset straight after
    // it is written.
    for (std::uint32_t offset = 0; offset < image.size(); offset += 512) {
        const std::uint32_t n =
            std::min<std::uint32_t>(512, static_cast<std::uint32_t>(image.size()) - offset);
        ASSERT_TRUE(lpc.WriteBlock(image.data() + offset, n));
        ASSERT_TRUE(lpc.VerifyBlock(image.data() + offset, offset, n));
    }
    ASSERT_TRUE(lpc.EndProgramming());
    const auto flash = target->flash();
    EXPECT_TRUE(std::equal(image.begin(), image.end(), flash.begin()));
    // The last block is padded with zeros to 512, so bytes 1300 to 1535 are zero and byte 1536 is
    // still the erased 0xFF.
    EXPECT_TRUE(
        std::all_of(flash.begin() + 1300, flash.begin() + 1536, [](std::uint8_t b) { return b == 0; }));
    EXPECT_EQ(flash[1536], 0xFF);
    // The expected sequence is one pair of commands when programming begins, then one triple for
    // each of the three blocks.
    EXPECT_EQ(target->commands(), std::vector<std::uint32_t>({50, 52, 50, 51, 56, 50, 51, 56, 50, 51, 56}));
    device->Release();
}

TEST_F(Fx2Test, DebugPortStatusWordsDecide)
{
    TestFx2Device *device = openDevice();
    auto target = std::make_shared<UsbEmulation::EmulatedLpcTarget>();
    fx2->attachDebugTarget(7, target);
    NxpLpcHardwareAccess lpc(device);
    const auto block = pattern(512, 1);

    // A block written before programming began is refused at once.
    bus.clearLog();
    // Before BeginProgramming nothing reaches the bus.
    EXPECT_FALSE(lpc.WriteBlock(block.data(), 512));
    EXPECT_TRUE(bus.log().empty());

    // More than eight 4 KiB sectors: refused before any programming call.
    ASSERT_TRUE(device->SetChip(6));
    // Eight 4 KiB sectors hold 32768 bytes, so 32769 is one byte too many.
    EXPECT_FALSE(lpc.EraseFlash(32769));
    EXPECT_TRUE(target->commands().empty());

    // A refused erase is not reported as done.
    ASSERT_TRUE(device->SetChip(6));
    target->failNextCommand(52, 9);
    EXPECT_FALSE(lpc.EraseFlash(4096));

    // A refused copy fails the block; a mismatch fails the verify.
    ASSERT_TRUE(device->SetChip(6));
    ASSERT_TRUE(lpc.BeginProgramming(4096));
    target->failNextCommand(51, 9);
    EXPECT_FALSE(lpc.WriteBlock(block.data(), 512));
    // EndProgramming still succeeds after a failed block.
    ASSERT_TRUE(lpc.EndProgramming());
    ASSERT_TRUE(device->SetChip(6));
    ASSERT_TRUE(lpc.BeginProgramming(4096));
    ASSERT_TRUE(lpc.WriteBlock(block.data(), 512));
    // Byte 100 of the block is (700 + 1) mod 256 = 189, so writing 0x00 there is a mismatch the
    // verify must catch.
    target->setFlash(100, {0x00});
    EXPECT_FALSE(lpc.VerifyBlock(block.data(), 0, 512));
    lpc.EndProgramming();
    device->Release();
}

} // namespace
