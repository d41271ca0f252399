#pragma once

// The user's road through a firmware update of one box: the shared road
// (check, offer or update now, progress, end) with the box families' dialog.
// A current device needs no dialog: firmwareUpdated(true) at once, or, when
// the update was asked for, the dialog saying that it is up to date. The
// family makes one before a USB box's product card opens; the product card
// makes one for the About tab's "Update Now". The owner deletes it after
// firmwareUpdated; the dialog goes with it.

#include "FirmwareUpdateDialog.h"

#include "card/FirmwareUpdateControllerBase.h"

#include <QPointer>

#include <functional>

class FirmwareUpdateController : public FirmwareUpdateControllerBase
{
    Q_OBJECT

public:
    FirmwareUpdateController(QWidget *parent, VisibleDevice *device);
    ~FirmwareUpdateController() override;

    // Runs the controller's road (the update at once with `updateNow`, else
    // the check with its required offer) and has it call done with the
    // outcome; returns the controller, for a family's check or a card's
    // update request.
    static QObject *start(FirmwareUpdateController *controller, bool updateNow,
                          std::function<void(bool succeeded)> done);

    FirmwareUpdateDialog *dialog() const { return m_dialog; }
    bool result() const { return m_result; }

public slots:
    // Checks the firmware. A current device: firmwareUpdated(true) at once,
    // or, when the update was asked for (`updateNow`), the dialog saying
    // that it is up to date. Otherwise the update runs at once (`updateNow`)
    // or is offered as required. Without the device's firmware package the
    // dialog says so at once, and nothing is checked, offered or written:
    // its Close leaves the device as it was, so the check before a card
    // opens ends as for a current device (firmwareUpdated(true)) and an
    // update the user asked for as not run (firmwareUpdated(false)).
    void showUpdate(bool updateNow);

    // Done, Close, Cancel, or the busy indicator (the dialog's stop button).
    virtual void onCloseOrDeclineClicked();

protected:
    // The dialog of the product (the mini converters' by default).
    virtual FirmwareUpdateDialog *createDialog(QWidget *parent);
    // The update has succeeded: the complete state (a family whose boxes
    // restart after an update waits for them here first).
    virtual void updateSucceeded();
    void setDialogState(int state) override;
    // The outcome Done reports.
    void setResult(bool result) { m_result = result; }

private:
    void firmwareIsCurrent() override;
    void offerUpdate() override;
    CommonDialog *offerDialog() override;
    bool beforeUpdate() override;
    void updaterGone(Phase phase) override;
    void fail(const QString &reason);
    FirmwareUpdateDialog *ensureDialog();

    QPointer<FirmwareUpdateDialog> m_dialog;
    bool m_result = false;
};
