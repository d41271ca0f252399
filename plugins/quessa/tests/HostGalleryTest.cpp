// The real program with the video-over-IP plug-in beside it, under a real X
// server (Xvfb), in the host namespace of a namespace pair whose device
// namespace announces a Quessa (TXT "class" "Quessa", "name" "Quessa 12G")
// played by tools/mini-emulator on the control port. The gallery shows it;
// the gallery probe plug-in (host/tests/plugin) opens its card, picks the
// Routing tab and reports what the tab shows, which must be the emulator's
// values. The screenshots stay in the build tree. Skips unless root.
#include "AvahiNamespaces.h"
#include "EmulatorProcess.h"
#include "HostGalleryRun.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QStandardPaths>

#include <memory>
#include <unistd.h>

namespace {

TEST(QuessaHostGallery, AnAnnouncedDeviceOpensItsCardOnTheEmulatorsRouting)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "network namespaces need root; the program's gallery test skipped";
    ASSERT_FALSE(netnsScript().isEmpty()) << "PM_AVAHI_NETNS is not set";
    for (const char *tool : {"xvfb-run", "Xvfb"})
        ASSERT_FALSE(QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty()) << tool << " is missing";
    AvahiNamespaces namespaces;
    bool skipped = false;
    const QString failure = namespaces.up(
        {"--device", "Stage Left", "--class", "Quessa", "--port", "9996", "--txt", "name=Quessa 12G"}, &skipped);
    if (skipped)
        GTEST_SKIP() << failure.trimmed().toStdString();
    ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
    std::unique_ptr<QZN::VorlantAPI::Testing::EmulatorProcess> emulator;
    {
        InHostNamespace inDevice(namespaces.values.value("PM_NETNS_DEVICE0_NS"));
        ASSERT_TRUE(inDevice.entered());
        emulator = std::make_unique<QZN::VorlantAPI::Testing::EmulatorProcess>(
            MINI_EMULATOR_PATH,
            std::vector<std::string>{"--protocol", "quessa", "--address",
                                     namespaces.values.value("PM_NETNS_DEVICE0_ADDR").toStdString(), "--port",
                                     "9996", "--model", "0"});
    }
    ASSERT_EQ(emulator->port(), 9996u);

    HostGalleryRun program;
    ASSERT_TRUE(program.prepare(QStringLiteral(PM_VORLANT_SETUP), QStringLiteral(PM_GALLERY_PROBE)));
    ASSERT_TRUE(program.addPlugin(QStringLiteral(QUESSA_PLUGIN_PATH), "Quessa"));
    const QMap<QString, QString> report =
        program.run(namespaces, QStringLiteral(QUESSA_SCREENSHOTS),
                    {"PM_E2E_BROWSED_NAME=Stage Left", "PM_E2E_OPEN_CARD=RoutingSettingsTab",
                     "PM_E2E_CARD_TAB=1"});
    ASSERT_EQ(report.value("result"), "ok") << "seen: " << report.value("gallery.seen").toStdString() << "\n"
                                            << program.log.toStdString();
    EXPECT_EQ(report.value("browsed.model"), "Quessa 12G");
    // The tab's line edits in order: source address and port, destination
    // address and port (quessa-00 of the emulator).
    EXPECT_EQ(report.value("card.fields"), "239.10.0.1|20000|239.10.0.2|20100");
    const QImage shot(report.value("card.screenshot"));
    ASSERT_FALSE(shot.isNull());
    EXPECT_GE(shot.width(), 780);
}

} // namespace
