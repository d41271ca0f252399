/*
 * Queues checkFirmwareCurrent onto the event loop, so isFirmwareCurrent is emitted only after
 * startFirmwareCheck has returned.
 */
#include "update/VorlantFirmwareUpdater.h"

VorlantFirmwareUpdater::VorlantFirmwareUpdater(QObject *parent) : DeviceFirmwareUpdater(parent) {}

VorlantFirmwareUpdater::~VorlantFirmwareUpdater() = default;

void VorlantFirmwareUpdater::startFirmwareCheck()
{
    QMetaObject::invokeMethod(
        this, [this] { emit isFirmwareCurrent(checkFirmwareCurrent()); }, Qt::QueuedConnection);
}
