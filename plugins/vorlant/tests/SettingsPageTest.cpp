// The settings page against the emulated device through the real control
// library: Save and Cancel through the kept copy of the settings, user
// presets with their confirmation, preset ranges without room for the spare
// slots, refused changes shown to the user, the panel lock, settings files
// carried from one device to another, and the still-frame file dialogs.
#include "DialogFit.h"
#include "EmulatedVorlant.h"

#include "card/CardFooter.h"
#include "card/CommonDialog.h"
#include "card/VorlantConfirmDialogs.h"
#include "card/VorlantSettingsPage.h"
#include "settings/SettingsControls.h"
#include "tabs/ConfigurationSettings.h"
#include "tabs/SetupSettings.h"
#include "widgets/CardPopupMenu.h"
#include "widgets/CardPushButton.h"
#include "widgets/FileDialogs.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QButtonGroup>
#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>

namespace {

using namespace VorlantTesting;

bool waitFor(const std::function<bool()> &done, int ms = deviceWaitMs)
{
    return QTest::qWaitFor(done, ms);
}

QStringList actionTexts(QMenu *menu)
{
    QStringList texts;
    if (menu)
        for (QAction *action : menu->actions())
            texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
    return texts;
}

// Chooses the menu entry with the text.
bool choose(QMenu *menu, const QString &text)
{
    if (!menu)
        return false;
    for (QAction *action : menu->actions())
        if (action->text() == text) {
            action->trigger();
            return true;
        }
    return false;
}

QString failureText(VorlantSettingsPage &page)
{
    CommonDialog *dialog = page.failureDialog();
    return dialog && dialog->isVisible()
               ? dialog->headingLabel()->text() + QLatin1Char('|') + dialog->textLabel()->text()
               : QString();
}

int occurrences(const std::string &text, const std::string &part)
{
    int count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

// The log without the client's keep-alive PING blocks: an idle link sends one
// whenever it has been quiet for a while, which says nothing of the page.
std::string withoutPings(std::string log)
{
    const std::string ping = "PING\n\n";
    for (size_t at = log.find(ping); at != std::string::npos; at = log.find(ping, at))
        log.erase(at, ping.size());
    return log;
}

int32_t gainOf(VorlantConnection *connection)
{
    int32_t gain = -999;
    connection->getProcAmpGain(&gain);
    return gain;
}

class SettingsPage : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(registry.registered());
        window.resize(780, 680);
        window.show();
    }
    // A page over the window, as the card makes it.
    std::unique_ptr<VorlantSettingsPage> page(VorlantConnection *connection)
    {
        auto made = std::make_unique<VorlantSettingsPage>(connection, &window);
        made->resize(620, 600);
        made->show();
        return made;
    }

    PrivateRegistry registry{VORLANTAPI_PATH};
    QWidget window;
};

TEST_F(SettingsPage, CancelRecallsTheSettingsOfTheOpeningAndSaveKeepsTheChanges)
{
    EmulatedVorlant device; // user presets 1 to 4
    ASSERT_TRUE(device.valid());
    VorlantConnection *connection = device.connect();
    ASSERT_TRUE(connection);
    auto opened = page(connection);
    EXPECT_EQ(opened->backupSlot(), 5);
    ASSERT_TRUE(device.emulator().waitForLog("PRESET:\nSave: 5\n\n"));
    EXPECT_EQ(failureText(*opened), QString());

    // Changes reach the device at once.
    ASSERT_TRUE(connection->setProcAmpGain(30));
    ASSERT_TRUE(device.emulator().waitForLog("VIDEO PROC AMP:\nGain: 30\n\n"));
    ASSERT_TRUE(waitFor([&] { return gainOf(connection) == 30; }));
    QSignalSpy closed(opened.get(), &VorlantSettingsPage::closePage);
    opened->footer()->cancelButton()->click();
    EXPECT_EQ(closed.count(), 1);
    ASSERT_TRUE(device.emulator().waitForLog("PRESET:\nRecall: 5\n\n"));
    // The device reports the recalled settings: the state of the opening.
    EXPECT_TRUE(waitFor([&] { return gainOf(connection) == 12; }));

    // A second page: Save closes it and recalls nothing.
    auto second = page(connection);
    ASSERT_TRUE(connection->setProcAmpGain(40));
    ASSERT_TRUE(waitFor([&] { return gainOf(connection) == 40; }));
    QSignalSpy closedAgain(second.get(), &VorlantSettingsPage::closePage);
    second->footer()->saveButton()->click();
    EXPECT_EQ(closedAgain.count(), 1);
    QTest::qWait(300);
    EXPECT_EQ(occurrences(device.emulator().log(), "Recall:"), 1);
    EXPECT_EQ(gainOf(connection), 40);
}

TEST_F(SettingsPage, UserPresetsAreConfirmedThenSavedAndRecalledAndTheFactorySlotResets)
{
    EmulatedVorlant device;
    ASSERT_TRUE(device.valid());
    VorlantConnection *connection = device.connect();
    ASSERT_TRUE(connection);
    auto opened = page(connection);
    EXPECT_EQ(actionTexts(opened->saveMenu()), (QStringList{"Save Studio", "Save Field", "Save Archive",
                                                            "Save Preset 4", "-", "Save Current Settings"}));
    EXPECT_EQ(actionTexts(opened->recallMenu()), (QStringList{"Recall Studio", "Recall Field", "Recall Archive",
                                                              "Recall Preset 4", "-", "Recall Current Settings"}));

    ASSERT_TRUE(choose(opened->saveMenu(), "Save Field"));
    PresetConfirmDialog *confirm = opened->presetConfirmDialog();
    ASSERT_TRUE(confirm && confirm->isVisible());
    EXPECT_EQ(confirm->titleLabel()->text(), "Save Preset");
    EXPECT_EQ(confirm->messageLabel()->text(), "Would you like to save Preset 2?");
    EXPECT_EQ(confirm->acceptButton()->text(), "Save");
    confirm->acceptButton()->click();
    EXPECT_FALSE(confirm->isVisible());
    ASSERT_TRUE(device.emulator().waitForLog("PRESET:\nSave: 2\n\n"));

    ASSERT_TRUE(connection->setProcAmpGain(30));
    ASSERT_TRUE(waitFor([&] { return gainOf(connection) == 30; }));
    // Cancel in the confirmation sends nothing.
    ASSERT_TRUE(choose(opened->recallMenu(), "Recall Field"));
    EXPECT_EQ(confirm->messageLabel()->text(), "Would you like to recall Preset 2?");
    confirm->cancelButton()->click();
    QTest::qWait(200);
    EXPECT_EQ(device.emulator().log().find("Recall: 2"), std::string::npos);
    ASSERT_TRUE(choose(opened->recallMenu(), "Recall Field"));
    confirm->acceptButton()->click();
    ASSERT_TRUE(device.emulator().waitForLog("PRESET:\nRecall: 2\n\n"));
    EXPECT_TRUE(waitFor([&] { return gainOf(connection) == 12; }));

    // The factory settings: two above the highest user preset.
    ASSERT_TRUE(connection->setProcAmpGain(50));
    ASSERT_TRUE(waitFor([&] { return gainOf(connection) == 50; }));
    opened->onResetOptionPressed();
    EXPECT_EQ(confirm->titleLabel()->text(), "Recall Factory Settings");
    EXPECT_EQ(confirm->messageLabel()->text(), "Reset all settings to factory defaults?");
    confirm->acceptButton()->click();
    ASSERT_TRUE(device.emulator().waitForLog("PRESET:\nRecall: 6\n\n"));
    EXPECT_TRUE(waitFor([&] { return gainOf(connection) == 12; }));

    // A name given on the configuration tab reaches the device and shows in
    // both menus at once; the factory reset button asks first.
    ASSERT_EQ(opened->tabs().size(), 6);
    auto *configure = qobject_cast<ConfigurationSettings *>(opened->tabs().last());
    ASSERT_TRUE(configure);
    EXPECT_TRUE(qobject_cast<SetupSettings *>(opened->tabs().first()));
    SettingsLineEdit *third = configure->presetEdits().at(2);
    third->setText("Night");
    emit third->textEdited("Night");
    emit third->editingFinished();
    EXPECT_TRUE(device.emulator().waitForLog("PresetName2: Night\n"));
    EXPECT_EQ(actionTexts(opened->saveMenu()).at(2), "Save Night");
    EXPECT_EQ(actionTexts(opened->recallMenu()).at(2), "Recall Night");
    EXPECT_EQ(failureText(*opened), QString());
}

// The first, a middle and the highest preset of the range are each saved and
// recalled as themselves.
TEST_F(SettingsPage, EveryPresetOfTheRangeIsSavedAndRecalledAsItself)
{
    EmulatedVorlant device; // user presets 1 to 4
    ASSERT_TRUE(device.valid());
    VorlantConnection *connection = device.connect();
    ASSERT_TRUE(connection);
    auto opened = page(connection);
    const struct {
        int preset;
        const char *name;
    } rows[] = {{1, "Studio"}, {2, "Field"}, {4, "Preset 4"}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.preset);
        for (const char *action : {"Save", "Recall"}) {
            const bool save = std::string(action) == "Save";
            const size_t logged = device.emulator().log().size();
            ASSERT_TRUE(choose(save ? opened->saveMenu() : opened->recallMenu(),
                               QString("%1 %2").arg(action, row.name)));
            PresetConfirmDialog *confirm = opened->presetConfirmDialog();
            ASSERT_TRUE(confirm && confirm->isVisible());
            EXPECT_EQ(confirm->messageLabel()->text(),
                      QString("Would you like to %1 Preset %2?").arg(QString(action).toLower()).arg(row.preset));
            confirm->acceptButton()->click();
            const std::string block = std::string("PRESET:\n") + action + ": " + std::to_string(row.preset) + "\n\n";
            EXPECT_TRUE(waitFor([&] { return device.emulator().log().find(block, logged) != std::string::npos; }))
                << block;
        }
    }
    EXPECT_EQ(failureText(*opened), QString());
}

// The panel lock and the settings files stay in the menu whatever the
// preset range; the menus list at most the range's first 64 presets; the
// spare slots are used where the range leaves room above it, and never a
// user preset in their place.
TEST_F(SettingsPage, AnUnusualPresetRangeKeepsTheMenuAndUsesOnlySlotsAboveIt)
{
    const struct Row {
        const char *range;
        QString firstPreset; // the first entry of the save menu
        int listed;          // presets the menus list
        const char *backup;  // the slot saved when the page opens and recalled by Cancel; null: none
        const char *factory; // the slot the factory reset recalls; null: none
    } rows[] = {
        {"0 4", "Save Preset 0", 5, "5", "6"},
        {"1 100", "Save Studio", 64, "101", "102"},
        {"1 2147483646", "Save Studio", 64, "2147483647", nullptr},
        {"1 2147483647", "Save Studio", 64, nullptr, nullptr},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.range);
        EmulatedVorlant device;
        ASSERT_TRUE(device.valid());
        // Changed on the device before anyone connects.
        ASSERT_TRUE(device.deviceChanges(std::string("PRESET AVAILABILITY:\nPreset range: ") + row.range));
        VorlantConnection *connection = device.connect();
        ASSERT_TRUE(connection);
        auto opened = page(connection);
        const QStringList menu = actionTexts(opened->footer()->popupMenu());
        ASSERT_EQ(menu.size(), 4);
        EXPECT_EQ(menu.first(), "Panel Lock");
        const QStringList saves = actionTexts(opened->saveMenu());
        const QStringList recalls = actionTexts(opened->recallMenu());
        ASSERT_EQ(saves.size(), row.listed + 2);
        EXPECT_EQ(saves.first(), row.firstPreset);
        EXPECT_EQ(saves.last(), "Save Current Settings");
        EXPECT_EQ(recalls.size(), row.listed + 2);
        EXPECT_EQ(recalls.last(), "Recall Current Settings");
        // The panel lock works as with any range.
        ASSERT_TRUE(choose(opened->footer()->popupMenu(), "Panel Lock"));
        EXPECT_TRUE(device.emulator().waitForLog("VORLANT DEVICE:\nPanel lock: true\n\n"));

        if (row.backup) {
            EXPECT_EQ(opened->backupSlot(), QString(row.backup).toInt());
            EXPECT_TRUE(device.emulator().waitForLog(std::string("PRESET:\nSave: ") + row.backup + "\n\n"));
        } else {
            EXPECT_EQ(opened->backupSlot(), -1);
            EXPECT_TRUE(failureText(*opened).startsWith("Cancel cannot undo changes."))
                << failureText(*opened).toStdString();
        }
        if (opened->failureDialog() && opened->failureDialog()->isVisible())
            opened->failureDialog()->closeButton()->click();
        opened->recallFactorySettings();
        if (row.factory) {
            EXPECT_TRUE(device.emulator().waitForLog(std::string("PRESET:\nRecall: ") + row.factory + "\n\n"));
        } else {
            EXPECT_TRUE(failureText(*opened).startsWith("Factory settings were not recalled."));
        }
        opened->footer()->cancelButton()->click();
        if (row.backup) {
            EXPECT_TRUE(device.emulator().waitForLog(std::string("PRESET:\nRecall: ") + row.backup + "\n\n"));
        }
        QTest::qWait(200);
        // Nothing else reached a preset slot.
        const std::string log = device.emulator().log();
        EXPECT_EQ(occurrences(log, "Save:"), row.backup ? 1 : 0);
        EXPECT_EQ(occurrences(log, "Recall:"), (row.backup ? 1 : 0) + (row.factory ? 1 : 0));
    }
}

TEST_F(SettingsPage, ChangesTheDeviceRefusesAreShownAsFailures)
{
    {
        // The copy for Cancel is refused: Cancel cannot recall it.
        EmulatedVorlant device("Vorlant Odrin", {"--nack", "PRESET"});
        ASSERT_TRUE(device.valid());
        VorlantConnection *connection = device.connect();
        ASSERT_TRUE(connection);
        auto opened = page(connection);
        ASSERT_TRUE(waitFor([&] { return opened->backupSlot() == -1; }));
        EXPECT_TRUE(failureText(*opened).startsWith("Cancel cannot undo changes.|The Vorlant device refused"))
            << failureText(*opened).toStdString();
        opened->failureDialog()->closeButton()->click();
        // Nothing was changed here: Cancel recalls nothing and warns of
        // nothing (the user was told when the page opened).
        opened->footer()->cancelButton()->click();
        QTest::qWait(200);
        EXPECT_EQ(device.emulator().log().find("Recall:"), std::string::npos);
        EXPECT_EQ(failureText(*opened).toStdString(), "");
    }
    {
        // The panel lock is refused: the failure, and the menu shows the
        // device's own state again.
        EmulatedVorlant device("Vorlant Odrin", {"--nack", "VORLANT DEVICE"});
        ASSERT_TRUE(device.valid());
        VorlantConnection *connection = device.connect();
        ASSERT_TRUE(connection);
        auto opened = page(connection);
        ASSERT_TRUE(choose(opened->footer()->popupMenu(), "Panel Lock"));
        ASSERT_TRUE(device.emulator().waitForLog("VORLANT DEVICE:\nPanel lock: true\n\n"));
        ASSERT_TRUE(waitFor([&] { return !failureText(*opened).isEmpty(); }));
        EXPECT_EQ(failureText(*opened),
                  "The Vorlant device refused a change.|The device refused the change of its panel lock settings; "
                  "the page shows the device's own values.");
        EXPECT_TRUE(waitFor([&] { return !opened->panelLock(); }));
        EXPECT_EQ(actionTexts(opened->footer()->popupMenu()).first(), "Panel Lock");
    }
}

// The user changes the audio output as a user does: the choice not shown.
void changeAudioOutput(VorlantSettingsPage &page)
{
    QButtonGroup *group = page.setupTab() ? page.setupTab()->audioOutputGroup() : nullptr;
    ASSERT_TRUE(group);
    for (QAbstractButton *button : group->buttons()) {
        if (!button->isChecked()) {
            button->click();
            return;
        }
    }
    FAIL() << "no audio output to change to";
}

// A failure that arrives while the failure dialog is open is added under the
// first, and the dialog lays itself out for both: each is readable whole.
TEST_F(SettingsPage, ASecondFailureWhileTheDialogIsOpenIsShownWhole)
{
    EmulatedVorlant device("Vorlant Brisen", {"--nack-all"});
    ASSERT_TRUE(device.valid());
    VorlantConnection *connection = device.connect();
    ASSERT_TRUE(connection);
    auto opened = page(connection);
    ASSERT_TRUE(waitFor([&] { return failureText(*opened).startsWith("Cancel cannot undo changes."); }));
    opened->failureDialog()->closeButton()->click();

    // A preset recalled, and the audio output changed at once: the device
    // refuses both.
    ASSERT_TRUE(choose(opened->recallMenu(), "Recall Studio"));
    opened->presetConfirmDialog()->acceptButton()->click();
    changeAudioOutput(*opened);
    // The refusals come in either order: the later is added under the first.
    const QString recall = "Recall Preset 1 failed.";
    const QString audio = "The device refused the change of its audio settings; the page shows the device's own "
                          "values.";
    ASSERT_TRUE(waitFor([&] { return failureText(*opened).contains(recall) && failureText(*opened).contains(audio); }))
        << failureText(*opened).toStdString();
    EXPECT_EQ(DialogFit::problems(opened->failureDialog()->panel()), QStringList());
}

// Cancel says that changes stay on a device that kept no copy of its
// settings only when something was changed through the page since it
// opened (the user was told at the opening that Cancel cannot undo them).
TEST_F(SettingsPage, CancelWithoutACopyWarnsOnlyOfChangesMade)
{
    QTemporaryDir folder;
    const QString file = folder.filePath("kept.vrl");
    const struct Row {
        const char *what;
        std::function<void(VorlantSettingsPage &)> change; // null: nothing changed
    } rows[] = {
        {"nothing changed", nullptr},
        {"a tab's change", changeAudioOutput},
        {"a preset recalled",
         [](VorlantSettingsPage &page) {
             ASSERT_TRUE(choose(page.recallMenu(), "Recall Studio"));
             page.presetConfirmDialog()->acceptButton()->click();
         }},
        {"a settings file recalled",
         [&](VorlantSettingsPage &page) {
             FileDialogs::ScopedAnswerer answer([&](const FileDialogs::Request &) { return file; });
             ASSERT_TRUE(choose(page.recallMenu(), "Recall Current Settings"));
         }},
    };
    EmulatedVorlant device("Vorlant Brisen");
    ASSERT_TRUE(device.valid());
    // No room above the user presets for the copy.
    ASSERT_TRUE(device.deviceChanges("PRESET AVAILABILITY:\nPreset range: 1 2147483647"));
    VorlantConnection *connection = device.connect();
    ASSERT_TRUE(connection);
    ASSERT_TRUE(waitAllReported(connection));
    ASSERT_TRUE(connection->saveSettingsFile(file));
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        auto opened = page(connection);
        ASSERT_EQ(opened->backupSlot(), -1);
        EXPECT_TRUE(failureText(*opened).startsWith("Cancel cannot undo changes.")) << failureText(*opened).toStdString();
        opened->failureDialog()->closeButton()->click();
        if (row.change) {
            row.change(*opened);
            ASSERT_EQ(failureText(*opened).toStdString(), "");
        }
        opened->footer()->cancelButton()->click();
        if (row.change)
            EXPECT_TRUE(failureText(*opened).startsWith("The changes could not be undone.|"))
                << failureText(*opened).toStdString();
        else
            EXPECT_EQ(failureText(*opened).toStdString(), "");
        if (opened->failureDialog())
            opened->failureDialog()->closeButton()->click();
    }
}

TEST_F(SettingsPage, ThePanelLockTogglesAndTheMenuFollows)
{
    EmulatedVorlant device("Vorlant Odrin", {"--mode", "full"});
    ASSERT_TRUE(device.valid());
    VorlantConnection *connection = device.connect();
    ASSERT_TRUE(connection);
    auto opened = page(connection);
    EXPECT_EQ(actionTexts(opened->footer()->popupMenu()).first(), "Panel Lock");
    ASSERT_TRUE(choose(opened->footer()->popupMenu(), "Panel Lock"));
    ASSERT_TRUE(device.emulator().waitForLog("VORLANT DEVICE:\nPanel lock: true\n\n"));
    EXPECT_TRUE(opened->panelLock());
    EXPECT_EQ(actionTexts(opened->footer()->popupMenu()).first(), "Panel Unlock");
    // Set on the device's own panel.
    ASSERT_TRUE(device.deviceChanges("VORLANT DEVICE:\nPanel lock: false"));
    EXPECT_TRUE(waitFor([&] { return !opened->panelLock(); }));
    EXPECT_EQ(actionTexts(opened->footer()->popupMenu()).first(), "Panel Lock");
}

TEST_F(SettingsPage, ASettingsFileSavedFromOneDeviceLoadsIntoAnother)
{
    QTemporaryDir folder;
    const QString file = folder.filePath("bay.vrl");
    EmulatedVorlant first;
    EmulatedVorlant second;
    ASSERT_TRUE(first.valid() && second.valid());
    VorlantConnection *from = first.connect();
    VorlantConnection *to = second.connect();
    ASSERT_TRUE(from && to);
    ASSERT_TRUE(from->setProcAmpGain(30));
    ASSERT_TRUE(waitFor([&] { return gainOf(from) == 30; }));

    auto source = page(from);
    QList<FileDialogs::Request> asked;
    {
        FileDialogs::ScopedAnswerer answer([&](const FileDialogs::Request &request) {
            asked << request;
            return file;
        });
        ASSERT_TRUE(choose(source->saveMenu(), "Save Current Settings"));
    }
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0].kind, FileDialogs::Kind::Save);
    EXPECT_EQ(asked[0].title, "Save Settings");
    EXPECT_TRUE(asked[0].directory.endsWith("/untitled.vrl"));
    EXPECT_EQ(asked[0].filter, "Vorlant Settings (*.vrl)");
    EXPECT_TRUE(QFile::exists(file));
    EXPECT_EQ(VorlantSettingsPage::settingsFileFolder(), folder.path());

    auto target = page(to);
    {
        FileDialogs::ScopedAnswerer answer([&](const FileDialogs::Request &request) {
            asked << request;
            return file;
        });
        ASSERT_TRUE(choose(target->recallMenu(), "Recall Current Settings"));
    }
    EXPECT_EQ(asked.last().kind, FileDialogs::Kind::Open);
    EXPECT_EQ(asked.last().directory, folder.path());
    ASSERT_TRUE(second.emulator().waitForLog("Gain: 30\n"));
    EXPECT_TRUE(waitFor([&] { return gainOf(to) == 30; }));
    EXPECT_EQ(failureText(*target), QString());

    // A file that holds no settings is refused before anything is sent.
    const QString junk = folder.filePath("junk.vrl");
    QFile out(junk);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write("\x01\x02 not settings\n");
    out.close();
    // The file's blocks have all arrived once the log stands still.
    size_t logged = 0;
    ASSERT_TRUE(waitFor([&] {
        const size_t now = second.emulator().log().size();
        const bool still = now == logged;
        logged = now;
        QTest::qWait(150);
        return still;
    }));
    {
        FileDialogs::ScopedAnswerer answer([&](const FileDialogs::Request &) { return junk; });
        ASSERT_TRUE(choose(target->recallMenu(), "Recall Current Settings"));
    }
    EXPECT_TRUE(failureText(*target).startsWith("The settings were not recalled.")) << failureText(*target).toStdString();
    QTest::qWait(200);
    EXPECT_EQ(withoutPings(second.emulator().log().substr(logged)), "");
    // A cancelled dialog changes nothing.
    target->failureDialog()->closeButton()->click();
    {
        FileDialogs::ScopedAnswerer answer([&](const FileDialogs::Request &) { return QString(); });
        ASSERT_TRUE(choose(target->saveMenu(), "Save Current Settings"));
    }
    EXPECT_EQ(failureText(*target), QString());
    EXPECT_EQ(VorlantSettingsPage::settingsFileFolder(), folder.path());
}

// The device may leave while a file dialog of its page is open: the page
// goes with it (deleted from the dialog's event loop), and nothing the dialog
// was asked for is done afterwards.
TEST_F(SettingsPage, APageThatGoesWhileItsFileDialogIsOpenDoesNothingMore)
{
    QTemporaryDir folder;
    const QString file = folder.filePath("gone.vrl");
    EmulatedVorlant device;
    ASSERT_TRUE(device.valid());
    VorlantConnection *connection = device.connect();
    ASSERT_TRUE(connection);
    // Opens a page, chooses the entry of its menu, and the page goes while
    // the dialog is open; false when the page stayed. *logged: the size of
    // the emulator's log once the page had opened.
    auto goesWhileAsked = [&](bool save, const char *entry, size_t *logged) {
        const int kept = occurrences(device.emulator().log(), "PRESET:\nSave: 5\n\n");
        std::unique_ptr<VorlantSettingsPage> opened = page(connection);
        QPointer<VorlantSettingsPage> watched = opened.get();
        // The page keeps the device's settings for Cancel when it opens.
        EXPECT_TRUE(waitFor([&] { return occurrences(device.emulator().log(), "PRESET:\nSave: 5\n\n") > kept; }));
        *logged = device.emulator().log().size();
        FileDialogs::ScopedAnswerer answer([&](const FileDialogs::Request &) {
            opened.release()->deleteLater();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return file;
        });
        EXPECT_TRUE(choose(save ? watched->saveMenu() : watched->recallMenu(), entry));
        return watched.isNull();
    };
    size_t logged = 0;
    ASSERT_TRUE(goesWhileAsked(true, "Save Current Settings", &logged));
    EXPECT_FALSE(QFile::exists(file)) << "a file was written after the page went";

    ASSERT_TRUE(connection->saveSettingsFile(file));
    ASSERT_TRUE(goesWhileAsked(false, "Recall Current Settings", &logged));
    QTest::qWait(300);
    EXPECT_EQ(withoutPings(device.emulator().log().substr(logged)), "")
        << "settings were sent after the page went";
}

// After a still was loaded the setup tab names it after the file: the field
// shows what the device took (the name cut to what it keeps), never a name
// that was not written; a name the device does not take is told, and the
// field shows the device's own name again.
TEST_F(SettingsPage, ALoadedStillIsNamedAsTheDeviceKeepsIt)
{
    QTemporaryDir folder;
    EmulatedVorlant device; // Vorlant Odrin, a still stored
    ASSERT_TRUE(device.valid());
    VorlantConnection *connection = device.connect();
    ASSERT_TRUE(connection);
    ASSERT_TRUE(waitAllReported(connection));
    auto opened = page(connection);
    SetupSettings *setup = opened->setupTab();
    ASSERT_TRUE(setup && setup->stillFrameNameEdit());
    ASSERT_TRUE(setup->stillFrameNameEdit()->isEnabled());
    const struct Row {
        QString file;
        QString named; // empty: refused
    } rows[] = {
        {"Studio.png", "Studio.png"},
        // Cut after 49 bytes, then the space before the cut goes.
        {"Sunrise over the harbour, taken from the pier at dawn.png",
         "Sunrise over the harbour, taken from the pier at"},
        {"Studio still from the second camera on the set  take two.png",
         "Studio still from the second camera on the set  t"},
        // A two-byte character that would end past the 49th byte is left out.
        {QString(48, 'a') + QString::fromUtf8("\xC3\xA9.png"), QString(48, 'a')},
        {" Leading.png", "Leading.png"},
        // A line break is no part of a name the device keeps.
        {"Line\nbreak.png", QString()},
    };
    QString answer;
    FileDialogs::ScopedAnswerer answerer([&](const FileDialogs::Request &) { return answer; });
    QString held = setup->stillFrameNameEdit()->text();
    for (const Row &row : rows) {
        SCOPED_TRACE(row.file.toStdString());
        answer = folder.filePath(row.file);
        QImage picture(8, 8, QImage::Format_RGB32);
        picture.fill(Qt::blue);
        ASSERT_TRUE(picture.save(answer, "PNG"));
        const size_t logged = device.emulator().log().size();
        opened->onStillFrameUpdateRequested(11);
        opened->stillFrameTransferEnded(true);
        if (row.named.isEmpty()) {
            EXPECT_EQ(setup->stillFrameNameEdit()->text().toStdString(), held.toStdString());
            EXPECT_TRUE(failureText(*opened).startsWith("Not changed: Still frame|"))
                << failureText(*opened).toStdString();
            QTest::qWait(200);
            EXPECT_EQ(device.emulator().log().find("Still frame name:", logged), std::string::npos);
            continue;
        }
        EXPECT_EQ(setup->stillFrameNameEdit()->text().toStdString(), row.named.toStdString());
        EXPECT_TRUE(device.emulator().waitForLog("Still frame name: " + row.named.toStdString() + "\n"));
        EXPECT_EQ(opened->stillFrameName().toStdString(), row.named.toStdString());
        EXPECT_EQ(failureText(*opened), QString());
        held = row.named;
    }
}

TEST_F(SettingsPage, StillFrameFilesAreCheckedBeforeTheyGoToTheCard)
{
    QTemporaryDir folder;
    EmulatedVorlant device;
    ASSERT_TRUE(device.valid());
    VorlantConnection *connection = device.connect();
    ASSERT_TRUE(connection);
    auto opened = page(connection);
    EXPECT_EQ(opened->stillFrameName(), "Colour bars");
    QSignalSpy saves(opened.get(), &VorlantSettingsPage::stillFrameSaveRequested);
    QSignalSpy loads(opened.get(), &VorlantSettingsPage::stillFrameUpdateRequested);
    QString answer;
    QList<FileDialogs::Request> asked;
    FileDialogs::ScopedAnswerer answerer([&](const FileDialogs::Request &request) {
        asked << request;
        return answer;
    });

    // Cancelled: nothing changes.
    const QString folderBefore = VorlantSettingsPage::stillFrameFolder();
    opened->onStillFrameSaveRequested(11);
    EXPECT_EQ(asked.last().title, "Save Still Frame");
    EXPECT_EQ(asked.last().directory, folderBefore + "/Colour bars");
    EXPECT_EQ(asked.last().filter, "Images (*.png *.bmp *.ppm *.xbm *.xpm *.pbm *.pgm)");
    EXPECT_EQ(VorlantSettingsPage::stillFrameFolder(), folderBefore);
    EXPECT_EQ(saves.count(), 0);

    // A name no picture format writes: "Image failed to save!".
    answer = folder.filePath("still.nothing");
    opened->onStillFrameSaveRequested(11);
    EXPECT_EQ(saves.count(), 0);
    EXPECT_TRUE(failureText(*opened).startsWith("Image failed to save!|Supported Formats"));
    opened->failureDialog()->closeButton()->click();

    answer = folder.filePath("still.png");
    opened->onStillFrameSaveRequested(11);
    ASSERT_EQ(saves.count(), 1);
    EXPECT_EQ(saves[0][0].toInt(), 11);
    EXPECT_EQ(saves[0][1].toString(), answer);
    EXPECT_EQ(VorlantSettingsPage::stillFrameFolder(), folder.path());
    // The name follows the file once the transfer worked.
    EXPECT_EQ(opened->stillFrameName(), "Colour bars");
    opened->stillFrameTransferEnded(true);
    EXPECT_EQ(opened->stillFrameName(), "still.png");

    // A file that is no picture never goes to the device.
    answer = folder.filePath("notes.png");
    QFile notes(answer);
    ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
    notes.write("plain text");
    notes.close();
    opened->onStillFrameUpdateRequested(11);
    EXPECT_EQ(asked.last().kind, FileDialogs::Kind::Open);
    EXPECT_EQ(asked.last().title, "Load Still Frame");
    EXPECT_EQ(loads.count(), 0);
    EXPECT_TRUE(failureText(*opened).startsWith("Image failed to load!|Supported Formats"));
    opened->failureDialog()->closeButton()->click();

    answer = folder.filePath("card.bmp");
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    ASSERT_TRUE(picture.save(answer));
    opened->onStillFrameUpdateRequested(11);
    ASSERT_EQ(loads.count(), 1);
    opened->stillFrameTransferEnded(false);
    EXPECT_EQ(opened->stillFrameName(), "still.png");
}

} // namespace
