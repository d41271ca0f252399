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

class MiniHostGallery : public ::testing::Test
{
protected:
    // The device namespace announces a mini device of the model (its long
    // name, its index) as "Mini Studio", played by tools/mini-emulator on
    // 9995; the program is prepared with the mini plug-in. Skips unless root.
    void announce(const char *modelName, const char *modelIndex, const char *uniqueId)
    {
        if (::geteuid() != 0)
            GTEST_SKIP() << "network namespaces need root; the program's gallery test skipped";
        ASSERT_FALSE(netnsScript().isEmpty()) << "PM_AVAHI_NETNS is not set";
        for (const char *tool : {"xvfb-run", "Xvfb"})
            ASSERT_FALSE(QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty()) << tool << " is missing";
        bool skipped = false;
        const QString failure =
            namespaces.up({"--device", "Mini Studio", "--class", "VorlantMini", "--port", "9995", "--txt",
                           QStringLiteral("name=%1").arg(QLatin1String(modelName)), "--txt",
                           QStringLiteral("unique id=%1").arg(QLatin1String(uniqueId))},
                          &skipped);
        if (skipped)
            GTEST_SKIP() << failure.trimmed().toStdString();
        ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
        {
            InHostNamespace inDevice(namespaces.values.value("PM_NETNS_DEVICE0_NS"));
            ASSERT_TRUE(inDevice.entered());
            emulator = std::make_unique<QZN::VorlantAPI::Testing::EmulatorProcess>(
                MINI_EMULATOR_PATH,
                std::vector<std::string>{"--address", namespaces.values.value("PM_NETNS_DEVICE0_ADDR").toStdString(),
                                         "--port", "9995", "--model", modelIndex});
        }
        ASSERT_EQ(emulator->port(), 9995u);
        ASSERT_TRUE(program.prepare(QStringLiteral(PM_VORLANT_SETUP), QStringLiteral(PM_GALLERY_PROBE)));
        ASSERT_TRUE(program.addPlugin(QStringLiteral(VORLANTMINI_PLUGIN_PATH), "VorlantMini"));
    }
    bool announced() const { return !IsSkipped() && !HasFatalFailure(); }

    AvahiNamespaces namespaces;
    std::unique_ptr<QZN::VorlantAPI::Testing::EmulatorProcess> emulator;
    HostGalleryRun program;
};

TEST_F(MiniHostGallery, ANetworkDeviceAndAUsbBoxShowUnderTheirModels)
{
    announce("Vorlant Mini SDI to HDMI", "2", "00aa00bb00cc");
    if (!announced())
        return;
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

// A click on the browsed device's picture opens its card: the settings page
// of the emulated device, whose prelude the connection read.
TEST_F(MiniHostGallery, TheBrowsedDeviceOpensItsCard)
{
    announce("Vorlant Mini SDI to Analog", "0", "00aa00bb00cd");
    if (!announced())
        return;
    const QMap<QString, QString> report =
        program.run(namespaces, QStringLiteral(MINI_SCREENSHOTS "/card"),
                    {"PM_E2E_BROWSED_NAME=Mini Studio", "PM_E2E_OPEN_CARD=vorlantMiniSettingsPage"});
    ASSERT_EQ(report.value("result"), "ok") << program.log.toStdString();
    const HostGalleryRun::CardPageLook look = HostGalleryRun::cardPageLook(report);
    ASSERT_TRUE(look.loaded);
    ASSERT_TRUE(look.placed) << report.value("card.rect.page").toStdString();
    // The page lies inside the picture, is of a card's size, and shows
    // something: many colours (text, controls), mostly the card's white.
    ASSERT_TRUE(look.inside) << report.value("card.rect.page").toStdString();
    EXPECT_GE(look.page.width(), 600);
    EXPECT_GE(look.page.height(), 400);
    EXPECT_GE(look.colours, 20);
    EXPECT_GT(look.light, look.samples / 2);
}


} // namespace
