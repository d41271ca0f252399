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
    if (phase() != Idle)
        return;
    // Without an updater nothing is offered: the device is usable, no dialog.
    if (!updater()) {
        setPhase(Ended);
        m_result = true;
        report(true);
        return;
    }
    // Without the package nothing can be checked or written: say so at once.
    // The device stays as it was, so Close lets the check before its card
    // opens end as for a current device; an update asked for did not run.
    const QString problem = updater()->packageProblem();
    if (!problem.isEmpty()) {
        setPhase(Ended);
        m_result = !updateNow;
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
    if (m_dialog)
        m_dialog->setState(FirmwareUpdateDialog::RequiredUpdate);
}

bool FirmwareUpdateController::beforeUpdate()
{
    if (m_dialog)
        m_dialog->setDetail(QString());
    return true;
}

void FirmwareUpdateController::onCloseOrDeclineClicked()
{
    // Declining the required offer leaves the device unusable (the result
    // is false from the offer on).
    if (phase() == Offered)
        setPhase(Ended);
    report(m_result);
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
