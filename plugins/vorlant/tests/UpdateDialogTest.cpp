// The update controller and its dialog, offscreen, driven by scripted
// updaters: each state of the dialog, what its buttons do, and how the
// controller reports the end to whoever made it.

#include "FakeDevice.h"
#include "card/CommonDialog.h"
#include "update/FirmwareUpdateController.h"
#include "update/FirmwareUpdateDialog.h"
#include "contract/DeviceFirmwareUpdater.h"
#include "widgets/BusyButton.h"
#include "widgets/CardPushButton.h"

#include <QLabel>
#include <QProgressBar>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// An updater whose answers the test sets and whose results it emits.
class ScriptedUpdater : public DeviceFirmwareUpdater
{
public:
    bool current = false;
    bool busy = false;
    QString problem;
    int checks = 0, updates = 0, loads = 0, saves = 0;
    int mode = -1;
    QString file;

    bool checkFirmwareCurrent() override
    {
        ++checks;
        return current;
    }
    void startUpdate() override { ++updates; }
    void loadStillFrameFromFile(int m, QString f) override
    {
        ++loads;
        mode = m;
        file = f;
    }
    void saveStillFrameToFile(int m, QString f) override
    {
        ++saves;
        mode = m;
        file = f;
    }
    bool isBusy() const override { return busy; }
    QString packageProblem() const override { return problem; }

    // The reason is set before the signal is emitted, so whatever handles firmwareUpdated already
    // finds it; the dialog shows it as the failure text, as the tests check.
    void finish(int status, const QString &reason = QString())
    {
        setFailureReason(reason);
        emit firmwareUpdated(status);
    }
    // Any value is passed on, including -1, which the dialog takes as an indeterminate bar.
    void progress(int percent) { emit firmwareUpdateProgress(percent); }
};

// An updater of the framework's kind only: its check answers at once.
class PlainUpdater : public DeviceFirmwareUpdater
{
public:
    // Checking always answers "not current", so a required update lands in state 1. It has no
    // finish helper, so tests emit firmwareUpdated on it directly.
    bool checkFirmwareCurrent() override { return false; }
    void startUpdate() override { ++updates; }
    int updates = 0;
};

class UpdatableDevice : public FakeDevice
{
public:
    // Left null, the device has no updater; the controller then shows the connection error, state
    // 6.
    DeviceFirmwareUpdater *updater = nullptr;
    DeviceFirmwareUpdater *firmwareUpdater() override { return updater; }
};

// What the dialog shows: title, message and the visible buttons.
struct Shown
{
    QString title, heading, text, message;
    QStringList buttons;
    bool progress = false, busy = false;
};

// Reads the dialog as a user would. A visible message label means the state has one line of text,
// so heading and text stay empty. Visible buttons are listed in the fixed order no, yes, close.
// For example, state 14 yields {"Close", "Update Later"}: the no button reads Close and the yes
// button reads Update Later.
Shown shown(FirmwareUpdateDialog *dialog)
{
    Shown s;
    s.title = dialog->titleLabel()->text();
    // isVisibleTo asks whether the widget would show once the dialog shows, so this works even
    // while the dialog itself is hidden or not yet shown.
    if (dialog->messageLabel()->isVisibleTo(dialog)) {
        s.message = dialog->messageLabel()->text();
    } else {
        s.heading = dialog->headingLabel()->text();
        s.text = dialog->textLabel()->text();
    }
    for (CardPushButton *button : {dialog->noButton(), dialog->yesButton(), dialog->closeButton()})
        if (button->isVisibleTo(dialog))
            s.buttons << button->text();
    s.progress = dialog->progressBar()->isVisibleTo(dialog);
    s.busy = dialog->busyIndicator()->isVisibleTo(dialog);
    return s;
}

class UpdateDialog : public ::testing::Test
{
protected:
    // The shown window is the parent given to each controller. The device is wired to the
    // fixture's scripted updater, which every test shares unless it makes its own device.
    void SetUp() override
    {
        window.resize(780, 680);
        window.show();
        device.updater = &updater;
    }
    // A controller for the device, with spies on its two outcomes.
    FirmwareUpdateController *make(VisibleDevice *forDevice = nullptr)
    {
        // Each call replaces the previous controller and its spies, so counts start at zero.
        // outcome() then speaks only of the latest flow, which the looping tests rely on between
        // cases.
        controller = std::make_unique<FirmwareUpdateController>(&window, forDevice ? forDevice : &device);
        declined = std::make_unique<QSignalSpy>(controller.get(), &FirmwareUpdateController::updateDeclined);
        updated = std::make_unique<QSignalSpy>(controller.get(), &FirmwareUpdateController::firmwareUpdated);
        return controller.get();
    }
    // Only valid after make(), since it goes through the controller.
    FirmwareUpdateDialog *dialog() const { return controller->dialog(); }
    int state() const { return dialog()->state(); }
    // A 20 ms wait that runs the event loop, so deferred work such as the firmware check gets done
    // before the next expectation.
    void settle() { QTest::qWait(20); }
    // The one outcome reported: "declined", "updated true" or "updated false".
    QString outcome() const
    {
        // Zero reports, or more than one, come back as "N outcomes" and so fail any comparison
        // with a real outcome. WhatStopsAnUpdateBeforeItStarts uses "0 outcomes" to show nothing
        // was reported yet.
        if (declined->count() + updated->count() != 1)
            return QStringLiteral("%1 outcomes").arg(declined->count() + updated->count());
        if (declined->count())
            return QStringLiteral("declined");
        // The flag is the first argument of the first firmwareUpdated emission.
        return updated->at(0).at(0).toBool() ? QStringLiteral("updated true") : QStringLiteral("updated false");
    }

    QWidget window;
    ScriptedUpdater updater;
    UpdatableDevice device;
    std::unique_ptr<FirmwareUpdateController> controller;
    std::unique_ptr<QSignalSpy> declined, updated;
};

TEST_F(UpdateDialog, EveryStateShowsItsTexts)
{
    // A bare dialog with no controller, so states can be set directly and nothing reacts to the
    // buttons.
    FirmwareUpdateDialog d(&window);
    struct Case
    {
        int state;
        const char *title, *first, *second;
        QStringList buttons;
    } cases[] = {
        {0, "Software Update", "A software update is available for your Vorlant.",
         "Press Update Later to connect without updating.\nPress Update Now to update to the latest software.",
         {"Update Later", "Update Now"}},
        {1, "Software Update", "Your Vorlant needs a software update.",
         "Press Update Now to update to the latest software.", {"Close", "Update Now"}},
        {2, "Software Update", "Updating your Vorlant...", "Do not unplug this Vorlant while the update is in progress.",
         {}},
        {3, "Software Update", "Software update is complete.",
         "Your Vorlant has been updated to the latest\nsoftware and is ready to use.", {"Close"}},
        {4, "Software Update", "Updating your Vorlant software failed.", nullptr, {"Close"}},
        {5, "Software Update", "Your Vorlant is up to date.", nullptr, {"Close"}},
        {6, "Connection Error", "There was an Error while connecting.",
         "Please make sure the Vorlant is properly connected and try again.", {"Close"}},
        {7, "Software Update", "Checking the software on your Vorlant...", nullptr, {}},
        {8, "Still Frame Load", "Loading Still Frame to your Vorlant...",
         "Do not unplug this Vorlant while the load is in progress.", {}},
        {9, "Still Frame Save", "Saving Still Frame from your Vorlant...",
         "Do not unplug this Vorlant while the save is in progress.", {}},
        {10, "Still Frame Load", "Still Frame Load is complete.",
         "Your Vorlant has been restored to normal\noperation and is ready to use.", {"Done"}},
        {11, "Still Frame Save", "Still Frame Save is complete.",
         "Your Vorlant has been restored to normal\noperation and is ready to use.", {"Done"}},
        {12, "Still Frame Load", "Loading your Still Frame failed.", nullptr, {"Done"}},
        {13, "Still Frame Save", "Saving your Still Frame failed.", nullptr, {"Done"}},
        {14, "Software Update", "A software update is available for your Vorlant.",
         "Connect using USB to update to the latest software.", {"Close", "Update Later"}},
    };
    // When a case has no second line, its first line is expected in the single message label;
    // otherwise it is the heading and the second line is the text.
    for (const Case &c : cases) {
        d.setState(c.state);
        const Shown s = shown(&d);
        EXPECT_EQ(d.state(), c.state);
        EXPECT_EQ(s.title, QLatin1String(c.title)) << c.state;
        EXPECT_EQ(c.second ? s.heading : s.message, QLatin1String(c.first)) << c.state;
        if (c.second) {
            EXPECT_EQ(s.text, QLatin1String(c.second)) << c.state;
        }
        EXPECT_EQ(s.buttons, c.buttons) << c.state;
        // The progress bar belongs only to the three states that run a job (2, 8, 9), and the busy
        // indicator only to checking (7).
        EXPECT_EQ(s.progress, c.state == 2 || c.state == 8 || c.state == 9) << c.state;
        EXPECT_EQ(s.busy, c.state == 7) << c.state;
    }
    d.setState(16); // not a state: nothing changes
    // 14 is the last case's state, which the out-of-range call leaves in place.
    EXPECT_EQ(d.state(), 14);
    // A failure with a reason shows it under the message.
    d.setDetail(QStringLiteral("Image failed to save!"));
    // The detail is set before the state, and the failed state shows it in place of its empty
    // second line.
    d.setState(13);
    EXPECT_EQ(shown(&d).heading, QStringLiteral("Saving your Still Frame failed."));
    EXPECT_EQ(shown(&d).text, QStringLiteral("Image failed to save!"));
}

TEST_F(UpdateDialog, CheckThenOfferThenOutcome)
{
    struct Case
    {
        const char *name;
        bool current, updateNow, required;
        std::vector<int> states; // after the check, after the first click, after the updater's end
        const char *click;       // "yes", "no" or "close"
        int status;              // the updater's result, or -1 when none comes
        const char *outcome;
    } cases[] = {
        {"current unit", true, false, true, {5}, "close", -1, "updated false"},
        {"required update done", false, false, true, {1, 2, 3}, "yes", 0, "updated true"},
        {"required update failed", false, false, true, {1, 2, 4}, "yes", 1, "updated false"},
        {"required update closed", false, false, true, {1}, "no", -1, "declined"},
        {"optional update later", false, false, false, {0}, "no", -1, "declined"},
        {"update now", false, true, false, {2, 3}, nullptr, 0, "updated true"},
    };
    // The shared updater keeps its counters across cases, so updates is reset to make the later
    // check count only this case's start.
    for (const Case &c : cases) {
        updater.current = c.current;
        updater.updates = 0;
        make()->showUpdate(c.updateNow, c.required, false);
        // The check does not run inside showUpdate, so the dialog first shows the checking state.
        EXPECT_EQ(state(), 7) << c.name; // checking, until the answer comes
        settle();
        size_t step = 0;
        // step walks c.states in order. For "required update done" this gives 1 after the check, 2
        // after Yes, and 3 after finish(0).
        EXPECT_EQ(state(), c.states[step++]) << c.name;
        QPushButton *button = nullptr;
        if (c.click && !strcmp(c.click, "yes"))
            button = dialog()->yesButton();
        else if (c.click && !strcmp(c.click, "no"))
            button = dialog()->noButton();
        if (button) {
            button->click();
            // Cases that decline with "no" list only the state after the check, so there is
            // nothing more to compare.
            if (step < c.states.size()) {
                EXPECT_EQ(state(), c.states[step++]) << c.name;
            }
        }
        // Only cases where an update started get a result. "update now" reaches here without any
        // click, since it starts straight after the check.
        if (c.status >= 0) {
            EXPECT_EQ(updater.updates, 1) << c.name;
            updater.progress(40);
            EXPECT_EQ(dialog()->progressBar()->value(), 40);
            EXPECT_EQ(controller->lastProgress(), 40);
            updater.progress(-1); // a chip being erased
            EXPECT_TRUE(dialog()->isIndeterminate());
            updater.finish(c.status, c.status ? QStringLiteral("The unit was unplugged.") : QString());
            EXPECT_EQ(state(), c.states[step++]) << c.name;
            if (c.status) {
                EXPECT_EQ(shown(dialog()).text, QStringLiteral("The unit was unplugged.")) << c.name;
            }
        }
        // The offer states 0 and 1 were already ended by their no button. Any other dialog still
        // open is closed here, which is how "current unit" reports.
        if (state() != 0 && state() != 1 && !dialog()->isHidden())
            dialog()->closeButton()->click();
        EXPECT_EQ(outcome(), QLatin1String(c.outcome)) << c.name;
        EXPECT_TRUE(dialog()->isHidden()) << c.name;
    }
}

TEST_F(UpdateDialog, UpdateOverUsbOnlyDeclinesWithUpdateLaterAndClosesWithClose)
{
    // Over USB only, state 14 appears with no check at all, which the final checks count confirms.
    make()->showUpdate(false, false, true);
    EXPECT_EQ(state(), 14);
    // In state 14 the buttons are swapped: yes reads Update Later and declines, while no reads
    // Close and reports not updated.
    dialog()->yesButton()->click(); // "Update Later"
    EXPECT_EQ(outcome(), QStringLiteral("declined"));
    make()->showUpdate(false, false, true);
    dialog()->noButton()->click(); // "Close"
    EXPECT_EQ(outcome(), QStringLiteral("updated false"));
    EXPECT_EQ(updater.checks, 0);
}

TEST_F(UpdateDialog, WhatStopsAnUpdateBeforeItStarts)
{
    // No updater: the connection error, and Close declines.
    UpdatableDevice without;
    // A device without an updater gets the connection error at once.
    make(&without)->showUpdate(false, true, false);
    EXPECT_EQ(state(), 6);
    dialog()->closeButton()->click();
    EXPECT_EQ(outcome(), QStringLiteral("declined"));

    // The model's package is missing: nothing is checked or offered. A
    // required update, or one asked for, names the file, and Close ends the
    // first as not done and declines the second. An update the unit does not
    // need is not offered at all: no dialog, declined at once.
    updater.problem = QStringLiteral("The firmware package \"data-bd8a.bin\" is missing from /opt/Resources.");
    const struct
    {
        const char *name;
        bool updateNow, required, overUsbOnly, told;
        const char *outcome;
    } missing[] = {
        {"required", false, true, false, true, "updated false"},
        {"asked for", true, false, false, true, "declined"},
        {"optional", false, false, false, false, "declined"},
        {"optional, over USB only", false, false, true, false, "declined"},
    };
    for (const auto &c : missing) {
        SCOPED_TRACE(c.name);
        make()->showUpdate(c.updateNow, c.required, c.overUsbOnly);
        // Only told cases show state 15, with the package problem as text and only Close. Until
        // Close is clicked nothing is reported.
        if (c.told) {
            EXPECT_EQ(state(), 15);
            EXPECT_EQ(shown(dialog()).text, updater.problem);
            EXPECT_EQ(shown(dialog()).buttons, QStringList{"Close"});
            EXPECT_EQ(outcome().toStdString(), "0 outcomes");
            dialog()->closeButton()->click();
        }
        EXPECT_TRUE(dialog()->isHidden());
        EXPECT_EQ(outcome().toStdString(), c.outcome);
        // After the event loop has run, the count is still one, so the outcome was not reported a
        // second time.
        settle();
        EXPECT_EQ(outcome().toStdString(), c.outcome); // told once
    }
    EXPECT_EQ(updater.checks, 0);
    EXPECT_EQ(updater.updates, 0);

    // Another job of the unit runs: it is left alone.
    updater.problem.clear();
    updater.busy = true;
    make()->showUpdate(true, true, false);
    // A busy updater gives the failed state and no startUpdate call.
    EXPECT_EQ(state(), 4);
    EXPECT_TRUE(shown(dialog()).text.contains(QLatin1String("already running")));
    EXPECT_EQ(updater.updates, 0);
}

TEST_F(UpdateDialog, StillFramesCloseByThemselvesWhenDoneAndShowWhyWhenNot)
{
    // The mode and path are handed unchanged to loadStillFrameFromFile, as the following checks
    // show.
    make()->showStillFrameLoad(10, QStringLiteral("/pictures/still.png"));
    EXPECT_EQ(state(), 8);
    EXPECT_EQ(updater.loads, 1);
    EXPECT_EQ(updater.mode, 10);
    EXPECT_EQ(updater.file, QStringLiteral("/pictures/still.png"));
    updater.progress(55);
    EXPECT_EQ(dialog()->progressBar()->value(), 55);
    // Success moves to state 10, reports true and hides the dialog without any click.
    updater.finish(0);
    EXPECT_EQ(state(), 10);
    EXPECT_EQ(outcome(), QStringLiteral("updated true"));
    EXPECT_TRUE(dialog()->isHidden());

    make()->showStillFrameSave(3, QStringLiteral("/pictures/out.png"));
    EXPECT_EQ(state(), 9);
    EXPECT_EQ(updater.saves, 1);
    // A failure stays open in state 13 with the reason as its text, until Done is clicked.
    updater.finish(1, QStringLiteral("Image failed to save!\nSupported Formats: PNG, BMP, PBM, PGM, PPM, XBM, XPM"));
    EXPECT_EQ(state(), 13);
    EXPECT_TRUE(shown(dialog()).text.startsWith(QLatin1String("Image failed to save!")));
    EXPECT_FALSE(dialog()->isHidden());
    dialog()->closeButton()->click(); // "Done"
    EXPECT_EQ(outcome(), QStringLiteral("updated false"));
    // A later result of the updater no longer reaches the ended flow.
    updater.finish(0);
    EXPECT_EQ(updated->count(), 1);
}

TEST_F(UpdateDialog, UpdaterThatGoesAwayEndsTheFlow)
{
    struct Case
    {
        const char *name;
        int flow; // 0 check, 1 still load
        int state;
    } cases[] = {{"during the check", 0, 6}, {"during a still frame load", 1, 12}};
    for (const Case &c : cases) {
        // The updater is on the heap so it can be deleted while the flow is still running.
        auto *gone = new ScriptedUpdater;
        UpdatableDevice unit;
        unit.updater = gone;
        make(&unit);
        if (c.flow == 0)
            controller->showUpdate(false, true, false);
        else
            controller->showStillFrameLoad(0, QStringLiteral("x.png"));
        // Losing the updater ends the flow: the check ends in the connection error (6), and a
        // still frame load ends in its failed state (12).
        delete gone;
        settle();
        EXPECT_EQ(state(), c.state) << c.name;
        // Close after such an end reports not updated, in both cases.
        dialog()->closeButton()->click();
        EXPECT_EQ(outcome(), QStringLiteral("updated false")) << c.name;
    }
}

TEST_F(UpdateDialog, FrameworkUpdaterIsCheckedFromTheEventLoop)
{
    PlainUpdater plain;
    UpdatableDevice unit;
    unit.updater = &plain;
    make(&unit)->showUpdate(false, true, false);
    // The framework updater's answer arrives only after the event loop runs; before that, the
    // dialog is still checking.
    QTest::qWait(20);
    EXPECT_EQ(state(), 1);
    dialog()->yesButton()->click();
    EXPECT_EQ(plain.updates, 1);
    EXPECT_EQ(state(), 2);
    // Emitted by hand, since PlainUpdater has no finish helper; status 0 leads to the complete
    // state 3.
    emit plain.firmwareUpdated(0);
    EXPECT_EQ(state(), 3);
}

} // namespace
