#pragma once

#include "contract/DeviceFirmwareUpdater.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

class CommonDialog;
class FirmwareUpdate;
class VisibleDevice;

// What every family's update controller shares: the device's updater, taken
// when the controller is made and held through a guarded pointer (the device
// itself is not kept, so a device that goes away ends the road); the firmware
// check, whose answer comes from the event loop; the phases of the road
// (checked, offered, running, ended); the update driver between the updater
// and the dialog; and an outcome told once.
//
// A family's controller gives its dialog and texts through the hooks: what a
// current device shows, how the update is offered, what may stop an update
// before it starts, and what an updater that goes away before the update runs
// ends in. The dialog's states 2 (updating), 3 (complete) and 4 (failed) are
// those of the framework's update driver in every family.
class FirmwareUpdateControllerBase : public QObject
{
    Q_OBJECT

public:
    enum Phase { Idle, Checking, Offered, Running, Ended };

    ~FirmwareUpdateControllerBase() override;

    Phase phase() const { return m_phase; }
    // The last progress the updater reported, in percent (0 before any).
    int lastProgress() const { return m_lastProgress; }

signals:
    // The outcome, told once.
    void firmwareUpdated(bool succeeded);

public slots:
    // Starts the offered update: the updating state, then the updater.
    void onAcceptClicked();
    // The updater's result while the update runs.
    virtual void onFirmwareUpdateTermination(int status);

protected:
    FirmwareUpdateControllerBase(QWidget *parent, VisibleDevice *device);

    // Whether the offer is not made at all: the device's firmware package is
    // missing, so nothing can be updated, and the update is one the device
    // does not need (not `required`) and the user did not ask for (not
    // `updateNow`). Saying so each time the device is opened would be a nag;
    // its settings tell that the package is missing. A required update, or
    // one the user asked for, still says what is missing.
    bool offersNothing(bool updateNow, bool required) const;

    // Asks the updater whether the firmware is current; the answer comes
    // back through firmwareIsCurrent or the offer. With `updateNow` an
    // outdated device's update starts without the offer.
    void startCheck(bool updateNow);

    // The check said current (the phase has ended).
    virtual void firmwareIsCurrent() = 0;
    // The check said outdated and the update was not asked for at once: put
    // the dialog into its offer.
    virtual void offerUpdate() = 0;
    // The dialog the offer and the update are shown in, made on first need.
    virtual CommonDialog *offerDialog() = 0;
    // Puts the dialog into a numbered state (the update driver's among them).
    virtual void setDialogState(int state) = 0;
    // The updater went away in this phase (a running update is ended as
    // failed by the update driver).
    virtual void updaterGone(Phase phase) = 0;
    // The accepted update is about to start: false stops it and ends the
    // road (the hook shows why).
    virtual bool beforeUpdate() { return true; }

    DeviceFirmwareUpdater *updater() const { return m_updater; }
    QWidget *dialogParent() const { return m_parent; }
    FirmwareUpdate *update() const { return m_update; }
    bool updateNow() const { return m_updateNow; }
    void setPhase(Phase phase) { m_phase = phase; }
    // Claims the one outcome: false when it was told already.
    bool claimOutcome();
    // Tells the outcome (firmwareUpdated), once.
    void report(bool outcome);
    bool reported() const { return m_reported; }
    // Shows the updater's progress in the dialog (and keeps the last value).
    void connectProgress(CommonDialog *dialog);
    // Drops every connection from the updater but the one that tells when
    // it goes away.
    void disconnectUpdater(CommonDialog *dialog);

private:
    void onFirmwareChecked(bool current);
    void onUpdaterDestroyed();
    void onProgress(int percent) { m_lastProgress = percent; }

    QPointer<DeviceFirmwareUpdater> m_updater;
    QPointer<QWidget> m_parent;
    FirmwareUpdate *m_update = nullptr;
    Phase m_phase = Idle;
    int m_lastProgress = 0;
    bool m_updateNow = false;
    bool m_reported = false;
};
