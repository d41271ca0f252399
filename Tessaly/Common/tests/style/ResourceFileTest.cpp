/*
 * Checks how resource paths are found. A plugin directory's Resources subdirectory, when present,
 * becomes the resource directory; otherwise a ResourceFile looks for its file in the program's
 * directory and keeps the path once found. The fixture clears the resource directory before and
 * after each test so that no setting carries over. main creates the QCoreApplication that
 * applicationDirPath and applicationPid rely on.
 */
#include "style/ResourceFile.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

class ResourceFileTest : public ::testing::Test
{
protected:
    void SetUp() override { setResourceDirectory(""); }
    void TearDown() override { setResourceDirectory(""); }

    static std::string programDirectory() { return QCoreApplication::applicationDirPath().toStdString(); }

    static void touch(const QString &path)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
};

TEST_F(ResourceFileTest, PluginResourcesDirectoryNeedsNoFile)
{
    QTemporaryDir plugin;
    ASSERT_TRUE(plugin.isValid());
    ASSERT_TRUE(QDir(plugin.path()).mkdir(QStringLiteral("Resources")));
    const QString before = QDir::currentPath();

    ASSERT_TRUE(setResourceDirectoryFromPluginDirectory(QDir(plugin.path())));
    // Setting the resource directory must leave the working directory as it was.
    EXPECT_EQ(QDir::currentPath(), before);
    const std::string expected = QDir(plugin.path()).absolutePath().toStdString() + "/Resources";
    EXPECT_EQ(resourceDirectory(), expected);

    ResourceFile file("data-bd5d.bin");
    // The path is joined at once; the file need not exist inside Resources.
    EXPECT_EQ(file.resourcePath(), expected + "/data-bd5d.bin");
    EXPECT_EQ(resourcePath("data-bd5d.bin"), expected + "/data-bd5d.bin");
}

TEST_F(ResourceFileTest, PluginWithoutResourcesLeavesTheDirectory)
{
    QTemporaryDir plugin;
    ASSERT_TRUE(plugin.isValid());
    EXPECT_FALSE(setResourceDirectoryFromPluginDirectory(QDir(plugin.path())));
    EXPECT_EQ(resourceDirectory(), "");
    // A plain file called "Resources" is not a directory.
    touch(plugin.path() + QStringLiteral("/Resources"));
    EXPECT_FALSE(setResourceDirectoryFromPluginDirectory(QDir(plugin.path())));
}

TEST_F(ResourceFileTest, ProgramDirectoryOnlyWhenTheFileIsThere)
{
    // The process id in the name keeps concurrent runs apart, and the removal below clears
    // anything left from an earlier run.
    const std::string name =
        "resource-file-test-" + std::to_string(QCoreApplication::applicationPid()) + ".bin";
    const QString onDisk = QString::fromStdString(programDirectory() + "/" + name);
    QFile::remove(onDisk);

    ResourceFile file(name);
    EXPECT_EQ(file.resourcePath(), "");
    // Not found: a later call tries again.
    touch(onDisk);
    EXPECT_EQ(file.resourcePath(), programDirectory() + "/" + name);
    // Once found, the path stays, even when the file goes.
    ASSERT_TRUE(QFile::remove(onDisk));
    EXPECT_EQ(file.resourcePath(), programDirectory() + "/" + name);
    // The free resourcePath function keeps no path, so it reports the file as missing.
    EXPECT_EQ(resourcePath(name), "");
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
