#include "FirmwareUpdateController.h"

#include "card/FirmwareUpdate.h"
#include "contract/DeviceFirmwareUpdater.h"
#include "contract/VisibleDevice.h"

FirmwareUpdateController::FirmwareUpdateController(QWidget *parent, VisibleDevice *device) : m_parent(parent)
{
    if (device)
        m_updater = device->firmwareUpdater();
    if (m_updater)
        connect(m_updater, &QObject::destroyed, this, &FirmwareUpdateController::onUpdaterGone);
}

FirmwareUpdateController::~FirmwareUpdateController()
{
    delete m_update;
    delete m_dialog;
}

FirmwareUpdateDialog *FirmwareUpdateController::createDialog(QWidget *parent)
{
    return new FirmwareUpdateDialog(parent);
}

FirmwareUpdateDialog *FirmwareUpdateController::ensureDialog()
{
    if (!m_dialog) {
        m_dialog = createDialog(m_parent);
        connect(m_dialog, &CommonDialog::yesClicked, this, &FirmwareUpdateController::onAcceptClicked);
        connect(m_dialog, &CommonDialog::noClicked, this, &FirmwareUpdateController::onCloseOrDeclineClicked);
        connect(m_dialog, &CommonDialog::closeClicked, this, &FirmwareUpdateController::onCloseOrDeclineClicked);
    }
    return m_dialog;
}

void FirmwareUpdateController::setDialogState(int state)
{
    if (state == FirmwareUpdateDialog::Complete && m_phase == Running) {
        m_phase = Ended;
        m_result = true;
        updateSucceeded();
        return;
    }
    if (state == FirmwareUpdateDialog::Failed) {
        m_phase = Ended;
        m_result = false;
        if (m_dialog && m_dialog->detail().isEmpty())
            m_dialog->setDetail(m_updater ? m_updater->failureReason()
                                          : tr("The device was disconnected during the update."));
    }
    if (m_dialog)
        m_dialog->setState(state);
}

void FirmwareUpdateController::updateSucceeded()
{
    if (m_dialog)
        m_dialog->setState(FirmwareUpdateDialog::Complete);
}

void FirmwareUpdateController::showUpdate(bool updateNow)
{
    showUpdate(updateNow, false);
}

void FirmwareUpdateController::showUpdate(bool updateNow, bool optional)
{
    if (m_phase != Idle)
        return;
    m_updateNow = updateNow;
    m_optional = optional;
    if (!m_updater) {
        m_phase = Ended;
        m_result = true;
        report(true);
        return;
    }
    m_phase = Checking;
    connect(m_updater, &DeviceFirmwareUpdater::isFirmwareCurrent, this, &FirmwareUpdateController::onFirmwareChecked);
    m_updater->startFirmwareCheck();
}

void FirmwareUpdateController::onFirmwareChecked(bool current)
{
    if (m_phase != Checking || !m_updater)
        return;
    disconnect(m_updater, &DeviceFirmwareUpdater::isFirmwareCurrent, this,
               &FirmwareUpdateController::onFirmwareChecked);
    if (current) {
        m_phase = Ended;
        m_result = true;
        if (!m_updateNow) {
            report(true);
            return;
        }
        // Asked for an update that is not needed: say so.
        ensureDialog()->setState(FirmwareUpdateDialog::UpToDate);
        m_dialog->show();
        return;
    }
    ensureDialog();
    m_result = false;
    m_phase = Offered;
    m_update = new FirmwareUpdate(
        m_updater, static_cast<CommonDialog *>(nullptr), [this](int state) { setDialogState(state); });
    connect(m_updater, &DeviceFirmwareUpdater::firmwareUpdateProgress, m_dialog, &CommonDialog::setProgress);
    if (m_updateNow) {
        onAcceptClicked();
    } else {
        // A box that could not tell what it runs may not work without the
        // update: that offer stays required.
        m_offeredOptional = m_optional && m_updater->lastCheckAnswered();
        m_dialog->setState(m_offeredOptional ? FirmwareUpdateDialog::OptionalUpdate
                                             : FirmwareUpdateDialog::RequiredUpdate);
    }
    if (m_dialog)
        m_dialog->show();
}

void FirmwareUpdateController::onAcceptClicked()
{
    if (m_phase != Offered || !m_update)
        return;
    m_phase = Running;
    if (m_dialog)
        m_dialog->setDetail(QString());
    m_update->onAcceptClicked(); // the updating state, then the updater starts
}

void FirmwareUpdateController::onFirmwareUpdateTermination(int status)
{
    if (m_update)
        m_update->onFirmwareUpdateTermination(status);
}

void FirmwareUpdateController::onCloseOrDeclineClicked()
{
    // Declining an optional offer leaves the device usable.
    const bool outcome = m_phase == Offered ? m_offeredOptional : m_result;
    if (m_phase == Offered)
        m_phase = Ended;
    report(outcome);
    if (m_dialog)
        m_dialog->close();
}

void FirmwareUpdateController::report(bool outcome)
{
    if (m_reported)
        return;
    m_reported = true;
    emit firmwareUpdated(outcome);
}

void FirmwareUpdateController::onUpdaterGone()
{
    // A running update is ended as failed by the update driver (through
    // setDialogState); before it runs the road ends here.
    if (m_phase == Checking) {
        m_phase = Ended;
        m_result = false;
        report(false);
    } else if (m_phase == Offered) {
        fail(tr("The device was disconnected."));
    }
}

void FirmwareUpdateController::fail(const QString &reason)
{
    m_phase = Ended;
    m_result = false;
    if (m_dialog) {
        m_dialog->setDetail(reason);
        m_dialog->setState(FirmwareUpdateDialog::Failed);
    }
}
