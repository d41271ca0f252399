/*
 * Default answers of VisibleDeviceBase: no address, no icons, no updater or accessory widget, not
 * USB, no update, no control app and no version, so a device implements only the pure operations
 * it has data for.
 */
#include "contract/VisibleDevice.h"

QString VisibleDeviceBase::addressText()
{
    return QString();
}

QPixmap VisibleDeviceBase::launcherConnectionIcon()
{
    return QPixmap();
}

QPixmap VisibleDeviceBase::cardConnectionIcon()
{
    return QPixmap();
}

bool VisibleDeviceBase::isUSB()
{
    return false;
}

bool VisibleDeviceBase::isUpdateOnly()
{
    return false;
}

QString VisibleDeviceBase::updateStatusTitle()
{
    return QString();
}

bool VisibleDeviceBase::isUpdateAvailable()
{
    return false;
}

QString VisibleDeviceBase::availableVersion()
{
    return QString();
}

DeviceFirmwareUpdater *VisibleDeviceBase::firmwareUpdater()
{
    return nullptr;
}

QWidget *VisibleDeviceBase::accessoryWidget()
{
    return nullptr;
}

bool VisibleDeviceBase::isSetupAvailable()
{
    // The one default that answers true: the setup launcher shows unless a device turns it off.
    return true;
}

bool VisibleDeviceBase::hasControlApp()
{
    return false;
}

QPixmap VisibleDeviceBase::controlAppIcon()
{
    return QPixmap();
}

QPixmap VisibleDeviceBase::controlAppHoverIcon()
{
    return QPixmap();
}

QString VisibleDeviceBase::softwareVersion()
{
    return QString();
}
