// The mini family: which DNS-SD devices it claims, one gallery entry per
// unique id across network and USB, showing a device, the version report,
// and the USB test dialog's emulated boxes reaching the gallery.
#include "AnnouncedDevices.h"
#include "MiniUsbTesting.h"

#include "emulation/USBDeviceTestDialog.h"
#include "family/USBConnectionController.h"
#include "family/VisibleVorlantMini.h"
#include "family/VorlantMiniFamily.h"
#include "VorlantMiniEmulation.h"

#include "style/ResourceFile.h"

#include <QCheckBox>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace VorlantMini;

namespace {

BonjourInfo info(const std::string &instance, const std::map<std::string, std::string> &txt)
{
    return announcedDevice(instance, txt);
}

// Builds a VorlantMini-class announcement for the given model. The unique id key is added only
// when the id is non-empty, so an empty id means the key is absent, not present and blank.
BonjourInfo mini(const std::string &instance, const std::string &uniqueId,
                 const std::string &model = "Vorlant Mini SDI to HDMI")
{
    std::map<std::string, std::string> txt{{"class", "VorlantMini"}, {"name", model}};
    if (!uniqueId.empty())
        txt["unique id"] = uniqueId;
    return info(instance, txt);
}

// Stands for the firmware update controller: started with showUpdate, it
// answers with firmwareUpdated.
class FirmwareCheck : public QObject
{
    Q_OBJECT
public:
    // Records each showUpdate argument in call order, so a test can see how the check was started.
    QList<bool> started;
public slots:
    void showUpdate(bool now) { started << now; }
signals:
    void firmwareUpdated(bool ok);
};

// Builds a new family per test and logs what the host hears as "+", "-" or "~" followed by the
// device's display name, in emission order.
class Family : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Contract meta types are registered before the family exists, ahead of any signal
        // carrying those types.
        registerContractMetaTypes();
        family = std::make_unique<VorlantMiniFamily>();
        QObject::connect(family.get(), &ProductFamilyBase::deviceArrived,
                         [this](VisibleDevice *d) { events << "+" + d->displayName(); });
        QObject::connect(family.get(), &ProductFamilyBase::deviceRemoved,
                         [this](VisibleDevice *d) { events << "-" + d->displayName(); });
        QObject::connect(family.get(), &ProductFamilyBase::deviceInfoChanged,
                         [this](VisibleDevice *d) { events << "~" + d->displayName(); });
    }
    // A ready USB entry for an emulated box with this unique id and label.
    VisibleUSBVorlantMini *usb(const std::string &uniqueId, const std::string &label, bool ready = true)
    {
        // Builds a USB entry for an emulated box. The box's label and readiness are set before the
        // entry reads them.
        auto *box = new VorlantMiniEmulation(0xBDAE, uniqueId);
        box->setLabel(label);
        box->setReady(ready);
        auto *entry = new VisibleUSBVorlantMini(box);
        // The test drops its own reference once the entry has been built from the box.
        box->Release();
        // checkReady is called here so a ready box is named by its label and id before the entry
        // is added to the family.
        entry->checkReady();
        return entry;
    }
    // Returns the events logged since the last call and clears them, so each step checks only its
    // own announcements.
    QStringList take()
    {
        QStringList out = events;
        events.clear();
        return out;
    }
    // Finds the first device that is not hidden and has this display name, or nullptr, so hidden
    // duplicates are skipped.
    VisibleVorlantMini *shown(const QString &name) const
    {
        for (VisibleVorlantMini *d : family->devices())
            if (!d->isHidden() && d->displayName() == name)
                return d;
        return nullptr;
    }

    MiniUsbTesting::InlineBoxWorkers inlineWorkers;
    std::unique_ptr<VorlantMiniFamily> family;
    QStringList events;
};

// Whether the picture is the resource's (and not a null picture).
bool isPicture(const QPixmap &picture, const char *resource)
{
    // The images are compared pixel for pixel through toImage, and a null picture never matches.
    return !picture.isNull() && picture.toImage() == QPixmap(QString::fromLatin1(resource)).toImage();
}

// Only the exact value "yes" for smart panel picks the premium panel pictures. With no instance
// name the display name comes from the model ("SDI to HDMI"). An unknown model with no instance
// name gives an empty name and no model or picture.
TEST_F(Family, EntriesNameAndPictureTheirDevice)
{
    struct Case
    {
        const char *what;
        std::string instance;
        std::map<std::string, std::string> txt;
        QString displayName;
        const char *image, *thumbnail;
    };
    const std::string model2 = "Vorlant Mini SDI to HDMI";
    const Case cases[] = {
        {"smart panel", "Studio", {{"name", model2}, {"smart panel", "yes"}}, "Studio",
         ":/VorlantMini/PremiumPanel", ":/VorlantMini/PremiumPanelThumb"},
        {"the word capitalised", "Studio", {{"name", model2}, {"smart panel", "Yes"}}, "Studio",
         ":/VorlantMini/SdiToHdmiPanel", ":/VorlantMini/SdiToHdmiPanelThumb"},
        {"no instance name", "", {{"name", model2}}, "SDI to HDMI", ":/VorlantMini/SdiToHdmiPanel",
         ":/VorlantMini/SdiToHdmiPanelThumb"},
        {"no model either", "", {{"name", "Teapot"}}, "", nullptr, nullptr},
    };
    for (const Case &c : cases) {
        std::map<std::string, std::string> txt = c.txt;
        // Every case gets the class and both version keys, so the version fields are checked in
        // each case.
        txt["class"] = "VorlantMini";
        txt["internal version"] = "01:02:00710000:00000003";
        txt["release version"] = "6.1";
        VisibleBonjourVorlantMini entry(info(c.instance, txt));
        EXPECT_EQ(entry.displayName(), c.displayName) << c.what;
        if (c.image) {
            EXPECT_EQ(entry.modelName(), QString::fromStdString(model2)) << c.what;
            EXPECT_TRUE(isPicture(entry.image(), c.image)) << c.what;
            EXPECT_TRUE(isPicture(entry.thumbnail(), c.thumbnail)) << c.what;
        } else {
            EXPECT_TRUE(entry.modelName().isEmpty()) << c.what;
            EXPECT_TRUE(entry.image().isNull()) << c.what;
        }
        EXPECT_EQ(entry.softwareVersion(), "01:02:00710000:00000003") << c.what;
        EXPECT_EQ(entry.releaseVersion(), "6.1") << c.what;
        EXPECT_EQ(entry.familyName(), "VorlantMini") << c.what;
    }

    // A DNS-SD entry matches announcements of its instance, whatever they
    // carry; its address is stored once looked up.
    VisibleBonjourVorlantMini network(mini("Studio", "aa"));
    // A network entry matches on the instance name alone: a different class still matches, and a
    // different instance with the same id does not.
    EXPECT_TRUE(network.matchesBonjourInfo(info("Studio", {{"class", "Other"}})));
    EXPECT_FALSE(network.matchesBonjourInfo(mini("Studio 2", "aa")));
    EXPECT_FALSE(network.isUSB());
    EXPECT_TRUE(network.launcherConnectionIcon().isNull());
    EXPECT_TRUE(network.addressText().isEmpty());
    // The address text stays empty until setAddress stores the looked-up address, which the
    // entry's info then also reports.
    network.setAddress("198.18.0.2");
    EXPECT_EQ(network.addressText(), "198.18.0.2");
    EXPECT_EQ(network.info().addressText(), "198.18.0.2");

    // A USB entry: connecting until its box answers, then named by its
    // label; it matches its own box only.
    auto *box = new VorlantMiniEmulation(0xBDAE, "0a0b0c0d0e0f");
    box->setLabel("Bench");
    // A USB entry shows "Connecting, please wait..." with an empty unique id until checkReady
    // finds its box ready.
    VisibleUSBVorlantMini usbEntry(box);
    EXPECT_FALSE(usbEntry.isReady());
    EXPECT_EQ(usbEntry.displayName(), "Connecting, please wait...");
    EXPECT_FALSE(usbEntry.checkReady()); // the box is not ready yet
    EXPECT_EQ(usbEntry.displayName(), "Connecting, please wait...");
    EXPECT_TRUE(usbEntry.uniqueId().empty());
    box->setReady(true);
    // Once the box is ready, checkReady returns true and the entry takes the box's label, unique
    // id and model.
    EXPECT_TRUE(usbEntry.checkReady());
    EXPECT_EQ(usbEntry.displayName(), "Bench");
    EXPECT_EQ(usbEntry.uniqueId(), "0a0b0c0d0e0f");
    EXPECT_EQ(usbEntry.modelName(), QString::fromStdString(model2));
    EXPECT_TRUE(usbEntry.isUSB());
    EXPECT_TRUE(isPicture(usbEntry.launcherConnectionIcon(), ":/Launcher_Connection_USB"));
    EXPECT_TRUE(isPicture(usbEntry.cardConnectionIcon(), ":/Card_Connection_USB"));
    EXPECT_TRUE(usbEntry.softwareVersion().isEmpty());
    EXPECT_TRUE(usbEntry.addressText().isEmpty());
    EXPECT_TRUE(usbEntry.matchesUSBDevice(box));
    // A second box with the same unique id does not match, so matching follows the box object
    // itself and not its id.
    auto *other = new VorlantMiniEmulation(0xBDAE, "0a0b0c0d0e0f");
    EXPECT_FALSE(usbEntry.matchesUSBDevice(other));
    // A USB entry never matches a network announcement, even one with its own label and id.
    EXPECT_FALSE(usbEntry.matchesBonjourInfo(mini("Bench", "0a0b0c0d0e0f")));
    other->Release();
    box->Release();
}

// A device is claimed only when its class is exactly "VorlantMini" (case matters) and its name is
// a model of the table. Model 15 and unknown or missing names are refused, and removal returns the
// same answer as addition.
TEST_F(Family, ClaimsItsClassWithAModelOfTheTable)
{
    struct Case
    {
        std::map<std::string, std::string> txt;
        bool claimed;
    };
    const Case cases[] = {
        {{{"class", "VorlantMini"}, {"name", "Vorlant Mini Sync Generator"}}, true},  // model 14
        {{{"class", "VorlantMini"}, {"name", "Vorlant Mini SDI Multiplex"}}, false},  // model 15
        {{{"class", "VorlantMini"}, {"name", "Vorlant Mini Teapot"}}, false},
        {{{"class", "VorlantMini"}}, false},
        {{{"class", "Vorlant"}, {"name", "Vorlant Mini SDI to HDMI"}}, false},
        {{{"class", "vorlantmini"}, {"name", "Vorlant Mini SDI to HDMI"}}, false},
    };
    int n = 0;
    for (const Case &c : cases) {
        // Each case gets its own numbered instance, and the number tags any failure.
        const BonjourInfo i = info("Device " + std::to_string(++n), c.txt);
        EXPECT_EQ(family->bonjourDeviceAdded(i), c.claimed) << n;
        EXPECT_EQ(family->bonjourDeviceRemoved(i), c.claimed) << n;
    }
    // After the loop, an update for "Device 1" is expected to be refused.
    EXPECT_FALSE(family->bonjourDeviceUpdated(mini("Device 1", "x")));
    EXPECT_EQ(family->familyName(), "VorlantMini");
}

TEST_F(Family, OneGalleryEntryPerUniqueId)
{
    // Each step: what the host hears.
    // network then USB: the USB entry hides the network one; removing the
    // USB entry shows the network entry again.
    family->bonjourDeviceAdded(mini("Studio", "aa"));
    EXPECT_EQ(take(), QStringList{"+Studio"});
    VisibleUSBVorlantMini *box = usb("aa", "Bench");
    family->addDevice(box);
    // Hiding the network entry is heard as its removal, followed by the USB entry's arrival.
    EXPECT_EQ(take(), (QStringList{"-Studio", "+Bench"}));
    family->removeDevice(box);
    EXPECT_EQ(take(), (QStringList{"-Bench", "+Studio"}));

    // USB present, then a network entry: added hidden, silently; its
    // removal is silent too.
    box = usb("aa", "Bench");
    family->addDevice(box);
    EXPECT_EQ(take(), (QStringList{"-Studio", "+Bench"}));
    family->bonjourDeviceRemoved(mini("Studio", "aa"));
    EXPECT_EQ(take(), QStringList());
    family->bonjourDeviceAdded(mini("Studio again", "aa"));
    EXPECT_EQ(take(), QStringList());
    // The hidden entry is still held and can be found, although it was never announced.
    EXPECT_TRUE(family->findByBonjourInfo(mini("Studio again", "aa"))->isHidden());

    // Two USB entries of one id: the second hides the first (announced
    // removed, also when hidden already).
    VisibleUSBVorlantMini *second = usb("aa", "Second");
    family->addDevice(second);
    // The second USB entry announces the removal of both earlier entries of its id, including the
    // one already hidden.
    EXPECT_EQ(take(), (QStringList{"-Bench", "-Studio again", "+Second"}));
    family->removeDevice(second);
    EXPECT_EQ(take(), (QStringList{"-Second", "+Bench"}));
    family->removeDevice(box);
    // Removing USB entries shows the previous one again in turn, down to the network entry.
    EXPECT_EQ(take(), (QStringList{"-Bench", "+Studio again"}));

    // network then network: the newer replaces the older.
    family->bonjourDeviceAdded(mini("Studio renamed", "aa"));
    // A new instance with the same id replaces the shown network entry, leaving one device in all.
    EXPECT_EQ(take(), (QStringList{"-Studio again", "+Studio renamed"}));
    EXPECT_EQ(family->devices().size(), 1);
}

// Devices without a unique id are never merged: all three are announced and kept, and looking up
// the empty id finds none.
TEST_F(Family, AnEmptyUniqueIdNeverMatchesAnotherDevice)
{
    family->bonjourDeviceAdded(mini("First", ""));
    family->bonjourDeviceAdded(mini("Second", ""));
    family->addDevice(usb("", "Bench"));
    EXPECT_EQ(take(), (QStringList{"+First", "+Second", "+Bench"}));
    EXPECT_TRUE(family->devicesWithUniqueId("").isEmpty());
    // The same instance announced again is still the same device.
    family->bonjourDeviceAdded(mini("First", ""));
    // Re-announcing the same instance is heard as its removal and re-addition, and the count stays
    // 3.
    EXPECT_EQ(take(), (QStringList{"-First", "+First"}));
    EXPECT_EQ(family->devices().size(), 3);
}

TEST_F(Family, ABoxReadyLateStillHidesItsNetworkEntry)
{
    family->bonjourDeviceAdded(mini("Studio", "cafe00000001"));
    take();
    auto *box = new VorlantMiniEmulation(0xBDAE, "cafe00000001");
    box->setLabel("Bench");
    USBConnectionController *controller = family->usbController();
    // The box arrives through the controller, which needs arrivalTicks timer ticks before it shows
    // the entry.
    controller->deviceArrived(box);
    for (int i = 0; i < USBConnectionController::arrivalTicks; ++i)
        controller->onTimer();
    EXPECT_EQ(take(), QStringList{"+Connecting, please wait..."});
    box->setReady(true);
    controller->onTimer();
    // When the box becomes ready, a single tick hides the network entry and renames the shown
    // entry. It is heard as a change ("~"), not a new arrival.
    EXPECT_EQ(take(), (QStringList{"-Studio", "~Bench"}));
    EXPECT_TRUE(family->findByBonjourInfo(mini("Studio", "cafe00000001"))->isHidden());
    // The box goes: the network entry shows again.
    controller->deviceRemoved(box);
    // Removing the box shows the network entry again.
    EXPECT_EQ(take(), (QStringList{"-Bench", "+Studio"}));
    box->Release();
}

TEST_F(Family, DeviceSuppliedNamesAreBoundedPlainText)
{
    const std::string markup = "<b>Bench</b> <img src=x>";
    VisibleUSBVorlantMini *entry = usb("bb", markup);
    // Markup in a label is kept as literal text, not stripped.
    EXPECT_EQ(entry->displayName(), QString::fromStdString(markup));
    entry->applyLabel(std::string(70, 'y'));
    // A 70-byte label is cut to 63 characters.
    EXPECT_EQ(entry->displayName(), QString(63, 'y'));
    // Cut before a partial character, never inside it.
    entry->applyLabel(std::string(62, 'z') + "\xC3\xA9");
    // 62 z's plus the two bytes of é make 64 bytes. Cutting at 63 would split é, so only the 62
    // z's remain.
    EXPECT_EQ(entry->displayName(), QString(62, 'z'));
    delete entry;
}

// Network devices open their card at once. USB devices open at once unless a firmware check maker
// is set; then the card opens only after a successful outcome while the device is still present.
TEST_F(Family, ShowingADeviceOpensItsCardAfterTheUsbFirmwareCheck)
{
    QStringList opened;
    family->setCardOpener([&opened](VisibleVorlantMini *device, VorlantMiniFamily *, QWidget *) {
        opened << device->displayName();
    });
    family->bonjourDeviceAdded(mini("Studio", "aa"));
    // The card opener is called with the device, and its name is recorded.
    family->showDevice(shown("Studio"), nullptr);
    EXPECT_EQ(opened, QStringList{"Studio"});

    // Without a check (none built in yet) a USB device opens at once.
    family->addDevice(usb("bb", "Bench"));
    family->showDevice(shown("Bench"), nullptr);
    EXPECT_EQ(opened, (QStringList{"Studio", "Bench"}));

    // With a check: the maker starts it (showUpdate(false)); the card
    // follows its success only, and the check is released either way.
    QPointer<FirmwareCheck> check;
    family->setFirmwareCheckMaker([&check](VisibleVorlantMini *, QWidget *, std::function<void(bool)> done) {
        check = new FirmwareCheck;
        QObject::connect(check.data(), &FirmwareCheck::firmwareUpdated, [done](bool ok) { done(ok); });
        check->showUpdate(false);
        return check.data();
    });
    opened.clear();
    family->showDevice(shown("Bench"), nullptr);
    ASSERT_TRUE(check);
    // The maker's check is held as the family's update controller, with Bench pending, until it
    // answers.
    EXPECT_EQ(check->started, QList<bool>{false});
    EXPECT_EQ(family->updateController(), check.data());
    EXPECT_EQ(family->pendingUpdateDevice(), shown("Bench"));
    emit check->firmwareUpdated(false);
    EXPECT_TRUE(opened.isEmpty());
    // A failed check opens nothing and clears the controller.
    EXPECT_EQ(family->updateController(), nullptr);
    // Running the deferred deletions is what makes the QPointer null, showing that the check was
    // released with deleteLater.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(check);

    // A new check is made here; its success opens Bench's card.
    family->showDevice(shown("Bench"), nullptr);
    emit check->firmwareUpdated(true);
    EXPECT_EQ(opened, QStringList{"Bench"});
    // A late second outcome of the same check changes nothing.
    emit check->firmwareUpdated(true);
    // After the first outcome the family no longer listens to this check, so the second emission
    // opens nothing.
    EXPECT_EQ(opened, QStringList{"Bench"});

    // A check that answers before its maker returns.
    family->setFirmwareCheckMaker([](VisibleVorlantMini *, QWidget *, std::function<void(bool)> done) {
        done(true);
        return new QObject;
    });
    opened.clear();
    family->showDevice(shown("Bench"), nullptr);
    // done(true) is called before the maker returns: the card still opens once, and no controller
    // is left behind.
    EXPECT_EQ(opened, QStringList{"Bench"});
    EXPECT_EQ(family->updateController(), nullptr);
    // This maker does not call showUpdate, so the check stays pending until the test emits an
    // outcome.
    family->setFirmwareCheckMaker([&check](VisibleVorlantMini *, QWidget *, std::function<void(bool)> done) {
        check = new FirmwareCheck;
        QObject::connect(check.data(), &FirmwareCheck::firmwareUpdated, [done](bool ok) { done(ok); });
        return check.data();
    });

    // The device goes while its check runs: nothing opens afterwards.
    opened.clear();
    family->showDevice(shown("Bench"), nullptr);
    ASSERT_TRUE(check);
    family->removeDevice(shown("Bench"));
    // Removing the device clears the pending device, so the later success has nothing to open.
    EXPECT_EQ(family->pendingUpdateDevice(), nullptr);
    emit check->firmwareUpdated(true);
    EXPECT_TRUE(opened.isEmpty());

    // A box that is not ready does not open.
    VisibleUSBVorlantMini *waiting = usb("cc", "Waiting", false);
    family->addDevice(waiting);
    family->showDevice(waiting, nullptr);
    // showDevice on a box that is not ready starts no check and leaves nothing pending.
    EXPECT_EQ(family->pendingUpdateDevice(), nullptr);
}

// The version report covers 15 models, each with its Model and Rev lines. The only package file
// placed in the temporary resource folder is reported with its size, and each of the other 14 as
// missing.
TEST_F(Family, VersionReportListsFifteenModelsWithRevisionsAndPackages)
{
    QTemporaryDir resources;
    ASSERT_TRUE(resources.isValid());
    QFile package(resources.filePath("data-bdac.bin"));
    ASSERT_TRUE(package.open(QIODevice::WriteOnly));
    package.write("0123456789");
    package.close();
    setResourceDirectory(resources.path().toUtf8().constData());
    const QString report = family->versionReport();
    // The resource folder is reset before any assertion runs, so a failing check cannot leave the
    // temporary path set for later tests.
    setResourceDirectory("");
    EXPECT_TRUE(report.startsWith("\nModel: Vorlant Mini SDI to Analog\nRev: 0x03"));
    // Exactly 15 models are listed, and SDI Multiplex is not among them.
    EXPECT_EQ(report.count("Model: "), 15);
    EXPECT_EQ(report.indexOf("SDI Multiplex"), -1);
    for (int index = 0; index < 15; ++index) {
        const QString section = QStringLiteral("Model: %1\nRev: %2\n")
                                    .arg(QString::fromUtf8(modelName(index)), QLatin1String(modelFpgaRevision(index)));
        EXPECT_NE(report.indexOf(section), -1) << section.toStdString();
    }
    EXPECT_NE(report.indexOf("Firmware package\t= data-bdac.bin (10 bytes)"), -1);
    EXPECT_NE(report.indexOf("No firmware package data-bdad.bin"), -1);
    EXPECT_EQ(report.count("No firmware package"), 14);

    family->setPackageDescriber([](uint16_t id) { return QStringLiteral("[%1]").arg(id, 0, 16); });
    // The describer's text follows the Rev value directly on its line, here the package id in hex
    // inside brackets.
    EXPECT_NE(family->versionReport().indexOf("Rev: 0x03[bdac]\n"), -1);
}

TEST_F(Family, TheTestDialogsBoxesComeAndGoInTheGallery)
{
    USBDeviceTestDialog dialog;
    USBConnectionController *controller = family->usbController();
    // The dialog's add and remove signals are wired into the controller, which then receives them
    // as USB arrivals and removals.
    QObject::connect(&dialog, &USBDeviceTestDialog::addedDevice,
                     [controller](IVorlantMini *box) { controller->deviceArrived(box); });
    QObject::connect(&dialog, &USBDeviceTestDialog::removedDevice,
                     [controller](IVorlantMini *box) { controller->deviceRemoved(box); });
    ASSERT_EQ(dialog.rows().size(), modelCount);

    // Model 2 ready: in the gallery after a tick, named by its model.
    dialog.presentSwitch(2)->setChecked(true);
    // A ready box needs only one tick to appear, named by its model, with pictures of 360 by 150
    // and a 96 by 40 thumbnail.
    controller->onTimer();
    EXPECT_EQ(take(), QStringList{"+Vorlant Mini SDI to HDMI"});
    VisibleVorlantMini *entry = family->devices().value(0);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->modelName(), "Vorlant Mini SDI to HDMI");
    EXPECT_EQ(entry->uniqueId(), dialog.rows()[2]->uniqueId());
    EXPECT_EQ(entry->image().size(), QSize(360, 150));
    EXPECT_EQ(entry->thumbnail().size(), QSize(96, 40));

    // Model 3 with ready off: it waits; switched ready, it is updated.
    dialog.readySwitch(3)->setChecked(false);
    dialog.panelSwitch(3)->setChecked(true);
    dialog.presentSwitch(3)->setChecked(true);
    for (int i = 0; i < USBConnectionController::arrivalTicks; ++i)
        controller->onTimer();
    // A box that is not ready shows after arrivalTicks ticks as "Connecting, please wait...".
    EXPECT_EQ(take(), QStringList{"+Connecting, please wait..."});
    dialog.readySwitch(3)->setChecked(true);
    controller->onTimer();
    // Switched to ready, one tick renames the entry, which is heard as a change.
    EXPECT_EQ(take(), QStringList{"~Vorlant Mini HDMI to SDI"});
    EXPECT_TRUE(family->devices().value(1)->hasSmartPanel());

    // Switched off: removed from the gallery.
    dialog.presentSwitch(2)->setChecked(false);
    EXPECT_EQ(take(), QStringList{"-Vorlant Mini SDI to HDMI"});
    EXPECT_EQ(family->devices().size(), 1);
    // The label is the emulation's name.
    std::string name;
    dialog.rows()[3]->emulation()->setLabel("Renamed");
    dialog.rows()[3]->emulation()->getModelName(&name);
    // After setLabel, getModelName reports the label.
    EXPECT_EQ(name, "Renamed");
}

// Each product id gives the expected name, or "Unknown". The 20-character unique id comes back cut
// to its first 15 characters, and the capabilities are those of the model index derived from the
// product id.
TEST(MiniEmulation, AnInMemoryBoxNamedByItsModelThatKeepsWholeRecords)
{
    struct Case
    {
        uint16_t productId;
        const char *name;
    };
    const Case cases[] = {{0xBDAC, "Vorlant Mini SDI to Analog"},
                          {0xBDB7, "Vorlant Mini Audio to SDI 4K"},
                          {0xBDC0, "Unknown"}, // a model, but not one of the first twelve ids
                          {0xBDBC, "Unknown"}};
    for (const Case &c : cases) {
        auto *box = new VorlantMiniEmulation(c.productId, "0123456789abcdef0123");
        std::string name, id;
        EXPECT_TRUE(box->getModelName(&name));
        EXPECT_EQ(name, c.name);
        EXPECT_TRUE(box->getUniqueId(&id));
        EXPECT_EQ(id, "0123456789abcde"); // what its 16-byte text holds
        uint32_t caps = 0;
        EXPECT_TRUE(box->getCapabilities(&caps));
        EXPECT_EQ(caps, modelCapabilities(modelIndexFromProductId(c.productId)));
        box->Release();
    }

    auto *box = new VorlantMiniEmulation(0xBDAE, "aa");
    // Firmware is always current and never programmed.
    bool current = false;
    uint32_t checksum = 0;
    // A package with no items, only for the firmware calls below.
    struct NoItems : XmegaFirmwareItems
    {
        int itemCount(bool) const override { return 0; }
        const uint8_t *itemData(int) const override { return nullptr; }
        uint32_t itemSize(int) const override { return 0; }
        uint8_t itemChip(int) const override { return 0; }
        uint32_t itemAddress(int) const override { return 0; }
        uint8_t itemId(int) const override { return 0; }
        bool containsItem(uint8_t, uint32_t, uint8_t, uint32_t) const override { return false; }
    } package;
    // isFirmwareCurrent succeeds and reports current. programFirmware fails, and no checksum is
    // available.
    EXPECT_TRUE(box->isFirmwareCurrent(package, &current));
    EXPECT_FALSE(box->programFirmware(package, nullptr));
    EXPECT_TRUE(current);
    EXPECT_FALSE(box->getFirmwareChecksum(&checksum));
    // A set replaces the whole record, whatever the change set names.
    VideoOutputSettings output;
    output.lumaGain = 7;
    output.videoDisplay = 1;
    output.lutSelection = 2;
    output.digitalInput = 1;
    // An empty change set still stores the whole record, so reading it back gives every field set
    // above.
    EXPECT_TRUE(box->setVideoOutput(output, Changes()));
    VideoOutputSettings back;
    EXPECT_TRUE(box->getVideoOutput(back));
    EXPECT_EQ(back, output);
    AudioOutputSettings audio;
    EXPECT_TRUE(box->getAudioOutput(audio));
    // The audio output record holds gains of its own without any set.
    EXPECT_FALSE(audio.gains.empty()); // the model's own audio lists
    box->Release();
}

} // namespace

#include "FamilyTest.moc"
