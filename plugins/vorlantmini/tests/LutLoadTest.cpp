// Loading a .cube file into a LUT of the HDMI models: the words sampled and
// sent, the name sent once the device took the table, progress, and every
// way a load ends (the device's name, a refusal, a bad file or name, a
// cancelled dialog, the time-out). Also the HDMI rows' enables.
#include "FakeMiniConnection.h"
#include "MiniTabTesting.h"
#include "WrappedLines.h"

#include "VideoOutputSettingsTab.h"

#include "settings/SettingsControls.h"
#include "style/LineBreaks.h"
#include "widgets/CardPushButton.h"
#include "widgets/FileDialogs.h"
#include "widgets/MessageBox.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QTemporaryDir>

#include <algorithm>
#include <map>
#include <string>

using namespace MiniTesting;
using namespace VorlantMini;

namespace {

class LutLoad : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { registerFrameworkResources(); }
    // The timeout is static and the time-out test lowers it to 200 ms, so each test puts back the
    // 60000 ms default; without this the lowered value would carry into later tests, and the
    // minute-long wait check would fail.
    void TearDown() override { VideoOutputSettingsTab::setLutTimeoutMs(60000); }

    // Fixture files sit in the folder named by the LUT_FIXTURES macro; the string literal and the
    // name are joined with a slash, so "ramp-2.cube" becomes LUT_FIXTURES/ramp-2.cube.
    static QString fixture(const char *name) { return QStringLiteral(LUT_FIXTURES "/") + QLatin1String(name); }

    // The critical box a failed load shows (null when none).
    static MessageBox *failureBox(QWidget *tab)
    {
        // The failure box is still open when the click returns, so the first visible MessageBox
        // child of the tab is taken as the one that reports the failure.
        for (MessageBox *box : tab->findChildren<MessageBox *>())
            if (box->isVisible())
                return box;
        return nullptr;
    }
};

// Builds the expected 32-bit word for one grid point: the third value in bits 20 to 29, the second
// in bits 10 to 19 and the first in bits 0 to 9. Each value is clamped to 0-1023 first, so the
// 1024 reached at the last grid point (32 * 32) is sent as 1023. For example, word(0, 1024, 0) is
// 1023 << 10 = 1047552.
uint32_t word(int first, int second, int third)
{
    auto limited = [](int v) { return uint32_t(std::clamp(v, 0, 1023)); };
    return (limited(third) << 20) | (limited(second) << 10) | limited(first);
}

TEST_F(LutLoad, TheWordsSentForIdentityRampAndClippingTables)
{
    const struct
    {
        const char *file;
        // Each grid index runs from 0 to 32, so 32 * i spans 0 to 1024 and lands on the word's
        // clamp at the top. In the clip case, i = 0 gives -512, clamped to 0, and i = 32 gives
        // 1536, clamped to 1023.
        std::function<uint32_t(int, int, int)> expected; // grid indexes, first fastest
    } cases[] = {
        {"identity-2.cube", [](int i, int j, int k) { return word(32 * i, 32 * j, 32 * k); }},
        // red out = green in, green out = 1 - blue in, blue out = red in / 2
        {"ramp-2.cube", [](int i, int j, int k) { return word(32 * j, 1024 - 32 * k, 16 * i); }},
        // red out = 2 r - 0.5, green out = 1.5 - 2 g: outside 0-1 at both ends
        {"clip-2.cube", [](int i, int j, int k) { return word(64 * i - 512, 1536 - 64 * j, 32 * k); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        // Each case gets a fresh connection and tab, so writes, the index and the name left by one
        // case cannot satisfy the checks of the next.
        FakeMiniConnection connection(2, false, 2);
        VideoOutputSettingsTab tab(&connection);
        FileDialogs::Request asked;
        FileDialogs::ScopedAnswerer answerer([&](const FileDialogs::Request &r) {
            asked = r;
            return fixture(c.file);
        });
        // Button index 1 is the second table: the dialog title counts from one ("Open LUT 2"),
        // while the connection's lutIndex counts from zero.
        tab.loadButton(1)->click();
        EXPECT_EQ(asked.title, QStringLiteral("Open LUT 2"));
        EXPECT_TRUE(asked.filter.startsWith(QStringLiteral("Grendal 3D LUT file (*.cube)")));
        ASSERT_EQ(connection.lutIndex, 1);
        ASSERT_EQ(connection.lutWords.size(), size_t(Lut::wordCount));
        // The loops assume Lut::wordCount is 33 * 33 * 33 = 35937 and that the first index varies
        // fastest. For example, (i, j, k) = (1, 0, 0) is word 1 and (0, 1, 0) is word 33.
        for (int k = 0; k < 33; ++k)
            for (int j = 0; j < 33; ++j)
                for (int i = 0; i < 33; ++i)
                    ASSERT_EQ(connection.lutWords[size_t((k * 33 + j) * 33 + i)], c.expected(i, j, k))
                        << i << ", " << j << ", " << k;
        EXPECT_EQ(tab.lutLabel(1)->text(), QStringLiteral("Loading..."));
        EXPECT_FALSE(tab.loadButton(1)->isEnabled());
        // The name waits for the device to take the table.
        ASSERT_EQ(connection.writes.size(), 1u);
        EXPECT_EQ(connection.writes[0].flags, uint32_t(Changes::Lut1Table));
        // The name write only follows this confirmation of the table mask. Until it arrives, the
        // label shows "Loading..." and the button stays disabled.
        emit connection.changesConfirmed(Lut1TableMask);
        ASSERT_EQ(connection.writes.size(), 2u);
        EXPECT_EQ(connection.writes[1].flags, uint32_t(Changes::Lut1Name));
        EXPECT_EQ(connection.lutName(1), QFileInfo(fixture(c.file)).completeBaseName().toStdString());
        QSignalSpy finished(&tab, &VideoOutputSettingsTab::lutLoadFinished);
        // The load finishes only when the device reports the name back. Argument 1 of
        // lutLoadFinished carries success, and the label then shows the reported name.
        connection.updateLutName(1, connection.lutName(1)); // the device reports it
        ASSERT_EQ(finished.count(), 1);
        EXPECT_TRUE(finished.at(0).at(1).toBool());
        EXPECT_EQ(tab.lutLabel(1)->text().toStdString(), connection.lutName(1));
        EXPECT_TRUE(tab.loadButton(1)->isEnabled());
    }
}

TEST_F(LutLoad, AFileThatCannotBeSentSendsNothing)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString broken = dir.filePath(QStringLiteral("broken.CUBE"));
    {
        QFile f(broken);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The header declares a size-2 grid, which needs eight rows, but only two are written, so
        // the parse fails before anything is sent.
        f.write("LUT_3D_SIZE 2\n0 0 0\n1 0 0\n");
    }
    // A name with a line break would end the protocol's line early.
    const QString injected = dir.filePath(QStringLiteral("Look\nNETWORK:.cube"));
    // The identity table is copied under the newline name, so the only reason for refusal is the
    // line break in the name.
    ASSERT_TRUE(QFile::copy(fixture("identity-2.cube"), injected));

    const struct
    {
        QString path;
        const char *message;
    } cases[] = {
        {QString(), nullptr}, // cancelled
        {broken, "Failed to read Cube 3D LUT"},
        {dir.filePath(QStringLiteral("missing.cube")), "could not be loaded"},
        {injected, "line break"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        FakeMiniConnection connection(8, false, 2);
        VideoOutputSettingsTab tab(&connection);
        FileDialogs::ScopedAnswerer answerer([&](const FileDialogs::Request &) { return c.path; });
        tab.loadButton(0)->click();
        EXPECT_TRUE(connection.writes.empty());
        // The fake reports an empty name for LUT 0, and no failure may replace or clear it.
        EXPECT_EQ(tab.lutLabel(0)->text(), QStringLiteral("")); // the device's name, unchanged
        MessageBox *box = failureBox(&tab);
        // An empty path from the dialog is a cancel: no box is shown and the button stays enabled.
        // Every other case must show the box and keep the button disabled until the box is
        // accepted.
        if (!c.message) {
            EXPECT_EQ(box, nullptr);
            EXPECT_TRUE(tab.loadButton(0)->isEnabled());
            continue;
        }
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->windowTitle(), QStringLiteral("Loading LUT failed"));
        EXPECT_EQ(box->icon(), QMessageBox::Critical);
        EXPECT_TRUE(box->message().startsWith(QStringLiteral("The file %1 could not be loaded").arg(c.path)));
        EXPECT_TRUE(box->message().contains(QLatin1String(c.message))) << box->message().toStdString();
        EXPECT_FALSE(tab.loadButton(0)->isEnabled());
        box->accept();
        EXPECT_TRUE(tab.loadButton(0)->isEnabled());
    }
}

// The box that tells a failed load shows the file's path with its name
// whole on one line, at the width the box gives its text and at every other;
// no line ends with the path's leading "/".
TEST_F(LutLoad, TheFailureBoxKeepsTheFilesNameWhole)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("colour-grading/studio-b")));
    const QString path =
        dir.filePath(QStringLiteral("colour-grading/studio-b/studio-monitor-calibration-look-up-table.cube"));
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("LUT_3D_SIZE 2\n0 0 0\n");
    }
    FakeMiniConnection connection(8, false, 2);
    VideoOutputSettingsTab tab(&connection);
    FileDialogs::ScopedAnswerer answerer([&](const FileDialogs::Request &) { return path; });
    tab.loadButton(0)->click();
    MessageBox *box = failureBox(&tab);
    ASSERT_NE(box, nullptr);
    auto *label = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
    ASSERT_NE(label, nullptr);
    // The label's text carries line-break marks, so they are stripped before the plain path is
    // searched for.
    const QString shown = withoutLineBreakMarks(label->text());
    ASSERT_TRUE(shown.contains(path)) << shown.toStdString();
    const QStringList lines = WrappedLines::lines(label);
    // wrongEnds checks the lines as wrapped at the box's own width, and wrongEndsAtEveryWidth
    // repeats the check over other widths. Both must report nothing.
    EXPECT_EQ(WrappedLines::wrongEnds(shown, lines), std::vector<std::string>())
        << lines.join(QStringLiteral("|")).toStdString();
    EXPECT_EQ(WrappedLines::wrongEndsAtEveryWidth(label), (std::map<std::string, int>()));
    box->accept();
}

// The device may leave while the file dialog is open: the tab goes with its
// page (deleted from the dialog's event loop), and the chosen file is neither
// read into the gone tab nor sent.
TEST_F(LutLoad, ATabThatGoesWhileItsFileDialogIsOpenSendsNothing)
{
    FakeMiniConnection connection(2, false, 2);
    auto *tab = new VideoOutputSettingsTab(&connection);
    QPointer<VideoOutputSettingsTab> watched(tab);
    FileDialogs::ScopedAnswerer answerer([&](const FileDialogs::Request &) {
        // The tab is deleted inside the dialog's answer by forcing the deferred delete, while the
        // click that opened the dialog is still on the stack. The QPointer becomes null, and the
        // load must notice this and leave lutIndex at -1, meaning no table was sent.
        tab->deleteLater();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return fixture("ramp-2.cube");
    });
    watched->loadButton(0)->click();
    EXPECT_TRUE(watched.isNull());
    EXPECT_TRUE(connection.writes.empty());
    EXPECT_EQ(connection.lutIndex, -1);
}

// A device takes a while to store a whole table: the load waits a minute
// for its confirmation before it calls the device failed.
TEST_F(LutLoad, TheConfirmationWaitIsAMinute)
{
    // The default is checked directly, without a real minute of waiting.
    EXPECT_EQ(VideoOutputSettingsTab::lutTimeoutMs(), 60000);
}

TEST_F(LutLoad, ADeviceThatNeverConfirmsEndsTheLoadAfterTheTimeOut)
{
    // With 200 ms the time-out fires well inside the 3000 ms wait. The fake never confirms, so
    // only the timer can end the load, and it must end with argument 1 false and a failure box.
    VideoOutputSettingsTab::setLutTimeoutMs(200);
    FakeMiniConnection connection(2, false, 2);
    VideoOutputSettingsTab tab(&connection);
    QSignalSpy finished(&tab, &VideoOutputSettingsTab::lutLoadFinished);
    FileDialogs::ScopedAnswerer answerer([&](const FileDialogs::Request &) { return fixture("ramp-2.cube"); });
    tab.loadButton(0)->click();
    EXPECT_TRUE(tab.isLoadingLut(0));
    ASSERT_TRUE(waitFor([&] { return finished.count() == 1; }, 3000));
    EXPECT_FALSE(finished.at(0).at(1).toBool());
    EXPECT_FALSE(tab.isLoadingLut(0));
    EXPECT_NE(tab.lutLabel(0)->text(), QStringLiteral("Loading..."));
    MessageBox *box = failureBox(&tab);
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->message().contains(QStringLiteral("did not confirm LUT 1 in time")));
    box->accept();
    EXPECT_TRUE(tab.loadButton(0)->isEnabled());
}

TEST_F(LutLoad, TheEmulatedDeviceTakesTableAndName)
{
    EmulatedMini device(2);
    ASSERT_TRUE(device.open());
    VideoOutputSettingsTab tab(device.connection.get());
    QSignalSpy progress(device.connection.get(), &VorlantMiniConnection::lutTransferProgress);
    QSignalSpy finished(&tab, &VideoOutputSettingsTab::lutLoadFinished);
    QStringList shown;
    // The label is sampled at each progress signal, so the test can see that "Loading... 100%" was
    // really shown before the name replaced it.
    QObject::connect(device.connection.get(), &VorlantMiniConnection::lutTransferProgress, &tab,
                     [&] { shown << tab.lutLabel(1)->text(); });
    FileDialogs::ScopedAnswerer answerer([&](const FileDialogs::Request &) { return fixture("ramp-2.cube"); });
    tab.loadButton(1)->click();
    ASSERT_TRUE(waitFor([&] { return finished.count() == 1; }, 10000));
    EXPECT_TRUE(finished.at(0).at(1).toBool()) << finished.at(0).at(2).toString().toStdString();
    ASSERT_FALSE(progress.isEmpty());
    // Progress arguments are the LUT index (1 here) and the percentage. The last signal must reach
    // 100.
    EXPECT_EQ(progress.last().at(0).toInt(), 1);
    EXPECT_EQ(progress.last().at(1).toInt(), 100);
    EXPECT_TRUE(shown.contains(QStringLiteral("Loading... 100%")));
    EXPECT_EQ(tab.lutLabel(1)->text(), QStringLiteral("ramp-2"));
    EXPECT_TRUE(tab.loadButton(1)->isEnabled());
    const std::string state = device.emulator->state();
    EXPECT_NE(state.find("Lut Name: ramp-2\n"), std::string::npos);
    // Grid point (0, 0, 0) gives (0, 1023, 0); the last, (1024, 1024, 1024), (1023, 0, 512).
    EXPECT_NE(state.find("LUT DATA 1:\nLines: 35937\nFirst: 0 1023 0\nLast: 1023 0 512\n"), std::string::npos)
        << state;
    const std::string log = device.emulator->log();
    // The table data must appear in the emulator's log before the name line, matching the name's
    // wait for confirmation.
    EXPECT_LT(log.find("LUT DATA 1:"), log.find("LUT 1:\n"));
}

TEST_F(LutLoad, ATableTheDeviceRefusesKeepsItsNameAndSaysWhy)
{
    // With "--nak-all" the emulator refuses every change. The label keeps the emulator's
    // "Identity", and the name is never sent, because it waits on the table's confirmation.
    EmulatedMini device(2, {"--nak-all"});
    ASSERT_TRUE(device.open());
    VideoOutputSettingsTab tab(device.connection.get());
    QSignalSpy finished(&tab, &VideoOutputSettingsTab::lutLoadFinished);
    FileDialogs::ScopedAnswerer answerer([&](const FileDialogs::Request &) { return fixture("clip-2.cube"); });
    tab.loadButton(0)->click();
    ASSERT_TRUE(waitFor([&] { return finished.count() == 1; }, 10000));
    EXPECT_FALSE(finished.at(0).at(1).toBool());
    EXPECT_EQ(finished.at(0).at(2).toString(), QStringLiteral("The device refused the change."));
    EXPECT_EQ(tab.lutLabel(0)->text(), QStringLiteral("Identity"));
    ASSERT_NE(failureBox(&tab), nullptr);
    EXPECT_EQ(device.emulator->log().find("LUT 0:\n"), std::string::npos) << "the name went out";
}

TEST_F(LutLoad, HdmiRowsFollowTheLutCountTheLinkAndTheResyncReport)
{
    {
        FakeMiniConnection connection(8, false, 0);
        VideoOutputSettingsTab tab(&connection);
        // The tab is never shown, so isEnabledTo(&tab) checks the enables set within the tab
        // itself. With a count of 0 the selection, loop and both load buttons are disabled; with 1
        // only the first load button is enabled.
        EXPECT_FALSE(tab.lutSelectionGroup().group()->buttons().first()->isEnabledTo(&tab));
        EXPECT_FALSE(tab.lutLoopBox()->isEnabledTo(&tab));
        EXPECT_FALSE(tab.loadButton(0)->isEnabledTo(&tab));
        EXPECT_FALSE(tab.loadButton(1)->isEnabledTo(&tab));
    }
    {
        FakeMiniConnection connection(8, false, 1);
        VideoOutputSettingsTab tab(&connection);
        EXPECT_TRUE(tab.lutLoopBox()->isEnabledTo(&tab));
        EXPECT_TRUE(tab.loadButton(0)->isEnabledTo(&tab));
        EXPECT_FALSE(tab.loadButton(1)->isEnabledTo(&tab));
    }
    {
        // Over USB the LUTs cannot be loaded: a warning stands in their place.
        FakeMiniConnection connection(2, true);
        VideoOutputSettingsTab tab(&connection);
        // Over USB the load buttons are never built, so loadButton returns null, but the clip box
        // is still present.
        EXPECT_EQ(tab.loadButton(0), nullptr);
        ASSERT_NE(tab.connectionWarning(), nullptr);
        EXPECT_EQ(tab.connectionWarning()->text(),
                  QStringLiteral("Disconnect USB and connect over the network or use the front panel to use the "
                                 "LUT controls."));
        EXPECT_NE(tab.clipBox(), nullptr);
    }
    const struct
    {
        uint8_t present, resync;
        bool enabled, checked;
    } resync[] = {{0, 1, false, false}, {1, 0, true, false}, {1, 1, true, true}};
    for (const auto &c : resync) {
        FakeMiniConnection connection(2, false, 2);
        connection.record().videoOutput.hdmiResyncPresent = c.present;
        connection.record().videoOutput.hdmiResync = c.resync;
        VideoOutputSettingsTab tab(&connection);
        EXPECT_EQ(tab.instantLockBox()->isEnabledTo(&tab), c.enabled);
        EXPECT_EQ(tab.instantLockBox()->isChecked(), c.checked);
        EXPECT_EQ(tab.instantLockNote()->isVisibleTo(&tab), c.checked);
    }
}

// The name is the base name without a case-insensitive ".cube" suffix, with surrounding spaces
// trimmed. An empty name or a tab character is refused. Names are cut to 63 bytes, so 70 digits
// keep their first 63. Thirty-three "é" take 66 bytes, and a cut at 63 would split a letter, so 31
// letters (62 bytes) are kept.
TEST_F(LutLoad, LutNamesFromFileNames)
{
    const struct
    {
        const char *path;
        const char *name; // empty: refused
    } cases[] = {
        {"/luts/Film Look.v2.cube", "Film Look.v2"},
        {"/luts/  Padded  .CUBE", "Padded"},
        {"/luts/.cube", ""},
        {"/luts/tab\there.cube", ""},
        {"/luts/0123456789012345678901234567890123456789012345678901234567890123456789.cube",
         "012345678901234567890123456789012345678901234567890123456789012"},
        // Cut on a character boundary: 31 two-byte letters fill 62 bytes.
        {"/luts/ééééééééééééééééééééééééééééééééé.cube", "ééééééééééééééééééééééééééééééé"},
    };
    for (const auto &c : cases) {
        QString why;
        EXPECT_EQ(VideoOutputSettingsTab::lutNameFromPath(QString::fromUtf8(c.path), &why), c.name) << c.path;
        // A reason is given exactly when the name is refused, which the case marks with an empty
        // name.
        EXPECT_EQ(why.isEmpty(), *c.name != 0);
    }
}

} // namespace
