// The whole program end to end, as a user meets it: the real VorlantSetup
// with every deployed plug-in beside it, under a real X server (Xvfb) in the
// host namespace of a namespace pair whose device namespaces announce one
// device of each family through real avahi-daemons, played by the emulators
// in tools/, while an emulated mini USB box sits on the plug-in's fake bus.
// The gallery probe (host/tests/plugin) walks a user's path through the
// window; the screenshots stay in the build tree. Skips unless root.
#include "AvahiNamespaces.h"
#include "EmulatorProcess.h"
#include "HostGalleryRun.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QSet>
#include <QStringList>

#include <memory>
#include <vector>

namespace {

using QZN::VorlantAPI::Testing::EmulatorProcess;

QCoreApplication *app()
{
    static int argc = 1;
    static char name[] = "host_families_end_to_end_test";
    static char *argv[] = {name, nullptr};
    static QCoreApplication *instance = new QCoreApplication(argc, argv);
    return instance;
}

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
    {"Vorlant", "Studio Vorlant", "Vorlant", "Vorlant Brisen", "9800", PM_VORLANT_EMULATOR, {}},
    {"VorlantMini", "Mini Studio", "VorlantMini", "Vorlant Mini SDI to HDMI", "9995", PM_MINI_EMULATOR,
     {"--model", "2"}},
    {"Quessa", "Quessa Studio", "Quessa", "Quessa 12G", "9996", PM_MINI_EMULATOR, {"--protocol", "quessa"}},
};

// The emulated USB box of the mini family and the model it reports.
const char usbBox[] = "bdb4,0a1b2c3d4e5f,Bench Mini";
const char usbBoxName[] = "Bench Mini";
const char usbBoxModel[] = "Vorlant Mini SDI to HDMI 4K";

// Counts a screenshot's distinct colours (every other pixel): a blank or
// nearly blank picture has few.
int colourCount(const QImage &image, const QRect &area)
{
    QSet<QRgb> colours;
    for (int y = area.top(); y <= area.bottom(); y += 2)
        for (int x = area.left(); x <= area.right(); x += 2)
            colours.insert(image.pixel(x, y));
    return colours.size();
}

QRect rectOf(const QMap<QString, QString> &report, const QString &key)
{
    const QStringList v = report.value(key).split(QLatin1Char(','));
    return v.size() == 4 ? QRect(v[0].toInt(), v[1].toInt(), v[2].toInt(), v[3].toInt()) : QRect();
}

class FamiliesEndToEnd : public ::testing::Test
{
protected:
    void SetUp() override
    {
        app();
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
        for (const QString &plugin : QStringLiteral(PM_DEPLOYED_PLUGIN_FILES).split(',', Qt::SkipEmptyParts))
            ASSERT_TRUE(program.addPlugin(plugin.section('|', 1), plugin.section('|', 0, 0)));
        // The control library registered for this program, as run.sh does.
        registry = program.path("registry.reg");
        QProcess regsvr;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("VORLANT_REGISTRY", registry);
        regsvr.setProcessEnvironment(environment);
        regsvr.start(QStringLiteral(PM_REGSVR), {"-s", QStringLiteral(PM_VORLANTAPI)});
        ASSERT_TRUE(regsvr.waitForFinished(10000));
        ASSERT_EQ(regsvr.exitCode(), 0);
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

    // Runs the walk; the probe's report.
    QMap<QString, QString> walk(const QString &name, const QStringList &steps,
                                const std::function<void(const QString &)> &onCall = {})
    {
        const QString walkFile = program.path(name + ".walk");
        QFile file(walkFile);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(steps.join('\n').toUtf8() + '\n');
        file.close();
        return program.run(namespaces, QStringLiteral(PM_E2E_OUTPUT "/") + name,
                           {"VORLANT_REGISTRY=" + registry, "VORLANT_MINI_EMULATED_USB=" + QString(usbBox),
                            "PM_E2E_WALK=" + walkFile},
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
    QSet<QByteArray> pictures;
    for (const QString &key : shots) {
        SCOPED_TRACE(key.toStdString());
        const QImage shot = QImage(report.value(key + ".screenshot")).convertToFormat(QImage::Format_RGB32);
        ASSERT_FALSE(shot.isNull());
        EXPECT_GE(shot.width(), 780);
        EXPECT_GE(shot.height(), 680);
        // The device's picture, drawn by its plug-in, is no blank area, and
        // each device shows its own.
        const QRect picture = rectOf(report, key + ".rect.picture") & shot.rect();
        ASSERT_FALSE(picture.isEmpty());
        EXPECT_GE(colourCount(shot, picture), 20) << "a blank device picture";
        const QImage area = shot.copy(picture);
        pictures.insert(QByteArray(reinterpret_cast<const char *>(area.constBits()), int(area.sizeInBytes())));
    }
    // The two mini devices are of two models, so every picture differs.
    EXPECT_EQ(pictures.size(), shots.size());
}

// A large-family device's card opens on its settings page, over the
// gallery, and shows itself (a screenshot of the window, the card in it).
TEST_F(FamiliesEndToEnd, TheLargeFamilyCardOpensOnItsSettings)
{
    const QMap<QString, QString> report =
        walk("vorlant-card", {"show Studio Vorlant", "open", "wait vorlantSettingsPage",
                              // The emulated unit's firmware is not the plug-in's: the
                              // update it needs names the package missing from the
                              // plug-in's Resources folder.
                              "wait-text /Tessaly/PlugIns/Vorlant/Resources",
                              "shot card-Vorlant = vorlantProductCard"});
    ASSERT_EQ(report.value("result"), "ok") << program.log.toStdString();
    EXPECT_EQ(program.exitCode, 0) << program.log.toStdString();
    const QImage shot = QImage(report.value("card-Vorlant.screenshot")).convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(shot.isNull());
    EXPECT_GE(shot.width(), 780);
    EXPECT_GE(shot.height(), 680);
    const QRect card = rectOf(report, "card-Vorlant.rect.object") & shot.rect();
    ASSERT_FALSE(card.isEmpty());
    EXPECT_GE(card.width(), 400);
    EXPECT_GE(card.height(), 300);
    EXPECT_GE(colourCount(shot, card), 50) << "a blank card";
}

} // namespace
