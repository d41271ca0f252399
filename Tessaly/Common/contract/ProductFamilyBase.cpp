/*
 * Supplies the contract's default answers for a product family: every query declines (false, empty
 * text, window id 0) and every action does nothing, except canClose, which lets the main window
 * close. A family therefore overrides only the operations it handles.
 */
#include "contract/ProductFamilyBase.h"

#include "contract/VisibleDevice.h"

ProductFamilyBase::ProductFamilyBase(QObject *parent) : QObject(parent) {}

ProductFamilyBase::~ProductFamilyBase() = default;

WId ProductFamilyBase::eventWindowId()
{
    return 0;
}

bool ProductFamilyBase::deliverDeviceChange(const DeviceChangeMessage &message)
{
    // Dispatches virtually, so a family's override of handleNativeEvent decides; with no override
    // the default below answers false.
    return handleNativeEvent(message);
}

void ProductFamilyBase::shutdown() {}

bool ProductFamilyBase::canClose()
{
    return true;
}

bool ProductFamilyBase::bonjourDeviceAdded(const BonjourInfo &)
{
    return false;
}

bool ProductFamilyBase::bonjourDeviceRemoved(const BonjourInfo &)
{
    return false;
}

bool ProductFamilyBase::bonjourDeviceUpdated(const BonjourInfo &)
{
    return false;
}

void ProductFamilyBase::showDevice(VisibleDevice *, QWidget *) {}

void ProductFamilyBase::showControlApp(VisibleDevice *, QWidget *) {}

void ProductFamilyBase::updateFirmware(VisibleDevice *, QWidget *) {}

QString ProductFamilyBase::versionReport()
{
    return QString();
}

bool ProductFamilyBase::handleNativeEvent(const DeviceChangeMessage &)
{
    return false;
}

void ProductFamilyBase::setMainWindowMenu(IMainWindowMenu *) {}

void registerContractMetaTypes()
{
    // The name given here is the one queued signal signatures use to find the type.
    qRegisterMetaType<VisibleDevice *>("VisibleDevice*");
    BonjourInfo::registerMetaType();
}
