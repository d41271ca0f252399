// The family: which announcements it claims, the gallery entries it keeps,
// what showing a device opens, a saved name read back from a USB box, and
// the version report.
#include "AnnouncedDevices.h"
#include "BoxBusTesting.h"
#include "LoggingQuessaBox.h"
#include "USBDeviceTestDialog.h"
#include "family/QuessaFamily.h"
#include "family/QuessaUsbArrival.h"
#include "family/VisibleQuessa.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace Quessa;

TEST(QuessaFamily, ClaimsTheOneModelOfItsClass)
{
    const struct
    {
        std::map<std::string, std::string> txt;
        bool claimed;
    } cases[] = {
        {{{"class", "Quessa"}, {"name", "Quessa 12G"}}, true},
        {{{"class", "Quessa"}, {"name", "quessa 12g"}}, false},
        {{{"class", "Quessa"}, {"name", "Quessa 12G "}}, false},
        {{{"class", "Quessa"}}, false},
        {{{"class", "VorlantMini"}, {"name", "Quessa 12G"}}, false},
        {{{"class", "quessa"}, {"name", "Quessa 12G"}}, false},
    };
    QuessaFamily family;
    QSignalSpy arrived(&family, &QuessaFamily::deviceArrived);
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(n);
        EXPECT_EQ(family.bonjourDeviceAdded(announcedDevice("Rack " + std::to_string(++n), c.txt)), c.claimed);
    }
    ASSERT_EQ(family.devices().size(), 1);
    EXPECT_EQ(arrived.count(), 1);
    VisibleQuessa *entry = family.devices().first();
    EXPECT_EQ(entry->familyName(), "Quessa");
    EXPECT_EQ(entry->modelName(), "Quessa 12G");
    EXPECT_EQ(entry->displayName(), "Rack 1");
    EXPECT_FALSE(entry->image().isNull());

    // A new announcement of the instance replaces the entry; its removal ends it.
    const BonjourInfo again = announcedDevice("Rack 1", {{"class", "Quessa"}, {"name", "Quessa 12G"}});
    QSignalSpy removed(&family, &QuessaFamily::deviceRemoved);
    EXPECT_TRUE(family.bonjourDeviceAdded(again));
    EXPECT_EQ(family.devices().size(), 1);
    EXPECT_EQ(removed.count(), 1);
    EXPECT_TRUE(family.bonjourDeviceRemoved(again));
    EXPECT_TRUE(family.devices().isEmpty());
    EXPECT_FALSE(family.bonjourDeviceRemoved(again));
}

// The record's unique id names the device, so that an open card follows the
// device when it is announced again; a record without one names none.
TEST(QuessaFamily, ANetworkEntryTakesTheUniqueIdOfItsRecord)
{
    const VisibleBonjourQuessa named(
        announcedDevice("Rack", {{"class", "Quessa"}, {"name", "Quessa 12G"}, {"unique id", "00aa11bb22cc"}}));
    EXPECT_EQ(named.uniqueId(), "00aa11bb22cc");
    const VisibleBonjourQuessa unnamed(announcedDevice("Rack", {{"class", "Quessa"}, {"name", "Quessa 12G"}}));
    EXPECT_EQ(unnamed.uniqueId(), "");
}

// A box that does not tell its product id has no model: no model name and
// no pictures, even with a smart panel attached.
TEST(QuessaFamily, ABoxWithoutAProductIdHasNoModel)
{
    auto *box = new LoggingQuessaBox;
    box->setSmartPanel(true);
    box->failing.insert("getProductId");
    {
        VisibleUSBQuessa entry(box, std::make_shared<XmegaBox::BoxWorker>(XmegaBox::BoxWorker::Mode::Inline));
        EXPECT_EQ(entry.modelIndex(), unknownModel);
        EXPECT_EQ(entry.modelName(), "");
        EXPECT_TRUE(entry.image().isNull());
        EXPECT_TRUE(entry.thumbnail().isNull());
    }
    box->Release();
}

// One gallery entry per device: a box on USB hides the network entry of the
// same unique id (also when the box becomes ready after both arrived), and
// its removal shows the network entry again.
TEST(QuessaFamily, OneGalleryEntryPerUniqueId)
{
    QuessaFamily family;
    QStringList events;
    QObject::connect(&family, &ProductFamilyBase::deviceArrived,
                     [&](VisibleDevice *d) { events << "+" + d->displayName(); });
    QObject::connect(&family, &ProductFamilyBase::deviceRemoved,
                     [&](VisibleDevice *d) { events << "-" + d->displayName(); });
    const auto worker = std::make_shared<XmegaBox::BoxWorker>(XmegaBox::BoxWorker::Mode::Inline);
    auto *box = new LoggingQuessaBox; // unique id 00aa11bb22cc
    box->setLabel("Desk");
    auto *usb = new VisibleUSBQuessa(box, worker);
    box->Release();

    family.addDevice(usb); // not ready yet: its unique id is unknown
    EXPECT_TRUE(family.bonjourDeviceAdded(announcedDevice(
        "Rack", {{"class", "Quessa"}, {"name", "Quessa 12G"}, {"unique id", "00aa11bb22cc"}})));
    EXPECT_EQ(events, QStringList({"+Connecting, please wait...", "+Rack"}));
    events.clear();

    box->setReady(true);
    ASSERT_TRUE(usb->pollReady());
    family.usbEntryBecameReady(usb);
    EXPECT_EQ(events, QStringList({"-Rack"}));
    events.clear();

    family.removeDevice(usb);
    EXPECT_EQ(events, QStringList({"-Desk", "+Rack"}));
    ASSERT_EQ(family.devices().size(), 1);
    EXPECT_FALSE(family.devices().first()->isHidden());
}

TEST(QuessaFamily, ShowingOpensTheCardOfAReadyDeviceAUsbBoxAfterItsCheck)
{
    BoxBusTesting::InlineBoxWorkers inlineWorkers;
    QuessaFamily family;
    std::vector<VisibleQuessa *> opened;
    family.setCardOpener([&](VisibleQuessa *device, QuessaFamily *, QWidget *) { opened.push_back(device); });
    ASSERT_TRUE(family.bonjourDeviceAdded(announcedDevice("Rack", {{"class", "Quessa"}, {"name", "Quessa 12G"}})));
    VisibleQuessa *network = family.devices().first();
    family.showDevice(network, nullptr);
    EXPECT_EQ(opened, std::vector<VisibleQuessa *>{network});

    auto *box = new LoggingQuessaBox;
    auto *usb = new VisibleUSBQuessa(box);
    family.addDevice(usb);
    opened.clear();
    family.showDevice(usb, nullptr);
    EXPECT_TRUE(opened.empty()) << "not ready";
    box->setReady(true);
    ASSERT_TRUE(usb->checkReady());
    std::function<void(bool)> done;
    family.setFirmwareCheckMaker([&](VisibleQuessa *, QWidget *, std::function<void(bool)> d) {
        done = d;
        return new QObject;
    });
    family.showDevice(usb, nullptr);
    EXPECT_TRUE(opened.empty()) << "the check runs first";
    ASSERT_TRUE(done);
    done(true);
    EXPECT_EQ(opened, std::vector<VisibleQuessa *>{usb});
    box->Release();
}

TEST(QuessaFamily, VersionReport)
{
    QuessaFamily family;
    // Without a package file: revision 0 and the empty package's lines.
    EXPECT_TRUE(family.versionReport().startsWith("\nQuessa 12G [Id: 0xbdd6] [Rev: 0x00]\n\tXMega checksum"));
    family.setPackageDescriber([](uint16_t productId) {
        EXPECT_EQ(productId, 0xBDD6);
        return QuessaFamily::PackageReport{0x3a7, QStringLiteral("\n\tpackage text")};
    });
    EXPECT_EQ(family.versionReport(), "\nQuessa 12G [Id: 0xbdd6] [Rev: 0x3a7]\n\tpackage text\n");
}

TEST(QuessaFamilySaved, ARenamedUsbBoxIsAnnouncedANetworkDeviceIsNot)
{
    BoxBusTesting::InlineBoxWorkers inlineWorkers;
    QuessaFamily family;
    auto *box = new LoggingQuessaBox;
    box->setReady(true);
    auto *usb = new VisibleUSBQuessa(box);
    family.addDevice(usb);
    QSignalSpy changed(&family, &QuessaFamily::deviceInfoChanged);
    box->setLabel("Renamed Box");
    family.onSettingsSaved(usb);
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(usb->displayName(), "Renamed Box");

    // A label that reads back empty shows the USB default.
    struct EmptyLabel : LoggingQuessaBox
    {
        bool getLabel(std::string *label) override
        {
            label->clear();
            return true;
        }
    };
    auto *unnamed = new EmptyLabel;
    unnamed->setReady(true);
    auto *second = new VisibleUSBQuessa(unnamed);
    family.addDevice(second);
    family.onSettingsSaved(second);
    EXPECT_EQ(second->displayName(), "Local USB device");

    const BonjourInfo info = announcedDevice("Rack 4", {{"class", "Quessa"}, {"name", "Quessa 12G"}});
    ASSERT_TRUE(family.bonjourDeviceAdded(info));
    changed.clear();
    family.onSettingsSaved(family.findByBonjourInfo(info));
    EXPECT_EQ(changed.count(), 0);
    box->Release();
    unnamed->Release();
}

// The test dialog's boxes reach the family where the notifier's arrivals go:
// a row switched on stands in the gallery once ready, and leaves when it is
// switched off; the family holds its own reference meanwhile.
TEST(QuessaFamily, TheTestDialogsBoxesComeAndGoInTheGallery)
{
    BoxBusTesting::InlineBoxWorkers inlineWorkers;
    QuessaFamily family;
    QuessaUsbArrival *arrival = family.usbArrival();
    QStringList seen;
    USBDeviceTestDialog dialog;
    QObject::connect(&dialog, &USBDeviceTestDialog::addedDevice, [arrival](IQuessa *box) { arrival->deviceArrived(box); });
    QObject::connect(&dialog, &USBDeviceTestDialog::removedDevice,
                     [arrival](IQuessa *box) { arrival->deviceRemoved(box); });
    QObject::connect(&family, &QuessaFamily::deviceArrived,
                     [&](VisibleDevice *d) { seen << QLatin1Char('+') + d->displayName(); });
    QObject::connect(&family, &QuessaFamily::deviceInfoChanged,
                     [&](VisibleDevice *d) { seen << QLatin1Char('~') + d->displayName(); });
    QObject::connect(&family, &QuessaFamily::deviceRemoved,
                     [&](VisibleDevice *d) { seen << QLatin1Char('-') + d->displayName(); });

    // Row 1 ready: in the gallery after a tick, named by its label.
    dialog.presentSwitch(0)->setChecked(true);
    arrival->onTimer();
    EXPECT_EQ(seen, QStringList{"+Quessa 12G"});
    ASSERT_EQ(family.devices().size(), 1);
    VisibleQuessa *first = family.devices().first();
    EXPECT_TRUE(first->isUSB());
    EXPECT_EQ(first->uniqueId(), dialog.rows()[0]->uniqueId());
    EXPECT_EQ(first->modelName(), "Quessa 12G");

    // Row 2 not ready, with a smart panel: announced as waiting, then ready.
    seen.clear();
    dialog.readySwitch(1)->setChecked(false);
    dialog.panelSwitch(1)->setChecked(true);
    dialog.presentSwitch(1)->setChecked(true);
    for (int i = 0; i < QuessaUsbArrival::arrivalTicks; ++i)
        arrival->onTimer();
    EXPECT_EQ(seen, QStringList{"+Connecting, please wait..."});
    dialog.readySwitch(1)->setChecked(true);
    arrival->onTimer();
    EXPECT_EQ(seen.value(1), "~Quessa 12G");
    ASSERT_EQ(family.devices().size(), 2);
    EXPECT_TRUE(family.devices().at(1)->hasSmartPanel());

    // A box of another product id is not the family's.
    dialog.presentSwitch(2)->setChecked(true);
    arrival->onTimer();
    EXPECT_EQ(family.devices().size(), 2);

    // Switched off: out of the gallery, and only the test's reference is
    // left on the box.
    seen.clear();
    QuessaEmulation *box = dialog.rows()[0]->emulation();
    box->AddRef();
    dialog.presentSwitch(0)->setChecked(false);
    EXPECT_EQ(seen, QStringList{"-Quessa 12G"});
    ASSERT_EQ(family.devices().size(), 1);
    EXPECT_EQ(family.devices().first()->uniqueId(), dialog.rows()[1]->uniqueId());
    // The entry's firmware updater, which holds the box too, goes later.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(box->Release(), 0u);
}
