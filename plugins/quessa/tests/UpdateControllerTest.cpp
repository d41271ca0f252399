// The Quessa update controller offscreen, over a scripted updater: after a
// successful update a USB box is waited for until it answers ready again
// (asked every 500 ms, busy and without buttons meanwhile), a box that goes
// away or never answers ends the wait with a Close button, and a box on the
// network is complete at once.

#include "AnnouncedDevices.h"
#include "UpdateTesting.h"

#include "BoxWorker.h"
#include "QuessaEmulation.h"
#include "family/QuessaFamily.h"
#include "family/VisibleQuessa.h"
#include "update/QuessaFirmwareUpdateController.h"
#include "widgets/BusyButton.h"
#include "widgets/CardPushButton.h"

#include <QCoreApplication>
#include <QDir>
#include <QProgressBar>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>

namespace {

using UpdateTesting::ScriptedUpdater;
using UpdateTesting::shownText;
using D = FirmwareUpdateDialog;

// The in-memory box, counting how often it is asked whether it is ready.
class CountingBox : public Quessa::QuessaEmulation
{
public:
    CountingBox() : QuessaEmulation(0xBDD6, "00aa11bb22cc") {}
    bool isReady(bool *ready) override
    {
        ++readyQueries;
        return QuessaEmulation::isReady(ready);
    }
    std::atomic<int> readyQueries{0};

protected:
    ~CountingBox() override = default;
};

template <typename Entry>
class Scripted : public Entry
{
public:
    using Entry::Entry;
    DeviceFirmwareUpdater *updater = nullptr;
    DeviceFirmwareUpdater *firmwareUpdater() override { return updater; }
};
using ScriptedUsbQuessa = Scripted<VisibleUSBQuessa>;
using ScriptedBonjourQuessa = Scripted<VisibleBonjourQuessa>;

class QuessaUpdateControllerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        window.resize(780, 680);
        window.show();
        box->setReady(true);
        auto *usb = new ScriptedUsbQuessa(box, std::make_shared<XmegaBox::BoxWorker>(XmegaBox::BoxWorker::Mode::Inline));
        usb->updater = &updater;
        ASSERT_TRUE(usb->pollReady());
        family.addDevice(usb);
        entry = usb;
    }
    void TearDown() override { box->Release(); }

    // Runs the update of the device at once, to the updating state.
    std::unique_ptr<QuessaFirmwareUpdateController> start(VisibleQuessa *device)
    {
        auto controller = std::make_unique<QuessaFirmwareUpdateController>(&window, device);
        outcome = std::make_unique<QSignalSpy>(controller.get(), &FirmwareUpdateController::firmwareUpdated);
        controller->showUpdate(true);
        QTest::qWait(20);
        EXPECT_EQ(updater.updates, 1);
        EXPECT_NE(controller->dialog(), nullptr);
        return controller;
    }

    // The update succeeds while the box restarts (not ready).
    std::unique_ptr<QuessaFirmwareUpdateController> succeedWhileRestarting()
    {
        auto controller = start(entry);
        box->setReady(false);
        updater.finish(DeviceFirmwareUpdater::Succeeded);
        EXPECT_EQ(controller->dialog()->state(), D::Restarting);
        EXPECT_TRUE(controller->isWaitingForReady());
        return controller;
    }

    // Every shown label of the dialog holds its whole text, and the shown
    // button lies inside the panel, below the texts. The window with the
    // dialog is saved beside the test program (screenshots/NAME.png) for a
    // look under a real X server.
    void expectWholeLook(FirmwareUpdateDialog *dialog, const QString &name)
    {
        SCOPED_TRACE(name.toStdString());
        const QRect panel(QPoint(0, 0), dialog->panel()->size());
        int textBottom = 0;
        for (QLabel *label : {dialog->headingLabel(), dialog->textLabel(), dialog->messageLabel()}) {
            if (!label->isVisible())
                continue;
            const QRect box = label->contentsRect();
            const int flags = int(label->alignment()) | (label->wordWrap() ? int(Qt::TextWordWrap) : 0);
            const QRect needed = label->fontMetrics().boundingRect(box, flags, label->text());
            EXPECT_TRUE(box.contains(needed)) << label->text().toStdString() << " needs " << needed.width() << "x"
                                              << needed.height() << ", has " << box.width() << "x"
                                              << box.height();
            textBottom = std::max(textBottom, label->geometry().top() + needed.bottom());
        }
        CardPushButton *button = dialog->closeButton();
        ASSERT_TRUE(button->isVisible());
        EXPECT_TRUE(panel.contains(button->geometry()));
        EXPECT_GT(button->geometry().top(), textBottom) << "the button covers the text";
        const QString folder = QCoreApplication::applicationDirPath() + "/screenshots";
        QDir().mkpath(folder);
        EXPECT_TRUE(window.grab().save(folder + "/" + name + ".png"));
    }

    // Done or Close: one outcome with this value.
    void closeWith(FirmwareUpdateDialog *dialog, const QString &button, bool value)
    {
        ASSERT_TRUE(dialog->closeButton()->isVisible());
        EXPECT_EQ(dialog->closeButton()->text(), button);
        QTest::mouseClick(dialog->closeButton(), Qt::LeftButton);
        ASSERT_EQ(outcome->count(), 1);
        EXPECT_EQ(outcome->at(0).at(0).toBool(), value);
    }

    QWidget window;
    ScriptedUpdater updater;
    CountingBox *box = new CountingBox;
    QuessaFamily family;
    VisibleQuessa *entry = nullptr;
    std::unique_ptr<QSignalSpy> outcome;
};

TEST_F(QuessaUpdateControllerTest, AUsbBoxIsWaitedForUntilItAnswersReady)
{
    auto controller = succeedWhileRestarting();
    FirmwareUpdateDialog *dialog = controller->dialog();
    EXPECT_FALSE(entry->isReady());
    EXPECT_EQ(shownText(dialog), "Software update is complete|"
                                 "Your Quessa has been updated to the latest\nsoftware and is restarting.|");
    EXPECT_TRUE(dialog->busyIndicator()->isVisible());
    EXPECT_FALSE(dialog->closeButton()->isVisible());
    EXPECT_FALSE(dialog->yesButton()->isVisible());
    EXPECT_FALSE(dialog->noButton()->isVisible());
    EXPECT_FALSE(dialog->progressBar()->isVisible());

    // Asked again and again (every 500 ms) while it is not ready.
    const int asked = box->readyQueries;
    ASSERT_TRUE(QTest::qWaitFor([&] { return box->readyQueries - asked >= 2; }, 5000));
    EXPECT_EQ(dialog->state(), D::Restarting);

    // The box comes back under a new label: it is read again.
    box->QuessaEmulation::setLabel("Studio B");
    box->setReady(true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->state() == D::Complete; }, 2000));
    EXPECT_TRUE(entry->isReady());
    EXPECT_EQ(entry->displayName(), "Studio B");
    EXPECT_FALSE(controller->isWaitingForReady());
    EXPECT_EQ(outcome->count(), 0); // only Done reports
    closeWith(dialog, "Done", true);
}

TEST_F(QuessaUpdateControllerTest, StoppingTheWaitAtTheBusyIndicatorReportsTheBoxNotUsable)
{
    // The busy indicator is the dialog's stop button: the user gives up
    // waiting. The box is not ready, so the card must not open for it.
    auto controller = succeedWhileRestarting();
    FirmwareUpdateDialog *dialog = controller->dialog();
    ASSERT_TRUE(dialog->busyIndicator()->isVisible());
    QTest::mouseClick(dialog->busyIndicator(), Qt::LeftButton);
    ASSERT_EQ(outcome->count(), 1);
    EXPECT_FALSE(outcome->at(0).at(0).toBool());
    EXPECT_FALSE(controller->isWaitingForReady());
    EXPECT_FALSE(dialog->isVisible());
    const int asked = box->readyQueries;
    QTest::qWait(700);
    EXPECT_EQ(box->readyQueries, asked); // no step of the wait runs any more
}

TEST_F(QuessaUpdateControllerTest, TheEndsOfTheWaitShowTheirWholeTextAndButton)
{
    auto timedOut = start(entry);
    timedOut->setRestartTimeout(300);
    box->setReady(false);
    updater.finish(DeviceFirmwareUpdater::Succeeded);
    ASSERT_TRUE(QTest::qWaitFor([&] { return timedOut->dialog()->state() == D::RestartTimedOut; }, 4000));
    expectWholeLook(timedOut->dialog(), "quessa-update-restart-timed-out");
    timedOut.reset();

    updater.updates = 0;
    box->setReady(true);
    auto disconnected = succeedWhileRestarting();
    disconnected->watchRemovals(&family);
    family.removeDevice(entry);
    entry = nullptr;
    ASSERT_EQ(disconnected->dialog()->state(), D::RestartDisconnected);
    expectWholeLook(disconnected->dialog(), "quessa-update-restart-disconnected");
    disconnected.reset();

    // The mini converters' complete state, for comparison.
    FirmwareUpdateDialog mini(&window);
    mini.setState(D::Complete);
    mini.show();
    expectWholeLook(&mini, "mini-update-complete");
}

TEST_F(QuessaUpdateControllerTest, ANetworkBoxIsCompleteAtOnce)
{
    ScriptedBonjourQuessa network(announcedDevice("Rack 1", {{"class", "Quessa"}, {"name", "Quessa 12G"}}));
    network.updater = &updater;
    auto controller = start(&network);
    updater.finish(DeviceFirmwareUpdater::Succeeded);
    EXPECT_EQ(controller->dialog()->state(), D::Complete);
    EXPECT_FALSE(controller->isWaitingForReady());
    closeWith(controller->dialog(), "Done", true);
}

TEST_F(QuessaUpdateControllerTest, ABoxRemovedWhileRestartingEndsTheWait)
{
    for (bool watched : {true, false}) {
        SCOPED_TRACE(watched ? "the family's removal watched" : "found gone at the next step");
        if (!entry)
            SetUp();
        auto controller = succeedWhileRestarting();
        if (watched)
            controller->watchRemovals(&family);
        family.removeDevice(entry); // deletes the entry
        entry = nullptr;
        FirmwareUpdateDialog *dialog = controller->dialog();
        if (watched)
            EXPECT_EQ(dialog->state(), D::RestartDisconnected);
        else
            ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->state() == D::RestartDisconnected; }, 4000));
        EXPECT_FALSE(controller->isWaitingForReady());
        EXPECT_EQ(shownText(dialog), "Software update is complete|Your Quessa was disconnected while it restarted.|");
        closeWith(dialog, "Close", false);
        QTest::qWait(600); // no step of the wait runs any more
        box->Release();
        box = new CountingBox;
        updater.updates = 0;
    }
}

TEST_F(QuessaUpdateControllerTest, ABoxThatNeverAnswersReadyTimesOut)
{
    EXPECT_EQ(QuessaFirmwareUpdateController::restartTimeoutMs, 60000);
    auto controller = start(entry);
    controller->setRestartTimeout(800);
    box->setReady(false);
    updater.finish(DeviceFirmwareUpdater::Succeeded);
    FirmwareUpdateDialog *dialog = controller->dialog();
    ASSERT_EQ(dialog->state(), D::Restarting);
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->state() != D::Restarting; }, 6000));
    EXPECT_EQ(dialog->state(), D::RestartTimedOut);
    EXPECT_TRUE(shownText(dialog).contains("did not report ready")) << shownText(dialog).toStdString();
    const int asked = box->readyQueries;
    QTest::qWait(1100);
    EXPECT_EQ(box->readyQueries, asked); // the polling has stopped
    closeWith(dialog, "Close", false);
}

} // namespace
