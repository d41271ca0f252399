// The deployed plug-in, loaded the way the host loads it: from its folder
// beside the program, through Qt's plug-in loader.
#include "contract/ProductFamilyBase.h"
#include "contract/TessalyPlugin.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QJsonObject>
#include <QPluginLoader>

namespace {

TEST(PluginEntry, LoadsFromItsFolderAndHandsOutTheMiniFamily)
{
    const QFileInfo file(QStringLiteral(VORLANTMINI_PLUGIN_PATH));
    ASSERT_EQ(file.dir().dirName(), "VorlantMini");
    ASSERT_EQ(file.dir().absolutePath(), QDir(QStringLiteral(TESSALY_PLUGINS_DIR "/VorlantMini")).absolutePath());

    QPluginLoader loader(file.absoluteFilePath());
    const QJsonObject meta = loader.metaData();
    EXPECT_EQ(meta.value("IID").toString(), "com.vivorevaruzarove.Tessaly.VorlantMiniPlugin");
    EXPECT_EQ(meta.value("className").toString(), "VorlantMiniPlugin");
    EXPECT_EQ(meta.value("MetaData").toObject().value("version").toString(), "1.0.0");

    QObject *root = loader.instance();
    ASSERT_NE(root, nullptr) << loader.errorString().toStdString();
    EXPECT_EQ(root->qt_metacast("VorlantMiniPlugin"), static_cast<void *>(root));
    void *byName = root->qt_metacast("TessalyPlugin");
    ASSERT_NE(byName, nullptr);
    EXPECT_EQ(root->qt_metacast("com.vivorevaruzarove.Tessaly.TessalyPlugin/1.0"), byName);
    EXPECT_EQ(root->qt_metacast("ProductFamily"), nullptr);

    TessalyPlugin *plugin = tessalyPluginCast(root);
    ASSERT_EQ(static_cast<void *>(plugin), byName);
    EXPECT_TRUE(plugin->initialise(file.dir(), nullptr));
    const QVector<ProductFamily *> *families = plugin->productFamilies();
    ASSERT_EQ(families->size(), 1);
    ProductFamily *family = families->at(0);
    EXPECT_EQ(family->familyName(), "VorlantMini");
    auto *object = dynamic_cast<QObject *>(family);
    ASSERT_NE(object, nullptr);
    EXPECT_STREQ(object->metaObject()->className(), "VorlantMiniFamily");
    EXPECT_EQ(productFamilyCast(object), family);
    const QString report = family->versionReport();
    EXPECT_EQ(report.count("Model: "), 15);
    EXPECT_NE(report.indexOf("Model: Vorlant Mini Sync Generator\nRev: 0x07"), -1);
}

} // namespace
