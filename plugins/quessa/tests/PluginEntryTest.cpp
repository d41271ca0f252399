// The deployed plug-in, loaded the way the host loads it: from its folder
// beside the program, through Qt's plug-in loader; and the product values
// the framework shows for it.
#include "PluginEntryTesting.h"

#include "contract/VisibleDevice.h"

#include <QSignalSpy>

namespace {

TEST(QuessaPluginEntry, LoadsFromItsFolderAndHandsOutTheFamily)
{
    QPluginLoader loader;
    ProductFamily *family = nullptr;
    PluginEntryTesting::loadFamily(
        {QUESSA_PLUGIN_PATH, "Quessa", TESSALY_PLUGINS_DIR, "QuessaPlugin", "Quessa", "QuessaFamily"}, loader,
        &family);
    ASSERT_NE(family, nullptr);
    EXPECT_TRUE(family->versionReport().startsWith("\nQuessa 12G [Id: 0xbdd6] [Rev: 0x"));
}

// Boxes listed in QUESSA_EMULATED_USB are plugged into an in-memory bus
// when the plug-in starts, and arrive in the family as boxes on USB.
TEST(QuessaPluginEntry, ListedBoxesArriveOnAnInMemoryBus)
{
    qputenv("QUESSA_EMULATED_USB", "bdd6,0a1b2c3d4e5f,Bench Quessa;bdd6,0a1b2c3d4e60,Second Box");
    const QFileInfo file(QStringLiteral(QUESSA_PLUGIN_PATH));
    QPluginLoader loader(file.absoluteFilePath());
    TessalyPlugin *plugin = tessalyPluginCast(loader.instance());
    ASSERT_NE(plugin, nullptr) << loader.errorString().toStdString();
    ASSERT_TRUE(plugin->initialise(file.dir(), nullptr));
    ASSERT_TRUE(plugin->initialise(file.dir(), nullptr)) << "a second start plugs nothing in again";
    ProductFamily *family = plugin->productFamilies()->value(0);
    ASSERT_NE(family, nullptr);
    QSignalSpy arrived(dynamic_cast<QObject *>(family), SIGNAL(deviceArrived(VisibleDevice *)));
    family->start();
    for (int i = 0; i < 50 && arrived.count() < 2; ++i)
        arrived.wait(100);
    QStringList names;
    for (const QList<QVariant> &call : arrived) {
        VisibleDevice *device = call.at(0).value<VisibleDevice *>();
        ASSERT_NE(device, nullptr);
        EXPECT_TRUE(device->isUSB());
        EXPECT_EQ(device->modelName(), "Quessa 12G");
        names << device->displayName();
    }
    names.sort();
    EXPECT_EQ(names, (QStringList{"Bench Quessa", "Second Box"}));
    arrived.wait(300);
    EXPECT_EQ(arrived.count(), 2);
}

} // namespace
