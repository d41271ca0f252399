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
#include <QRect>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <unistd.h>

#include <cstdlib>
#include <functional>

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

using PixelTest = std::function<bool(QRgb)>;

PixelTest lighterThan(int lightness)
{
    return [lightness](QRgb pixel) { return QColor(pixel).lightness() > lightness; };
}

PixelTest darkerThan(int lightness)
{
    return [lightness](QRgb pixel) { return QColor(pixel).lightness() < lightness; };
}

// Within a few steps of the colour in each channel.
PixelTest near(const QColor &colour)
{
    return [colour](QRgb pixel) {
        return std::abs(qRed(pixel) - colour.red()) <= 6 && std::abs(qGreen(pixel) - colour.green()) <= 6 &&
               std::abs(qBlue(pixel) - colour.blue()) <= 6;
    };
}

// A screenshot the plug-in took, with the places of the window's parts in it.
struct Shot
{
    Shot(const QMap<QString, QString> &report, const char *name) : key(name)
    {
        image =
            QImage(report.value(key + QStringLiteral(".screenshot"))).convertToFormat(QImage::Format_RGB32);
        const QString prefix = key + QStringLiteral(".rect.");
        for (auto it = report.begin(); it != report.end(); ++it) {
            const QStringList v = it.value().split(QLatin1Char(','));
            if (it.key().startsWith(prefix) && v.size() == 4)
                parts.insert(it.key().mid(prefix.size()),
                             QRect(v[0].toInt(), v[1].toInt(), v[2].toInt(), v[3].toInt()));
        }
    }

    // The part's place, inside the picture; empty (and a failure) when the
    // plug-in did not see it.
    QRect part(const char *name) const
    {
        const QRect place = parts.value(QLatin1String(name)) & image.rect();
        EXPECT_FALSE(place.isEmpty()) << "no " << name << " in " << key.toStdString();
        return place;
    }

    int count(const QRect &area, const PixelTest &test) const
    {
        int n = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                n += test(image.pixel(x, y)) ? 1 : 0;
        return n;
    }

    int meanLightness(const QRect &area) const
    {
        qint64 sum = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                sum += QColor(image.pixel(x, y)).lightness();
        return area.isEmpty() ? -1 : int(sum / (qint64(area.width()) * area.height()));
    }

    int colourCount() const
    {
        QSet<QRgb> colours;
        for (int y = 0; y < image.height(); y += 2)
            for (int x = 0; x < image.width(); x += 2)
                colours.insert(image.pixel(x, y));
        return colours.size();
    }

    QString key;
    QImage image;
    QMap<QString, QRect> parts;
};

TEST(EndToEnd, BrowsedDeviceShowsInTheGalleryAndASecondIsAddedByAddress)
{
    app();
    if (::geteuid() != 0)
        GTEST_SKIP() << "network namespaces need root; end-to-end test of the program skipped";
    ASSERT_FALSE(netnsScript().isEmpty()) << "PM_AVAHI_NETNS is not set";
    for (const char *tool : {"xvfb-run", "Xvfb"})
        ASSERT_FALSE(QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty())
            << tool << " is not installed";

    AvahiNamespaces namespaces;
    bool skipped = false;
    const QString failure =
        namespaces.up({"--device", "Bench Vorlant", "--class", "TessalyProbe", "--txt", "name=Probe Tovel",
                       "--txt", "release version=2.4", "--device", "Rack Vorlant", "--class", "TessalyProbe",
                       "--txt", "name=Probe Brisen", "--unlisted"},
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
    ASSERT_TRUE(
        QFile::copy(QStringLiteral(PM_GALLERY_PROBE),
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
    run.start(
        netnsScript(),
        {QStringLiteral("exec-host"), namespaces.id(), QStringLiteral("env"),
         QStringLiteral("QT_QPA_PLATFORM=xcb"), QStringLiteral("XDG_CONFIG_HOME=") + tree.filePath("config"),
         QStringLiteral("PM_E2E_REPORT=") + reportPath, QStringLiteral("PM_E2E_SCREENSHOTS=") + output,
         QStringLiteral("PM_E2E_BROWSED_NAME=Bench Vorlant"),
         QStringLiteral("PM_E2E_ADDED_NAME=Rack Vorlant"),
         QStringLiteral("PM_E2E_ADD_ADDRESS=") + addedAddress, QStringLiteral("xvfb-run"),
         QStringLiteral("-a"), QStringLiteral("-s"), QStringLiteral("-screen 0 1280x1024x24"), program});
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
        << "seen: " << report.value("gallery.seen").toStdString() << "\noutput:\n"
        << log.toStdString();

    // What the widget tree showed.
    EXPECT_EQ(report.value("title"), QStringLiteral("Pellomaris Vorlant Setup"));
    EXPECT_EQ(report.value("browsed.name"), QStringLiteral("Bench Vorlant"));
    EXPECT_EQ(report.value("browsed.model"), QStringLiteral("Probe Tovel"));
    EXPECT_EQ(report.value("dialog.typed"), addedAddress);
    EXPECT_EQ(report.value("added.name"), QStringLiteral("Rack Vorlant"));
    EXPECT_EQ(report.value("added.model"), QStringLiteral("Probe Brisen"));

    // The screenshots show what a user sees (the X server's pixels).
    const Shot browsed(report, "browsed");
    const Shot dialog(report, "dialog");
    const Shot added(report, "added");
    for (const Shot *shot : {&browsed, &dialog, &added}) {
        SCOPED_TRACE(shot->key.toStdString());
        ASSERT_FALSE(shot->image.isNull());
        EXPECT_GE(shot->image.width(), 780);
        EXPECT_GE(shot->image.height(), 680);
        EXPECT_GE(shot->colourCount(), 50) << "a blank picture";
    }
    {
        SCOPED_TRACE("browsed");
        // The dark header with the light title and logo.
        const QRect header = browsed.part("header");
        EXPECT_LT(browsed.meanLightness(header), 80);
        EXPECT_GE(browsed.count(header, lighterThan(200)), 100);
        // The device's name, light on the dark gallery.
        EXPECT_GE(browsed.count(browsed.part("name"), lighterThan(150)), 50);
        // The device's picture: the plug-in's grey front panel with its blue lamp.
        const QRect picture = browsed.part("picture");
        EXPECT_GE(browsed.count(picture, near(QColor(70, 74, 80))), picture.width() * picture.height() / 5);
        EXPECT_GE(browsed.count(picture, near(QColor(42, 120, 200))), 20);
        // The footer's dark ground, and its menu button clearly visible on it.
        const QRect footer = browsed.part("footer");
        EXPECT_GE(browsed.count(footer, near(QColor(31, 31, 31))), footer.width() * footer.height() * 4 / 5);
        EXPECT_GE(browsed.count(browsed.part("menuButton"), lighterThan(31 + 80)), 30)
            << "the menu button hardly stands out from the footer";
    }
    {
        SCOPED_TRACE("dialog");
        // A white panel with dark text over the darkened window.
        const QRect panel = dialog.part("panel");
        EXPECT_GE(dialog.count(panel, lighterThan(249)), panel.width() * panel.height() / 2);
        EXPECT_GE(dialog.count(panel, darkerThan(120)), 50);
        EXPECT_EQ(dialog.count(dialog.part("header"), lighterThan(200)), 0) << "the window is not darkened";
        // The typed address in the field.
        EXPECT_GE(dialog.count(dialog.part("addressEdit"), darkerThan(100)), 20);
    }
    {
        SCOPED_TRACE("added");
        const QRect name = added.part("name");
        EXPECT_GE(added.count(name, lighterThan(150)), 50);
        EXPECT_NE(added.image.copy(name), browsed.image.copy(name))
            << "the second device's name is not shown";
        // Two devices: two dots, the second lit, and an arrow back to the first.
        const QRect dots = added.part("dots");
        EXPECT_GE(added.count(dots, near(QColor(42, 120, 200))), 10);
        EXPECT_GE(added.count(dots, near(QColor(208, 208, 208))), 10);
        EXPECT_GE(added.count(added.part("leftArrow"), lighterThan(120)), 20);
    }

    // The program saved its geometry on closing, under its own names.
    EXPECT_TRUE(
        QFile::exists(tree.filePath(QStringLiteral("config/Pellomaris Design/Vorlant Adminstration.conf"))));
}

} // namespace
