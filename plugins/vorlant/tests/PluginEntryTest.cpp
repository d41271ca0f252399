// The deployed plug-in, loaded the way the host loads it: from its folder
// beside the program, through Qt's plug-in loader.
#include "contract/ProductFamilyBase.h"
#include "contract/TessalyPlugin.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QJsonObject>
#include <QMetaType>
#include <QPluginLoader>

namespace {

TEST(PluginEntry, LoadsFromItsFolderAndAnswersItsCasts)
{
    const QFileInfo file(QStringLiteral(VORLANT_PLUGIN_PATH));
    // The host finds the plug-in only in a folder named Vorlant under its plug-ins folder.
    ASSERT_EQ(file.dir().dirName(), "Vorlant");
    ASSERT_EQ(file.dir().absolutePath(), QDir(QStringLiteral(TESSALY_PLUGINS_DIR "/Vorlant")).absolutePath());

    QPluginLoader loader(file.absoluteFilePath());
    // metaData() reads the embedded metadata without loading the library; toBool(true) makes a
    // missing "debug" key fail the check.
    const QJsonObject meta = loader.metaData();
    EXPECT_EQ(meta.value("IID").toString(), "com.vivorevaruzarove.Tessaly.VorlantPlugin");
    EXPECT_EQ(meta.value("className").toString(), "VorlantPlugin");
    EXPECT_FALSE(meta.value("debug").toBool(true));
    EXPECT_EQ(meta.value("MetaData").toObject().value("version").toString(), "1.0.0");

    QObject *root = loader.instance();
    ASSERT_NE(root, nullptr) << loader.errorString().toStdString();
    // One instance per process.
    QPluginLoader again(file.absoluteFilePath());
    // QPluginLoader hands out the same root object for the same file, so a second loader does not
    // create a second instance.
    EXPECT_EQ(again.instance(), root);

    EXPECT_EQ(root->qt_metacast("VorlantPlugin"), static_cast<void *>(root));
    void *byName = root->qt_metacast("TessalyPlugin");
    ASSERT_NE(byName, nullptr);
    // Casting by the interface's name or by its IID gives the same pointer, while a null name or
    // an unrelated name gives null.
    EXPECT_EQ(root->qt_metacast("com.vivorevaruzarove.Tessaly.TessalyPlugin/1.0"), byName);
    EXPECT_EQ(root->qt_metacast(nullptr), nullptr);
    EXPECT_EQ(root->qt_metacast("ProductFamily"), nullptr);

    TessalyPlugin *plugin = tessalyPluginCast(root);
    ASSERT_EQ(static_cast<void *>(plugin), byName);
    // "uint32_t" is unknown to QMetaType until initialise registers it as UInt, so this check
    // holds only in a process where nothing has registered that name yet.
    EXPECT_EQ(QMetaType::type("uint32_t"), QMetaType::UnknownType);
    EXPECT_TRUE(plugin->initialise(file.dir(), nullptr));
    EXPECT_EQ(QMetaType::type("uint32_t"), QMetaType::UInt);

    const QVector<ProductFamily *> *families = plugin->productFamilies();
    ASSERT_EQ(families->size(), 1);
    ProductFamily *family = families->at(0);
    EXPECT_EQ(family->familyName(), "Vorlant");
    auto *object = dynamic_cast<QObject *>(family);
    ASSERT_NE(object, nullptr);
    EXPECT_STREQ(object->metaObject()->className(), "VorlantFamily");
    EXPECT_EQ(productFamilyCast(object), family);
    // versionReport lists each model by name followed by its product id in hex in brackets.
    EXPECT_NE(family->versionReport().indexOf("Vorlant Odrin [0xbdd8]"), -1);
}

} // namespace
