#pragma once

// Runs the real program, as installed, under Xvfb in the host namespace of a
// namespace pair, with the gallery probe plug-in (host/tests/plugin) driving
// its window: a temporary tree holds a copy of the program with its plug-ins
// beside it (or the program stays where cmake --install put it); run()
// starts it with the probe's variables and returns the probe's report
// (key=value lines).

#include "AvahiNamespaces.h"
#include "EmulatorProcess.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMap>
#include <QProcess>
#include <QRect>
#include <QSet>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

class HostGalleryRun
{
public:
    static constexpr int programTimeoutMs = 120000;

    // Empty when the program can run here (root for the namespaces, the
    // namespace script and Xvfb); otherwise why not, with *skip telling
    // whether that is a reason to skip (not root) rather than to fail.
    static QString unavailable(bool *skip)
    {
        *skip = ::geteuid() != 0;
        if (*skip)
            return QStringLiteral("network namespaces need root; the program's run under Xvfb is skipped");
        if (netnsScript().isEmpty())
            return QStringLiteral("PM_AVAHI_NETNS is not set");
        for (const char *tool : {"xvfb-run", "Xvfb"}) {
            if (QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty())
                return QLatin1String(tool) + QStringLiteral(" is missing");
        }
        return QString();
    }

    // An emulator (a program of tools/) in device n's namespace, listening
    // on that device's address and the port; null when it did not start
    // there.
    static std::unique_ptr<QZN::VorlantAPI::Testing::EmulatorProcess>
    emulatorInDevice(const AvahiNamespaces &namespaces, int n, const std::string &program,
                     std::vector<std::string> arguments, unsigned port)
    {
        const QString device = QStringLiteral("PM_NETNS_DEVICE%1_").arg(n);
        InHostNamespace inDevice(namespaces.values.value(device + "NS"));
        if (!inDevice.entered())
            return nullptr;
        arguments.insert(arguments.end(), {"--address", namespaces.values.value(device + "ADDR").toStdString(),
                                           "--port", std::to_string(port)});
        auto emulator = std::make_unique<QZN::VorlantAPI::Testing::EmulatorProcess>(program, arguments);
        if (emulator->port() != port)
            return nullptr;
        return emulator;
    }

    // What a run's "card.screenshot" shows inside the card's page
    // ("card.rect.page"): whether the picture loaded, whether the report
    // placed the page, whether the page lies in the picture, and, sampled
    // at every second pixel, how many colours it holds and how many of the
    // samples are light.
    struct CardPageLook
    {
        bool loaded = false;
        bool placed = false;
        bool inside = false;
        QRect page;
        int colours = 0;
        int light = 0;
        int samples = 0;
    };
    static CardPageLook cardPageLook(const QMap<QString, QString> &report)
    {
        CardPageLook look;
        const QImage shot(report.value(QStringLiteral("card.screenshot")));
        look.loaded = !shot.isNull();
        const QStringList rect = report.value(QStringLiteral("card.rect.page")).split(QLatin1Char(','));
        look.placed = rect.size() == 4;
        if (!look.loaded || !look.placed)
            return look;
        look.page = QRect(rect[0].toInt(), rect[1].toInt(), rect[2].toInt(), rect[3].toInt());
        look.inside = shot.rect().contains(look.page);
        if (!look.inside)
            return look;
        QSet<QRgb> colours;
        for (int y = look.page.top(); y <= look.page.bottom(); y += 2)
            for (int x = look.page.left(); x <= look.page.right(); x += 2) {
                const QRgb pixel = shot.pixel(x, y);
                colours.insert(pixel);
                look.light += qGray(pixel) > 200;
            }
        look.colours = colours.size();
        look.samples = ((look.page.height() + 1) / 2) * ((look.page.width() + 1) / 2);
        return look;
    }

    // A screenshot's distinct colours in an area (every other pixel): a
    // blank or nearly blank picture has few.
    static int colourCount(const QImage &image, const QRect &area)
    {
        QSet<QRgb> colours;
        const QRect inside = area & image.rect();
        for (int y = inside.top(); y <= inside.bottom(); y += 2)
            for (int x = inside.left(); x <= inside.right(); x += 2)
                colours.insert(image.pixel(x, y));
        return colours.size();
    }

    // A place the probe reported as "x,y,width,height"; empty when none.
    static QRect reportedRect(const QMap<QString, QString> &report, const QString &key)
    {
        const QStringList v = report.value(key).split(QLatin1Char(','));
        return v.size() == 4 ? QRect(v[0].toInt(), v[1].toInt(), v[2].toInt(), v[3].toInt()) : QRect();
    }

    // The test program's QCoreApplication (the runs of the program and the
    // emulators are processes of the test's thread), made on first use with
    // `name` as its program name.
    static QCoreApplication *application(const char *name)
    {
        static int argc = 1;
        static QByteArray program;
        static char *argv[] = {nullptr, nullptr};
        if (QCoreApplication *existing = QCoreApplication::instance())
            return existing;
        program = name;
        argv[0] = program.data();
        return new QCoreApplication(argc, argv);
    }

    // Writes a walk for the probe, its steps one a line, into the tree as
    // NAME.walk: its path (for PM_E2E_WALK), or empty when it could not be
    // written.
    QString writeWalk(const QString &name, const QStringList &steps) const
    {
        const QString walkFile = path(name + QStringLiteral(".walk"));
        QFile file(walkFile);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            file.write(steps.join(QLatin1Char('\n')).toUtf8() + '\n') < 0)
            return QString();
        return walkFile;
    }

    // The program and the probe in the tree; false when they could not be copied.
    bool prepare(const QString &program, const QString &probe)
    {
        return m_tree.isValid() && copyInto(program, m_tree.path()) &&
               QFile::setPermissions(m_tree.filePath(QFileInfo(program).fileName()), QFile::permissions(program)) &&
               copyInto(probe, m_tree.filePath("Tessaly/PlugIns/GalleryProbe")) &&
               (m_program = m_tree.filePath(QFileInfo(program).fileName()), true);
    }
    // The program installed under `prefix` (cmake --install), run where it
    // was installed, with the probe added to its plug-ins.
    bool prepareInstalled(const QString &prefix, const QString &probe)
    {
        m_program = prefix + QStringLiteral("/VorlantSetup");
        return QFileInfo(m_program).isExecutable() &&
               copyInto(probe, prefix + QStringLiteral("/Tessaly/PlugIns/GalleryProbe"));
    }
    // A plug-in in its folder of the tree (Tessaly/PlugIns/<name>/), with
    // its Resources/ folder, as installed.
    bool addPlugin(const QString &plugin, const QString &name)
    {
        return copyInto(plugin, m_tree.filePath("Tessaly/PlugIns/" + name)) &&
               QDir().mkpath(m_tree.filePath("Tessaly/PlugIns/" + name + "/Resources"));
    }
    QString path(const QString &name) const { return m_tree.filePath(name); }
    // Every plug-in of a "NAME|FILE,..." list (the deployed ones, as cmake
    // lists them) as addPlugin does; false when one could not be copied.
    bool addPlugins(const QString &list)
    {
        for (const QString &plugin : list.split(',', Qt::SkipEmptyParts)) {
            if (!addPlugin(plugin.section('|', 1), plugin.section('|', 0, 0)))
                return false;
        }
        return true;
    }
    // The control library registered for this tree's program with the
    // registration tool, as run.sh does: the registry file's path (for
    // VORLANT_REGISTRY), or empty when it could not be registered.
    QString registerControlLibrary(const QString &regsvr, const QString &library) const
    {
        const QString registry = path(QStringLiteral("registry.reg"));
        QProcess tool;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("VORLANT_REGISTRY"), registry);
        tool.setProcessEnvironment(environment);
        tool.start(regsvr, {QStringLiteral("-s"), library});
        const bool registered =
            tool.waitForFinished(10000) && tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0;
        return registered ? registry : QString();
    }

    // Runs the program until the probe ends it (or the time is up), with
    // the screenshots and the report in `output`; `environment` adds
    // variables (NAME=value) for the program. Each "call=NAME" the probe's
    // walk reports is handed to onCall while the program runs; the probe
    // goes on once it returns.
    QMap<QString, QString> run(const AvahiNamespaces &namespaces, const QString &output,
                               const QStringList &environment,
                               const std::function<void(const QString &call)> &onCall = {},
                               int timeoutMs = programTimeoutMs)
    {
        return runWith(netnsScript(), {"exec-host", namespaces.id(), "env"}, output, environment, onCall,
                       timeoutMs);
    }
    // The same without namespaces: the program where the test runs, as a
    // user without root runs it (no DNS-SD daemon of its own).
    QMap<QString, QString> runHere(const QString &output, const QStringList &environment,
                                   const std::function<void(const QString &call)> &onCall = {},
                                   int timeoutMs = programTimeoutMs)
    {
        return runWith(QStringLiteral("env"), {}, output, environment, onCall, timeoutMs);
    }
    // Whether the program can run here without namespaces (Xvfb).
    static bool canRunHere()
    {
        return !QStandardPaths::findExecutable(QStringLiteral("xvfb-run")).isEmpty() &&
               !QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty();
    }

    // The program's output of the last run, and its exit status (-1 when
    // it crashed or was killed).
    QString log;
    int exitCode = -1;

private:
    // Runs `launcher` with `args`, then the probe's and the given variables,
    // then xvfb-run with the program.
    QMap<QString, QString> runWith(const QString &launcher, QStringList args, const QString &output,
                                   const QStringList &environment,
                                   const std::function<void(const QString &call)> &onCall, int timeoutMs)
    {
        QDir(output).removeRecursively();
        QDir().mkpath(output);
        const QString config = output + "/config";
        QDir().mkpath(config);
        const QString reportPath = output + "/report.txt";
        args << QStringList{"QT_QPA_PLATFORM=xcb", "XDG_CONFIG_HOME=" + config, "PM_E2E_REPORT=" + reportPath,
                            "PM_E2E_SCREENSHOTS=" + output};
        args << environment;
        args << QStringList{"xvfb-run", "-a", "-s", "-screen 0 1280x1024x24", m_program};
        QProcess program;
        program.setProcessChannelMode(QProcess::MergedChannels);
        program.start(launcher, args);
        QMap<QString, QString> report;
        if (!program.waitForStarted(10000))
            return report;
        QElapsedTimer clock;
        clock.start();
        int calls = 0;
        while (!program.waitForFinished(100)) {
            if (clock.elapsed() > timeoutMs) {
                program.kill();
                program.waitForFinished(5000);
                break;
            }
            // The probe's calls, each answered once, in order.
            QFile file(reportPath);
            if (!file.open(QIODevice::ReadOnly))
                continue;
            int seen = 0;
            for (const QByteArray &line : file.readAll().split('\n')) {
                if (!line.startsWith("call="))
                    continue;
                if (++seen <= calls)
                    continue;
                const QString call = QString::fromUtf8(line.mid(5));
                if (onCall)
                    onCall(call);
                QFile answer(reportPath + QLatin1Char('.') + call);
                answer.open(QIODevice::WriteOnly);
                calls = seen;
            }
        }
        log = QString::fromUtf8(program.readAll());
        exitCode = program.exitStatus() == QProcess::NormalExit ? program.exitCode() : -1;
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

    static bool copyInto(const QString &file, const QString &directory)
    {
        return QDir().mkpath(directory) &&
               QFile::copy(file, directory + QLatin1Char('/') + QFileInfo(file).fileName());
    }

    QTemporaryDir m_tree;
    QString m_program;
};
