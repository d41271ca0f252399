/*
 * Runs the shared firmware update flow with this family's dialog texts and, after a successful
 * update, waits for the box to report ready before finishing. updateSucceeded starts two timers:
 * m_poll calls waitForReady every readyPollMs, and m_deadline ends the wait after the restart
 * time-out. waitForReady keeps at most one ready question out at a time through m_asking, and it
 * ends the wait if the device entry has gone. A ready answer, a removal signal, the deadline or
 * Close ends the wait through endWait or stopWaiting; both stop the timers and set the result.
 */
#include "QuessaFirmwareUpdateController.h"

#include "card/QuessaProductCard.h"
#include "family/QuessaFamily.h"
#include "family/VisibleQuessa.h"

QuessaFirmwareUpdateController::QuessaFirmwareUpdateController(QWidget *parent, VisibleQuessa *device)
    : FirmwareUpdateController(parent, device), m_device(device)
{
    // With no device, m_alive stays empty, so liveDevice returns null and any wait ends as
    // disconnected.
    if (device)
        m_alive = device->liveness();
    // The interval is set once here; the timer itself starts only in updateSucceeded.
    m_poll.setInterval(readyPollMs);
    connect(&m_poll, &QTimer::timeout, this, &QuessaFirmwareUpdateController::waitForReady);
    m_deadline.setSingleShot(true);
    // Checked again because the wait may already have ended through another path.
    connect(&m_deadline, &QTimer::timeout, this, [this] {
        if (m_waiting)
            endWait(FirmwareUpdateDialog::RestartTimedOut, false);
    });
}

FirmwareUpdateDialog::Texts QuessaFirmwareUpdateController::quessaTexts()
{
    using D = FirmwareUpdateDialog;
    D::Texts t;
    t.heading[D::OptionalUpdate] = tr("This Quessa can have a software update");
    t.message[D::OptionalUpdate] = tr("You can update this Quessa to use the latest software version.\n"
                                      "You will still be able to use the Quessa if you do not update.");
    t.heading[D::RequiredUpdate] = tr("Your Quessa needs a software update");
    t.message[D::RequiredUpdate] = tr("Updating to the latest software makes sure you have\n"
                                      "the latest features and only takes a minute.");
    t.heading[D::Updating] = tr("Updating your Quessa...");
    t.message[D::Updating] = tr("Do not unplug this Quessa\nwhile the update is in progress.");
    t.heading[D::Complete] = tr("Software update is complete");
    t.message[D::Complete] = tr("Your Quessa has been updated to the latest\nsoftware and is ready to use.");
    t.message[D::Failed] = tr("Updating the Quessa software failed.");
    t.heading[D::Restarting] = tr("Software update is complete");
    t.message[D::Restarting] = tr("Your Quessa has been updated to the latest\nsoftware and is restarting.");
    t.heading[D::UpToDate] = tr("Your Quessa is up to date.");
    t.message[D::UpToDate] = tr("It already runs the latest software.");
    t.heading[D::RestartTimedOut] = tr("Software update is complete");
    t.message[D::RestartTimedOut] = tr("Your Quessa did not report ready after restarting.\n"
                                       "Unplug it and plug it in again.");
    t.heading[D::RestartDisconnected] = tr("Software update is complete");
    t.message[D::RestartDisconnected] = tr("Your Quessa was disconnected while it restarted.");
    t.heading[D::PackageMissing] = tr("The Quessa software is missing.");
    return t;
}

void QuessaFirmwareUpdateController::installFor(QuessaFamily *family)
{
    // Shared by both makers: each call creates a new controller and connects it to the family's
    // removal signal before it starts.
    auto make = [family](VisibleQuessa *device, QWidget *parent) {
        auto *controller = new QuessaFirmwareUpdateController(parent, device);
        controller->watchRemovals(family);
        return controller;
    };
    family->setFirmwareCheckMaker([make](VisibleQuessa *device, QWidget *parent, std::function<void(bool)> done) {
        // The family check and the card's maker differ only in the flag passed to start.
        return start(make(device, parent), false, std::move(done));
    });
    QuessaProductCard::setFirmwareUpdateMaker(
        [make](VisibleQuessa *device, QWidget *parent, std::function<void(bool)> done) {
            return start(make(device, parent), true, std::move(done));
        });
}

FirmwareUpdateDialog *QuessaFirmwareUpdateController::createDialog(QWidget *parent)
{
    return new FirmwareUpdateDialog(parent, quessaTexts());
}

void QuessaFirmwareUpdateController::watchRemovals(QObject *family)
{
    if (family)
        connect(family, SIGNAL(deviceRemoved(VisibleDevice *)), this, SLOT(onDeviceRemoved(VisibleDevice *)));
}

VisibleQuessa *QuessaFirmwareUpdateController::liveDevice() const
{
    // The lock yields null once the entry's liveness is gone; otherwise the shared pointer holds
    // the device pointer itself.
    const std::shared_ptr<VisibleQuessa *> entry = m_alive.lock();
    return entry ? *entry : nullptr;
}

void QuessaFirmwareUpdateController::updateSucceeded()
{
    VisibleQuessa *device = liveDevice();
    // The ready flag is reset before it is read. A device that still reports ready afterwards, or
    // no device at all, takes the shared success path without a wait.
    if (device)
        device->resetReady();
    if (!device || device->isReady()) {
        FirmwareUpdateController::updateSucceeded();
        return;
    }
    if (dialog())
        dialog()->setState(FirmwareUpdateDialog::Restarting);
    m_waiting = true;
    m_deadline.start(m_restartTimeoutMs);
    m_poll.start();
    // Asks at once instead of waiting for the first tick, 500 ms away.
    waitForReady();
}

void QuessaFirmwareUpdateController::waitForReady()
{
    if (!m_waiting)
        return;
    VisibleQuessa *device = liveDevice();
    if (!device) {
        endWait(FirmwareUpdateDialog::RestartDisconnected, false);
        return;
    }
    // Poll ticks that arrive while an answer is still due are skipped, so questions never overlap.
    if (m_asking)
        return; // the last question is still out
    m_asking = true;
    // The answer is dropped when this controller is gone by then.
    device->checkReadyLater(this, [this](bool ready) { onReadyAnswer(ready); });
}

void QuessaFirmwareUpdateController::onReadyAnswer(bool ready)
{
    m_asking = false;
    // A false answer only clears m_asking, and the next tick asks again. An answer that arrives
    // after the wait has ended changes nothing.
    if (m_waiting && ready)
        endWait(FirmwareUpdateDialog::Complete, true);
}

void QuessaFirmwareUpdateController::onDeviceRemoved(VisibleDevice *device)
{
    // Compared by address only: the entry is on its way out.
    if (m_waiting && device && device == static_cast<VisibleDevice *>(m_device))
        endWait(FirmwareUpdateDialog::RestartDisconnected, false);
}

void QuessaFirmwareUpdateController::onCloseOrDeclineClicked()
{
    // Stops both timers and records false before the shared close handling runs.
    if (m_waiting)
        stopWaiting(false);
    FirmwareUpdateController::onCloseOrDeclineClicked();
}

void QuessaFirmwareUpdateController::stopWaiting(bool usable)
{
    m_waiting = false;
    m_poll.stop();
    m_deadline.stop();
    // Only a ready answer passes true here; every other way of ending the wait passes false.
    setResult(usable);
}

void QuessaFirmwareUpdateController::endWait(int state, bool usable)
{
    stopWaiting(usable);
    // The result is set even when there is no dialog to show the state.
    if (dialog())
        dialog()->setState(state);
}
