// The family: which announcements it claims, the gallery entries it keeps,
// what showing a device opens, a saved name read back from a USB box, and
// the version report.
#include "AnnouncedDevices.h"
#include "BoxBusTesting.h"
#include "LoggingQuessaBox.h"
#include "family/QuessaFamily.h"
#include "family/VisibleQuessa.h"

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
    EXPECT_EQ(family.versionReport(), "\nQuessa 12G [Id: 0xbdd6] [Rev: 0x00]\n");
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
