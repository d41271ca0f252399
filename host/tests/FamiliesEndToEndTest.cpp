// The whole program end to end, as a user meets it: the real VorlantSetup
// with every deployed plug-in beside it, under a real X server (Xvfb) in the
// host namespace of a namespace pair whose device namespaces announce one
// device of each family through real avahi-daemons, played by the emulators
// in tools/, while emulated USB units of the mini and the large family sit on
// their plug-ins' in-memory buses. The gallery probe (host/tests/plugin)
// walks a user's path through the window, calling back to the test where the
// device side acts or is checked; the screenshots stay in the build tree.
// Skips unless root.
#include "AvahiNamespaces.h"
#include "EmulatorProcess.h"
#include "FirmwareTesting.h"
#include "HostGalleryRun.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QSet>
#include <QStringList>

#include <map>
#include <memory>
#include <vector>

namespace {

using QZN::VorlantAPI::Testing::EmulatorProcess;

bool deployed(const char *plugin)
{
    return QStringLiteral(PM_DEPLOYED_PLUGINS).split(QLatin1Char(',')).contains(QLatin1String(plugin));
}

// One network device of a family: what avahi announces, and its emulator.
struct NetworkDevice
{
    const char *plugin;   // the family's plug-in
    const char *instance; // the DNS-SD instance, the gallery's name
    const char *family;   // TXT "class"
    const char *model;    // TXT "name", the gallery's model
    const char *port;
    const char *emulator;
    std::vector<std::string> arguments;
};

const NetworkDevice networkDevices[] = {
    {"Vorlant", "Studio Vorlant", "Vorlant", "Vorlant Brisen", "9800", PM_VORLANT_EMULATOR, {"--commands"}},
    {"VorlantMini", "Mini Studio", "VorlantMini", "Vorlant Mini SDI to HDMI", "9995", PM_MINI_EMULATOR,
     {"--model", "2"}},
    {"Quessa", "Quessa Studio", "Quessa", "Quessa 12G", "9996", PM_MINI_EMULATOR, {"--protocol", "quessa"}},
};

// The emulated USB box of the mini family and the model it reports.
const char usbBox[] = "bdb4,0a1b2c3d4e5f,Bench Mini";
const char usbBoxName[] = "Bench Mini";
const char usbBoxModel[] = "Vorlant Mini SDI to HDMI 4K";
// The large family's emulated USB units: an FX2 and an Xmega unit, as the
// gallery names them, with their models.
const char vorlantUnits[] = "bd5d;bd8a";
const std::pair<const char *, const char *> vorlantUnitNames[] = {
    {"Vorlant Tovel (Local USB)", "Vorlant Tovel"}, {"Vorlant Kelmar (Local USB)", "Vorlant Kelmar"}};

// The large-family device: its product id, the software the plug-in carries
// for it, and the setting the walks change ("No video input:" on the Setup
// tab, the TEST PATTERN block's "No signal" on the device).
constexpr uint16_t vorlantProductId = 0xBD6C;
const char vorlantCurrentSoftware[] = "VORLANT DEVICE:\nSoftware Version: 0x4c92e1b7\n\n";
const char noSignalCaption[] = "No video input:";

// The screenshot KEY of the run, checked to be of the window's size; null
// when there is none.
QImage windowShot(const QMap<QString, QString> &report, const QString &key)
{
    const QImage shot = QImage(report.value(key + ".screenshot")).convertToFormat(QImage::Format_RGB32);
    if (!shot.isNull()) {
        EXPECT_GE(shot.width(), 780);
        EXPECT_GE(shot.height(), 680);
    }
    return shot;
}

class FamiliesEndToEnd : public ::testing::Test
{
protected:
    void SetUp() override
    {
        HostGalleryRun::application("host_families_end_to_end_test");
        bool skip = false;
        const QString unavailable = HostGalleryRun::unavailable(&skip);
        if (skip)
            GTEST_SKIP() << unavailable.toStdString();
        ASSERT_TRUE(unavailable.isEmpty()) << unavailable.toStdString();
        for (const NetworkDevice &device : networkDevices) {
            if (deployed(device.plugin))
                devices.push_back(&device);
        }
        QStringList announce;
        for (const NetworkDevice *device : devices)
            announce << "--device" << device->instance << "--class" << device->family << "--port" << device->port
                     << "--txt" << QStringLiteral("name=") + device->model;
        bool skipped = false;
        const QString failure = namespaces.up(announce, &skipped);
        if (skipped)
            GTEST_SKIP() << failure.trimmed().toStdString();
        ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
        for (size_t i = 0; i < devices.size(); ++i)
            ASSERT_TRUE(startEmulator(i)) << devices[i]->instance;

        ASSERT_TRUE(program.prepare(QStringLiteral(PM_VORLANT_SETUP), QStringLiteral(PM_GALLERY_PROBE)));
        ASSERT_TRUE(program.addPlugins(QStringLiteral(PM_DEPLOYED_PLUGIN_FILES)));
        registry = program.registerControlLibrary(QStringLiteral(PM_REGSVR), QStringLiteral(PM_VORLANTAPI));
        ASSERT_FALSE(registry.isEmpty());
    }

    // Device i's emulator in its namespace, on its family's port.
    bool startEmulator(size_t i)
    {
        if (emulators.size() <= i)
            emulators.resize(i + 1);
        emulators[i] = HostGalleryRun::emulatorInDevice(namespaces, int(i), devices[i]->emulator,
                                                        devices[i]->arguments, std::stoul(devices[i]->port));
        return emulators[i] != nullptr;
    }

    // The large-family device's emulator (device 0).
    EmulatorProcess *vorlant() const { return emulators.empty() ? nullptr : emulators[0].get(); }
    // A field of the large-family device's state as the emulator holds it now.
    std::string vorlantField(const std::string &header, const std::string &key) const
    {
        return vorlant() ? EmulatorProcess::field(vorlant()->state(), header, key) : std::string();
    }

    // Runs the walk; the probe's report.
    QMap<QString, QString> walk(const QString &name, const QStringList &steps,
                                const std::function<void(const QString &)> &onCall = {})
    {
        const QString walkFile = program.writeWalk(name, steps);
        EXPECT_FALSE(walkFile.isEmpty());
        return program.run(namespaces, QStringLiteral(PM_E2E_OUTPUT "/") + name,
                           {"VORLANT_REGISTRY=" + registry, "VORLANT_MINI_EMULATED_USB=" + QString(usbBox),
                            "VORLANT_EMULATED_USB=" + QString(vorlantUnits), "PM_E2E_WALK=" + walkFile},
                           onCall, 240000);
    }

    AvahiNamespaces namespaces;
    std::vector<const NetworkDevice *> devices;
    std::vector<std::unique_ptr<EmulatorProcess>> emulators;
    HostGalleryRun program;
    QString registry;
};

TEST_F(FamiliesEndToEnd, EveryDeviceStandsInTheGalleryUnderItsModel)
{
    QStringList steps;
    for (const NetworkDevice *device : devices)
        steps << QStringLiteral("show ") + device->instance << QStringLiteral("shot gallery-") + device->plugin;
    steps << QStringLiteral("show ") + usbBoxName << QStringLiteral("shot gallery-usb");
    if (deployed("Vorlant")) {
        for (const auto &unit : vorlantUnitNames)
            steps << QStringLiteral("show ") + unit.first << QStringLiteral("shot gallery-usb-") + unit.second;
    }
    const QMap<QString, QString> report = walk("gallery", steps);
    ASSERT_EQ(report.value("result"), "ok") << "seen: " << report.value("gallery.seen").toStdString() << "\n"
                                            << program.log.toStdString();
    EXPECT_EQ(program.exitCode, 0) << "the program did not end cleanly:\n" << program.log.toStdString();
    QStringList families{"TessalyProbe"};
    for (const QString &plugin : QStringLiteral(PM_DEPLOYED_PLUGINS).split(',', Qt::SkipEmptyParts))
        families << plugin;
    families.sort();
    EXPECT_EQ(report.value("families"), families.join(','));

    QStringList shots;
    for (const NetworkDevice *device : devices) {
        EXPECT_EQ(report.value(QStringLiteral("%1.model").arg(device->instance)), device->model);
        shots << QStringLiteral("gallery-") + device->plugin;
    }
    EXPECT_EQ(report.value(QStringLiteral("%1.model").arg(usbBoxName)), usbBoxModel);
    shots << "gallery-usb";
    // The large family shows one picture for every model: its USB units
    // show the network device's.
    QStringList sameAsVorlant;
    if (deployed("Vorlant")) {
        for (const auto &unit : vorlantUnitNames) {
            EXPECT_EQ(report.value(QStringLiteral("%1.model").arg(unit.first)), unit.second);
            sameAsVorlant << QStringLiteral("gallery-usb-") + unit.second;
        }
    }
    QMap<QString, QByteArray> pictures;
    for (const QString &key : shots + sameAsVorlant) {
        SCOPED_TRACE(key.toStdString());
        const QImage shot = windowShot(report, key);
        ASSERT_FALSE(shot.isNull());
        // The device's picture, drawn by its plug-in, is no blank area.
        const QRect picture = HostGalleryRun::reportedRect(report, key + ".rect.picture") & shot.rect();
        ASSERT_FALSE(picture.isEmpty());
        EXPECT_GE(HostGalleryRun::colourCount(shot, picture), 20) << "a blank device picture";
        const QImage area = shot.copy(picture);
        pictures.insert(key, QByteArray(reinterpret_cast<const char *>(area.constBits()), int(area.sizeInBytes())));
    }
    // The mini family's devices are of different models, and the families
    // draw their own pictures, so each of these differs.
    QSet<QByteArray> distinct;
    for (const QString &key : shots)
        distinct.insert(pictures.value(key));
    EXPECT_EQ(distinct.size(), shots.size());
    for (const QString &key : sameAsVorlant)
        EXPECT_EQ(pictures.value(key), pictures.value("gallery-Vorlant")) << key.toStdString();
}

// The screenshot KEY shows the window with a card in it (OBJECT's place,
// "KEY.rect.object"): the window's size, the card of a card's size, and no
// blank area there.
void expectShowsCard(const QMap<QString, QString> &report, const QString &key)
{
    SCOPED_TRACE(key.toStdString());
    const QImage shot = windowShot(report, key);
    ASSERT_FALSE(shot.isNull());
    const QRect card = HostGalleryRun::reportedRect(report, key + ".rect.object") & shot.rect();
    ASSERT_FALSE(card.isEmpty());
    EXPECT_GE(card.width(), 400);
    EXPECT_GE(card.height(), 300);
    EXPECT_GE(HostGalleryRun::colourCount(shot, card), 50) << "a blank card";
}

// A large-family device's card opens on its settings page, over the
// gallery, and shows itself (a screenshot of the window, the card in it).
TEST_F(FamiliesEndToEnd, TheLargeFamilyCardOpensOnItsSettings)
{
    const QMap<QString, QString> report =
        walk("vorlant-card",
             {"show Studio Vorlant", "open", "wait vorlantSettingsPage",
              // The emulated unit's firmware is not the plug-in's, and the plug-in's
              // Resources folder holds no package: the update it does not need is
              // not offered, and the Configure tab says that the package is missing.
              "wait-gone vorlantFirmwareUpdateDialog", "click Configure",
              "wait-text its firmware package is missing", "shot card-Vorlant = VorlantProductCard"});
    ASSERT_EQ(report.value("result"), "ok") << program.log.toStdString();
    EXPECT_EQ(program.exitCode, 0) << program.log.toStdString();
    expectShowsCard(report, "card-Vorlant");
}

// The large-family card as a user meets it: a setting changed and saved on
// the settings page reaches the device; the settings kept in a file bring it
// back after the device's own panel changed it.
TEST_F(FamiliesEndToEnd, TheLargeFamilyCardChangesASettingAndKeepsItInAFile)
{
    ASSERT_FALSE(devices.empty());
    ASSERT_STREQ(devices[0]->plugin, "Vorlant");
    // The device runs the software the plug-in carries: no update is offered.
    ASSERT_TRUE(vorlant()->command(vorlantCurrentSoftware));
    ASSERT_EQ(vorlantField("TEST PATTERN", "No signal"), "Black");
    const QString file = program.path("studio.vrl");
    std::map<QString, std::string> seen;
    const QMap<QString, QString> report = walk(
        "vorlant-settings",
        {"show Studio Vorlant", "open", "wait vorlantSettingsPage",
         QStringLiteral("read-beside %1 = opened.noSignal").arg(noSignalCaption),
         QStringLiteral("set-beside %1 = Colorbar 75%").arg(noSignalCaption),
         "shot card-Vorlant-changed = VorlantProductCard", "click cardSaveButton",
         "wait-gone VorlantProductCard", "call saved",
         // Opened again, the page shows what the device now holds, and keeps
         // it in a file.
         "open", "wait vorlantSettingsPage",
         QStringLiteral("read-beside %1 = reopened.noSignal").arg(noSignalCaption), "click cardMenuButton",
         "menu Save Preset > Save Current Settings", "file " + file, "settle", "call file-saved",
         // The file brings the setting back to the device.
         "click cardMenuButton", "menu Recall Preset > Recall Current Settings", "file " + file, "settle",
         "call file-recalled", QStringLiteral("read-beside %1 = recalled.noSignal").arg(noSignalCaption),
         "click cardSaveButton", "wait-gone VorlantProductCard"},
        [&](const QString &call) {
            seen[call] = vorlantField("TEST PATTERN", "No signal");
            if (call == "file-saved") {
                // Changed on the device's own panel meanwhile.
                seen["file"] = QFile::exists(file) ? "written" : "missing";
                EXPECT_TRUE(vorlant()->command("TEST PATTERN:\nNo signal: Black\n\n"));
                seen["panel"] = vorlantField("TEST PATTERN", "No signal");
            }
        });
    ASSERT_EQ(report.value("result"), "ok") << program.log.toStdString();
    EXPECT_EQ(program.exitCode, 0) << program.log.toStdString();
    EXPECT_EQ(report.value("opened.noSignal"), "Black");
    EXPECT_EQ(seen["saved"], "Bars");
    EXPECT_EQ(report.value("reopened.noSignal"), "Colorbar 75%");
    EXPECT_EQ(seen["file"], "written");
    EXPECT_EQ(seen["file-saved"], "Bars");
    EXPECT_EQ(seen["panel"], "Black");
    EXPECT_EQ(seen["file-recalled"], "Bars");
    EXPECT_EQ(report.value("recalled.noSignal"), "Colorbar 75%");
    EXPECT_EQ(vorlantField("TEST PATTERN", "No signal"), "Bars");
    expectShowsCard(report, "card-Vorlant-changed");
}

// A network firmware update of the large-family device, offered when its
// card opens on software that is not the plug-in's, runs against the update
// emulator (in the device's namespace, on the family's update port) to its
// end: the unit holds every image of the package in the plug-in's Resources.
TEST_F(FamiliesEndToEnd, TheLargeFamilyDeviceUpdatesOverTheNetwork)
{
    ASSERT_FALSE(devices.empty());
    ASSERT_STREQ(devices[0]->plugin, "Vorlant");
    FirmwareTesting::useDevelopmentKeys();
    const std::vector<FirmwareTesting::PackageItem> items = {
        {FirmwareTesting::pattern(60000, 1), 0, 1, 0x10000, 0x105, 0, true},
        {FirmwareTesting::pattern(9000, 2), 5, 2, 0x20000, 0x2A, 0, false},
        {FirmwareTesting::pattern(700, 3), 6, 3, 0, 7, 0, false}};
    FirmwareTesting::ResourceFolder made;
    ASSERT_TRUE(made.writePackage(vorlantProductId, items));
    const QString package = FirmwareTesting::ResourceFolder::packageName(vorlantProductId);
    ASSERT_TRUE(QFile::copy(made.path(package), program.path("Tessaly/PlugIns/Vorlant/Resources/" + package)));

    UpdateEmulatorProcess updateEmulator;
    {
        InHostNamespace inDevice(namespaces.values.value("PM_NETNS_DEVICE0_NS"));
        ASSERT_TRUE(inDevice.entered());
        ASSERT_TRUE(updateEmulator.start({"--bind", namespaces.values.value("PM_NETNS_DEVICE0_ADDR"), "--port",
                                          "9997", "--product-id", "0000BD6C"}));
    }
    ASSERT_EQ(updateEmulator.port(), 9997);

    const QMap<QString, QString> report =
        walk("vorlant-update",
             {"show Studio Vorlant", "open", "wait vorlantSettingsPage", "wait vorlantFirmwareUpdateDialog",
              "wait-text A software update is available for your Vorlant.",
              "shot update-offer = VorlantProductCard", "click Update Now",
              "wait-text Software update is complete.", "shot update-done = VorlantProductCard",
              "click Close", "wait-gone vorlantFirmwareUpdateDialog", "wait vorlantSettingsPage"});
    ASSERT_EQ(report.value("result"), "ok") << updateEmulator.sessionLog().constData() << "\n"
                                            << program.log.toStdString();
    EXPECT_EQ(program.exitCode, 0) << program.log.toStdString();
    for (int i = 0; i < int(items.size()); ++i)
        EXPECT_EQ(updateEmulator.storedImage(i), items[size_t(i)].data) << i;
    EXPECT_TRUE(updateEmulator.sessionLog().contains("committed")) << updateEmulator.sessionLog().constData();
    expectShowsCard(report, "update-done");
}

// The large-family device switched off while its card is open: the card
// says the connection is lost; once the device is back, the card opens again
// from the gallery and its changes reach the device.
TEST_F(FamiliesEndToEnd, TheLargeFamilyDeviceSwitchedOffShowsTheLossAndComesBack)
{
    ASSERT_FALSE(devices.empty());
    ASSERT_STREQ(devices[0]->plugin, "Vorlant");
    ASSERT_TRUE(vorlant()->command(vorlantCurrentSoftware));
    bool restarted = false;
    const QMap<QString, QString> report =
        walk("vorlant-lost",
             {"show Studio Vorlant", "open", "wait vorlantSettingsPage", "call switch-off",
              "wait connectionLostDialog",
              "wait-text Ethernet cable disconnected or the Vorlant device is in an invalid state",
              "shot lost = VorlantProductCard", "call switch-on", "click Close",
              "wait-gone VorlantProductCard", "open", "wait vorlantSettingsPage",
              QStringLiteral("set-beside %1 = Colorbar 75%").arg(noSignalCaption),
              "shot card-Vorlant-back = VorlantProductCard", "click cardSaveButton",
              "wait-gone VorlantProductCard"},
             [&](const QString &call) {
                 if (call == "switch-off") {
                     emulators[0].reset();
                 } else if (call == "switch-on") {
                     restarted = startEmulator(0) && vorlant()->command(vorlantCurrentSoftware);
                 }
             });
    ASSERT_EQ(report.value("result"), "ok") << program.log.toStdString();
    EXPECT_EQ(program.exitCode, 0) << program.log.toStdString();
    ASSERT_TRUE(restarted);
    EXPECT_EQ(vorlantField("TEST PATTERN", "No signal"), "Bars");
    expectShowsCard(report, "lost");
    expectShowsCard(report, "card-Vorlant-back");
}

} // namespace
