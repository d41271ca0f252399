// Plug-in loading: a temporary "Tessaly/PlugIns" tree holds, one
// sub-directory per plug-in, plug-ins that are accepted (with two families,
// without a version, without families), one whose initialise refuses, a Qt
// plug-in of another kind, a plain shared library, a data file and a
// "Resources" folder with a plug-in inside that must not be entered.
#include "contract/ProductFamily.h"
#include "contract/VisibleDevice.h"
#include "window/DeviceList.h"
#include "window/TessalyWindow.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPluginLoader>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <memory>

namespace {

QStringList *capturedMessages = nullptr;

void captureMessage(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type == QtDebugMsg && capturedMessages)
        capturedMessages->append(message);
}

// Installs the capture for its lifetime.
class DebugCapture
{
public:
    DebugCapture()
    {
        capturedMessages = &lines;
        previous = qInstallMessageHandler(captureMessage);
    }
    ~DebugCapture()
    {
        qInstallMessageHandler(previous);
        capturedMessages = nullptr;
    }
    QStringList lines;

private:
    QtMessageHandler previous;
};

class PluginLoading : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        base = root.path() + QStringLiteral("/Tessaly/PlugIns");
        pairDir = base + QStringLiteral("/pair");
        refusingDir = base + QStringLiteral("/refusing");
        emptyDir = base + QStringLiteral("/empty");
        loneDir = base + QStringLiteral("/lone");
        ASSERT_TRUE(QDir().mkpath(loneDir));
        ASSERT_TRUE(QDir().mkpath(pairDir + QStringLiteral("/Resources")));
        ASSERT_TRUE(QDir().mkpath(refusingDir));
        ASSERT_TRUE(QDir().mkpath(emptyDir));
        // The pair directory holds two plug-ins and what else a plug-in
        // directory may hold; a plug-in inside "Resources" is never loaded.
        put(PROBE_Pair, pairDir);
        put(PROBE_NoVersion, pairDir);
        put(PROBE_Foreign, pairDir);
        put(PROBE_NotPlugin, pairDir);
        writeFile(pairDir + QStringLiteral("/notes.txt"), "not a library");
        put(PROBE_Pair, pairDir + QStringLiteral("/Resources"));
        put(PROBE_Refusing, refusingDir);
        put(PROBE_Empty, emptyDir);
        put(PROBE_NoVersion, loneDir);
        // A plain file beside the plug-in directories is no plug-in directory.
        writeFile(base + QStringLiteral("/readme.txt"), "plug-ins live in folders");
    }

    static void put(const char *built, const QString &directory)
    {
        const QString target = directory + QLatin1Char('/') + QFileInfo(QString::fromUtf8(built)).fileName();
        ASSERT_TRUE(QFile::copy(QString::fromUtf8(built), target)) << qPrintable(target);
    }

    static void writeFile(const QString &path, const QByteArray &content)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }

    static QString copied(const char *built, const QString &directory)
    {
        return directory + QLatin1Char('/') + QFileInfo(QString::fromUtf8(built)).fileName();
    }

    static QStringList familyNames(const TessalyWindow &window)
    {
        QStringList names;
        for (ProductFamily *family : window.productFamilies())
            names.append(family->familyName());
        return names;
    }

    QTemporaryDir root;
    QString base, pairDir, refusingDir, emptyDir, loneDir;
};

TEST_F(PluginLoading, PluginDirectoriesAreTheSubDirectoriesBesideTheProgram)
{
    const QStringList directories = TessalyWindow::pluginDirectoriesIn(root.path());
    // In the order the file system lists them, which the test does not know.
    QStringList sorted = directories;
    sorted.sort();
    EXPECT_EQ(sorted, (QStringList{emptyDir, loneDir, pairDir, refusingDir}));
    QStringList listed;
    for (const QString &name : QDir(base).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Unsorted))
        listed.append(base + QLatin1Char('/') + name);
    EXPECT_EQ(directories, listed);

    EXPECT_TRUE(TessalyWindow::pluginDirectoriesIn(root.path() + QStringLiteral("/missing")).isEmpty());
}

TEST_F(PluginLoading, TheProgramsOwnPluginDirectoriesLieBesideIt)
{
    // A plug-in directory beside the test program, where the build puts
    // none; removed again afterwards.
    const QString beside = QStringLiteral(PM_TEST_PROGRAM_DIR "/Tessaly/PlugIns");
    ASSERT_TRUE(QDir().mkpath(beside));
    QStringList listed;
    {
        QTemporaryDir plugin(beside + QStringLiteral("/probe-XXXXXX"));
        ASSERT_TRUE(plugin.isValid());
        TessalyWindow window;
        listed = window.pluginDirectories();
        EXPECT_TRUE(listed.contains(plugin.path())) << qPrintable(listed.join(' '));
    }
    QDir().rmpath(beside);
    for (const QString &directory : listed)
        EXPECT_TRUE(directory.startsWith(beside + QLatin1Char('/'))) << qPrintable(directory);
}

TEST_F(PluginLoading, AcceptedPluginsGiveTheirFamiliesInDirectoryOrder)
{
    TessalyWindow window;
    DebugCapture capture;
    // The directories are taken in the order given; refusing and empty
    // contribute no family.
    const unsigned short count = window.loadPlugins({loneDir, refusingDir, emptyDir, pairDir});

    // The count is of families, not of plug-ins.
    EXPECT_EQ(count, 4);
    const QList<ProductFamily *> &families = window.productFamilies();
    ASSERT_EQ(families.size(), 4);
    EXPECT_EQ(families.at(0)->familyName(), QStringLiteral("NoVersion"));
    EXPECT_EQ(families.at(0)->versionReport(), loneDir + QStringLiteral("\nPellomaris Vorlant Setup"));
    // The two plug-in files of one directory come in file-system order, each
    // initialised with that directory and the window; a plug-in's families
    // keep their order.
    const QStringList names = familyNames(window).mid(1);
    const int first = names.indexOf(QStringLiteral("PairFirst"));
    ASSERT_GE(first, 0);
    ASSERT_LT(first + 1, names.size());
    EXPECT_EQ(names.at(first + 1), QStringLiteral("PairSecond"));
    EXPECT_TRUE(names.contains(QStringLiteral("NoVersion")));
    for (ProductFamily *family : families.mid(1))
        EXPECT_EQ(family->versionReport(), pairDir + QStringLiteral("\nPellomaris Vorlant Setup"))
            << qPrintable(family->familyName());

    // The debug stream: the directory list as one item, then one line per
    // plug-in that answered the interface (the refusing one too: the line
    // comes before its initialise); no version gives an empty one.
    ASSERT_EQ(capture.lines.size(), 6) << qPrintable(capture.lines.join('\n'));
    EXPECT_EQ(
        capture.lines.at(0),
        QStringLiteral("(\"%1\", \"%2\", \"%3\", \"%4\")").arg(loneDir, refusingDir, emptyDir, pairDir));
    const QString line = QStringLiteral("Plugin (version:  %1 ) loaded from :  %2");
    const QString noVersion = QStringLiteral("Plugin (version:   ) loaded from :  %1");
    EXPECT_EQ(capture.lines.at(1), noVersion.arg(loneDir));
    EXPECT_EQ(capture.lines.at(2), line.arg(QStringLiteral("2.5.0"), refusingDir));
    EXPECT_EQ(capture.lines.at(3), line.arg(QStringLiteral("2.5.0"), emptyDir));
    QStringList pairLines = capture.lines.mid(4);
    QStringList expected{line.arg(QStringLiteral("2.5.0"), pairDir), noVersion.arg(pairDir)};
    pairLines.sort();
    expected.sort();
    EXPECT_EQ(pairLines.join('\n').toStdString(), expected.join('\n').toStdString());
}

TEST_F(PluginLoading, EveryFileIsTriedAndRejectedOnesAreUnloaded)
{
    TessalyWindow window;
    DebugCapture capture;
    EXPECT_EQ(window.loadPlugins(TessalyWindow::pluginDirectoriesIn(root.path())), 4);

    // One line per plug-in that answered the interface: the pair directory's
    // two (one without a version), the lone, the refusing and the empty one.
    const QString line = QStringLiteral("Plugin (version:  %1 ) loaded from :  %2");
    EXPECT_EQ(capture.lines.size(), 6) << qPrintable(capture.lines.join('\n'));
    EXPECT_TRUE(capture.lines.contains(line.arg(QStringLiteral("2.5.0"), pairDir)));
    EXPECT_TRUE(
        capture.lines.contains(QStringLiteral("Plugin (version:   ) loaded from :  %1").arg(pairDir)));
    EXPECT_TRUE(capture.lines.contains(line.arg(QStringLiteral("2.5.0"), refusingDir)));
    EXPECT_TRUE(capture.lines.contains(line.arg(QStringLiteral("2.5.0"), emptyDir)));

    // Accepted plug-ins stay loaded; a refused one and a Qt plug-in of
    // another kind are unloaded again; "Resources" was not entered.
    EXPECT_TRUE(QPluginLoader(copied(PROBE_Pair, pairDir)).isLoaded());
    EXPECT_TRUE(QPluginLoader(copied(PROBE_NoVersion, pairDir)).isLoaded());
    EXPECT_TRUE(QPluginLoader(copied(PROBE_Empty, emptyDir)).isLoaded());
    EXPECT_FALSE(QPluginLoader(copied(PROBE_Refusing, refusingDir)).isLoaded());
    EXPECT_FALSE(QPluginLoader(copied(PROBE_Foreign, pairDir)).isLoaded());
    EXPECT_FALSE(QPluginLoader(copied(PROBE_Pair, pairDir + QStringLiteral("/Resources"))).isLoaded());
}

TEST_F(PluginLoading, LoadedFamiliesAreStartedAndReachTheWindow)
{
    TessalyWindow window;
    ASSERT_EQ(window.loadPlugins({pairDir}), 3);
    QSignalSpy changed(window.devices(), &DeviceList::deviceListChanged);
    // Nothing is wired or started before the post-show step.
    EXPECT_EQ(window.devices()->count(), 0);
    window.show();
    QCoreApplication::processEvents();
    ASSERT_TRUE(window.isPostShowDone());

    // Each family announced its device through its own signal (the device
    // list took it from a family of another deliverable) and then called the
    // window's notifyDeviceChanged from its own copy of the window class.
    EXPECT_EQ(window.devices()->count(), 3);
    EXPECT_EQ(changed.count(), 3);
    for (int i = 0; i < window.devices()->count(); ++i) {
        VisibleDevice *device = window.devices()->deviceAt(i);
        ASSERT_NE(device, nullptr);
        ProductFamily *family = window.devices()->familyOf(device);
        ASSERT_NE(family, nullptr);
        EXPECT_EQ(device->displayName(), family->familyName() + QStringLiteral(" device"));
    }
}

TEST_F(PluginLoading, NoPluginAtAllLeavesAnEmptyFamilyList)
{
    TessalyWindow window;
    EXPECT_EQ(window.loadPlugins({}), 0);
    EXPECT_EQ(window.loadPlugins({root.path() + QStringLiteral("/nowhere")}), 0);
    EXPECT_TRUE(window.productFamilies().isEmpty());
}

} // namespace
