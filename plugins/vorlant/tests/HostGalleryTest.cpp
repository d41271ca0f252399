// The real program with the Vorlant plug-in beside it, under a real X server
// (Xvfb), in the host namespace of a namespace pair whose device namespace
// announces a large-family device (TXT "class" "Vorlant") played by the
// emulator. The gallery shows the device through the plug-in. Run once
// without the control library registered, the gallery says why settings
// cannot be reached; once registered, it says nothing more. The gallery
// probe plug-in (host/tests/plugin) reads the window and takes the
// screenshots, which stay in the build tree. Skips unless root.
#include "AvahiNamespaces.h"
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

constexpr int programTimeoutMs = 120000;

bool copyInto(const QString &file, const QString &directory)
{
    return QDir().mkpath(directory) &&
           QFile::copy(file, directory + QLatin1Char('/') + QFileInfo(file).fileName());
}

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
            emulator = std::make_unique<QZN::VorlantAPI::Testing::EmulatorProcess>(std::vector<std::string>{
                "--address", namespaces.values.value("PM_NETNS_DEVICE0_ADDR").toStdString(), "--port", "9800"});
        }
        ASSERT_EQ(emulator->port(), 9800u);

        // The program with its plug-ins beside it, as installed.
        ASSERT_TRUE(tree.isValid());
        ASSERT_TRUE(copyInto(QStringLiteral(PM_VORLANT_SETUP), tree.path()));
        ASSERT_TRUE(QFile::setPermissions(tree.filePath("VorlantSetup"),
                                          QFile::permissions(QStringLiteral(PM_VORLANT_SETUP))));
        ASSERT_TRUE(copyInto(QStringLiteral(VORLANT_PLUGIN_PATH), tree.filePath("Tessaly/PlugIns/Vorlant")));
        ASSERT_TRUE(copyInto(QStringLiteral(PM_GALLERY_PROBE), tree.filePath("Tessaly/PlugIns/GalleryProbe")));
    }

    // Runs the program until the probe has seen the device; the report.
    QMap<QString, QString> run(const QString &name, const QString &registry)
    {
        const QString output = QStringLiteral(VORLANT_SCREENSHOTS "/") + name;
        QDir(output).removeRecursively();
        QDir().mkpath(output);
        QDir().mkpath(tree.filePath("config-" + name));
        const QString reportPath = output + "/report.txt";
        QProcess program;
        program.setProcessChannelMode(QProcess::MergedChannels);
        program.start(netnsScript(),
                      {"exec-host", namespaces.id(), "env", "QT_QPA_PLATFORM=xcb",
                       "XDG_CONFIG_HOME=" + tree.filePath("config-" + name), "VORLANT_REGISTRY=" + registry,
                       "PM_E2E_REPORT=" + reportPath, "PM_E2E_SCREENSHOTS=" + output,
                       "PM_E2E_BROWSED_NAME=Studio Vorlant", "PM_E2E_REPORT_LABEL=vorlantLibraryProblem", "xvfb-run",
                       "-a", "-s", "-screen 0 1280x1024x24", tree.filePath("VorlantSetup")});
        QMap<QString, QString> report;
        if (!program.waitForStarted(10000))
            return report;
        if (!program.waitForFinished(programTimeoutMs)) {
            program.kill();
            program.waitForFinished(5000);
        }
        log = QString::fromUtf8(program.readAll());
        QFile file(reportPath);
        if (file.open(QIODevice::ReadOnly)) {
            for (const QString &line : QString::fromUtf8(file.readAll()).split('\n')) {
                const int eq = line.indexOf('=');
                if (eq > 0)
                    report.insert(line.left(eq), line.mid(eq + 1));
            }
        }
        return report;
    }

    AvahiNamespaces namespaces;
    std::unique_ptr<QZN::VorlantAPI::Testing::EmulatorProcess> emulator;
    QTemporaryDir tree;
    QString log;
};

TEST_F(HostGallery, TheAnnouncedDeviceShowsThroughThePlugin)
{
    // No library registered: the device shows, and so does the reason its
    // settings cannot be reached.
    const QString unregistered = tree.filePath("unregistered.reg");
    QMap<QString, QString> report = run("unregistered", unregistered);
    ASSERT_EQ(report.value("result"), "ok") << "seen: " << report.value("gallery.seen").toStdString() << "\n"
                                            << log.toStdString();
    EXPECT_EQ(report.value("browsed.name"), "Studio Vorlant");
    EXPECT_EQ(report.value("browsed.model"), "Vorlant Brisen");
    const QString said = report.value("browsed.label");
    EXPECT_NE(said.indexOf("not registered"), -1) << said.toStdString();
    EXPECT_NE(said.indexOf("cmake --install"), -1) << said.toStdString();
    EXPECT_FALSE(QImage(report.value("browsed.screenshot")).isNull());

    // Registered as run.sh and the installer do: nothing more to say.
    const QString registered = tree.filePath("registered.reg");
    QProcess regsvr;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("VORLANT_REGISTRY", registered);
    regsvr.setProcessEnvironment(environment);
    regsvr.start(QStringLiteral(REGSVR_PATH), {"-s", QStringLiteral(VORLANTAPI_PATH)});
    ASSERT_TRUE(regsvr.waitForFinished(10000));
    ASSERT_EQ(regsvr.exitCode(), 0);
    report = run("registered", registered);
    ASSERT_EQ(report.value("result"), "ok") << log.toStdString();
    EXPECT_EQ(report.value("browsed.name"), "Studio Vorlant");
    EXPECT_EQ(report.value("browsed.model"), "Vorlant Brisen");
    EXPECT_TRUE(report.value("browsed.label").isEmpty()) << report.value("browsed.label").toStdString();
    const QImage shot(report.value("browsed.screenshot"));
    ASSERT_FALSE(shot.isNull());
    EXPECT_GE(shot.width(), 780);
    EXPECT_GE(shot.height(), 680);
}

} // namespace
