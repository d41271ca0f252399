/*
 * Supplies base behaviour: a queued firmware check, and still-frame transfers that report failure.
 */
#include "contract/DeviceFirmwareUpdater.h"

DeviceFirmwareUpdater::DeviceFirmwareUpdater(QObject *parent) : QObject(parent) {}

DeviceFirmwareUpdater::~DeviceFirmwareUpdater() = default;

void DeviceFirmwareUpdater::startFirmwareCheck()
{
    // Queuing makes isFirmwareCurrent arrive only after startFirmwareCheck returns.
    QMetaObject::invokeMethod(
        this, [this] { emit isFirmwareCurrent(checkFirmwareCurrent()); }, Qt::QueuedConnection);
}

void DeviceFirmwareUpdater::loadStillFrameFromFile(int, QString)
{
    emit firmwareUpdated(Failed);
}

void DeviceFirmwareUpdater::saveStillFrameToFile(int, QString)
{
    emit firmwareUpdated(Failed);
}
