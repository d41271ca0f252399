// The mini and the video-over-IP families end to end, as a user meets them:
// the real VorlantSetup with those plug-ins beside it, under a real X server
// (Xvfb) in the host namespace of a namespace pair whose device namespace
// announces the family's device through a real avahi-daemon, played by
// tools/mini-emulator (in the family's protocol), while emulated USB boxes sit
// on the plug-ins' in-memory buses. The gallery probe (host/tests/plugin) walks
// the user's path: the device in the gallery under its model, its card, one
// setting changed and saved (the emulator's state dump shows it), for the
// mini device a network firmware update from the card against
// tools/update-emulator, and the device switched off and on again (the
// connection-lost dialog comes and goes). The screenshots stay in the build
// tree. Skips unless root.
#include "AvahiNamespaces.h"
#include "EmulatorProcess.h"
#include "FirmwareTesting.h"
#include "HostGalleryRun.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QStringList>

#include <memory>
#include <string>
#include <vector>

namespace {

using FirmwareTesting::pattern;
using QZN::VorlantAPI::Testing::EmulatorProcess;

// One network device of a family: what avahi announces, how its emulator
// plays it, and the object name of its card's settings page.
struct BlockDevice
{
    const char *plugin;   // the family's plug-in
    const char *instance; // the DNS-SD instance, the gallery's name
    const char *model;    // TXT "name", the gallery's model
    unsigned port;
    std::vector<std::string> arguments;
    const char *settingsPage;
};

const BlockDevice miniDevice{"VorlantMini", "Mini Studio", "Vorlant Mini SDI to HDMI", 9995, {"--model", "2"},
                             "vorlantMiniSettingsPage"};
const BlockDevice quessaDevice{"Quessa", "Quessa Studio", "Quessa 12G", 9996, {"--protocol", "quessa"},
                               "quessaSettingsPage"};

// The mini device's product id; its firmware package is the one the mini
// network update tests write, and the device reports an older first item.
constexpr uint16_t miniProduct = 0xBDAE;
// The port the mini family's network firmware update talks to.
constexpr unsigned compactUpdatePort = 9994;

// The emulated USB boxes of the two families and the models they report.
const char usbBox[] = "bdb4,0a1b2c3d4e5f,Bench Mini";
const char usbBoxName[] = "Bench Mini";
const char usbBoxModel[] = "Vorlant Mini SDI to HDMI 4K";
const char quessaUsbBox[] = "bdd6,0a1b2c3d4e60,Bench Quessa";
const char quessaUsbBoxName[] = "Bench Quessa";
const char quessaUsbBoxModel[] = "Quessa 12G";

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class BlockFamiliesEndToEnd : public ::testing::Test
{
protected:
    // Announces the device (device namespace 0), starts its emulator there and
    // prepares the program with the device's plug-in.
    void setUpFor(const BlockDevice &device)
    {
        HostGalleryRun::application("host_block_families_end_to_end_test");
        bool skip = false;
        const QString unavailable = HostGalleryRun::unavailable(&skip);
        if (skip)
            GTEST_SKIP() << unavailable.toStdString();
        ASSERT_TRUE(unavailable.isEmpty()) << unavailable.toStdString();
        QString pluginFile;
        for (const QString &plugin : QStringLiteral(PM_DEPLOYED_PLUGIN_FILES).split(',', Qt::SkipEmptyParts)) {
            if (plugin.section('|', 0, 0) == QLatin1String(device.plugin))
                pluginFile = plugin.section('|', 1);
        }
        if (pluginFile.isEmpty())
            GTEST_SKIP() << "the " << device.plugin << " plug-in is not built";
        m_device = &device;
        bool skipped = false;
        const QString failure =
            namespaces.up({"--device", device.instance, "--class", device.plugin, "--port", QString::number(device.port),
                           "--txt", QStringLiteral("name=") + device.model},
                          &skipped);
        if (skipped)
            GTEST_SKIP() << failure.trimmed().toStdString();
        ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
        ASSERT_TRUE(program.prepare(QStringLiteral(PM_VORLANT_SETUP), QStringLiteral(PM_GALLERY_PROBE)));
        ASSERT_TRUE(program.addPlugin(pluginFile, device.plugin));
        output = QStringLiteral(PM_E2E_OUTPUT "/") + device.plugin;
        dumpPath = program.path("device-state.txt");
        ASSERT_TRUE(switchOn()) << device.instance;
    }

    // The device's emulator in its namespace: switched on (a fresh state
    // from its model's fixture) or off.
    bool switchOn()
    {
        std::vector<std::string> arguments = m_device->arguments;
        arguments.insert(arguments.end(), {"--dump", dumpPath.toStdString()});
        emulator = HostGalleryRun::emulatorInDevice(namespaces, 0, PM_MINI_EMULATOR, arguments, m_device->port);
        return emulator != nullptr;
    }
    void switchOff() { emulator.reset(); }
    QString deviceState() const { return QString::fromUtf8(readAll(dumpPath)); }

    // Runs the walk; the probe's report. The probe's calls "saved" (the
    // device's state is read into savedState), "off" and "on" are answered
    // here.
    QMap<QString, QString> walk(const QStringList &steps)
    {
        const QString walkFile = program.writeWalk("user", steps);
        EXPECT_FALSE(walkFile.isEmpty());
        return program.run(
            namespaces, output,
            {"VORLANT_MINI_EMULATED_USB=" + QString(usbBox), "QUESSA_EMULATED_USB=" + QString(quessaUsbBox),
             "PM_E2E_WALK=" + walkFile},
            [this](const QString &call) {
                if (call == QLatin1String("saved")) {
                    savedState = deviceState();
                } else if (call == QLatin1String("off")) {
                    switchOff();
                } else if (call == QLatin1String("on")) {
                    switchedOnAgain = switchOn();
                }
            },
            240000);
    }

    // The screenshot KEY: loaded, of at least the window's size, and the
    // reported object in it not blank.
    void expectShown(const QMap<QString, QString> &report, const QString &key, const QSize &least, int colours)
    {
        SCOPED_TRACE(key.toStdString());
        const QImage shot = QImage(report.value(key + ".screenshot")).convertToFormat(QImage::Format_RGB32);
        ASSERT_FALSE(shot.isNull());
        EXPECT_GE(shot.width(), least.width());
        EXPECT_GE(shot.height(), least.height());
        const QRect object = HostGalleryRun::reportedRect(report, key + ".rect.object") & shot.rect();
        ASSERT_FALSE(object.isEmpty());
        EXPECT_GE(object.width(), least.width() / 2);
        EXPECT_GE(HostGalleryRun::colourCount(shot, object), colours) << "a blank " << key.toStdString();
    }

    // The gallery's screenshot KEY: the window, with the device's picture
    // (drawn by its plug-in) not blank.
    void expectPicture(const QMap<QString, QString> &report, const QString &key)
    {
        SCOPED_TRACE(key.toStdString());
        const QImage shot = QImage(report.value(key + ".screenshot")).convertToFormat(QImage::Format_RGB32);
        ASSERT_FALSE(shot.isNull());
        EXPECT_GE(shot.width(), 780);
        EXPECT_GE(shot.height(), 680);
        const QRect picture = HostGalleryRun::reportedRect(report, key + ".rect.picture") & shot.rect();
        ASSERT_FALSE(picture.isEmpty());
        EXPECT_GE(HostGalleryRun::colourCount(shot, picture), 20) << "a blank device picture";
    }

    // The steps a user takes with the device: the gallery shows it, its card
    // opens, the name is changed and saved.
    QStringList openAndRename(const QString &name) const
    {
        const QString plugin = m_device->plugin;
        const QString page = m_device->settingsPage;
        return {"show " + QString(m_device->instance),
                "shot gallery-" + plugin,
                "open",
                "wait " + page,
                "shot card-" + plugin + " = productCardBackground",
                "click About",
                "set-beside Name: = " + name,
                "click Save",
                "wait-gone " + page,
                "call saved"};
    }
    // Then: the card opens again, the device is switched off (the
    // connection-lost dialog) and on again (the dialog goes, the page stays).
    QStringList switchOffAndOn() const
    {
        const QString page = m_device->settingsPage;
        return {"call off",
                "wait connectionLostDialog",
                "shot lost-" + QString(m_device->plugin) + " = connectionLostDialog",
                "call on",
                "wait-gone connectionLostDialog",
                "wait " + page};
    }

    AvahiNamespaces namespaces;
    HostGalleryRun program;
    const BlockDevice *m_device = nullptr;
    std::unique_ptr<EmulatorProcess> emulator;
    QString output;
    QString dumpPath;
    QString savedState;
    bool switchedOnAgain = false;
};

TEST_F(BlockFamiliesEndToEnd, TheMiniDeviceIsSetUpUpdatedSwitchedOffAndBack)
{
    setUpFor(miniDevice);
    if (IsSkipped() || HasFatalFailure())
        return;
    // The plug-in's firmware package, and the device's update service in
    // its namespace on the family's update port.
    FirmwareTesting::useDevelopmentKeys();
    FirmwareTesting::ResourceFolder packages;
    ASSERT_TRUE(packages.writePackage(miniProduct, FirmwareTesting::xmegaUpdateItems(true)));
    const QString packageName = FirmwareTesting::ResourceFolder::packageName(miniProduct);
    ASSERT_TRUE(QFile::copy(packages.path(packageName),
                            program.path("Tessaly/PlugIns/VorlantMini/Resources/" + packageName)));
    UpdateEmulatorProcess updateService;
    {
        InHostNamespace inDevice(namespaces.values.value("PM_NETNS_DEVICE0_NS"));
        ASSERT_TRUE(inDevice.entered());
        ASSERT_TRUE(updateService.start({"--port", QString::number(compactUpdatePort), "--bind",
                                         namespaces.values.value("PM_NETNS_DEVICE0_ADDR"), "--product-id",
                                         QStringLiteral("0000%1").arg(miniProduct, 4, 16, QLatin1Char('0')).toUpper(),
                                         "--internal-versions",
                                         QString(FirmwareTesting::xmegaOldItemA) + "-" + FirmwareTesting::xmegaItemB}));
    }

    QStringList steps{"show " + QString(usbBoxName), "shot gallery-usb"};
    steps << openAndRename("Mini Studio B");
    steps << "open" << "wait vorlantMiniSettingsPage" << "click About" << "click Update Now"
          << "wait-text Software update is complete" << "shot update-VorlantMini = firmwareUpdateDialog" << "click Done";
    steps << switchOffAndOn() << "shot back-VorlantMini = productCardBackground";
    const QMap<QString, QString> report = walk(steps);
    ASSERT_EQ(report.value("result").toStdString(), "ok") << program.log.toStdString();
    EXPECT_EQ(program.exitCode, 0) << "the program did not end cleanly:\n" << program.log.toStdString();

    EXPECT_EQ(report.value(QStringLiteral("%1.model").arg(miniDevice.instance)), miniDevice.model);
    EXPECT_EQ(report.value(QStringLiteral("%1.model").arg(usbBoxName)), usbBoxModel);
    // Saved: the device holds the new name.
    EXPECT_TRUE(savedState.contains("Label: Mini Studio B\n")) << savedState.toStdString();
    // Updated: the item that differed, then the firmware-info record, reached
    // the device's update service and were committed.
    const QString updateLog = QString::fromUtf8(updateService.sessionLog());
    EXPECT_EQ(updateLog.count("prepare"), 2) << updateLog.toStdString();
    EXPECT_TRUE(updateLog.contains("committed")) << updateLog.toStdString();
    EXPECT_EQ(updateService.storedImage(0), pattern(3000, 1));
    EXPECT_TRUE(switchedOnAgain);

    for (const char *key : {"gallery-usb", "gallery-VorlantMini"})
        expectPicture(report, key);
    const QSize window(780, 680);
    for (const char *key : {"card-VorlantMini", "back-VorlantMini"})
        expectShown(report, key, window, 50);
    for (const char *key : {"update-VorlantMini", "lost-VorlantMini"})
        expectShown(report, key, QSize(300, 150), 8);
}

TEST_F(BlockFamiliesEndToEnd, TheQuessaDeviceIsSetUpSwitchedOffAndBack)
{
    setUpFor(quessaDevice);
    if (IsSkipped() || HasFatalFailure())
        return;
    QStringList steps{"show " + QString(quessaUsbBoxName), "shot gallery-usb"};
    steps << openAndRename("Quessa Studio B");
    steps << "open" << "wait quessaSettingsPage" << switchOffAndOn()
          << "shot back-Quessa = productCardBackground";
    const QMap<QString, QString> report = walk(steps);
    ASSERT_EQ(report.value("result").toStdString(), "ok") << program.log.toStdString();
    EXPECT_EQ(program.exitCode, 0) << "the program did not end cleanly:\n" << program.log.toStdString();

    EXPECT_EQ(report.value(QStringLiteral("%1.model").arg(quessaDevice.instance)), quessaDevice.model);
    EXPECT_EQ(report.value(QStringLiteral("%1.model").arg(quessaUsbBoxName)), quessaUsbBoxModel);
    EXPECT_TRUE(savedState.contains("Label: Quessa Studio B\n")) << savedState.toStdString();
    EXPECT_TRUE(switchedOnAgain);
    for (const char *key : {"gallery-usb", "gallery-Quessa"})
        expectPicture(report, key);
    const QSize window(780, 680);
    for (const char *key : {"card-Quessa", "back-Quessa"})
        expectShown(report, key, window, 50);
    expectShown(report, "lost-Quessa", QSize(300, 150), 8);
}

} // namespace
