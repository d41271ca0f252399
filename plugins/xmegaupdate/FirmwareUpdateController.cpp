#include "FirmwareUpdateController.h"

#include "contract/DeviceFirmwareUpdater.h"

FirmwareUpdateController::FirmwareUpdateController(QWidget *parent, VisibleDevice *device)
    : FirmwareUpdateControllerBase(parent, device)
{
}

QObject *FirmwareUpdateController::start(FirmwareUpdateController *controller, bool updateNow,
                                         std::function<void(bool)> done)
{
    connect(controller, &FirmwareUpdateController::firmwareUpdated, controller,
            [done = std::move(done)](bool ok) { done(ok); });
    controller->showUpdate(updateNow);
    return controller;
}

FirmwareUpdateController::~FirmwareUpdateController()
{
    delete m_dialog;
}

FirmwareUpdateDialog *FirmwareUpdateController::createDialog(QWidget *parent)
{
    return new FirmwareUpdateDialog(parent);
}

FirmwareUpdateDialog *FirmwareUpdateController::ensureDialog()
{
    if (!m_dialog) {
        m_dialog = createDialog(dialogParent());
        connect(m_dialog, &CommonDialog::yesClicked, this, &FirmwareUpdateController::onAcceptClicked);
        connect(m_dialog, &CommonDialog::noClicked, this, &FirmwareUpdateController::onCloseOrDeclineClicked);
        connect(m_dialog, &CommonDialog::closeClicked, this, &FirmwareUpdateController::onCloseOrDeclineClicked);
    }
    return m_dialog;
}

CommonDialog *FirmwareUpdateController::offerDialog()
{
    m_result = false;
    return ensureDialog();
}

void FirmwareUpdateController::setDialogState(int state)
{
    if (state == FirmwareUpdateDialog::Complete && phase() == Running) {
        setPhase(Ended);
        m_result = true;
        updateSucceeded();
        return;
    }
    if (state == FirmwareUpdateDialog::Failed) {
        setPhase(Ended);
        m_result = false;
        if (m_dialog && m_dialog->detail().isEmpty())
            m_dialog->setDetail(updater() ? updater()->failureReason()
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
    if (phase() != Idle)
        return;
    m_optional = optional;
    // Without an updater, or without the firmware package for an optional
    // offer, nothing is offered: the device is usable, no dialog.
    if (!updater() || offersNothing(updateNow, !optional)) {
        setPhase(Ended);
        m_result = true;
        report(true);
        return;
    }
    // Otherwise, without the package nothing can be checked or updated: say
    // so at once. Close then ends as declining the offer would.
    const QString problem = updater()->packageProblem();
    if (!problem.isEmpty()) {
        setPhase(Ended);
        m_result = optional;
        ensureDialog()->setDetail(problem);
        m_dialog->setState(FirmwareUpdateDialog::PackageMissing);
        m_dialog->show();
        return;
    }
    startCheck(updateNow);
}

void FirmwareUpdateController::firmwareIsCurrent()
{
    m_result = true;
    if (!updateNow()) {
        report(true);
        return;
    }
    // Asked for an update that is not needed: say so.
    ensureDialog()->setState(FirmwareUpdateDialog::UpToDate);
    m_dialog->show();
}

void FirmwareUpdateController::offerUpdate()
{
    // A box that could not tell what it runs may not work without the
    // update: that offer stays required.
    m_offeredOptional = m_optional && updater() && updater()->lastCheckAnswered();
    if (m_dialog)
        m_dialog->setState(m_offeredOptional ? FirmwareUpdateDialog::OptionalUpdate
                                             : FirmwareUpdateDialog::RequiredUpdate);
}

bool FirmwareUpdateController::beforeUpdate()
{
    if (m_dialog)
        m_dialog->setDetail(QString());
    return true;
}

void FirmwareUpdateController::onCloseOrDeclineClicked()
{
    // Declining an optional offer leaves the device usable.
    const bool outcome = phase() == Offered ? m_offeredOptional : m_result;
    if (phase() == Offered)
        setPhase(Ended);
    report(outcome);
    if (m_dialog)
        m_dialog->close();
}

void FirmwareUpdateController::updaterGone(Phase phase)
{
    // A running update is ended as failed by the update driver (through
    // setDialogState); before it runs the road ends here.
    if (phase == Checking) {
        setPhase(Ended);
        m_result = false;
        report(false);
    } else if (phase == Offered) {
        fail(tr("The device was disconnected."));
    }
}

void FirmwareUpdateController::fail(const QString &reason)
{
    setPhase(Ended);
    m_result = false;
    if (m_dialog) {
        m_dialog->setDetail(reason);
        m_dialog->setState(FirmwareUpdateDialog::Failed);
    }
}
