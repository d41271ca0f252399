// The framework is compiled into every deliverable, and each deliverable
// defines its own product texts and accent colour. Two plug-ins loaded into
// this process (which defines the host's values) must each see their own.
#include "style/LookAndFeel.h"
#include "contract/ProductFamilyBase.h"
#include "contract/ProductTexts.h"
#include "style/ResourceFile.h"
#include "contract/TessalyPlugin.h"
#include "contract/VisibleDevice.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QPluginLoader>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <dlfcn.h>

#include <memory>

namespace {

// One loaded probe: where its copy lives, the loader that keeps it in memory, and the plug-in,
// family and QObject views of it that the tests compare.
struct LoadedPlugin
{
    QString directory;
    QString file;
    std::unique_ptr<QPluginLoader> loader;
    TessalyPlugin *plugin = nullptr;
    ProductFamily *family = nullptr;
    // The same family as family, reached through dynamic_cast for the QObject-level checks.
    QObject *familyObject = nullptr;
};

class PluginLinking : public ::testing::Test
{
protected:
    // Runs once for the suite: it copies both probe builds into a temporary Tessaly/PlugIns tree
    // and loads them there, so every test shares the same two plug-ins.
    static void SetUpTestSuite()
    {
        root = new QTemporaryDir;
        ASSERT_TRUE(root->isValid());
        const QString base = root->path() + QStringLiteral("/Tessaly/PlugIns");
        // Alpha has a resource directory, Beta has none.
        ASSERT_TRUE(QDir().mkpath(base + QStringLiteral("/Alpha/Resources")));
        ASSERT_TRUE(QDir().mkpath(base + QStringLiteral("/Beta")));
        // PROBE_ALPHA_PATH and PROBE_BETA_PATH are macros naming the built plug-in files. The
        // directories must already exist because initialise takes its resource directory from
        // them.
        alpha = load(base + QStringLiteral("/Alpha"), QStringLiteral(PROBE_ALPHA_PATH));
        beta = load(base + QStringLiteral("/Beta"), QStringLiteral(PROBE_BETA_PATH));
    }

    static void TearDownTestSuite()
    {
        // Plug-ins stay loaded for the life of the process, as in the host.
        delete alpha;
        delete beta;
        delete root;
    }

    // Loads a copy placed in directory, so the directory initialise receives is the one the
    // resource test checks. Failures are recorded with EXPECT and the partly filled record is
    // still returned, so each test's own ASSERTs show what is missing.
    static LoadedPlugin *load(const QString &directory, const QString &built)
    {
        auto *loaded = new LoadedPlugin;
        loaded->directory = directory;
        loaded->file = directory + QLatin1Char('/') + QFileInfo(built).fileName();
        EXPECT_TRUE(QFile::copy(built, loaded->file)) << qPrintable(loaded->file);
        loaded->loader = std::make_unique<QPluginLoader>(loaded->file);
        // instance() loads the library and creates its root object once; later calls return that
        // same object.
        QObject *root = loaded->loader->instance();
        EXPECT_NE(root, nullptr) << qPrintable(loaded->loader->errorString());
        loaded->plugin = tessalyPluginCast(root);
        if (!loaded->plugin)
            return loaded;
        // The window is null; the probe ignores it.
        EXPECT_TRUE(loaded->plugin->initialise(QDir(directory), nullptr));
        const QVector<ProductFamily *> *families = loaded->plugin->productFamilies();
        EXPECT_EQ(families->size(), 1);
        // A family is recorded only when there is exactly one; otherwise family stays null and the
        // tests stop at their ASSERT_NE.
        if (families->size() == 1) {
            loaded->family = families->at(0);
            // Crosses from the interface to the QObject base of the same object, which works
            // because the family's real type derives from QObject.
            loaded->familyObject = dynamic_cast<QObject *>(loaded->family);
        }
        return loaded;
    }

    // Splits the probe's six-entry report so the tests can index it in the order
    // ProbeFamily::versionReport lists.
    static QStringList report(const LoadedPlugin *loaded)
    {
        return loaded->family->versionReport().split('\n');
    }

    // Shared by every test in the suite and set only in SetUpTestSuite.
    static QTemporaryDir *root;
    static LoadedPlugin *alpha;
    static LoadedPlugin *beta;
};

QTemporaryDir *PluginLinking::root = nullptr;
LoadedPlugin *PluginLinking::alpha = nullptr;
LoadedPlugin *PluginLinking::beta = nullptr;

TEST_F(PluginLinking, PluginsAnswerTheInterfaceAndCarryMetadata)
{
    for (const LoadedPlugin *loaded : {alpha, beta}) {
        ASSERT_NE(loaded->plugin, nullptr);
        ASSERT_NE(loaded->family, nullptr);
        const QJsonObject meta = loaded->loader->metaData();
        EXPECT_EQ(
            meta.value(QStringLiteral("MetaData")).toObject().value(QStringLiteral("version")).toString(),
            QStringLiteral("1.0.0"));
        EXPECT_TRUE(meta.value(QStringLiteral("IID"))
                        .toString()
                        .startsWith(QStringLiteral("com.vivorevaruzarove.Tessaly.")));
        QObject *rootObject = loaded->loader->instance();
        EXPECT_NE(rootObject->qt_metacast("TessalyPlugin"), nullptr);
    }
    // Alpha's own IID shows that the alpha record holds the Alpha file.
    EXPECT_EQ(alpha->loader->metaData().value(QStringLiteral("IID")).toString(),
              QStringLiteral("com.vivorevaruzarove.Tessaly.AlphaPlugin"));
}

TEST_F(PluginLinking, EachDeliverableSeesItsOwnProductTexts)
{
    ASSERT_NE(alpha->family, nullptr);
    ASSERT_NE(beta->family, nullptr);
    // familyName returns productTitle, so each name comes from that plug-in's own ProbeProduct
    // build.
    EXPECT_EQ(alpha->family->familyName(), QStringLiteral("Probe Alpha"));
    EXPECT_EQ(beta->family->familyName(), QStringLiteral("Probe Beta"));

    const QStringList a = report(alpha);
    const QStringList b = report(beta);
    ASSERT_EQ(a.size(), 6);
    ASSERT_EQ(b.size(), 6);
    // Accent and link colours come from each plug-in's own accentColour,
    // through the framework code compiled into that plug-in.
    EXPECT_EQ(a[1], QStringLiteral("#3973dd"));
    EXPECT_EQ(b[1], QStringLiteral("#c85a28"));
    // In both plug-ins the link colour equals the accent colour.
    EXPECT_EQ(a[2], a[1]);
    EXPECT_EQ(b[2], b[1]);
    // Entry 3 is noDeviceHelpText, whose %1 is filled with the plug-in's link colour.
    EXPECT_TRUE(a[3].contains(QStringLiteral("your Alpha is")));
    EXPECT_TRUE(a[3].contains(QStringLiteral("<font color=#3973dd>")));
    EXPECT_TRUE(b[3].contains(QStringLiteral("<font color=#c85a28>")));
    EXPECT_EQ(a[5], QStringLiteral("Alpha 1.0"));
    EXPECT_EQ(b[5], QStringLiteral("Beta 1.0"));

    // This process keeps the host's values.
    EXPECT_EQ(productTitle(), QStringLiteral("Pellomaris Vorlant"));
    // The host's accent differs from both probes, so any leak between the host and a plug-in would
    // show here.
    EXPECT_EQ(accentColourName(), QStringLiteral("#2a78c8"));
    EXPECT_TRUE(noDeviceHelpText().contains(QStringLiteral("<font color=#2a78c8>")));
}

TEST_F(PluginLinking, EachDeliverableHasItsOwnResourceDirectory)
{
    ASSERT_NE(alpha->family, nullptr);
    ASSERT_NE(beta->family, nullptr);
    const QString alphaResources = QDir(alpha->directory).absolutePath() + QStringLiteral("/Resources");
    // The test never creates the file, so this path depends only on Alpha's Resources directory
    // existing.
    EXPECT_EQ(report(alpha)[4], alphaResources + QStringLiteral("/data-bd5d.bin"));
    // Beta has no resource directory and the file is not beside this program.
    EXPECT_EQ(report(beta)[4], QString());
    // The host side has none either.
    EXPECT_EQ(resourceDirectory(), std::string());
}

TEST_F(PluginLinking, FrameworkWidgetsInAPluginUseItsAccent)
{
    ASSERT_NE(alpha->family, nullptr);
    ASSERT_NE(beta->family, nullptr);
    QWidget window;
    // showDevice puts a framework CardPushButton on the window. Its stylesheet is built inside the
    // plug-in, so it carries that plug-in's accent as decimal components with alpha 180.
    alpha->family->showDevice(nullptr, &window);
    auto *button = window.findChild<QPushButton *>(QStringLiteral("probeButton"));
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->styleSheet().contains(QStringLiteral("border: 1px solid rgba(57, 115, 221, 180);")));

    QWidget other;
    beta->family->showDevice(nullptr, &other);
    button = other.findChild<QPushButton *>(QStringLiteral("probeButton"));
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->styleSheet().contains(QStringLiteral("border: 1px solid rgba(200, 90, 40, 180);")));
}

TEST_F(PluginLinking, FamiliesCastAndSignalAcrossTheBoundary)
{
    for (const LoadedPlugin *loaded : {alpha, beta}) {
        ASSERT_NE(loaded->familyObject, nullptr);
        QObject *object = loaded->familyObject;
        EXPECT_EQ(productFamilyCast(object), loaded->family);
        // By interface name, qt_metacast must give exactly the ProductFamily pointer the plug-in
        // returned.
        EXPECT_EQ(object->qt_metacast("ProductFamily"), static_cast<void *>(loaded->family));
        EXPECT_NE(object->qt_metacast("ProductFamilyBase"), nullptr);

        // Repeating the registration is expected, since each plug-in's initialise also calls it.
        registerContractMetaTypes();
        QSignalSpy arrived(object, SIGNAL(deviceArrived(VisibleDevice *)));
        ASSERT_TRUE(arrived.isValid());
        // start emits deviceArrived synchronously for its first device, so the spy holds it
        // without an event loop. This works only once per family, because start creates a device
        // only while none exists.
        loaded->family->start();
        ASSERT_EQ(arrived.count(), 1);
        auto *device = arrived.at(0).at(0).value<VisibleDevice *>();
        ASSERT_NE(device, nullptr);
        // displayName is productTitle plus " device", and productTitle is also the family name.
        EXPECT_EQ(device->displayName(), loaded->family->familyName() + QStringLiteral(" device"));
        EXPECT_TRUE(device->isSetupAvailable());
    }
}

TEST_F(PluginLinking, PluginsExportOnlyQtEntryPoints)
{
    for (const LoadedPlugin *loaded : {alpha, beta}) {
        // RTLD_NOLOAD returns a handle only to a library that is already loaded and loads no
        // second copy; dlclose then drops just this extra reference.
        void *handle = dlopen(QFile::encodeName(loaded->file).constData(), RTLD_NOW | RTLD_NOLOAD);
        ASSERT_NE(handle, nullptr);
        // QPluginLoader looks up these two entry points, so they must stay visible.
        EXPECT_NE(dlsym(handle, "qt_plugin_instance"), nullptr);
        EXPECT_NE(dlsym(handle, "qt_plugin_query_metadata"), nullptr);
        // Neither the product definitions nor the framework's own functions
        // are visible outside the plug-in.
        for (const char *symbol : {"_Z12productTitlev", "accentColour", "_Z16accentColourNamev",
                                   "_Z10colourNameRK6QColor", "_Z20setResourceDirectoryPKc"}) {
            EXPECT_EQ(dlsym(handle, symbol), nullptr) << symbol;
        }
        dlclose(handle);
    }
    // Nor does this program export its own.
    EXPECT_EQ(dlsym(RTLD_DEFAULT, "_Z12productTitlev"), nullptr);
}

} // namespace
