#pragma once

#include "discovery/BonjourInfo.h"
#include "DeviceChangeMessage.h"

#include <QString>

class IMainWindowMenu;
class QWidget;
class VisibleDevice;

// A product family's contract with the host. The operations are in the order
// the host and the families agree on; ProductFamilyBase supplies the defaults
// a family does not override. Every operation runs on the GUI thread.
class ProductFamily
{
public:
    // The family word ("Vorlant", "VorlantMini", "Quessa"); also the tab title
    // of the host's build-details dialog.
    virtual QString familyName() = 0;

    // Called for every family when the main window is destroyed.
    virtual void shutdown() = 0;

    // Called once, after the host has connected the family's signals: the
    // family starts its own (USB) discovery.
    virtual void start() = 0;

    // Asked when the main window is about to close; one false cancels.
    virtual bool canClose() = 0;

    // DNS-SD events; true claims the device (added), owned it (removed) or
    // handled the change (updated). The host stops at the first true.
    virtual bool bonjourDeviceAdded(const BonjourInfo &info) = 0;
    virtual bool bonjourDeviceRemoved(const BonjourInfo &info) = 0;
    virtual bool bonjourDeviceUpdated(const BonjourInfo &info) = 0;

    // Device actions from the gallery; the parent is the host's main window.
    virtual void showDevice(VisibleDevice *device, QWidget *parent) = 0;
    virtual void showControlApp(VisibleDevice *device, QWidget *parent) = 0;
    virtual void updateFirmware(VisibleDevice *device, QWidget *parent) = 0;

    // The versions of the family's devices, for the build-details dialog.
    virtual QString versionReport() = 0;

    // A USB arrival or removal; true when the family handled it. May be called
    // before start(): a family then answers false.
    virtual bool handleNativeEvent(const DeviceChangeMessage &message) = 0;

    // The host's menu, handed over before the footer menu pops up.
    virtual void setMainWindowMenu(IMainWindowMenu *menu) = 0;

    // Families are owned by their plug-in; the host never deletes one.
    virtual ~ProductFamily() = default;
};
