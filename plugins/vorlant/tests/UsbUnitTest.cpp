// The large family's USB units on the fake bus with emulated FX2 and Xmega
// units: arrival and removal through the notifier, version checks, ready
// polling, FX2 programming and the Xmega application reload.

#include "EmulatedFx2.h"
#include "EmulatedXmega.h"
#include "UsbTestSupport.h"
#include "VorlantUpdateTesting.h"
#include "family/VorlantModels.h"
#include "update/FirmwareBundle.h"
#include "usb/VorlantDevices.h"
#include "usb/VorlantNotifier.h"

#include <algorithm>
#include <vector>

using namespace QZN::VorlantAPI;
using UsbEmulation::EmulatedFx2;
using UsbEmulation::EmulatedXmega;
using UsbTest::pumpEvents;
using namespace VorlantUpdateTesting;

namespace {

struct Units
{
    std::vector<IVorlant *> arrived;
    std::vector<IVorlant *> removed;
    static void onArrived(IVorlant *device, void *self) { static_cast<Units *>(self)->arrived.push_back(device); }
    static void onRemoved(IVorlant *device, void *self) { static_cast<Units *>(self)->removed.push_back(device); }
};

struct LoadResult : IXmegaBinaryLoadDelegate
{
    bool called = false;
    bool present = false;
    void xmegaBinaryLoaded(IVorlant *, bool p) override
    {
        called = true;
        present = p;
    }
};

class UsbUnits : public UsbTest::FakeBusTest
{
protected:
    void SetUp() override
    {
        FakeBusTest::SetUp();
        useDevelopmentKeys();
    }
    void TearDown() override
    {
        if (notifier)
            notifier->Release();
        FakeBusTest::TearDown();
    }

    std::shared_ptr<EmulatedFx2> plugFx2(uint16_t productId, bool current = true, bool firmware = true)
    {
        EmulatedFx2::Config config;
        config.productId = productId;
        config.firmwareLoaded = firmware;
        auto fx2 = EmulatedFx2::create(bus, config);
        fx2->addChip(1, EmulatedFx2::flashChip(0x40000)); // chips 0 and 2
        fx2->addChip(6, EmulatedFx2::norChip(0x100000));  // chip 5
        fx2->addChip(7, EmulatedFx2::norChip(0x100000));  // chip 6
        for (auto [reg, value] : modelVersionRegisters(vorlantModelIndexFromProductId(productId), current))
            fx2->setRegister(reg, value);
        fx2->plug();
        return fx2;
    }
    std::shared_ptr<EmulatedXmega> plugXmega(uint16_t productId, bool current = true)
    {
        EmulatedXmega::Config config;
        config.productId = productId;
        auto xmega = EmulatedXmega::create(bus, config);
        xmega->addChip(1, 0x40000, 4096, 256);
        for (auto [reg, value] : modelVersionRegisters(vorlantModelIndexFromProductId(productId), current))
            xmega->setMemory(reg, value);
        xmega->plug();
        return xmega;
    }
    void startNotifier()
    {
        notifier = CreateVorlantNotifier();
        ASSERT_NE(notifier, nullptr);
        recipient.handlers.push_back(
            [this](const DeviceChangeMessage &m) { return notifier->HandleDeviceChangeMessage(m); });
        ASSERT_TRUE(notifier->Start(&Units::onArrived, &units, &Units::onRemoved, &units, &recipient));
    }
    static uint32_t productOf(IVorlant *device)
    {
        uint32_t id = 0;
        EXPECT_TRUE(device->GetProductId(&id));
        return id;
    }
    // The items of a package written for the model.
    bool loadItems(uint16_t productId, const std::vector<PackageItem> &items, FirmwareItemList &list)
    {
        QString problem;
        return resources.writePackage(productId, items) &&
               loadModelFirmwareItems(productId, FirmwareBundle::packagePath(productId), list, &problem);
    }

    UsbTest::Recipient recipient;
    IVorlantNotifier *notifier = nullptr;
    Units units;
    ResourceFolder resources;
};

TEST_F(UsbUnits, UnitsArriveWithTheNotifierAndLeaveWhenUnplugged)
{
    auto tovel = plugFx2(0xBD5D);
    auto kelmar = plugXmega(0xBD8A);
    plugXmega(0xBD00);                 // another product of the maker
    auto brisen = plugFx2(0xBD6C, true, false); // comes up without its RAM firmware
    startNotifier();
    EXPECT_EQ(CreateVorlantNotifier(), nullptr);
    EXPECT_FALSE(notifier->Start(&Units::onArrived, &units, &Units::onRemoved, &units, &recipient));

    // Present units arrive during Start; the Brisen after its firmware is
    // downloaded and it comes back.
    std::vector<uint32_t> products;
    for (IVorlant *unit : units.arrived)
        products.push_back(productOf(unit));
    EXPECT_EQ(products, (std::vector<uint32_t>{0xBD5D, 0xBD8A}));
    EXPECT_EQ(brisen->downloadCount(), 1);
    ASSERT_TRUE(UsbTest::pumpUntil([&] { return units.arrived.size() == 3; }));
    EXPECT_EQ(productOf(units.arrived[2]), 0xBD6Cu);
    // The RAM image starts with an idle loop at the reset vector.
    EXPECT_EQ(brisen->downloadedBytes().at(0), 0x80);
    EXPECT_EQ(brisen->downloadedBytes().at(1), 0xFE);

    tovel->unplug();
    pumpEvents();
    ASSERT_EQ(units.removed.size(), 1u);
    EXPECT_EQ(units.removed[0], units.arrived[0]);

    // Releasing the notifier reports the units still there as removed.
    notifier->Release();
    notifier = nullptr;
    EXPECT_EQ(units.removed.size(), 3u);
    notifier = CreateVorlantNotifier();
    EXPECT_NE(notifier, nullptr);
    (void)kelmar;
}

// Opening a unit by its USB device: one the notifier knows gives its object,
// one it has not seen becomes a unit as on arrival (without the arrival
// callback), and anything else gives nothing.
TEST_F(UsbUnits, OpenUSBDeviceGivesTheKnownUnitOrMakesOne)
{
    auto tovel = plugFx2(0xBD5D);
    startNotifier();
    ASSERT_EQ(units.arrived.size(), 1u);
    auto *known = dynamic_cast<VorlantFX2Impl *>(units.arrived[0]);
    ASSERT_NE(known, nullptr);
    const auto refs = [](IVorlant *unit) {
        const uint32_t n = unit->AddRef() - 1;
        unit->Release();
        return n;
    };
    const uint32_t knownRefs = refs(known);

    // The notifier's own device: its object, with a reference for the caller.
    IVorlant *opened = notifier->OpenUSBDevice(known->Device()->usbDevice());
    EXPECT_EQ(opened, known);
    EXPECT_EQ(refs(known), knownRefs + 1);
    known->Release();

    // A wrapper the notifier has not seen: a new unit of the model, in the
    // map (a second open gives it again), without the arrival callback.
    auto brisen = plugFx2(0xBD6C);
    auto unknownProduct = plugFx2(0xBD00);
    // A wrapper of the device, opened as the notifier opens what arrives.
    const auto wrap = [this](const std::string &path) {
        std::shared_ptr<PlatformUsb::UsbDevice> device = bus.deviceAt(path);
        EXPECT_EQ(device->open(), PlatformUsb::kSuccess);
        return QZN::USB::QZNUsb_WrapDevice(device);
    };
    QZN::USB::IUSBDevice *usb = wrap(brisen->path());
    const size_t arrivals = units.arrived.size();
    IVorlant *made = notifier->OpenUSBDevice(usb);
    ASSERT_NE(made, nullptr);
    EXPECT_NE(made, known);
    EXPECT_EQ(productOf(made), 0xBD6Cu);
    EXPECT_EQ(units.arrived.size(), arrivals);
    IVorlant *again = notifier->OpenUSBDevice(usb);
    EXPECT_EQ(again, made);
    again->Release();
    EXPECT_EQ(refs(made), 2u); // the map's and the caller's
    made->Release();
    usb->Release();

    // A product the family does not program, and a device that has gone.
    QZN::USB::IUSBDevice *other = wrap(unknownProduct->path());
    EXPECT_EQ(notifier->OpenUSBDevice(other), nullptr);
    other->Release();
    QZN::USB::IUSBDevice *gone = wrap(tovel->path());
    tovel->unplug();
    EXPECT_EQ(notifier->OpenUSBDevice(gone), nullptr);
    gone->Release();
    EXPECT_EQ(notifier->OpenUSBDevice(nullptr), nullptr);
}

TEST_F(UsbUnits, FirmwareIsCurrentOnlyWithTheModelsVersions)
{
    struct Case
    {
        const char *name;
        bool xmega;
        uint32_t fpga, checksum, engine;
        bool current;
    };
    const VorlantModelInfo &tovel = *vorlantModelInfo(0), &odrin = *vorlantModelInfo(3);
    const Case cases[] = {
        {"FX2 all three", false, tovel.expectedFpgaVersion, tovel.expectedChecksum, tovel.expectedEngineVersion, true},
        {"FX2 engine differs", false, tovel.expectedFpgaVersion, tovel.expectedChecksum, 0x208, false},
        {"FX2 checksum differs", false, tovel.expectedFpgaVersion, tovel.expectedChecksum ^ 1,
         tovel.expectedEngineVersion, false},
        {"FX2 FPGA differs", false, 0x31, tovel.expectedChecksum, tovel.expectedEngineVersion, false},
        {"Xmega ignores the engine", true, odrin.expectedFpgaVersion, odrin.expectedChecksum, 0x1234, true},
        {"Xmega checksum differs", true, odrin.expectedFpgaVersion, odrin.expectedChecksum + 0x100, 0, false},
    };
    for (const Case &c : cases) {
        std::shared_ptr<EmulatedFx2> fx2;
        std::shared_ptr<EmulatedXmega> xmega;
        if (c.xmega)
            xmega = plugXmega(0xBDD8);
        else
            fx2 = plugFx2(0xBD5D);
        for (auto [reg, value] : versionRegisters(c.fpga, c.checksum, c.engine)) {
            if (xmega)
                xmega->setMemory(reg, value);
            else
                fx2->setRegister(reg, value);
        }
        startNotifier();
        ASSERT_EQ(units.arrived.size(), 1u) << c.name;
        IVorlant *unit = units.arrived[0];
        bool current = !c.current;
        EXPECT_TRUE(unit->IsFirmwareCurrent(&current)) << c.name;
        EXPECT_EQ(current, c.current) << c.name;
        uint32_t checksum = 0;
        EXPECT_TRUE(unit->GetChecksum(&checksum));
        EXPECT_EQ(checksum, c.checksum) << c.name;
        // A unit that stops answering leaves the answer untouched.
        bus.injectFailure([](const PlatformUsb::TransferRecord &) { return true; }, PlatformUsb::kStall, -1);
        bool untouched = true;
        EXPECT_FALSE(unit->IsFirmwareCurrent(&untouched)) << c.name;
        EXPECT_TRUE(untouched);
        bus.clearFailures();
        notifier->Release();
        notifier = nullptr;
        units = Units();
        recipient.handlers.clear();
        if (fx2)
            fx2->unplug();
        if (xmega)
            xmega->unplug();
    }
}

TEST_F(UsbUnits, ReadyNeedsTheReadyValueAndForFx2AnEngineVersion)
{
    auto fx2 = plugFx2(0xBD5D);
    auto xmega = plugXmega(0xBD8A);
    startNotifier();
    ASSERT_EQ(units.arrived.size(), 2u);
    IVorlant *tovel = units.arrived[0];
    IVorlant *kelmar = units.arrived[1];

    bool ready = false;
    uint64_t before = clock.sleptMs();
    EXPECT_TRUE(tovel->WaitUntilReady(&ready));
    EXPECT_TRUE(ready);
    EXPECT_EQ(clock.sleptMs() - before, 1000u); // one round: a second, then the read

    fx2->setRegister(7, 0xFF);
    fx2->setRegister(8, 0xFF); // 0xAA in register 0, but no engine yet
    before = clock.sleptMs();
    EXPECT_TRUE(tovel->WaitUntilReady(&ready));
    EXPECT_FALSE(ready);
    EXPECT_EQ(clock.sleptMs() - before, 60000u);

    xmega->setMemory(7, 0xFF);
    xmega->setMemory(8, 0xFF); // the Xmega has no engine: only register 0 counts
    EXPECT_TRUE(kelmar->WaitUntilReady(&ready));
    EXPECT_TRUE(ready);
    xmega->setMemory(0, 0x55);
    EXPECT_TRUE(kelmar->WaitUntilReady(nullptr));
    EXPECT_FALSE(kelmar->PollReady());

    // An unplugged unit stops polling at once.
    kelmar->AddRef();
    xmega->unplug();
    pumpEvents();
    before = clock.sleptMs();
    EXPECT_FALSE(kelmar->PollReady());
    EXPECT_LE(clock.sleptMs() - before, 1000u);
    kelmar->Release();
}

TEST_F(UsbUnits, Fx2ProgrammingWritesEepromAndNorItemsWithProgress)
{
    auto fx2 = plugFx2(0xBD5D);
    startNotifier();
    ASSERT_EQ(units.arrived.size(), 1u);
    const QByteArray flash = pattern(100000, 1), nor = pattern(70000, 2);
    FirmwareItemList items;
    ASSERT_TRUE(loadItems(0xBD5D,
                          {{flash, 0, 1, 0x10000, 1, 0, true},
                           {pattern(64, 3), 3, 2, 0, 1, 0, false}, // chip 3 is not programmed here
                           {nor, 5, 3, 0x20000, 1, 0, false}},
                          items));
    std::vector<float> progress;
    auto record = [](void *context, float fraction) { static_cast<std::vector<float> *>(context)->push_back(fraction); };
    ASSERT_TRUE(units.arrived[0]->ProgramFx2(items, record, &progress));

    const auto chip0 = fx2->chipData(1), chip5 = fx2->chipData(6);
    EXPECT_EQ(bytesAt(chip0, 0x10000, flash.size()), flash);
    EXPECT_EQ(bytesAt(chip5, 0x20000, nor.size()), nor);
    // Each chip reports "unknown" while it is erased; the fractions grow to
    // the whole programming's end, two thirds of which the skipped item
    // leaves out of the last item's share.
    EXPECT_EQ(std::count(progress.begin(), progress.end(), -1.0f), 2);
    float last = 0;
    for (float p : progress) {
        if (p < 0)
            continue;
        EXPECT_GE(p, last);
        last = p;
    }
    EXPECT_NEAR(last, 1.0f, 1e-5);
    EXPECT_NEAR(progress[1], 65536.0f / 100000.0f / 3.0f, 1e-5); // first 64 KiB piece of the first item
}

TEST_F(UsbUnits, Fx2ProgrammingStopsAtTheFirstFailingItem)
{
    auto fx2 = plugFx2(0xBD5D);
    startNotifier();
    IVorlant *unit = units.arrived.at(0);
    FirmwareItemList items;
    // Chip 1 (transaction value 2) is not fitted in this unit: its
    // programming fails, and the NOR item after it is not written.
    ASSERT_TRUE(loadItems(0xBD5D,
                          {{pattern(1000, 1), 0, 1, 0, 1, 0, false},
                           {pattern(1000, 2), 1, 2, 0, 1, 0, false},
                           {pattern(1000, 3), 5, 3, 0, 1, 0, false}},
                          items));
    EXPECT_FALSE(unit->ProgramFx2(items, nullptr, nullptr));
    const auto nor = fx2->chipData(6);
    EXPECT_TRUE(std::all_of(nor.begin(), nor.begin() + 1000, [](uint8_t b) { return b == 0xFF; }));

    // Items only of chips this programming skips: nothing is written, false.
    FirmwareItemList skipped;
    ASSERT_TRUE(loadItems(0xBD5D,
                          {{pattern(10, 1), 3, 1, 0, 1, 0, false},
                           {pattern(10, 2), 4, 2, 0, 1, 0, false},
                           {pattern(10, 3), 7, 3, 0, 1, 0, false}},
                          skipped));
    bus.clearLog();
    EXPECT_FALSE(unit->ProgramFx2(skipped, nullptr, nullptr));
    EXPECT_TRUE(bus.log().empty());
    FirmwareItemList none;
    EXPECT_FALSE(unit->ProgramFx2(none, nullptr, nullptr));
    EXPECT_FALSE(unit->ProgramXmega(items, nullptr));
}

TEST_F(UsbUnits, XmegaApplicationReloadVerifiesWhatItWrote)
{
    auto xmega = plugXmega(0xBD8A);
    startNotifier();
    IVorlant *unit = units.arrived.at(0);
    const QByteArray binary = pattern(6000, 42);
    const auto *bytes = reinterpret_cast<const uint8_t *>(binary.constData());
    const uint32_t checksum = EmulatedXmega::checksum(bytes, size_t(binary.size()), 128 * 256);

    // A unit that already runs the binary is left alone.
    xmega->setApplication(std::vector<uint8_t>(bytes, bytes + binary.size()));
    LoadResult result;
    EXPECT_FALSE(notifier->willLoadXmegaBinary(unit, bytes, uint32_t(binary.size()), checksum, &result));
    EXPECT_EQ(xmega->restartCount(), 0);

    // A page that lands changed is found when the application is read back:
    // the unit stays in its bootloader and its entry goes.
    xmega->setApplication({});
    xmega->corruptNextPageWrite();
    ASSERT_TRUE(notifier->willLoadXmegaBinary(unit, bytes, uint32_t(binary.size()), checksum, &result));
    EXPECT_FALSE(notifier->willLoadXmegaBinary(unit, bytes, uint32_t(binary.size()), checksum, &result));
    ASSERT_TRUE(UsbTest::pumpUntil([&] { return result.called; }));
    EXPECT_FALSE(result.present);
    EXPECT_TRUE(xmega->inBootloader());
    ASSERT_EQ(units.removed.size(), 1u);
    EXPECT_EQ(units.removed[0], unit);
}

TEST_F(UsbUnits, XmegaApplicationReloadKeepsTheDeviceObject)
{
    auto xmega = plugXmega(0xBD8A);
    startNotifier();
    IVorlant *unit = units.arrived.at(0);
    unit->AddRef(); // as the gallery entry holds it
    const QByteArray binary = pattern(6000, 7);
    const auto *bytes = reinterpret_cast<const uint8_t *>(binary.constData());
    const uint32_t checksum = EmulatedXmega::checksum(bytes, size_t(binary.size()), 128 * 256);
    LoadResult result;
    ASSERT_TRUE(notifier->willLoadXmegaBinary(unit, bytes, uint32_t(binary.size()), checksum, &result));
    ASSERT_TRUE(UsbTest::pumpUntil([&] { return result.called; }));
    EXPECT_TRUE(result.present);
    EXPECT_EQ(xmega->restartCount(), 2);
    // The same object answers from the unit as it came back; no arrival or
    // removal was reported for the restarts.
    EXPECT_EQ(units.arrived.size(), 1u);
    EXPECT_TRUE(units.removed.empty());
    bool current = false;
    EXPECT_TRUE(unit->IsFirmwareCurrent(&current));
    EXPECT_TRUE(current);
    xmega->unplug();
    pumpEvents();
    ASSERT_EQ(units.removed.size(), 1u);
    EXPECT_EQ(units.removed[0], unit);
    unit->Release();
}

} // namespace
