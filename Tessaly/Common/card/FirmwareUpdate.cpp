/*
 * Drives one firmware update from a dialog. Accept starts the updater and routes its progress to
 * the dialog. The updater's end, or its destruction during a run, becomes a Succeeded or Failed
 * dialog state through the caller's setter. Close or Decline then reports the outcome and closes
 * the dialog, and m_running blocks a second start while one runs.
 */
#include "card/FirmwareUpdate.h"

#include "card/CommonDialog.h"
#include "contract/DeviceFirmwareUpdater.h"

FirmwareUpdate::FirmwareUpdate(DeviceFirmwareUpdater *updater, CommonDialog *dialog,
                               StateSetter setDialogState, QObject *parent)
    : QObject(parent), m_updater(updater), m_dialog(dialog), m_setDialogState(std::move(setDialogState))
{
    if (m_dialog) {
        connect(m_dialog, &CommonDialog::yesClicked, this, &FirmwareUpdate::onAcceptClicked);
        connect(m_dialog, &CommonDialog::noClicked, this, &FirmwareUpdate::onCloseOrDeclineClicked);
        connect(m_dialog, &CommonDialog::closeClicked, this, &FirmwareUpdate::onCloseOrDeclineClicked);
    }
    // Watching destroyed lets a run whose updater goes away end as failed rather than stay in
    // Updating.
    if (m_updater)
        connect(m_updater, &QObject::destroyed, this, &FirmwareUpdate::onUpdaterDestroyed);
}

void FirmwareUpdate::onAcceptClicked()
{
    if (m_running)
        return;
    if (!m_updater) {
        // The device went away before the update could start.
        onFirmwareUpdateTermination(DeviceFirmwareUpdater::Failed);
        return;
    }
    m_running = true;
    // The connections are made on each start and removed at termination, so only a running update
    // feeds the dialog; UniqueConnection stops repeats from doubling them.
    if (m_dialog)
        connect(m_updater, &DeviceFirmwareUpdater::firmwareUpdateProgress, m_dialog,
                &CommonDialog::setProgress, Qt::UniqueConnection);
    connect(m_updater, &DeviceFirmwareUpdater::firmwareUpdated, this,
            &FirmwareUpdate::onFirmwareUpdateTermination, Qt::UniqueConnection);
    // The state is set before startUpdate, so progress or an end reported during that call lands
    // after Updating, not before it.
    if (m_setDialogState)
        m_setDialogState(Updating);
    m_updater->startUpdate();
}

void FirmwareUpdate::onFirmwareUpdateTermination(int status)
{
    m_running = false;
    // Anything but success is a failure, so that the dialog always ends in a
    // state with a button.
    m_succeeded = status == DeviceFirmwareUpdater::Succeeded;
    if (m_setDialogState)
        m_setDialogState(m_succeeded ? Succeeded : Failed);
    disconnectUpdater();
}

void FirmwareUpdate::onCloseOrDeclineClicked()
{
    // Both Close and Decline come here and emit the outcome of the last finished run.
    emit firmwareUpdated(m_succeeded);
    if (m_dialog)
        m_dialog->close();
}

void FirmwareUpdate::disconnectUpdater()
{
    if (!m_updater)
        return;
    if (m_dialog)
        disconnect(m_updater, &DeviceFirmwareUpdater::firmwareUpdateProgress, m_dialog,
                   &CommonDialog::setProgress);
    disconnect(m_updater, &DeviceFirmwareUpdater::firmwareUpdated, this,
               &FirmwareUpdate::onFirmwareUpdateTermination);
}

void FirmwareUpdate::onUpdaterDestroyed()
{
    // An updater destroyed while idle changes nothing.
    if (m_running)
        onFirmwareUpdateTermination(DeviceFirmwareUpdater::Failed);
}
