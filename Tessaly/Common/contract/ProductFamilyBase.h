#pragma once

#include "contract/ProductFamily.h"
#include "contract/VisibleDevice.h"

#include <QObject>
#include <qwindowdefs.h>

class QWidget;

// The QObject base of every product family, with ProductFamily as its second
// base, so that one object is both (the host's device list checks a sender
// with dynamic_cast; qt_metacast answers "ProductFamilyBase" and
// "ProductFamily").
//
// USB arrivals and removals reach a family on one path only: the USB hotplug
// monitor's GUI-thread handler calls deliverDeviceChange, which hands the
// message to the family's handleNativeEvent. No native window exists for it.
class ProductFamilyBase : public QObject, public ProductFamily
{
    Q_OBJECT

public:
    explicit ProductFamilyBase(QObject *parent = nullptr);
    ~ProductFamilyBase() override;

    // Kept for the order of the family's virtual operations. There is no
    // hidden event window, so this is always 0; device changes are delivered
    // through deliverDeviceChange instead.
    virtual WId eventWindowId();

    // The one delivery path of device-change messages to this family: the
    // family's handleNativeEvent decides, and its answer is returned.
    bool deliverDeviceChange(const DeviceChangeMessage &message);

    // Defaults of the contract; a family overrides what it needs.
    void shutdown() override;
    bool canClose() override;
    bool bonjourDeviceAdded(const BonjourInfo &info) override;
    bool bonjourDeviceRemoved(const BonjourInfo &info) override;
    bool bonjourDeviceUpdated(const BonjourInfo &info) override;
    void showDevice(VisibleDevice *device, QWidget *parent) override;
    void showControlApp(VisibleDevice *device, QWidget *parent) override;
    void updateFirmware(VisibleDevice *device, QWidget *parent) override;
    QString versionReport() override;
    bool handleNativeEvent(const DeviceChangeMessage &message) override;
    void setMainWindowMenu(IMainWindowMenu *menu) override;

signals:
    void deviceArrived(VisibleDevice *device);
    void deviceRemoved(VisibleDevice *device);
    void deviceInfoChanged(VisibleDevice *device);
    void displayDevice(VisibleDevice *device);
};

// The family behind a QObject, or null. Uses dynamic_cast, which also works
// for families of other deliverables (qobject_cast does not).
inline ProductFamily *productFamilyCast(QObject *object)
{
    return dynamic_cast<ProductFamily *>(object);
}

// Registers the types that cross the host/plug-in boundary through queued
// signals and slots ("VisibleDevice*", "BonjourInfo"). Every deliverable calls
// it once before it connects such signals.
void registerContractMetaTypes();
