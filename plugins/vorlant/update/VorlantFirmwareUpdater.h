#pragma once

#include "contract/DeviceFirmwareUpdater.h"

#include <QString>

// What the large family's updaters (USB and network) add to the framework's
// updater for the update controller: a firmware check that runs off the GUI
// thread, whether a job is running, whether the model's firmware package is
// there, and why the last job failed.
class VorlantFirmwareUpdater : public DeviceFirmwareUpdater
{
    Q_OBJECT

public:
    explicit VorlantFirmwareUpdater(QObject *parent = nullptr);
    ~VorlantFirmwareUpdater() override;

    // Starts the firmware check; its answer arrives as isFirmwareCurrent,
    // always after this returns. This one runs checkFirmwareCurrent from the
    // event loop; an updater whose check waits for the unit runs it on a
    // worker.
    virtual void startFirmwareCheck();
    // True while a check, an update or a still-frame transfer runs; a job
    // started then is refused and the running one goes on.
    virtual bool isBusy() const = 0;
    // Empty while the model's firmware package is in place; else a text for
    // the user that names the missing file.
    virtual QString packageProblem() const = 0;

    // Why the last job failed, for the user (empty when there is nothing to
    // add to the failure itself).
    QString failureReason() const { return m_failureReason; }

protected:
    void setFailureReason(const QString &reason) { m_failureReason = reason; }

private:
    QString m_failureReason;
};
