// The mini update controller and its dialog, offscreen, over a scripted
// updater: each state the dialog shows, what Cancel, Update and Done report,
// and an updater that goes away.

#include "FakeDevice.h"
#include "UpdateTesting.h"
#include "card/CommonDialog.h"
#include "contract/DeviceFirmwareUpdater.h"
#include "FirmwareUpdateController.h"
#include "FirmwareUpdateDialog.h"
#include "widgets/CardPushButton.h"

#include <QLabel>
#include <QProgressBar>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using UpdateTesting::ScriptedUpdater;
using UpdateTesting::shownText;

class UpdatableDevice : public FakeDevice
{
public:
    DeviceFirmwareUpdater *updater = nullptr;
    DeviceFirmwareUpdater *firmwareUpdater() override { return updater; }
};

class UpdateControllerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        device.updater = updater;
        window.resize(780, 680);
        window.show();
    }
    void TearDown() override { delete updater; }

    // Makes the controller and runs its check to the answer.
    std::unique_ptr<FirmwareUpdateController> show(bool updateNow)
    {
        auto controller = std::make_unique<FirmwareUpdateController>(&window, &device);
        outcome = std::make_unique<QSignalSpy>(controller.get(), &FirmwareUpdateController::firmwareUpdated);
        controller->showUpdate(updateNow);
        EXPECT_EQ(outcome->count(), 0); // the answer comes after showUpdate returns
        QTest::qWait(20);
        return controller;
    }

    // One outcome, with this value.
    void expectOutcome(bool value)
    {
        ASSERT_EQ(outcome->count(), 1);
        EXPECT_EQ(outcome->at(0).at(0).toBool(), value);
    }

    QWidget window;
    ScriptedUpdater *updater = new ScriptedUpdater;
    UpdatableDevice device;
    std::unique_ptr<QSignalSpy> outcome;
};

TEST_F(UpdateControllerTest, ACurrentDeviceOpensWithoutADialog)
{
    updater->current = true;
    auto controller = show(false);
    expectOutcome(true);
    EXPECT_EQ(controller->dialog(), nullptr);
    EXPECT_EQ(updater->updates, 0);
}

TEST_F(UpdateControllerTest, UpdateNowOnACurrentDeviceSaysSo)
{
    updater->current = true;
    auto controller = show(true);
    EXPECT_EQ(outcome->count(), 0);
    FirmwareUpdateDialog *dialog = controller->dialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->state(), FirmwareUpdateDialog::UpToDate);
    EXPECT_TRUE(shownText(dialog).contains("up to date"));
    EXPECT_EQ(updater->updates, 0);
    QTest::mouseClick(dialog->closeButton(), Qt::LeftButton);
    expectOutcome(true);
    EXPECT_FALSE(dialog->isVisible());
}

TEST_F(UpdateControllerTest, OfferThenCancelOrUpdate)
{
    const struct
    {
        const char *name;
        bool accept;
        int status;      // the updater's result; -1: none
        int endState;    // the dialog's state before the last click
        bool outcome;
    } cases[] = {
        {"Cancel", false, -1, FirmwareUpdateDialog::RequiredUpdate, false},
        {"Update, success, Done", true, 0, FirmwareUpdateDialog::Complete, true},
        {"Update, failure, Done", true, 1, FirmwareUpdateDialog::Failed, false},
        // Any status but success is a failure: the dialog never stays without a button.
        {"Update, unknown status, Done", true, 7, FirmwareUpdateDialog::Failed, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto controller = show(false);
        FirmwareUpdateDialog *dialog = controller->dialog();
        ASSERT_NE(dialog, nullptr);
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(dialog->state(), FirmwareUpdateDialog::RequiredUpdate);
        EXPECT_EQ(dialog->noButton()->text(), "Cancel");
        EXPECT_EQ(dialog->yesButton()->text(), "Update");
        const int updatesBefore = updater->updates;
        if (c.accept) {
            QTest::mouseClick(dialog->yesButton(), Qt::LeftButton);
            EXPECT_EQ(dialog->state(), FirmwareUpdateDialog::Updating);
            EXPECT_EQ(updater->updates, updatesBefore + 1);
            updater->progress(40);
            EXPECT_EQ(dialog->progressBar()->value(), 40);
            updater->finish(c.status, "The firmware package \"data-bdb1.bin\" is missing.");
            EXPECT_EQ(outcome->count(), 0); // told when Done is clicked
        }
        EXPECT_EQ(dialog->state(), c.endState);
        if (c.endState == FirmwareUpdateDialog::Failed) {
            EXPECT_TRUE(shownText(dialog).contains("data-bdb1.bin")) << shownText(dialog).toStdString();
        }
        if (c.accept) {
            EXPECT_EQ(dialog->closeButton()->text(), "Done");
            QTest::mouseClick(dialog->closeButton(), Qt::LeftButton);
        } else {
            QTest::mouseClick(dialog->noButton(), Qt::LeftButton);
            EXPECT_EQ(updater->updates, updatesBefore);
        }
        expectOutcome(c.outcome);
        EXPECT_FALSE(dialog->isVisible());
        // A late result after the end changes nothing.
        updater->finish(0);
        EXPECT_EQ(outcome->count(), 1);
    }
}

// Without the firmware package nothing is checked, offered or written: the
// dialog says at once that the package is missing, naming the file, with
// Close only. The device stays as it was: after Close the check before its
// card opens ends as for a current device (true); an update the user asked
// for did not run (false).
TEST_F(UpdateControllerTest, AMissingPackageIsSaidAndCloseLeavesTheDeviceAsItWas)
{
    updater->problem = "The firmware package \"data-bdb1.bin\" is missing from /opt/Resources.";
    const struct
    {
        const char *name;
        bool updateNow, outcome;
    } cases[] = {
        {"the check before the card opens", false, true},
        {"Update Now", true, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto controller = std::make_unique<FirmwareUpdateController>(&window, &device);
        outcome = std::make_unique<QSignalSpy>(controller.get(), &FirmwareUpdateController::firmwareUpdated);
        controller->showUpdate(c.updateNow);
        // What the event loop runs while the dialog is up (a check asked
        // for would answer now) changes nothing.
        QCoreApplication::processEvents();
        FirmwareUpdateDialog *dialog = controller->dialog();
        ASSERT_NE(dialog, nullptr);
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(dialog->state(), FirmwareUpdateDialog::PackageMissing);
        EXPECT_EQ(
            shownText(dialog).toStdString(),
            ("The Vorlant Mini Converter software is missing.|" + updater->problem + "|").toStdString());
        EXPECT_TRUE(dialog->closeButton()->isVisible());
        EXPECT_FALSE(dialog->yesButton()->isVisible());
        EXPECT_EQ(outcome->count(), 0);
        QTest::mouseClick(dialog->closeButton(), Qt::LeftButton);
        QCoreApplication::processEvents();
        EXPECT_FALSE(dialog->isVisible());
        expectOutcome(c.outcome);
        EXPECT_EQ(updater->checks, 0);
        EXPECT_EQ(updater->updates, 0);
    }
}

TEST_F(UpdateControllerTest, UpdateNowRunsAtOnce)
{
    auto controller = show(true);
    FirmwareUpdateDialog *dialog = controller->dialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->state(), FirmwareUpdateDialog::Updating);
    EXPECT_EQ(updater->updates, 1);
    updater->finish(0);
    EXPECT_EQ(dialog->state(), FirmwareUpdateDialog::Complete);
    EXPECT_TRUE(shownText(dialog).contains("Software update is complete"));
    QTest::mouseClick(dialog->closeButton(), Qt::LeftButton);
    expectOutcome(true);
}

TEST_F(UpdateControllerTest, AnUpdaterThatGoesEndsTheRoad)
{
    // While the update runs: the failed state, then Done reports false.
    {
        auto controller = show(true);
        FirmwareUpdateDialog *dialog = controller->dialog();
        ASSERT_NE(dialog, nullptr);
        delete updater;
        updater = nullptr;
        EXPECT_EQ(dialog->state(), FirmwareUpdateDialog::Failed);
        EXPECT_TRUE(shownText(dialog).contains("Updating the Vorlant Mini Converter software failed."));
        QTest::mouseClick(dialog->closeButton(), Qt::LeftButton);
        expectOutcome(false);
    }
    // While the offer is shown.
    {
        updater = new ScriptedUpdater;
        device.updater = updater;
        auto controller = show(false);
        ASSERT_NE(controller->dialog(), nullptr);
        delete updater;
        updater = nullptr;
        EXPECT_EQ(controller->dialog()->state(), FirmwareUpdateDialog::Failed);
        QTest::mouseClick(controller->dialog()->yesButton(), Qt::LeftButton); // hidden: nothing
        QTest::mouseClick(controller->dialog()->closeButton(), Qt::LeftButton);
        expectOutcome(false);
    }
    // Before the check answers.
    {
        updater = new ScriptedUpdater;
        device.updater = updater;
        FirmwareUpdateController controller(&window, &device);
        QSignalSpy told(&controller, &FirmwareUpdateController::firmwareUpdated);
        controller.showUpdate(false);
        delete updater;
        updater = nullptr;
        QTest::qWait(20);
        ASSERT_EQ(told.count(), 1);
        EXPECT_FALSE(told.at(0).at(0).toBool());
    }
    // A device without an updater opens at once.
    {
        device.updater = nullptr;
        FirmwareUpdateController controller(&window, &device);
        QSignalSpy told(&controller, &FirmwareUpdateController::firmwareUpdated);
        controller.showUpdate(false);
        ASSERT_EQ(told.count(), 1);
        EXPECT_TRUE(told.at(0).at(0).toBool());
        EXPECT_EQ(controller.dialog(), nullptr);
    }
}

TEST(FirmwareUpdateDialog, TheMiniTextsOfEachState)
{
    QWidget window;
    FirmwareUpdateDialog dialog(&window);
    const struct
    {
        int state;
        const char *heading;
        const char *text;
        const char *message;
    } cases[] = {
        {0, "Your Vorlant Mini Converter can have a software update.",
         "You can update this Vorlant Mini Converter to use the latest software version.\n"
         "You will still be able to use the Vorlant Mini Converter if you do not update.",
         ""},
        {1, "Your Vorlant Mini Converter needs a software update.",
         "Updating to the latest software makes sure you have\nthe latest features and only takes a minute.", ""},
        {2, "Updating your Vorlant Mini Converter...",
         "Do not unplug this Vorlant Mini Converter\nwhile the update is in progress.", ""},
        {3, "Software update is complete",
         "Your Vorlant Mini Converter has been updated to the latest\nsoftware and is ready to use.", ""},
        {4, "", "", "Updating the Vorlant Mini Converter software failed."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.state);
        dialog.setState(c.state);
        if (*c.heading) {
            EXPECT_EQ(dialog.headingLabel()->text(), c.heading);
            EXPECT_EQ(dialog.textLabel()->text(), c.text);
        } else {
            EXPECT_EQ(dialog.messageLabel()->text(), c.message);
        }
    }
    // A reason is plain text, whatever it holds.
    dialog.setDetail("<b>data-bdb1.bin</b>");
    dialog.setState(FirmwareUpdateDialog::Failed);
    EXPECT_EQ(dialog.textLabel()->textFormat(), Qt::PlainText);
    EXPECT_EQ(dialog.textLabel()->text(), "<b>data-bdb1.bin</b>");
}

} // namespace
