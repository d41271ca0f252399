#pragma once

#include <QObject>
#include <QString>

// A device's firmware updater (every family has one for USB and one for the
// network). It lives on the GUI thread; its workers report to it by queued
// signals and it emits its own signals there.
class DeviceFirmwareUpdater : public QObject
{
    Q_OBJECT

public:
    // Outcomes carried by firmwareUpdated.
    enum Status { Succeeded = 0, Failed = 1 };

    explicit DeviceFirmwareUpdater(QObject *parent = nullptr);
    ~DeviceFirmwareUpdater() override;

    // True when the device's firmware equals this deliverable's firmware
    // package; a device that cannot tell which firmware it runs counts as
    // not current (it may not work without the update). Emits nothing.
    virtual bool checkFirmwareCurrent() = 0;

    // Starts the update in a worker; progress arrives as
    // firmwareUpdateProgress (0 to 100), the outcome as firmwareUpdated.
    virtual void startUpdate() = 0;

    // Sends the picture in the file to the device as its still frame, or saves
    // the device's still frame to the file. The video mode (the family's own
    // numbering) fixes the frame size. The outcome arrives as firmwareUpdated.
    // An updater that cannot do this reports it as failed, which is what these
    // defaults do.
    virtual void loadStillFrameFromFile(int videoMode, QString path);
    virtual void saveStillFrameToFile(int videoMode, QString path);

    // The firmware check without waiting for it: the answer arrives as
    // isFirmwareCurrent, always after this returns. This one runs
    // checkFirmwareCurrent from the event loop; an updater whose check waits
    // for the device runs it away from the GUI thread.
    virtual void startFirmwareCheck();

    // True while a check, an update or a transfer of this updater runs; a job
    // started then is refused and the running one goes on.
    virtual bool isBusy() const { return false; }
    // Empty while the device's firmware package is in place; else a text for
    // the user that names the missing file.
    virtual QString packageProblem() const { return QString(); }

    // Why the last update or transfer failed, for the user (for example the
    // firmware package that is missing); empty when there is nothing to add
    // to the failure itself.
    QString failureReason() const { return m_failureReason; }

signals:
    void isFirmwareCurrent(bool isCurrent);
    void firmwareUpdated(int status);
    void firmwareUpdateProgress(int percent);

protected:
    void setFailureReason(const QString &reason) { m_failureReason = reason; }

private:
    QString m_failureReason;
};
