/*
 * Carries one firmware road for a device. The controller takes the device's updater at
 * construction and starts the check with startCheck. The queued answer either ends the road
 * through firmwareIsCurrent, or builds a FirmwareUpdate driver and either offers the update or
 * starts it at once. The family's hooks supply the dialog, its states and what a lost updater
 * means. The phase field gates each step, and report lets the outcome be told once.
 */
#include "card/FirmwareUpdateControllerBase.h"

#include "card/CommonDialog.h"
#include "card/FirmwareUpdate.h"
#include "contract/DeviceFirmwareUpdater.h"
#include "contract/VisibleDevice.h"

FirmwareUpdateControllerBase::FirmwareUpdateControllerBase(QWidget *parent, VisibleDevice *device)
    : m_parent(parent)
{
    if (device)
        m_updater = device->firmwareUpdater();
    // Watching destroyed from the start lets updaterGone hear of a lost updater in any phase, even
    // before a check.
    if (m_updater)
        connect(m_updater, &QObject::destroyed, this, &FirmwareUpdateControllerBase::onUpdaterDestroyed);
}

FirmwareUpdateControllerBase::~FirmwareUpdateControllerBase()
{
    // The updater can outlive this controller. Cutting its signals first keeps a late signal from
    // calling updaterGone, a hook of a derived part that is already destroyed.
    if (m_updater)
        disconnect(m_updater, nullptr, this, nullptr);
    delete m_update;
}

bool FirmwareUpdateControllerBase::offersNothing(bool updateNow, bool required) const
{
    // For example, updateNow false, required false and a non-empty packageProblem give true; the
    // same with required true gives false.
    return !updateNow && !required && m_updater && !m_updater->packageProblem().isEmpty();
}

void FirmwareUpdateControllerBase::startCheck(bool updateNow)
{
    m_updateNow = updateNow;
    m_phase = Checking;
    // The check may wait for the device: its answer comes from the event
    // loop (off the GUI thread where the updater can).
    connect(m_updater, &DeviceFirmwareUpdater::isFirmwareCurrent, this,
            &FirmwareUpdateControllerBase::onFirmwareChecked, Qt::UniqueConnection);
    m_updater->startFirmwareCheck();
}

void FirmwareUpdateControllerBase::onFirmwareChecked(bool current)
{
    // An answer that arrives after the phase moved on, or after the updater went away, is dropped.
    if (m_phase != Checking || !m_updater)
        return;
    // Disconnecting here means each startCheck takes one answer.
    disconnect(m_updater, &DeviceFirmwareUpdater::isFirmwareCurrent, this,
               &FirmwareUpdateControllerBase::onFirmwareChecked);
    if (current) {
        m_phase = Ended;
        firmwareIsCurrent();
        return;
    }
    const QPointer<CommonDialog> dialog = offerDialog();
    // The phase must be Offered before the immediate path below, because onAcceptClicked refuses
    // any other phase.
    m_phase = Offered;
    // A repeated check replaces the previous driver.
    delete m_update;
    // The driver gets no dialog of its own; its numbered states go through the family's
    // setDialogState.
    m_update = new FirmwareUpdate(
        m_updater, static_cast<CommonDialog *>(nullptr), [this](int state) { setDialogState(state); }, this);
    connectProgress(dialog);
    if (m_updateNow)
        onAcceptClicked();
    else
        offerUpdate();
    if (dialog)
        dialog->show();
}

void FirmwareUpdateControllerBase::onAcceptClicked()
{
    // A second Accept finds the phase Running and does nothing.
    if (m_phase != Offered || !m_update)
        return;
    m_phase = Running;
    // When beforeUpdate refuses, the road ends without the driver ever starting the updater.
    if (!beforeUpdate()) {
        m_phase = Ended;
        return;
    }
    m_update->onAcceptClicked(); // the updating state, then the updater starts
}

void FirmwareUpdateControllerBase::onFirmwareUpdateTermination(int status)
{
    if (m_update)
        m_update->onFirmwareUpdateTermination(status);
}

void FirmwareUpdateControllerBase::connectProgress(CommonDialog *dialog)
{
    if (!m_updater)
        return;
    // UniqueConnection keeps repeated calls from doubling the progress connections.
    if (dialog)
        connect(m_updater, &DeviceFirmwareUpdater::firmwareUpdateProgress, dialog, &CommonDialog::setProgress,
                Qt::UniqueConnection);
    connect(m_updater, &DeviceFirmwareUpdater::firmwareUpdateProgress, this,
            &FirmwareUpdateControllerBase::onProgress, Qt::UniqueConnection);
}

void FirmwareUpdateControllerBase::disconnectUpdater(CommonDialog *dialog)
{
    if (!m_updater)
        return;
    if (dialog)
        disconnect(m_updater, &DeviceFirmwareUpdater::firmwareUpdateProgress, dialog, &CommonDialog::setProgress);
    // Disconnecting every signal also drops the destroyed connection, so the next line restores
    // it.
    disconnect(m_updater, nullptr, this, nullptr);
    connect(m_updater, &QObject::destroyed, this, &FirmwareUpdateControllerBase::onUpdaterDestroyed);
}

bool FirmwareUpdateControllerBase::claimOutcome()
{
    // The first call returns true and each later call returns false.
    if (m_reported)
        return false;
    m_reported = true;
    return true;
}

void FirmwareUpdateControllerBase::report(bool outcome)
{
    if (claimOutcome())
        emit firmwareUpdated(outcome);
}

void FirmwareUpdateControllerBase::onUpdaterDestroyed()
{
    // A running update is ended as failed by the update driver; the family
    // says what the road ends in otherwise.
    updaterGone(m_phase);
}
