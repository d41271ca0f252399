// The family's USB road: units on the fake bus reach the gallery through the
// family's hot-plug watch, and showing a unit runs its own update controller
// (the check off the GUI thread), one per unit.

#include "EmulatedFx2.h"
#include "EmulatedXmega.h"
#include "UsbTestSupport.h"
#include "VorlantUpdateTesting.h"
#include "family/VisibleVorlant.h"
#include "family/VorlantFamily.h"
#include "family/VorlantModels.h"
#include "update/FirmwareUpdateController.h"
#include "update/FirmwareUpdateDialog.h"
#include "update/UsbFirmwareUpdater.h"
#include "usb/EmulatedUnits.h"
#include "widgets/CardPushButton.h"

#include <QPointer>
#include <QSignalSpy>
#include <QWidget>

#include <cstdlib>

using UsbEmulation::EmulatedFx2;
using UsbEmulation::EmulatedXmega;
using UsbTest::GateClock;
using UsbTest::pumpUntil;
using namespace VorlantUpdateTesting;

namespace {

// Ten rounds of posted events and deferred deletes let objects freed with deleteLater, such as
// closed controllers, disappear before the next check.
void pump()
{
    for (int i = 0; i < 10; ++i) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

class FamilyUsb : public ::testing::Test
{
protected:
    // The keys, bus and clock are installed before any test calls start. Every arrival the family
    // announces is appended to gallery.
    void SetUp() override
    {
        useDevelopmentKeys();
        PlatformUsb::setDefaultBus(&bus);
        PlatformUsb::setUsbClock(&clock);
        window.resize(780, 680);
        // The helper connects through context, so the lambdas are dropped when the fixture ends.
        connect(&ProductFamilyBase::deviceArrived, [this](VisibleDevice *d) { gallery.append(d); });
    }
    // Opening the clock lets a worker held in a pause finish. The family is destroyed and every
    // FirmwareUpdater must be gone before the bus and clock are unset.
    void TearDown() override
    {
        clock.open();
        family.reset();
        pumpUntil([] {
            pump();
            return FirmwareUpdater::liveCount() == 0;
        });
        PlatformUsb::setDefaultBus(nullptr);
        PlatformUsb::setUsbClock(nullptr);
    }
    template <class Signal, class Slot> void connect(Signal signal, Slot slot)
    {
        // Receivers are tied to context rather than to the family.
        QObject::connect(family.get(), signal, &context, slot);
    }
    // The unit reports its firmware as loaded and carries a flash chip of 0x40000 bytes as chip 1.
    std::shared_ptr<EmulatedFx2> plugTovel()
    {
        EmulatedFx2::Config config;
        config.firmwareLoaded = true;
        auto fx2 = EmulatedFx2::create(bus, config);
        fx2->addChip(1, EmulatedFx2::flashChip(0x40000));
        fx2->plug();
        return fx2;
    }
    // current selects whether model index 2's version registers read as current or as older.
    std::shared_ptr<EmulatedXmega> plugKelmar(bool current)
    {
        auto xmega = EmulatedXmega::create(bus);
        xmega->addChip(1, 0x40000, 4096, 256);
        for (auto [reg, value] : modelVersionRegisters(2, current))
            xmega->setMemory(reg, value);
        xmega->plug();
        return xmega;
    }
    VisibleVorlant *entryNamed(const QString &name)
    {
        for (VisibleVorlant *entry : family->entries())
            if (entry->displayName() == name && !entry->isHidden())
                return entry;
        return nullptr;
    }

    PlatformUsb::FakeUsbBus bus;
    GateClock clock;
    ResourceFolder resources;
    QWidget window;
    QObject context;
    // The family is held by pointer so that TearDown can destroy it before the bus goes.
    std::unique_ptr<VorlantFamily> family = std::make_unique<VorlantFamily>();
    QList<VisibleDevice *> gallery;
};

TEST_F(FamilyUsb, UnitsComeAndGoThroughTheFamilysOwnWatch)
{
    // Before start the family has no watch, so the event is refused.
    EXPECT_FALSE(family->handleNativeEvent(DeviceChangeMessage{})); // before start
    QList<VisibleDevice *> removed;
    connect(&ProductFamilyBase::deviceRemoved, [&](VisibleDevice *d) { removed.append(d); });
    auto tovel = plugTovel();
    // A unit already on the bus is announced during start itself, with no event loop needed.
    family->start();
    ASSERT_EQ(gallery.size(), 1);
    EXPECT_EQ(gallery[0]->displayName(), QStringLiteral("Vorlant Tovel (Local USB)"));
    EXPECT_TRUE(gallery[0]->isUSB());
    EXPECT_NE(gallery[0]->firmwareUpdater(), nullptr);

    auto kelmar = plugKelmar(true); // arrives later, through the event loop
    ASSERT_TRUE(pumpUntil([&] { return gallery.size() == 2; }));
    EXPECT_EQ(gallery[1]->displayName(), QStringLiteral("Vorlant Kelmar (Local USB)"));
    // An unplug is seen only through the event loop, and the removed entry is the same object that
    // arrived.
    tovel->unplug();
    ASSERT_TRUE(pumpUntil([&] { return removed.size() == 1; }));
    EXPECT_EQ(removed[0], gallery[0]);
    EXPECT_EQ(family->entries().size(), 1);

    // Shutting down reports the units still attached as gone.
    family->shutdown();
    // The Kelmar still attached counts as the second removal.
    EXPECT_EQ(removed.size(), 2);
    EXPECT_TRUE(family->entries().isEmpty());
}

TEST_F(FamilyUsb, EachShownUnitHasAControllerOfItsOwn)
{
    // The package is written for the Kelmar product id, so both units have one to check against.
    ASSERT_TRUE(resources.writePackage(0xBD8A, {{pattern(4096, 1), 1, 1, 0, 1, 0, false}}));
    auto first = plugKelmar(true);
    family->start();
    auto second = plugKelmar(false);
    ASSERT_TRUE(pumpUntil([&] { return family->entries().size() == 2; }));
    // The test relies on entries keeping arrival order: the current unit came first, the older one
    // second.
    VisibleVorlant *current = family->entries().at(0), *old = family->entries().at(1);

    family->showDevice(current, &window);
    family->showDevice(old, &window);
    // Showing an entry that is already shown adds no second controller, so there are two, not
    // three.
    family->showDevice(old, &window); // already shown: no second dialog
    QList<FirmwareUpdateController *> controllers = family->updateControllers();
    ASSERT_EQ(controllers.size(), 2);
    QPointer<FirmwareUpdateController> a = controllers[0], b = controllers[1];
    // The dialog is already Checking when showDevice returns, before any event is pumped.
    EXPECT_EQ(a->dialog()->state(), FirmwareUpdateDialog::Checking);
    ASSERT_TRUE(pumpUntil([&] { return a->dialog()->state() == 5 && b->dialog()->state() == 1; }));

    // The first unit's dialog ends: only its controller goes.
    a->dialog()->closeButton()->click();
    pump();
    EXPECT_TRUE(a.isNull());
    ASSERT_FALSE(b.isNull());
    EXPECT_EQ(family->updateControllers(), QList<FirmwareUpdateController *>{b.data()});

    // The second one updates its own unit.
    b->dialog()->yesButton()->click();
    ASSERT_TRUE(pumpUntil([&] { return b->dialog()->state() == FirmwareUpdateDialog::UpdateComplete; }));
    b->dialog()->closeButton()->click();
    pump();
    EXPECT_TRUE(b.isNull());
    EXPECT_TRUE(family->updateControllers().isEmpty());
    EXPECT_EQ(bytesAt(second->chipData(1), 0, 4096), pattern(4096, 1));
}

// "Close" on the required offer declines it: the unit's controller goes, and
// the unit opens again on the next click.
TEST_F(FamilyUsb, ClosingTheRequiredOfferLetsTheUnitBeShownAgain)
{
    ASSERT_TRUE(resources.writePackage(0xBD8A, {{pattern(4096, 1), 1, 1, 0, 1, 0, false}}));
    auto unit = plugKelmar(false);
    family->start();
    ASSERT_EQ(family->entries().size(), 1);
    VisibleVorlant *entry = family->entries().at(0);
    // The second round proves the declined controller left nothing behind that would block showing
    // the unit again.
    for (int shown = 0; shown < 2; ++shown) {
        SCOPED_TRACE(shown);
        family->showDevice(entry, &window);
        ASSERT_EQ(family->updateControllers().size(), 1);
        QPointer<FirmwareUpdateController> controller = family->updateControllers().at(0);
        ASSERT_TRUE(pumpUntil([&] { return controller->dialog()->state() == FirmwareUpdateDialog::RequiredUpdate; }));
        // On a required update the "no" button reads "Close", and clicking it declines the offer.
        ASSERT_EQ(controller->dialog()->noButton()->text(), QStringLiteral("Close"));
        controller->dialog()->noButton()->click();
        pump();
        EXPECT_TRUE(controller.isNull());
        EXPECT_TRUE(family->updateControllers().isEmpty());
    }
}

TEST_F(FamilyUsb, UnitUnpluggedWhileItsDialogIsOpenEndsItInAFailure)
{
    auto tovel = plugTovel(); // no package for it: the dialog names the file
    family->start();
    family->showDevice(family->entries().at(0), &window);
    QPointer<FirmwareUpdateController> controller = family->updateControllers().at(0);
    EXPECT_EQ(controller->dialog()->state(), FirmwareUpdateDialog::PackageMissing);
    // The missing package is named by a file built from the product id.
    EXPECT_TRUE(controller->dialog()->detail().contains(QLatin1String("data-bd5d.bin")));

    // A package, and the unit leaves while it is being checked.
    ASSERT_TRUE(resources.writePackage(0xBD5D, {{pattern(4096, 1), 0, 1, 0, 1, 0, false}}));
    controller->dialog()->closeButton()->click();
    pump();
    // Closing the clock makes the next check stop at its first pause.
    clock.close(); // the check waits in its first pause
    // A package now exists, so this showing runs a real check.
    family->showDevice(family->entries().at(0), &window);
    controller = family->updateControllers().at(0);
    // The unplug must happen while the worker is held at the clock.
    ASSERT_TRUE(pumpUntil([&] { return clock.waiting(); }));
    tovel->unplug();
    // The entry goes first; the dialog then reports the lost unit as a connection error.
    ASSERT_TRUE(pumpUntil([&] { return family->entries().isEmpty(); }));
    ASSERT_TRUE(pumpUntil([&] { return controller->dialog()->state() == FirmwareUpdateDialog::ConnectionError; }));
    controller->dialog()->closeButton()->click();
    pump();
    EXPECT_TRUE(controller.isNull());
    // The worker outlived its dialog; opening the clock lets it finish so the live count can reach
    // zero.
    clock.open(); // the worker, left running, ends and goes
    EXPECT_TRUE(pumpUntil([] {
        pump();
        return FirmwareUpdater::liveCount() == 0;
    }));
}

// The units VORLANT_EMULATED_USB names arrive as their models, running the
// firmware the plug-in carries or, marked older, other firmware; a list with
// an item that names no model is refused whole.
TEST_F(FamilyUsb, EmulatedUnitsOfTheListArriveAsTheirModelsUpToDateOrOlder)
{
    // Every refused item's error quotes the item itself.
    for (const char *item :
         {"bd5", "bd5d0", "bdac", "xyz1", "Tovel", "bd5d,newer", "bd5d,", "bd5d,older,older"}) {
        QString error;
        EXPECT_FALSE(readEmulatedVorlantUnit(QLatin1String(item), &error)) << item;
        EXPECT_TRUE(error.contains(QLatin1String(item))) << error.toStdString();
    }
    std::vector<UsbEmulation::Plugger> pluggers;
    QString error;
    // One item naming no model refuses the whole list and adds no pluggers.
    EXPECT_FALSE(UsbEmulation::readEmulatedDeviceList("bd5d;bdac", readEmulatedVorlantUnit, &pluggers, &error));
    EXPECT_TRUE(pluggers.empty());
    // Product ids are read without regard to case, and ",older" marks the unit as running other
    // firmware.
    ASSERT_TRUE(UsbEmulation::readEmulatedDeviceList("bd6c;BDD8;bd8a,older", readEmulatedVorlantUnit,
                                                     &pluggers, &error))
        << error.toStdString();
    ASSERT_EQ(pluggers.size(), 3u);
    std::vector<std::shared_ptr<void>> units;
    // Each plugger puts its unit on the fixture's bus, and the returned pointers keep the units
    // alive.
    for (const auto &plug : pluggers)
        units.push_back(plug(bus));
    for (uint16_t productId : {0xBD6C, 0xBDD8, 0xBD8A})
        ASSERT_TRUE(resources.writePackage(productId, {{pattern(4096, 1), 1, 1, 0, 1, 0, false}}));
    family->start();
    // Entries follow the list's order.
    ASSERT_EQ(family->entries().size(), 3);
    EXPECT_EQ(family->entries().at(0)->displayName(), QStringLiteral("Vorlant Brisen (Local USB)"));
    EXPECT_EQ(family->entries().at(1)->displayName(), QStringLiteral("Vorlant Odrin (Local USB)"));
    EXPECT_EQ(family->entries().at(2)->displayName(), QStringLiteral("Vorlant Kelmar (Local USB)"));
    for (VisibleVorlant *entry : family->entries())
        family->showDevice(entry, &window);
    const QList<FirmwareUpdateController *> controllers = family->updateControllers();
    ASSERT_EQ(controllers.size(), 3);
    EXPECT_TRUE(pumpUntil([&] {
        return controllers[0]->dialog()->state() == FirmwareUpdateDialog::UpToDate &&
               controllers[1]->dialog()->state() == FirmwareUpdateDialog::UpToDate &&
               controllers[2]->dialog()->state() == FirmwareUpdateDialog::RequiredUpdate;
    })) << controllers[0]->dialog()->state()
        << " " << controllers[1]->dialog()->state() << " " << controllers[2]->dialog()->state();

    // From the environment: a bus of its own becomes the default one; a list
    // it cannot read changes nothing.
    ::setenv("VORLANT_EMULATED_USB", "bd5d;nothing", 1);
    // A list that cannot be read leaves the default bus as it was.
    EXPECT_FALSE(installEmulatedUnitsFromEnvironment());
    EXPECT_EQ(&PlatformUsb::defaultBus(), &bus);
    ::setenv("VORLANT_EMULATED_USB", "bd8a", 1);
    // A readable list installs a new default bus holding its units, here just one.
    EXPECT_TRUE(installEmulatedUnitsFromEnvironment());
    ::unsetenv("VORLANT_EMULATED_USB");
    EXPECT_NE(&PlatformUsb::defaultBus(), &bus);
    EXPECT_EQ(PlatformUsb::defaultBus().presentDevices().size(), 1u);
    // The fixture's bus is put back before TearDown runs.
    PlatformUsb::setDefaultBus(&bus);
}

} // namespace
