#pragma once

// The user's road through a firmware update of one device: it asks the
// device's updater whether the firmware is current (without waiting on the
// GUI thread), offers the update in the update dialog or runs it at once,
// shows its progress and end, and tells its owner the outcome. The family
// makes one before a USB box's product card opens; the product card makes
// one for the About tab's "Update Now". The owner deletes it after
// firmwareUpdated; the dialog goes with it.
//
// The device itself is not kept: its updater is taken when the controller
// is made and held through a guarded pointer, so a device that goes away
// (its updater with it) ends the road as a failure.

#include "FirmwareUpdateDialog.h"

#include <QObject>
#include <QPointer>

class DeviceFirmwareUpdater;
class FirmwareUpdate;
class VisibleDevice;
class QWidget;

class FirmwareUpdateController : public QObject
{
    Q_OBJECT

public:
    enum Phase { Idle, Checking, Offered, Running, Ended };

    FirmwareUpdateController(QWidget *parent, VisibleDevice *device);
    ~FirmwareUpdateController() override;

    FirmwareUpdateDialog *dialog() const { return m_dialog; }
    Phase phase() const { return m_phase; }
    bool result() const { return m_result; }

public slots:
    // Checks the firmware. A current device: firmwareUpdated(true) at once,
    // or, when the update was asked for (`updateNow`), the dialog saying
    // that it is up to date. Otherwise the update runs at once (`updateNow`)
    // or is offered as required.
    void showUpdate(bool updateNow);
    // The same with an optional offer: declining it leaves the device usable
    // (firmwareUpdated(true)). A USB box that cannot tell which firmware it
    // runs is still offered the update as required.
    void showUpdate(bool updateNow, bool optional);

    void onAcceptClicked();
    // Done, Close, Cancel, or the busy indicator (the dialog's stop button).
    virtual void onCloseOrDeclineClicked();
    // 0 succeeded, anything else failed (the dialog always ends with Done).
    void onFirmwareUpdateTermination(int status);

signals:
    // The outcome: true when the device may be used now (current, updated,
    // or an optional offer declined); false after a failure, a declined
    // required update, or a device that went away.
    void firmwareUpdated(bool succeeded);

protected:
    // The dialog of the product (the mini converters' by default).
    virtual FirmwareUpdateDialog *createDialog(QWidget *parent);
    // The update has succeeded: the complete state (a family whose boxes
    // restart after an update waits for them here first).
    virtual void updateSucceeded();
    void setDialogState(int state);
    void report(bool outcome);
    // The outcome Done reports.
    void setResult(bool result) { m_result = result; }

private:
    void onFirmwareChecked(bool current);
    void onUpdaterGone();
    void fail(const QString &reason);
    FirmwareUpdateDialog *ensureDialog();

    QPointer<DeviceFirmwareUpdater> m_updater;
    QPointer<FirmwareUpdateDialog> m_dialog;
    QPointer<QWidget> m_parent;
    FirmwareUpdate *m_update = nullptr;
    Phase m_phase = Idle;
    bool m_result = false;
    bool m_updateNow = false;
    bool m_optional = false;
    bool m_offeredOptional = false;
    bool m_reported = false;
};
