// The real program with the mini plug-in beside it, under a real X server
// (Xvfb), in the host namespace of a namespace pair whose device namespace
// announces a mini device (TXT "class" "VorlantMini") played by
// tools/mini-emulator, while the plug-in's USB layer sees one emulated box
// (register-level, on its in-memory bus). Both appear in the gallery under
// their models; the gallery probe plug-in (host/tests/plugin) steps from one
// to the other and takes the screenshots, which stay in the build tree.
// Skips unless root.
#include "AvahiNamespaces.h"
#include "EmulatorProcess.h"
#include "HostGalleryRun.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QStandardPaths>

#include <memory>
#include <unistd.h>

namespace {

TEST(MiniHostGallery, ANetworkDeviceAndAUsbBoxShowUnderTheirModels)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "network namespaces need root; the program's gallery test skipped";
    ASSERT_FALSE(netnsScript().isEmpty()) << "PM_AVAHI_NETNS is not set";
    for (const char *tool : {"xvfb-run", "Xvfb"})
        ASSERT_FALSE(QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty()) << tool << " is missing";
    AvahiNamespaces namespaces;
    bool skipped = false;
    const QString failure = namespaces.up({"--device", "Mini Studio", "--class", "VorlantMini", "--port", "9995",
                                           "--txt", "name=Vorlant Mini SDI to HDMI", "--txt",
                                           "unique id=00aa00bb00cc"},
                                          &skipped);
    if (skipped)
        GTEST_SKIP() << failure.trimmed().toStdString();
    ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
    std::unique_ptr<QZN::VorlantAPI::Testing::EmulatorProcess> emulator;
    {
        InHostNamespace inDevice(namespaces.values.value("PM_NETNS_DEVICE0_NS"));
        ASSERT_TRUE(inDevice.entered());
        emulator = std::make_unique<QZN::VorlantAPI::Testing::EmulatorProcess>(
            MINI_EMULATOR_PATH,
            std::vector<std::string>{"--address", namespaces.values.value("PM_NETNS_DEVICE0_ADDR").toStdString(),
                                     "--port", "9995", "--model", "2"});
    }
    ASSERT_EQ(emulator->port(), 9995u);

    HostGalleryRun program;
    ASSERT_TRUE(program.prepare(QStringLiteral(PM_VORLANT_SETUP), QStringLiteral(PM_GALLERY_PROBE)));
    ASSERT_TRUE(program.addPlugin(QStringLiteral(VORLANTMINI_PLUGIN_PATH), "VorlantMini"));
    const QMap<QString, QString> report =
        program.run(namespaces, QStringLiteral(MINI_SCREENSHOTS),
                    {"VORLANT_MINI_EMULATED_USB=bdb4,0a1b2c3d4e5f,Bench Mini", "PM_E2E_BROWSED_NAME=Mini Studio",
                     "PM_E2E_SECOND_NAME=Bench Mini"});
    ASSERT_EQ(report.value("result"), "ok") << "seen: " << report.value("gallery.seen").toStdString() << "\n"
                                            << program.log.toStdString();
    EXPECT_EQ(report.value("browsed.name"), "Mini Studio");
    EXPECT_EQ(report.value("browsed.model"), "Vorlant Mini SDI to HDMI");
    EXPECT_EQ(report.value("second.name"), "Bench Mini");
    EXPECT_EQ(report.value("second.model"), "Vorlant Mini SDI to HDMI 4K");
    for (const char *key : {"browsed.screenshot", "second.screenshot"}) {
        const QImage shot(report.value(key));
        ASSERT_FALSE(shot.isNull()) << key;
        EXPECT_GE(shot.width(), 780);
        EXPECT_GE(shot.height(), 680);
    }
}

} // namespace
