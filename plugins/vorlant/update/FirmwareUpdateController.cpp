/*
 * Drives one dialog flow for a device: a firmware update check and offer, or a still-frame load or
 * save. Every flow is shown in a single FirmwareUpdateDialog that the controller owns. Its Yes, No
 * and Close buttons start wired to accept, decline and close, and some paths rewire them. m_flow
 * decides who finishes the job: update flows go to the base class, while still-frame terminations
 * and departures are finished here. The shared phase (Checking, Offered, Running, Ended) decides
 * what a departing unit ends.
 */
#include "update/FirmwareUpdateController.h"

#include "card/FirmwareUpdate.h"
#include "contract/DeviceFirmwareUpdater.h"
#include "update/FirmwareUpdateDialog.h"

FirmwareUpdateController::FirmwareUpdateController(QWidget *parent, VisibleDevice *device)
    : FirmwareUpdateControllerBase(parent, device)
{
    // The dialog starts in the Checking state and is shown at once, before any check has run.
    m_dialog = new FirmwareUpdateDialog(parent);
    m_dialog->setState(FirmwareUpdateDialog::Checking);
    connect(m_dialog, &CommonDialog::yesClicked, this, &FirmwareUpdateController::onAcceptClicked);
    connect(m_dialog, &CommonDialog::noClicked, this, &FirmwareUpdateController::onDeclineClicked);
    connect(m_dialog, &CommonDialog::closeClicked, this, &FirmwareUpdateController::onCloseClicked);
    m_dialog->show();
}

FirmwareUpdateController::~FirmwareUpdateController()
{
    // Detaches the updater from the dialog first, then deletes the dialog the constructor created.
    disconnectUpdater(m_dialog);
    delete m_dialog;
}

FirmwareUpdateDialog *FirmwareUpdateController::dialog() const
{
    return m_dialog;
}

CommonDialog *FirmwareUpdateController::offerDialog()
{
    return m_dialog;
}

void FirmwareUpdateController::setDialogState(int state)
{
    if (!m_dialog)
        return;
    // Only failed states take the updater's failure reason as their detail; other states keep
    // whatever detail was set before.
    const bool failed = state == FirmwareUpdateDialog::UpdateFailed ||
                        state == FirmwareUpdateDialog::StillLoadFailed ||
                        state == FirmwareUpdateDialog::StillSaveFailed;
    if (failed)
        m_dialog->setDetail(updaterFailureReason());
    m_dialog->setState(state);
}

bool FirmwareUpdateController::updaterBusy() const
{
    return updater() && updater()->isBusy();
}

QString FirmwareUpdateController::updaterFailureReason() const
{
    return updater() ? updater()->failureReason() : QString();
}

void FirmwareUpdateController::showUpdate(bool updateNow, bool required, bool networkUpdateImpossible)
{
    m_flow = UpdateFlow;
    m_required = required;
    if (!updater()) {
        // Close declines: the maker disposes of everything.
        closeDeclines();
        // No updater: Close is rewired to decline, and the dialog reports a connection error.
        setDialogState(FirmwareUpdateDialog::ConnectionError);
        return;
    }
    // An update the unit does not need, without its package: not offered,
    // even over USB; the card stays as if it had been declined.
    if (offersNothing(updateNow, required)) {
        setPhase(Ended);
        onDeclineClicked();
        return;
    }
    if (networkUpdateImpossible) {
        // Close only closes; "Update Later" declines.
        disconnect(m_dialog, &CommonDialog::noClicked, this, &FirmwareUpdateController::onDeclineClicked);
        disconnect(m_dialog, &CommonDialog::yesClicked, this, &FirmwareUpdateController::onAcceptClicked);
        // UniqueConnection keeps a repeated call from connecting the same slot twice.
        connect(m_dialog, &CommonDialog::noClicked, this, &FirmwareUpdateController::onCloseClicked,
                Qt::UniqueConnection);
        connect(m_dialog, &CommonDialog::yesClicked, this, &FirmwareUpdateController::onDeclineClicked,
                Qt::UniqueConnection);
        setDialogState(FirmwareUpdateDialog::UpdateOverUsbOnly);
        return;
    }
    // Nothing can be updated: the dialog says what is missing. Asked for, an
    // update the unit does not need declines on Close (the card stays); a
    // required one ends as not updated.
    const QString problem = updater()->packageProblem();
    if (!problem.isEmpty()) {
        if (!required)
            closeDeclines();
        // PackageMissing is not a failed state, so setDialogState keeps this detail instead of
        // replacing it with the updater's failure reason.
        m_dialog->setDetail(problem);
        setDialogState(FirmwareUpdateDialog::PackageMissing);
        return;
    }
    if (updater()->isBusy()) {
        if (!required)
            closeDeclines();
        showAlreadyRunning(FirmwareUpdateDialog::UpdateFailed);
        setPhase(Ended);
        return;
    }
    // The check may wait for the unit for up to a minute: it runs off the GUI
    // thread (the framework's own check from the event loop) while the dialog
    // shows that it is checking.
    startCheck(updateNow);
}

void FirmwareUpdateController::showAlreadyRunning(int failedState)
{
    // Sets the state directly rather than through setDialogState, so this text is not replaced by
    // the updater's failure reason even for a failed state.
    m_dialog->setDetail(tr("An update or transfer of this Vorlant is already running."));
    m_dialog->setState(failedState);
}

void FirmwareUpdateController::closeDeclines()
{
    // The Close slot is disconnected first, so a click runs only the decline handler, not both.
    disconnect(m_dialog, &CommonDialog::closeClicked, this, &FirmwareUpdateController::onCloseClicked);
    connect(m_dialog, &CommonDialog::closeClicked, this, &FirmwareUpdateController::onDeclineClicked,
            Qt::UniqueConnection);
}

void FirmwareUpdateController::firmwareIsCurrent()
{
    setDialogState(FirmwareUpdateDialog::UpToDate);
}

void FirmwareUpdateController::offerUpdate()
{
    // If Close is clicked while the offer is shown and no update object exists yet, onCloseClicked
    // reports this false.
    m_succeeded = false;
    setDialogState(m_required ? FirmwareUpdateDialog::RequiredUpdate : FirmwareUpdateDialog::OptionalUpdate);
}

bool FirmwareUpdateController::beforeUpdate()
{
    if (updaterBusy()) {
        // Another job of this unit runs: it keeps its own result.
        showAlreadyRunning(FirmwareUpdateDialog::UpdateFailed);
        return false;
    }
    return true;
}

void FirmwareUpdateController::onDeclineClicked()
{
    // A false return means the outcome was already taken, so nothing is emitted and the dialog
    // stays.
    if (!claimOutcome())
        return;
    emit updateDeclined();
    closeDialog();
}

void FirmwareUpdateController::onCloseClicked()
{
    // Once a result has been reported, Close does nothing more, not even closing the dialog.
    if (reported())
        return;
    // Parsed as (UpdateFlow and update()) ? update()->succeeded() : m_succeeded, so still-frame
    // flows, and update flows with no update yet, use m_succeeded.
    const bool succeeded = m_flow == UpdateFlow && update() ? update()->succeeded() : m_succeeded;
    report(succeeded);
    closeDialog();
}

void FirmwareUpdateController::closeDialog()
{
    if (m_dialog)
        m_dialog->close();
}

void FirmwareUpdateController::onFirmwareUpdateTermination(int status)
{
    // Update terminations belong to the base class; the rest of this method handles still frames
    // only.
    if (m_flow == UpdateFlow) {
        FirmwareUpdateControllerBase::onFirmwareUpdateTermination(status);
        return;
    }
    // Ignores terminations outside Running, e.g. one arriving after updaterGone has already ended
    // the transfer.
    if (phase() != Running)
        return;
    setPhase(Ended);
    disconnectUpdater(m_dialog);
    const bool load = m_flow == StillLoadFlow;
    // On failure the dialog stays open in its failed state; a later Close reports the false
    // m_succeeded.
    if (status != DeviceFirmwareUpdater::Succeeded) {
        m_succeeded = false;
        setDialogState(load ? FirmwareUpdateDialog::StillLoadFailed : FirmwareUpdateDialog::StillSaveFailed);
        return;
    }
    m_succeeded = true;
    setDialogState(load ? FirmwareUpdateDialog::StillLoaded : FirmwareUpdateDialog::StillSaved);
    // On success the result is reported and the dialog closes with no click needed.
    report(true);
    closeDialog();
}

void FirmwareUpdateController::showStillFrameLoad(int videoMode, const QString &file)
{
    startStillFrame(StillLoadFlow, videoMode, file);
}

void FirmwareUpdateController::showStillFrameSave(int videoMode, const QString &file)
{
    startStillFrame(StillSaveFlow, videoMode, file);
}

void FirmwareUpdateController::startStillFrame(Flow flow, int videoMode, const QString &file)
{
    m_flow = flow;
    const bool load = flow == StillLoadFlow;
    if (!updater()) {
        // No updater: the phase is not changed and the Close wiring stays as it was.
        setDialogState(FirmwareUpdateDialog::ConnectionError);
        return;
    }
    if (updaterBusy()) {
        showAlreadyRunning(load ? FirmwareUpdateDialog::StillLoadFailed : FirmwareUpdateDialog::StillSaveFailed);
        setPhase(Ended);
        return;
    }
    m_succeeded = false;
    // The phase is set to Running before the job starts, so onFirmwareUpdateTermination accepts
    // its termination signal.
    setPhase(Running);
    connect(updater(), &DeviceFirmwareUpdater::firmwareUpdated, this,
            &FirmwareUpdateController::onFirmwareUpdateTermination, Qt::UniqueConnection);
    connectProgress(m_dialog);
    setDialogState(load ? FirmwareUpdateDialog::LoadingStill : FirmwareUpdateDialog::SavingStill);
    // Load or save starts only after the signal and progress are connected, so no early
    // termination or progress is missed.
    if (load)
        updater()->loadStillFrameFromFile(videoMode, file);
    else
        updater()->saveStillFrameToFile(videoMode, file);
}

void FirmwareUpdateController::updaterGone(Phase phase)
{
    // The unit went away. A running update is ended as failed by the
    // framework's update driver; the other phases end here.
    if (phase == Checking || phase == Offered) {
        setPhase(Ended);
        setDialogState(FirmwareUpdateDialog::ConnectionError);
    } else if (phase == Running && m_flow != UpdateFlow) {
        setPhase(Ended);
        m_succeeded = false;
        // The detail and state are set directly, not through setDialogState, so the updater's
        // failure reason does not replace this text.
        m_dialog->setDetail(tr("The Vorlant went away during the transfer."));
        m_dialog->setState(m_flow == StillLoadFlow ? FirmwareUpdateDialog::StillLoadFailed
                                                    : FirmwareUpdateDialog::StillSaveFailed);
    }
}
