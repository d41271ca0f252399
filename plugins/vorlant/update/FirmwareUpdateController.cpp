#include "update/FirmwareUpdateController.h"

#include "card/FirmwareUpdate.h"
#include "contract/DeviceFirmwareUpdater.h"
#include "contract/VisibleDevice.h"
#include "update/FirmwareUpdateDialog.h"

FirmwareUpdateController::FirmwareUpdateController(QWidget *parent, VisibleDevice *device)
    : m_parent(parent)
{
    if (device)
        m_updater = device->firmwareUpdater();
    m_dialog = new FirmwareUpdateDialog(parent);
    m_dialog->setState(FirmwareUpdateDialog::Checking);
    connect(m_dialog, &CommonDialog::yesClicked, this, &FirmwareUpdateController::onAcceptClicked);
    connect(m_dialog, &CommonDialog::noClicked, this, &FirmwareUpdateController::onDeclineClicked);
    connect(m_dialog, &CommonDialog::closeClicked, this, &FirmwareUpdateController::onCloseClicked);
    if (m_updater)
        connect(m_updater, &QObject::destroyed, this, &FirmwareUpdateController::onUpdaterGone);
    m_dialog->show();
}

FirmwareUpdateController::~FirmwareUpdateController()
{
    disconnectUpdater();
    delete m_dialog;
}

FirmwareUpdateDialog *FirmwareUpdateController::dialog() const
{
    return m_dialog;
}

void FirmwareUpdateController::setDialogState(int state)
{
    if (!m_dialog)
        return;
    const bool failed = state == FirmwareUpdateDialog::UpdateFailed ||
                        state == FirmwareUpdateDialog::StillLoadFailed ||
                        state == FirmwareUpdateDialog::StillSaveFailed;
    if (failed)
        m_dialog->setDetail(updaterFailureReason());
    m_dialog->setState(state);
}

bool FirmwareUpdateController::updaterBusy() const
{
    return m_updater && m_updater->isBusy();
}

QString FirmwareUpdateController::updaterFailureReason() const
{
    return m_updater ? m_updater->failureReason() : QString();
}

void FirmwareUpdateController::showUpdate(bool updateNow, bool required, bool networkUpdateImpossible)
{
    m_flow = UpdateFlow;
    m_updateNow = updateNow;
    m_required = required;
    if (!m_updater) {
        // Close declines: the maker disposes of everything.
        closeDeclines();
        setDialogState(FirmwareUpdateDialog::ConnectionError);
        return;
    }
    if (networkUpdateImpossible) {
        // Close only closes; "Update Later" declines.
        disconnect(m_dialog, &CommonDialog::noClicked, this, &FirmwareUpdateController::onDeclineClicked);
        disconnect(m_dialog, &CommonDialog::yesClicked, this, &FirmwareUpdateController::onAcceptClicked);
        connect(m_dialog, &CommonDialog::noClicked, this, &FirmwareUpdateController::onCloseClicked,
                Qt::UniqueConnection);
        connect(m_dialog, &CommonDialog::yesClicked, this, &FirmwareUpdateController::onDeclineClicked,
                Qt::UniqueConnection);
        setDialogState(FirmwareUpdateDialog::UpdateOverUsbOnly);
        return;
    }
    // Nothing can be offered: an update the unit does not need declines on
    // Close (the card stays), a required one ends as not updated.
    const QString problem = m_updater->packageProblem();
    if (!problem.isEmpty()) {
        if (!required)
            closeDeclines();
        m_dialog->setDetail(problem);
        setDialogState(FirmwareUpdateDialog::PackageMissing);
        return;
    }
    if (m_updater->isBusy()) {
        if (!required)
            closeDeclines();
        m_dialog->setDetail(tr("An update or transfer of this Vorlant is already running."));
        m_dialog->setState(FirmwareUpdateDialog::UpdateFailed);
        m_phase = Ended;
        return;
    }
    // The check may wait for the unit for up to a minute: it runs off the GUI
    // thread (the framework's own check from the event loop) while the dialog
    // shows that it is checking.
    m_phase = Checking;
    connect(m_updater, &DeviceFirmwareUpdater::isFirmwareCurrent, this, &FirmwareUpdateController::onFirmwareChecked,
            Qt::UniqueConnection);
    m_updater->startFirmwareCheck();
}

void FirmwareUpdateController::closeDeclines()
{
    disconnect(m_dialog, &CommonDialog::closeClicked, this, &FirmwareUpdateController::onCloseClicked);
    connect(m_dialog, &CommonDialog::closeClicked, this, &FirmwareUpdateController::onDeclineClicked,
            Qt::UniqueConnection);
}

void FirmwareUpdateController::onFirmwareChecked(bool current)
{
    if (m_phase != Checking || !m_updater)
        return;
    disconnect(m_updater, &DeviceFirmwareUpdater::isFirmwareCurrent, this,
               &FirmwareUpdateController::onFirmwareChecked);
    if (current) {
        m_phase = Ended;
        setDialogState(FirmwareUpdateDialog::UpToDate);
        return;
    }
    m_phase = Offered;
    m_succeeded = false;
    delete m_update;
    m_update = new FirmwareUpdate(
        m_updater, static_cast<CommonDialog *>(nullptr), [this](int state) { setDialogState(state); }, this);
    connectProgress();
    if (m_updateNow)
        onAcceptClicked();
    else
        setDialogState(m_required ? FirmwareUpdateDialog::RequiredUpdate : FirmwareUpdateDialog::OptionalUpdate);
    if (m_dialog)
        m_dialog->show();
}

void FirmwareUpdateController::connectProgress()
{
    if (!m_updater)
        return;
    if (m_dialog)
        connect(m_updater, &DeviceFirmwareUpdater::firmwareUpdateProgress, m_dialog, &CommonDialog::setProgress,
                Qt::UniqueConnection);
    connect(m_updater, &DeviceFirmwareUpdater::firmwareUpdateProgress, this,
            &FirmwareUpdateController::onProgressUpdate, Qt::UniqueConnection);
}

void FirmwareUpdateController::disconnectUpdater()
{
    if (!m_updater)
        return;
    if (m_dialog)
        disconnect(m_updater, &DeviceFirmwareUpdater::firmwareUpdateProgress, m_dialog,
                   &CommonDialog::setProgress);
    disconnect(m_updater, nullptr, this, nullptr);
    connect(m_updater, &QObject::destroyed, this, &FirmwareUpdateController::onUpdaterGone);
}

void FirmwareUpdateController::onAcceptClicked()
{
    if (m_flow != UpdateFlow || m_phase != Offered || !m_update)
        return;
    m_phase = Running;
    if (updaterBusy()) {
        // Another job of this unit runs: it keeps its own result.
        m_dialog->setDetail(tr("An update or transfer of this Vorlant is already running."));
        m_dialog->setState(FirmwareUpdateDialog::UpdateFailed);
        m_phase = Ended;
        return;
    }
    m_update->onAcceptClicked(); // state 2, then the updater starts
}

void FirmwareUpdateController::onDeclineClicked()
{
    if (m_reported)
        return;
    m_reported = true;
    emit updateDeclined();
    closeDialog();
}

void FirmwareUpdateController::onCloseClicked()
{
    if (m_reported)
        return;
    m_reported = true;
    const bool succeeded = m_flow == UpdateFlow && m_update ? m_update->succeeded() : m_succeeded;
    emit firmwareUpdated(succeeded);
    closeDialog();
}

void FirmwareUpdateController::closeDialog()
{
    if (m_dialog)
        m_dialog->close();
}

void FirmwareUpdateController::onFirmwareUpdateTermination(int status)
{
    if (m_flow == UpdateFlow) {
        if (m_update)
            m_update->onFirmwareUpdateTermination(status);
        return;
    }
    if (m_phase != Running)
        return;
    m_phase = Ended;
    disconnectUpdater();
    const bool load = m_flow == StillLoadFlow;
    if (status != DeviceFirmwareUpdater::Succeeded) {
        m_succeeded = false;
        setDialogState(load ? FirmwareUpdateDialog::StillLoadFailed : FirmwareUpdateDialog::StillSaveFailed);
        return;
    }
    m_succeeded = true;
    setDialogState(load ? FirmwareUpdateDialog::StillLoaded : FirmwareUpdateDialog::StillSaved);
    m_reported = true;
    emit firmwareUpdated(true);
    closeDialog();
}

void FirmwareUpdateController::onProgressUpdate(int value)
{
    m_lastProgress = value;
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
    if (!m_updater) {
        setDialogState(FirmwareUpdateDialog::ConnectionError);
        return;
    }
    if (updaterBusy()) {
        m_dialog->setDetail(tr("An update or transfer of this Vorlant is already running."));
        m_dialog->setState(load ? FirmwareUpdateDialog::StillLoadFailed : FirmwareUpdateDialog::StillSaveFailed);
        m_phase = Ended;
        return;
    }
    m_succeeded = false;
    m_phase = Running;
    connect(m_updater, &DeviceFirmwareUpdater::firmwareUpdated, this,
            &FirmwareUpdateController::onFirmwareUpdateTermination, Qt::UniqueConnection);
    connectProgress();
    setDialogState(load ? FirmwareUpdateDialog::LoadingStill : FirmwareUpdateDialog::SavingStill);
    if (load)
        m_updater->loadStillFrameFromFile(videoMode, file);
    else
        m_updater->saveStillFrameToFile(videoMode, file);
}

void FirmwareUpdateController::onUpdaterGone()
{
    // The unit went away. A running update is ended as failed by the
    // framework's update driver; the other phases end here.
    if (m_phase == Checking || m_phase == Offered) {
        m_phase = Ended;
        setDialogState(FirmwareUpdateDialog::ConnectionError);
    } else if (m_phase == Running && m_flow != UpdateFlow) {
        m_phase = Ended;
        m_succeeded = false;
        m_dialog->setDetail(tr("The Vorlant went away during the transfer."));
        m_dialog->setState(m_flow == StillLoadFlow ? FirmwareUpdateDialog::StillLoadFailed
                                                    : FirmwareUpdateDialog::StillSaveFailed);
    }
}
