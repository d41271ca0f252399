// The installed layout: `cmake --install` of this build into a temporary
// prefix, with the class registry in a temporary file. The control library
// is then created through CoCreateInstance from the registry, and it is the
// installed copy that runs; the installed program, started from the prefix
// (under Xvfb in the host namespace of a namespace pair), loads every
// deployed plug-in from its folder there, the mini plug-in reads the
// firmware package put in its installed Resources, and a large-family device
// announced in the device namespace (played by the emulator) shows without a
// complaint about the control library. The program part skips unless root.
#include "AvahiNamespaces.h"
#include "EmulatorProcess.h"
#include "HostGalleryRun.h"
#include "VorlantAPI.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QSet>
#include <QStringList>
#include <QTemporaryDir>

#include <dlfcn.h>

#include <cstdlib>
#include <memory>

namespace {

// "Name/libName.so" of every deployed plug-in.
QStringList deployedPlugins()
{
    return QStringLiteral(PM_DEPLOYED_PLUGINS).split(QLatin1Char(','), Qt::SkipEmptyParts);
}

class Installed : public ::testing::Test
{
protected:
    // One installation for every test of the program.
    static void SetUpTestSuite()
    {
        HostGalleryRun::application("host_install_test");
        work = new QTemporaryDir;
        ASSERT_TRUE(work->isValid());
        registry = work->filePath(QStringLiteral("registry.reg"));
        prefix = work->filePath(QStringLiteral("prefix"));
        ::setenv("VORLANT_REGISTRY", registry.toUtf8().constData(), 1);
        QProcess install;
        install.setProcessChannelMode(QProcess::MergedChannels);
        install.start(QStringLiteral("cmake"), {"--install", QStringLiteral(PM_BUILD_DIR), "--prefix", prefix});
        ASSERT_TRUE(install.waitForFinished(120000));
        installLog = QString::fromUtf8(install.readAll());
        installed = install.exitStatus() == QProcess::NormalExit && install.exitCode() == 0;
    }
    static void TearDownTestSuite()
    {
        delete work;
        work = nullptr;
    }
    void SetUp() override { ASSERT_TRUE(installed) << installLog.toStdString(); }

    static QTemporaryDir *work;
    static QString registry;
    static QString prefix;
    static QString installLog;
    static bool installed;
};

QTemporaryDir *Installed::work = nullptr;
QString Installed::registry;
QString Installed::prefix;
QString Installed::installLog;
bool Installed::installed = false;

TEST_F(Installed, TheControlLibraryIsCreatedFromTheInstalledCopy)
{
    ASSERT_EQ(CoInitialize(nullptr), S_OK);
    IVorlantDiscovery *discovery = nullptr;
    ASSERT_EQ(CoCreateInstance(CLSID_CVorlantDiscovery, nullptr, CLSCTX_ALL, IID_IVorlantDiscovery,
                               reinterpret_cast<void **>(&discovery)),
              S_OK)
        << "registry: " << registry.toStdString();
    ASSERT_NE(discovery, nullptr);
    // The library the object's code lives in.
    Dl_info where{};
    void *const *table = *reinterpret_cast<void *const *const *>(discovery);
    ASSERT_NE(::dladdr(table[0], &where), 0);
    EXPECT_EQ(QFileInfo(QString::fromLocal8Bit(where.dli_fname)).canonicalFilePath(),
              QFileInfo(prefix + QStringLiteral("/lib/libVorlantAPI.so")).canonicalFilePath());
    discovery->Release();
    CoUninitialize();
}

TEST_F(Installed, TheProgramLoadsItsPluginsAndTheirResourcesFromThePrefix)
{
    // Every plug-in with its Resources folder, where its packages go.
    for (const QString &plugin : deployedPlugins()) {
        EXPECT_TRUE(QFileInfo::exists(prefix + QStringLiteral("/Tessaly/PlugIns/") + plugin)) << plugin.toStdString();
        EXPECT_TRUE(QFileInfo(prefix + QStringLiteral("/Tessaly/PlugIns/") + plugin.section('/', 0, 0) +
                              QStringLiteral("/Resources"))
                        .isDir())
            << plugin.toStdString();
    }
    bool skip = false;
    const QString unavailable = HostGalleryRun::unavailable(&skip);
    if (skip)
        GTEST_SKIP() << unavailable.toStdString();
    ASSERT_TRUE(unavailable.isEmpty()) << unavailable.toStdString();

    // The maker's package for one mini model, where an installer puts it.
    const QString payload = work->filePath(QStringLiteral("payload.bin"));
    {
        QFile file(payload);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(3000, '\x5a'));
    }
    const QString resources = prefix + QStringLiteral("/Tessaly/PlugIns/VorlantMini/Resources");
    const QString package = resources + QStringLiteral("/data-bdb4.bin");
    // One firmware item for the model's box (product id 0xBDB4): chip 2, id 0x20, version 7.
    const quint32 key = quint32(PM_MAKER_VENDOR_ID) << 16 | 0xBDB4u;
    ASSERT_EQ(QProcess::execute(QStringLiteral(PM_FWPACK),
                                {"-o", package,
                                 payload + QStringLiteral(":key=%1,chip=2,id=32,address=0x40000,value20=7,zlib").arg(key)}),
              0);
    ASSERT_GT(QFileInfo(package).size(), 0);

    AvahiNamespaces namespaces;
    bool skipped = false;
    const QString failure = namespaces.up(
        {"--device", "Studio Vorlant", "--txt", "name=Vorlant Brisen", "--txt", "unique id=studio-9"}, &skipped);
    if (skipped)
        GTEST_SKIP() << failure.trimmed().toStdString();
    ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
    const auto emulator = HostGalleryRun::emulatorInDevice(namespaces, 0, PM_VORLANT_EMULATOR, {}, 9800);
    ASSERT_TRUE(emulator);

    HostGalleryRun program;
    ASSERT_TRUE(program.prepareInstalled(prefix, QStringLiteral(PM_GALLERY_PROBE)));
    const QMap<QString, QString> report =
        program.run(namespaces, QStringLiteral(PM_INSTALL_OUTPUT),
                    {"VORLANT_REGISTRY=" + registry, "PM_E2E_BROWSED_NAME=Studio Vorlant",
                     "PM_E2E_REPORT_LABEL=vorlantLibraryProblem"});
    ASSERT_EQ(report.value("result"), "ok") << "seen: " << report.value("gallery.seen").toStdString() << "\n"
                                            << program.log.toStdString();
    EXPECT_EQ(program.exitCode, 0) << "the program did not end cleanly:\n" << program.log.toStdString();

    // Every deployed plug-in's family, and the probe's.
    QStringList expected{QStringLiteral("TessalyProbe")};
    for (const QString &plugin : deployedPlugins())
        expected.append(plugin.section(QLatin1Char('/'), 0, 0));
    expected.sort();
    EXPECT_EQ(report.value("families"), expected.join(QLatin1Char(','))) << program.log.toStdString();
    // The mini plug-in found the package in its installed Resources.
    const QString miniVersions = report.value("versions.VorlantMini");
    EXPECT_NE(miniVersions.indexOf(QStringLiteral("\tFirmware-32:\t= 0x7")), -1) << miniVersions.toStdString();
    EXPECT_EQ(miniVersions.indexOf(QStringLiteral("\"data-bdb4.bin\" is missing")), -1) << miniVersions.toStdString();
    // The large-family device, with its settings reachable through the
    // installed library.
    EXPECT_EQ(report.value("browsed.model"), "Vorlant Brisen");
    EXPECT_TRUE(report.value("browsed.label").isEmpty()) << report.value("browsed.label").toStdString();
    const QImage shot(report.value("browsed.screenshot"));
    ASSERT_FALSE(shot.isNull());
    EXPECT_GE(shot.width(), 780);
    EXPECT_GE(shot.height(), 680);
}

} // namespace
