// The real program with the Vorlant plug-in beside it, under a real X server
// (Xvfb), in the host namespace of a namespace pair whose device namespace
// announces a large-family device (TXT "class" "Vorlant") played by the
// emulator. The gallery shows the device through the plug-in. Run once
// without the control library registered, the gallery says why settings
// cannot be reached; once registered, it says nothing more. The gallery
// probe plug-in (host/tests/plugin) reads the window and takes the
// screenshots, which stay in the build tree. Skips unless root.
#include "AvahiNamespaces.h"
#include "HostGalleryRun.h"
#include "EmulatorProcess.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMap>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <memory>
#include <unistd.h>

namespace {

class HostGallery : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (::geteuid() != 0)
            GTEST_SKIP() << "network namespaces need root; the program's gallery test skipped";
        ASSERT_FALSE(netnsScript().isEmpty()) << "PM_AVAHI_NETNS is not set";
        for (const char *tool : {"xvfb-run", "Xvfb"})
            ASSERT_FALSE(QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty()) << tool << " is missing";
        bool skipped = false;
        const QString failure = namespaces.up(
            {"--device", "Studio Vorlant", "--txt", "name=Vorlant Brisen", "--txt", "unique id=studio-9"}, &skipped);
        if (skipped)
            GTEST_SKIP() << failure.trimmed().toStdString();
        ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
        {
            InHostNamespace inDevice(namespaces.values.value("PM_NETNS_DEVICE0_NS"));
            ASSERT_TRUE(inDevice.entered());
            emulator = std::make_unique<QZN::VorlantAPI::Testing::EmulatorProcess>(
                std::vector<std::string>{"--address", namespaces.values.value("PM_NETNS_DEVICE0_ADDR").toStdString(),
                                         "--port", "9800", "--commands"});
        }
        ASSERT_EQ(emulator->port(), 9800u);
        // The device runs the software this plug-in carries for its model, so
        // the card offers no update over its settings page.
        ASSERT_TRUE(emulator->command("VORLANT DEVICE:\nSoftware Version: 0x4c92e1b7\n\n"));

        // The program with its plug-ins beside it, as installed.
        ASSERT_TRUE(program.prepare(QStringLiteral(PM_VORLANT_SETUP), QStringLiteral(PM_GALLERY_PROBE)));
        ASSERT_TRUE(program.addPlugin(QStringLiteral(VORLANT_PLUGIN_PATH), "Vorlant"));
    }

    // Runs the program until the probe has seen the device; the report.
    QMap<QString, QString> run(const QString &name, const QString &registry, const QStringList &extra = {})
    {
        return program.run(namespaces, QStringLiteral(VORLANT_SCREENSHOTS "/") + name,
                           QStringList{"VORLANT_REGISTRY=" + registry, "PM_E2E_BROWSED_NAME=Studio Vorlant",
                                       "PM_E2E_REPORT_LABEL=vorlantLibraryProblem"}
                               + extra);
    }
    // Registers the control library as run.sh and the installer do; the
    // registry file's path.
    QString registerLibrary()
    {
        const QString registered = program.path("registered.reg");
        QProcess regsvr;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("VORLANT_REGISTRY", registered);
        regsvr.setProcessEnvironment(environment);
        regsvr.start(QStringLiteral(REGSVR_PATH), {"-s", QStringLiteral(VORLANTAPI_PATH)});
        if (!regsvr.waitForFinished(10000) || regsvr.exitCode() != 0)
            return QString();
        return registered;
    }

    AvahiNamespaces namespaces;
    std::unique_ptr<QZN::VorlantAPI::Testing::EmulatorProcess> emulator;
    HostGalleryRun program;
};

TEST_F(HostGallery, TheAnnouncedDeviceShowsThroughThePlugin)
{
    // No library registered: the device shows, and so does the reason its
    // settings cannot be reached.
    const QString unregistered = program.path("unregistered.reg");
    QMap<QString, QString> report = run("unregistered", unregistered);
    ASSERT_EQ(report.value("result"), "ok") << "seen: " << report.value("gallery.seen").toStdString() << "\n"
                                            << program.log.toStdString();
    EXPECT_EQ(report.value("browsed.name"), "Studio Vorlant");
    EXPECT_EQ(report.value("browsed.model"), "Vorlant Brisen");
    const QString said = report.value("browsed.label");
    EXPECT_NE(said.indexOf("not registered"), -1) << said.toStdString();
    EXPECT_NE(said.indexOf("cmake --install"), -1) << said.toStdString();
    EXPECT_FALSE(QImage(report.value("browsed.screenshot")).isNull());

    // Registered as run.sh and the installer do: nothing more to say.
    const QString registered = registerLibrary();
    ASSERT_FALSE(registered.isEmpty());
    report = run("registered", registered);
    ASSERT_EQ(report.value("result"), "ok") << program.log.toStdString();
    EXPECT_EQ(report.value("browsed.name"), "Studio Vorlant");
    EXPECT_EQ(report.value("browsed.model"), "Vorlant Brisen");
    EXPECT_TRUE(report.value("browsed.label").isEmpty()) << report.value("browsed.label").toStdString();
    const QImage shot(report.value("browsed.screenshot"));
    ASSERT_FALSE(shot.isNull());
    EXPECT_GE(shot.width(), 780);
    EXPECT_GE(shot.height(), 680);
}

TEST_F(HostGallery, TheDevicesCardOpensAndReachesItsSettingsPage)
{
    const QString registered = registerLibrary();
    ASSERT_FALSE(registered.isEmpty());
    const QMap<QString, QString> report = run("card", registered, {"PM_E2E_OPEN_CARD=vorlantSettingsPage"});
    ASSERT_EQ(report.value("result"), "ok") << program.log.toStdString();
    const HostGalleryRun::CardPageLook look = HostGalleryRun::cardPageLook(report);
    ASSERT_TRUE(look.loaded);
    ASSERT_TRUE(look.placed) << report.value("card.rect.page").toStdString();
    // The page lies inside the picture, is of a card's size, and shows
    // something: many colours (text, controls), mostly the card's white.
    ASSERT_TRUE(look.inside) << report.value("card.rect.page").toStdString();
    EXPECT_GE(look.page.width(), 600);
    EXPECT_GE(look.page.height(), 400);
    EXPECT_GE(look.colours, 20);
    EXPECT_GT(look.light, look.samples / 2);
    // The card kept the device's settings for Cancel: it reached the device.
    EXPECT_TRUE(emulator->waitForLog("PRESET:\nSave: 5\n\n"));
}

} // namespace
