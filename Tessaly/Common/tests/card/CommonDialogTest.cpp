/*
 * Google Test cases for CommonDialog and FirmwareUpdate. Before each test the fixture shows an
 * 800×700 window, and every dialog is made as its child, covering the whole window around a
 * centred panel. The first tests check the panel's size, position and parts in the default titled
 * layout and in the Fixed one, for each message and button form. Later ones run FirmwareUpdate
 * between FakeUpdater, whose signals the test emits by hand, and FakeUpdateDialog, which records
 * the states it is given. They also check what happens when the updater or the dialog is deleted
 * midway.
 */
#include "card/CommonDialog.h"
#include "card/FirmwareUpdate.h"
#include "contract/DeviceFirmwareUpdater.h"
#include "style/FrameworkResources.h"
#include "style/LookAndFeel.h"
#include "widgets/BusyButton.h"
#include "widgets/CardPushButton.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QSignalSpy>

#include <vector>

namespace {

// A part's place in the dialog's panel (the message labels lie in an area
// of their own).
QRect placeInPanel(const QWidget *part, const CommonDialog &dialog)
{
    // Maps the part's top left into the panel's coordinates, since labels may be nested inside
    // another area of the panel.
    return QRect(part->mapTo(dialog.panel(), QPoint(0, 0)), part->size());
}

class CommonDialogs : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { registerFrameworkResources(); }

    void SetUp() override
    {
        window.resize(800, 700);
        window.show();
    }

    QWidget window;
};

TEST_F(CommonDialogs, TheOverlayDarkensTheWindowHoweverTheDialogIsNamed)
{
    // Dialogs carry names of their own (the update and connection-lost
    // dialogs, for the gallery probe); the dimmed window behind them must
    // not depend on the name.
    const int bare = qGray(window.grab().toImage().pixel(5, 5));
    for (const char *name : {"", "firmwareUpdateDialog"}) {
        SCOPED_TRACE(name);
        CommonDialog dialog(&window, CommonDialog::Layout::Fixed);
        // The empty name leaves the default object name; the other one sets a name.
        if (*name)
            dialog.setObjectName(QString::fromLatin1(name));
        dialog.setMessage(QStringLiteral("Connection lost"));
        dialog.show();
        // The overlay counts as drawn when (5, 5) is more than 60 grey levels darker than the bare
        // window measured before any dialog.
        EXPECT_LT(qGray(window.grab().toImage().pixel(5, 5)), bare - 60);
    }
}

TEST_F(CommonDialogs, MessageFormsResizeThePanelAndMoveTheButtons)
{
    CommonDialog dialog(&window);
    // The default panel is 480 × 233, while the dialog itself takes the window's full 800 × 700.
    EXPECT_EQ(dialog.panel()->size(), QSize(480, 233));
    EXPECT_EQ(dialog.size(), QSize(800, 700));
    // Without a title the label is hidden but the title bar shows; setTitle then shows the label.
    EXPECT_TRUE(dialog.titleLabel()->isHidden());
    EXPECT_FALSE(dialog.titleBar()->isHidden());
    EXPECT_EQ(dialog.noButton()->size(), QSize(114, 29));
    dialog.setTitle(QStringLiteral("Firmware Update"));
    EXPECT_FALSE(dialog.titleLabel()->isHidden());
    EXPECT_EQ(dialog.titleLabel()->text(), QStringLiteral("Firmware Update"));

    dialog.setMessage(QStringLiteral("Connection lost"));
    // A one-line message shrinks the panel to 176, and the buttons follow it to y 120, 56 above
    // its bottom.
    EXPECT_EQ(dialog.panel()->size(), QSize(480, 176));
    EXPECT_EQ(dialog.noButton()->pos(), QPoint(202, 120));
    EXPECT_EQ(dialog.yesButton()->pos(), QPoint(336, 120));
    // Close shares Yes's place at 336; the panel is centred at (800 − 480) / 2 = 160 across and
    // (700 − 176) / 2 = 262 down.
    EXPECT_EQ(dialog.closeButton()->pos(), QPoint(336, 120));
    EXPECT_TRUE(dialog.headingLabel()->isHidden());
    EXPECT_TRUE(dialog.textLabel()->isHidden());
    EXPECT_FALSE(dialog.messageLabel()->isHidden());
    // The panel stays centred when it changes height.
    EXPECT_EQ(dialog.panel()->pos(), QPoint(160, (700 - 176) / 2));

    dialog.setMessage(QStringLiteral("Update"), QStringLiteral("A newer firmware is available."));
    // Heading and text bring back 233, with the buttons at 177, again 56 above the bottom.
    EXPECT_EQ(dialog.panel()->size(), QSize(480, 233));
    EXPECT_EQ(dialog.noButton()->pos(), QPoint(202, 177));
    EXPECT_EQ(dialog.closeButton()->pos(), QPoint(336, 177));
    EXPECT_FALSE(dialog.headingLabel()->isHidden());
    EXPECT_EQ(dialog.textLabel()->text(), QStringLiteral("A newer firmware is available."));
    EXPECT_TRUE(dialog.messageLabel()->isHidden());

    dialog.showProgress();
    // Progress grows the panel to 248 and hides all three buttons; the bar is 3 pixels high at y
    // 177.
    EXPECT_EQ(dialog.panel()->size(), QSize(480, 248));
    EXPECT_EQ(dialog.progressBar()->geometry(), QRect(60, 177, 360, 3));
    EXPECT_EQ(dialog.progressCaption()->y(), 202);
    EXPECT_FALSE(dialog.progressBar()->isHidden());
    EXPECT_TRUE(dialog.noButton()->isHidden() && dialog.yesButton()->isHidden() &&
                dialog.closeButton()->isHidden());

    window.resize(1000, 900);
    EXPECT_EQ(dialog.size(), QSize(1000, 900));
    // The dialog follows the window's resize and centres the panel again: (1000 − 480) / 2 = 260.
    EXPECT_EQ(dialog.panel()->pos(), QPoint(260, (900 - 248) / 2));
}

TEST_F(CommonDialogs, TitledLayoutPlacesEveryPart)
{
    CommonDialog dialog(&window);
    // The title bar spans the panel's top 40 pixels, and the title label covers it exactly.
    EXPECT_EQ(dialog.titleBar()->geometry(), QRect(0, 0, 480, 40));
    const struct
    {
        const char *what;
        QLabel *label;
        QRect geometry;
        Qt::Alignment alignment;
        int role;
        QColor colour;
    } labels[] = {
        {"title", dialog.titleLabel(), {0, 0, 480, 40}, Qt::AlignCenter, 1, paletteGrey71},
        {"heading",
         dialog.headingLabel(),
         {30, 70, 342, 25},
         Qt::AlignLeft | Qt::AlignVCenter,
         2,
         paletteGrey71},
        {"text", dialog.textLabel(), {30, 107, 342, 40}, Qt::AlignLeft | Qt::AlignVCenter, 3, paletteGrey94},
        {"message",
         dialog.messageLabel(),
         {30, 70, 342, 20},
         Qt::AlignLeft | Qt::AlignVCenter,
         1,
         paletteGrey26},
        {"caption", dialog.progressCaption(), {69, 202, 342, 20}, Qt::AlignCenter, 3, paletteGrey94},
    };
    for (const auto &c : labels) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(placeInPanel(c.label, dialog), c.geometry);
        EXPECT_EQ(c.label->alignment(), c.alignment);
        // Role numbers are cast to FontRole, and each label's font must match scaledFont for that
        // role in both size and family.
        EXPECT_EQ(c.label->font().pointSizeF(), scaledFont(FontRole(c.role)).pointSizeF());
        EXPECT_EQ(c.label->font().family(), scaledFont(FontRole(c.role)).family());
        EXPECT_EQ(c.label->palette().color(QPalette::WindowText), c.colour);
    }
    // Only the text label wraps words.
    EXPECT_TRUE(dialog.textLabel()->wordWrap());
    const struct
    {
        const char *what;
        QWidget *widget;
        QRect geometry;
    } parts[] = {
        {"no", dialog.noButton(), {202, 177, 114, 29}},
        {"yes", dialog.yesButton(), {336, 177, 114, 29}},
        {"close", dialog.closeButton(), {336, 177, 114, 29}},
        {"progress", dialog.progressBar(), {60, 177, 360, 3}},
    };
    for (const auto &c : parts)
        EXPECT_EQ(c.widget->geometry(), c.geometry) << c.what;
    // The busy indicator lies under the message: where the buttons would be
    // under a two-part one (at 125 it would cover the text), at 125
    // under a one-line one.
    const int busyX = (480 - dialog.busyIndicator()->width()) / 2;
    // The indicator is centred across the 480-pixel panel.
    EXPECT_EQ(dialog.busyIndicator()->pos(), QPoint(busyX, 177));
    dialog.setMessage(QStringLiteral("Checking"));
    dialog.showBusy();
    // After a one-line message and showBusy, the indicator moves up to 125 and the panel stays at
    // 176.
    EXPECT_EQ(dialog.busyIndicator()->pos(), QPoint(busyX, 125));
    EXPECT_EQ(dialog.panel()->height(), 176);
    // The default button texts hold until a form sets others.
    EXPECT_EQ(dialog.noButton()->text(), QStringLiteral("Cancel"));
    EXPECT_EQ(dialog.yesButton()->text(), QStringLiteral("Accept"));
    EXPECT_EQ(dialog.closeButton()->text(), QStringLiteral("Close"));
}

TEST_F(CommonDialogs, ButtonFormsShowOnlyTheirParts)
{
    CommonDialog dialog(&window);
    dialog.show();
    // showChoiceButtons takes the No text first and places it left of Yes.
    dialog.showChoiceButtons(QStringLiteral("Update Later"), QStringLiteral("Update Now"));
    EXPECT_EQ(dialog.noButton()->text(), QStringLiteral("Update Later"));
    EXPECT_EQ(dialog.yesButton()->text(), QStringLiteral("Update Now"));
    EXPECT_LT(dialog.noButton()->x(), dialog.yesButton()->x());
    EXPECT_TRUE(dialog.noButton()->isVisible() && dialog.yesButton()->isVisible());
    EXPECT_FALSE(dialog.closeButton()->isVisible());
    EXPECT_FALSE(dialog.progressBar()->isVisible() || dialog.busyIndicator()->isVisible());

    dialog.showBusy();
    EXPECT_TRUE(dialog.busyIndicator()->isVisible());
    // showBusy shows the indicator and starts it cycling, and hides every button and the bar.
    EXPECT_TRUE(dialog.busyIndicator()->isCycling());
    EXPECT_FALSE(dialog.noButton()->isVisible() || dialog.yesButton()->isVisible() ||
                 dialog.closeButton()->isVisible() || dialog.progressBar()->isVisible());

    dialog.showCloseButton(QStringLiteral("Done"));
    EXPECT_EQ(dialog.closeButton()->text(), QStringLiteral("Done"));
    EXPECT_TRUE(dialog.closeButton()->isVisible());
    EXPECT_FALSE(dialog.busyIndicator()->isVisible());
    // showCloseButton stops the indicator's animation as well as hiding it.
    EXPECT_FALSE(dialog.busyIndicator()->isAnimating());
    EXPECT_FALSE(dialog.noButton()->isVisible() || dialog.yesButton()->isVisible());

    QSignalSpy yes(&dialog, &CommonDialog::yesClicked);
    QSignalSpy no(&dialog, &CommonDialog::noClicked);
    QSignalSpy close(&dialog, &CommonDialog::closeClicked);
    dialog.closeButton()->click();
    // Clicking the busy indicator also emits closeClicked, so close counts 2.
    dialog.busyIndicator()->click();
    dialog.yesButton()->click();
    // Yes and No are hidden by now, but click() still emits, once each.
    dialog.noButton()->click();
    EXPECT_EQ(close.count(), 2);
    EXPECT_EQ(yes.count(), 1);
    EXPECT_EQ(no.count(), 1);
}

TEST_F(CommonDialogs, ProgressRunsBusyForNegativePercent)
{
    CommonDialog dialog(&window);
    dialog.showProgress();
    dialog.setProgress(0);
    EXPECT_EQ(dialog.progressCaption()->text(), QStringLiteral("0%"));
    EXPECT_EQ(dialog.progressBar()->value(), 0);

    dialog.setProgress(-1);
    EXPECT_TRUE(dialog.isIndeterminate());
    // A negative percent sets the bar's maximum to 0, the bar's busy mode, and the caption to
    // "..." instead of a percentage.
    EXPECT_EQ(dialog.progressBar()->maximum(), 0);
    EXPECT_EQ(dialog.progressCaption()->text(), QStringLiteral("..."));
    // A second −1 leaves the dialog indeterminate.
    dialog.setProgress(-1);
    EXPECT_TRUE(dialog.isIndeterminate());

    dialog.setProgress(40);
    EXPECT_FALSE(dialog.isIndeterminate());
    // A real value restores the 0-to-100 range.
    EXPECT_EQ(dialog.progressBar()->maximum(), 100);
    EXPECT_EQ(dialog.progressBar()->value(), 40);
    EXPECT_EQ(dialog.progressCaption()->text(), QStringLiteral("40%"));
}

TEST_F(CommonDialogs, FixedLayoutKeepsItsPlacesForTextsThatFit)
{
    CommonDialog dialog(&window, CommonDialog::Layout::Fixed);
    // Fixed is 480 × 180 without a title bar, and setTitle leaves the title label hidden.
    EXPECT_EQ(dialog.panel()->size(), QSize(480, 180));
    EXPECT_TRUE(dialog.titleBar()->isHidden());
    dialog.setTitle(QStringLiteral("Ignored"));
    EXPECT_TRUE(dialog.titleLabel()->isHidden());

    // The heading ends where the text begins, and the text 10 above the
    // buttons (the heading's 33 and the text's 64 of the earlier layout ran
    // into the text and the buttons).
    EXPECT_EQ(placeInPanel(dialog.headingLabel(), dialog), QRect(20, 35, 440, 27));
    EXPECT_EQ(placeInPanel(dialog.textLabel(), dialog), QRect(20, 62, 440, 44));
    EXPECT_EQ(placeInPanel(dialog.messageLabel(), dialog), QRect(20, 62, 440, 44));
    EXPECT_EQ(placeInPanel(dialog.progressCaption(), dialog), QRect(20, 124, 440, 33));
    EXPECT_EQ(dialog.progressBar()->pos(), QPoint(60, 114));
    // Each form, one-line, two-part or progress, keeps the panel at 180 and the buttons in place.
    for (int form = 0; form < 3; ++form) {
        if (form == 0)
            dialog.setMessage(QStringLiteral("One line"));
        else if (form == 1)
            dialog.setMessage(QStringLiteral("Heading"), QStringLiteral("Text"));
        else
            dialog.showProgress();
        EXPECT_EQ(dialog.panel()->size(), QSize(480, 180));
        EXPECT_EQ(dialog.noButton()->pos(), QPoint(116, 116));
        EXPECT_EQ(dialog.yesButton()->pos(), QPoint(250, 116));
        // Close is centred at (480 − 114) / 2 = 183; No and Yes sit 20 apart, 116 in from either
        // side.
        EXPECT_EQ(dialog.closeButton()->pos(), QPoint(183, 116));
    }
}

// An updater whose outcome the test decides.
class FakeUpdater : public DeviceFirmwareUpdater
{
public:
    // Counts startUpdate calls, so tests can see whether an update began and whether it began
    // twice.
    int starts = 0;
    // Always reports the firmware out of date.
    bool checkFirmwareCurrent() override { return false; }
    void startUpdate() override { ++starts; }
};

// A deliverable's update dialog: numbered states with their forms.
class FakeUpdateDialog : public CommonDialog
{
public:
    using CommonDialog::CommonDialog;
    // Every state given, in call order, for the tests to compare.
    std::vector<int> states;

    void setState(int state)
    {
        states.push_back(state);
        // State 2 shows progress, and 3 and 4 show the done or failed message with a close button;
        // any other number is only recorded.
        if (state == 2) {
            setMessage(QStringLiteral("Updating"));
            showProgress();
        } else if (state == 3 || state == 4) {
            setMessage(state == 3 ? QStringLiteral("Done") : QStringLiteral("Failed"));
            showCloseButton(QStringLiteral("Close"));
        }
    }
};

TEST_F(CommonDialogs, FirmwareUpdateEndsInSuccessOrFailure)
{
    struct Case
    {
        int status;
        int finalState;
        bool succeeded;
    };
    // Statuses other than success or failure end as failure, with a button.
    const Case cases[] = {{0, 3, true}, {1, 4, false}, {2, 4, false}, {-7, 4, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.status);
        FakeUpdater updater;
        auto *dialog = new FakeUpdateDialog(&window);
        // The dialog starts as the question with choice buttons, before FirmwareUpdate takes it
        // over.
        dialog->setMessage(QStringLiteral("Update?"), QStringLiteral("Text"));
        dialog->showChoiceButtons(QStringLiteral("Update Later"), QStringLiteral("Update Now"));
        dialog->show();
        FirmwareUpdate update(&updater, dialog);
        QSignalSpy done(&update, &FirmwareUpdate::firmwareUpdated);

        // Accepting starts the updater once and moves the dialog to state 2.
        dialog->yesButton()->click();
        EXPECT_EQ(updater.starts, 1);
        EXPECT_EQ(dialog->states, std::vector<int>{2});
        EXPECT_TRUE(update.isRunning());
        dialog->yesButton()->click(); // hidden, and an update already runs
        EXPECT_EQ(updater.starts, 1);

        emit updater.firmwareUpdateProgress(40);
        // Progress from the updater reaches the dialog's caption.
        EXPECT_EQ(dialog->progressCaption()->text(), QStringLiteral("40%"));

        emit updater.firmwareUpdated(c.status);
        // The final status adds exactly one state and leaves the close button shown.
        EXPECT_EQ(dialog->states, (std::vector<int>{2, c.finalState}));
        EXPECT_EQ(update.succeeded(), c.succeeded);
        EXPECT_TRUE(dialog->closeButton()->isVisible());

        // The updater is disconnected: later signals change nothing.
        emit updater.firmwareUpdateProgress(70);
        emit updater.firmwareUpdated(0);
        // The bar still shows 40, and no state is added after the update ended.
        EXPECT_EQ(dialog->progressBar()->value(), 40);
        EXPECT_EQ(dialog->states.size(), 2u);

        QPointer<FakeUpdateDialog> guard = dialog;
        // Closing emits firmwareUpdated once with the outcome and hides the dialog without
        // deleting it, so the test deletes it itself.
        dialog->closeButton()->click();
        ASSERT_EQ(done.count(), 1);
        EXPECT_EQ(done.at(0).at(0).toBool(), c.succeeded);
        ASSERT_FALSE(guard.isNull());
        EXPECT_FALSE(dialog->isVisible());
        delete dialog;
    }
}

TEST_F(CommonDialogs, DecliningReportsNoUpdate)
{
    FakeUpdater updater;
    FakeUpdateDialog dialog(&window);
    dialog.showChoiceButtons(QStringLiteral("Update Later"), QStringLiteral("Update Now"));
    dialog.show();
    FirmwareUpdate update(&updater, &dialog);
    QSignalSpy done(&update, &FirmwareUpdate::firmwareUpdated);
    // Declining reports false at once, never starts the updater and hides the dialog.
    dialog.noButton()->click();
    ASSERT_EQ(done.count(), 1);
    EXPECT_FALSE(done.at(0).at(0).toBool());
    EXPECT_EQ(updater.starts, 0);
    EXPECT_FALSE(dialog.isVisible());
}

TEST_F(CommonDialogs, UpdaterThatDisappearsEndsTheUpdateAsFailed)
{
    auto *updater = new FakeUpdater;
    FakeUpdateDialog dialog(&window);
    dialog.showChoiceButtons(QStringLiteral("Update Later"), QStringLiteral("Update Now"));
    dialog.show();
    FirmwareUpdate update(updater, &dialog);
    dialog.yesButton()->click();
    ASSERT_TRUE(update.isRunning());
    // Deleting the updater midway ends the update as failed: state 4 and the close button.
    delete updater; // the device went away
    EXPECT_FALSE(update.isRunning());
    EXPECT_EQ(dialog.states, (std::vector<int>{2, 4}));
    EXPECT_TRUE(dialog.closeButton()->isVisible());

    // Accepting once more without an updater fails at once.
    update.onAcceptClicked();
    EXPECT_EQ(dialog.states.back(), 4);
}

TEST_F(CommonDialogs, DialogThatDisappearsIsNotTouched)
{
    FakeUpdater updater;
    auto *dialog = new FakeUpdateDialog(&window);
    FirmwareUpdate update(&updater, dialog);
    update.onAcceptClicked();
    // The dialog goes before any updater signal; the later signals are still handled, and
    // succeeded() reflects the status 0 result.
    delete dialog;
    emit updater.firmwareUpdateProgress(10);
    emit updater.firmwareUpdated(0);
    EXPECT_TRUE(update.succeeded());
    // Closing with no dialog left must return without touching it.
    update.onCloseOrDeclineClicked();
}

} // namespace
