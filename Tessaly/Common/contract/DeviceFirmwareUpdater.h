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
    // package. Emits nothing.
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

signals:
    void isFirmwareCurrent(bool isCurrent);
    void firmwareUpdated(int status);
    void firmwareUpdateProgress(int percent);
};
