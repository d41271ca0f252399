#pragma once

// A deployed plug-in loaded the way the host loads it: from its folder
// beside the program, through Qt's plug-in loader. Checks what the host
// relies on (metadata, the casts it answers, one family of the expected
// class) and hands out the family of the initialised plug-in.

#include "contract/ProductFamilyBase.h"
#include "contract/TessalyPlugin.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QJsonObject>
#include <QPluginLoader>

namespace PluginEntryTesting {

struct Identity
{
    const char *path;        // the built plug-in file
    const char *folder;      // its folder under the plug-in directory
    const char *pluginsDir;  // the host's plug-in directory
    const char *className;   // the plug-in object's class
    const char *familyName;  // what the family calls itself
    const char *familyClass; // the family object's class
};

// Loads and initialises the plug-in; *family is its one family (null after
// a failed check).
inline void loadFamily(const Identity &id, QPluginLoader &loader, ProductFamily **family)
{
    *family = nullptr;
    const QFileInfo file(QString::fromUtf8(id.path));
    ASSERT_EQ(file.dir().dirName(), id.folder);
    ASSERT_EQ(file.dir().absolutePath(),
              QDir(QString::fromUtf8(id.pluginsDir) + "/" + QString::fromUtf8(id.folder)).absolutePath());

    loader.setFileName(file.absoluteFilePath());
    const QJsonObject meta = loader.metaData();
    EXPECT_EQ(meta.value("IID").toString(), QStringLiteral("com.vivorevaruzarove.Tessaly.") + id.className);
    EXPECT_EQ(meta.value("className").toString(), id.className);
    EXPECT_EQ(meta.value("MetaData").toObject().value("version").toString(), "1.0.0");

    QObject *root = loader.instance();
    ASSERT_NE(root, nullptr) << loader.errorString().toStdString();
    EXPECT_EQ(root->qt_metacast(id.className), static_cast<void *>(root));
    void *byName = root->qt_metacast("TessalyPlugin");
    ASSERT_NE(byName, nullptr);
    EXPECT_EQ(root->qt_metacast("com.vivorevaruzarove.Tessaly.TessalyPlugin/1.0"), byName);
    EXPECT_EQ(root->qt_metacast("ProductFamily"), nullptr);

    TessalyPlugin *plugin = tessalyPluginCast(root);
    ASSERT_EQ(static_cast<void *>(plugin), byName);
    EXPECT_TRUE(plugin->initialise(file.dir(), nullptr));
    const QVector<ProductFamily *> *families = plugin->productFamilies();
    ASSERT_EQ(families->size(), 1);
    ProductFamily *found = families->at(0);
    EXPECT_EQ(found->familyName(), id.familyName);
    auto *object = dynamic_cast<QObject *>(found);
    ASSERT_NE(object, nullptr);
    EXPECT_STREQ(object->metaObject()->className(), id.familyClass);
    EXPECT_EQ(productFamilyCast(object), found);
    *family = found;
}

} // namespace PluginEntryTesting
