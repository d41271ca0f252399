// The real VorlantSetup, end to end: in a pair of network namespaces a device
// namespace's avahi-daemon announces a device of the class the test plug-in
// claims, and a second device answers only the add-by-address question (it
// sits on a link the host's daemon does not watch). The program runs in the
// host namespace under Xvfb with the plug-in beside it; the plug-in waits for
// the browsed device in the gallery, adds the second one through the
// add-by-address dialog, and reports what the widget tree shows. Screenshots
// go into the build tree. Skips unless root (namespaces).
#include "AvahiNamespaces.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMap>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <unistd.h>

namespace {

constexpr int programTimeoutMs = 150000;

QCoreApplication *app()
{
    static int argc = 1;
    static char name[] = "host_end_to_end_test";
    static char *argv[] = {name, nullptr};
    static QCoreApplication *instance = new QCoreApplication(argc, argv);
    return instance;
}

QMap<QString, QString> keyValues(const QByteArray &text)
{
    QMap<QString, QString> values;
    for (const QString &line : QString::fromUtf8(text).split(QLatin1Char('\n'))) {
        const int eq = line.indexOf(QLatin1Char('='));
        if (eq > 0)
            values.insert(line.left(eq), line.mid(eq + 1));
    }
    return values;
}

TEST(EndToEnd, BrowsedDeviceShowsInTheGalleryAndASecondIsAddedByAddress)
{
    app();
    if (::geteuid() != 0)
        GTEST_SKIP() << "network namespaces need root; end-to-end test of the program skipped";
    ASSERT_FALSE(netnsScript().isEmpty()) << "PM_AVAHI_NETNS is not set";
    for (const char *tool : {"xvfb-run", "Xvfb"})
        ASSERT_FALSE(QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty()) << tool << " is not installed";

    AvahiNamespaces namespaces;
    bool skipped = false;
    const QString failure = namespaces.up(
        {"--device", "Bench Vorlant", "--class", "TessalyProbe", "--txt", "name=Probe Tovel", "--txt",
         "release version=2.4", "--device", "Rack Vorlant", "--class", "TessalyProbe", "--txt",
         "name=Probe Brisen", "--unlisted"},
        &skipped);
    if (skipped)
        GTEST_SKIP() << failure.trimmed().toStdString();
    ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
    const QString addedAddress = namespaces.values.value(QStringLiteral("PM_NETNS_DEVICE1_ADDR"));
    ASSERT_FALSE(addedAddress.isEmpty());

    // The program with the test plug-in beside it, as installed.
    QTemporaryDir tree;
    ASSERT_TRUE(tree.isValid());
    const QString program = tree.filePath(QStringLiteral("VorlantSetup"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(PM_VORLANT_SETUP), program));
    ASSERT_TRUE(QFile::setPermissions(program, QFile::permissions(QStringLiteral(PM_VORLANT_SETUP))));
    const QString pluginDir = tree.filePath(QStringLiteral("Tessaly/PlugIns/GalleryProbe"));
    ASSERT_TRUE(QDir().mkpath(pluginDir + QStringLiteral("/Resources")));
    ASSERT_TRUE(QFile::copy(QStringLiteral(PM_GALLERY_PROBE),
                            pluginDir + QLatin1Char('/') + QFileInfo(QStringLiteral(PM_GALLERY_PROBE)).fileName()));
    ASSERT_TRUE(QDir().mkpath(tree.filePath(QStringLiteral("config"))));

    const QString output = QStringLiteral(PM_E2E_OUTPUT);
    ASSERT_TRUE(QDir().mkpath(output));
    const QString reportPath = QDir(output).filePath(QStringLiteral("report.txt"));
    QFile::remove(reportPath);
    for (const char *name : {"gallery-browsed.png", "add-dialog.png", "gallery-added.png", "timeout.png"})
        QFile::remove(QDir(output).filePath(QLatin1String(name)));

    QProcess run;
    run.setProcessChannelMode(QProcess::MergedChannels);
    run.start(netnsScript(),
              {QStringLiteral("exec-host"), namespaces.id(), QStringLiteral("env"),
               QStringLiteral("QT_QPA_PLATFORM=xcb"), QStringLiteral("XDG_CONFIG_HOME=") + tree.filePath("config"),
               QStringLiteral("PM_E2E_REPORT=") + reportPath, QStringLiteral("PM_E2E_SCREENSHOTS=") + output,
               QStringLiteral("PM_E2E_BROWSED_NAME=Bench Vorlant"), QStringLiteral("PM_E2E_ADDED_NAME=Rack Vorlant"),
               QStringLiteral("PM_E2E_ADD_ADDRESS=") + addedAddress, QStringLiteral("xvfb-run"), QStringLiteral("-a"),
               QStringLiteral("-s"), QStringLiteral("-screen 0 1280x1024x24"), program});
    ASSERT_TRUE(run.waitForStarted(10000));
    const bool finished = run.waitForFinished(programTimeoutMs);
    if (!finished) {
        run.kill();
        run.waitForFinished(5000);
    }
    const QString log = QString::fromUtf8(run.readAll());
    QFile reportFile(reportPath);
    ASSERT_TRUE(reportFile.open(QIODevice::ReadOnly)) << "no report; program output:\n" << log.toStdString();
    const QMap<QString, QString> report = keyValues(reportFile.readAll());
    ASSERT_TRUE(finished) << "the program did not end; output:\n" << log.toStdString();
    EXPECT_EQ(run.exitCode(), 0) << log.toStdString();
    ASSERT_EQ(report.value("result"), QStringLiteral("ok"))
        << "seen: " << report.value("gallery.seen").toStdString() << "\noutput:\n" << log.toStdString();

    // What the widget tree showed.
    EXPECT_EQ(report.value("title"), QStringLiteral("Pellomaris Vorlant Setup"));
    EXPECT_EQ(report.value("browsed.name"), QStringLiteral("Bench Vorlant"));
    EXPECT_EQ(report.value("browsed.model"), QStringLiteral("Probe Tovel"));
    EXPECT_EQ(report.value("dialog.typed"), addedAddress);
    EXPECT_EQ(report.value("added.name"), QStringLiteral("Rack Vorlant"));
    EXPECT_EQ(report.value("added.model"), QStringLiteral("Probe Brisen"));

    // The screenshots are real pictures of the window.
    for (const char *key : {"browsed.screenshot", "dialog.screenshot", "added.screenshot"}) {
        const QImage shot(report.value(QLatin1String(key)));
        EXPECT_FALSE(shot.isNull()) << key;
        EXPECT_GE(shot.width(), 780) << key;
        EXPECT_GE(shot.height(), 680) << key;
    }

    // The program saved its geometry on closing, under its own names.
    EXPECT_TRUE(QFile::exists(tree.filePath(QStringLiteral("config/Pellomaris Design/Vorlant Adminstration.conf"))));
}

} // namespace
