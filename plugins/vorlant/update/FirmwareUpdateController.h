#pragma once

#include "card/FirmwareUpdateControllerBase.h"

#include <QPointer>

class FirmwareUpdateDialog;

// The user's road through a firmware update or a still-frame transfer of one
// large-family unit: it opens the update dialog over the parent window, asks
// the unit's updater whether the firmware is current (off the GUI thread for
// the family's own updaters), offers the update, runs it with its progress
// and reports the end. The family makes one for a USB unit it shows; the
// product card makes one for an update offer or a still frame. The maker
// deletes it after firmwareUpdated or updateDeclined. The check, the phases
// and the update driver are the shared road's.
class FirmwareUpdateController : public FirmwareUpdateControllerBase
{
    Q_OBJECT

public:
    enum Flow { UpdateFlow = 0, StillLoadFlow = 1, StillSaveFlow = 2 };

    // Opens the dialog in its checking state. The device's updater is taken
    // now; the device itself is not kept.
    FirmwareUpdateController(QWidget *parent, VisibleDevice *device);
    ~FirmwareUpdateController() override;

    // Checks the firmware and offers the update: at once when `updateNow`,
    // as required or optional otherwise. With `networkUpdateImpossible` only
    // tells that the update needs USB. Without the firmware package the
    // dialog says what is missing, except for an optional offer, which is
    // not made (the dialog closes and updateDeclined is told at once).
    void showUpdate(bool updateNow, bool required, bool networkUpdateImpossible);
    // Loads the picture file into the unit as the still frame of the video
    // mode, or saves the unit's still frame of that mode to the file.
    void showStillFrameLoad(int videoMode, const QString &file);
    void showStillFrameSave(int videoMode, const QString &file);

    int flow() const { return m_flow; }
    FirmwareUpdateDialog *dialog() const;

signals:
    void updateDeclined();

public slots:
    void onDeclineClicked();
    void onCloseClicked();
    void onFirmwareUpdateTermination(int status) override;

private:
    void setDialogState(int state) override;
    void firmwareIsCurrent() override;
    void offerUpdate() override;
    CommonDialog *offerDialog() override;
    bool beforeUpdate() override;
    void updaterGone(Phase phase) override;
    void startStillFrame(Flow flow, int videoMode, const QString &file);
    bool updaterBusy() const;
    QString updaterFailureReason() const;
    void closeDialog();
    void closeDeclines();
    // Another job of the unit runs: the dialog shows the failed state with
    // that reason.
    void showAlreadyRunning(int failedState);

    QPointer<FirmwareUpdateDialog> m_dialog;
    bool m_succeeded = false;
    int m_flow = UpdateFlow;
    bool m_required = false;
};
