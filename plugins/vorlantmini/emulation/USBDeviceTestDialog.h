#pragma once

// A dialog for trying the plug-in without hardware: one row per model of the
// family, whose switch makes an in-memory box of that model arrive or leave,
// and whose ready and smart-panel switches change the box while it is there.
// Its signals go where the USB notifier's arrivals and removals go. Nothing
// in the plug-in opens it.

#include "BoxTestDialog.h"
#include "VorlantMiniEmulation.h"

class DeviceRow
    : public XmegaBox::DeviceRowTemplate<DeviceRow, VorlantMini::IVorlantMini, VorlantMini::VorlantMiniEmulation>
{
    Q_OBJECT
public:
    using DeviceRowTemplate::DeviceRowTemplate;

signals:
    void addedDevice(VorlantMini::IVorlantMini *box);
    void removedDevice(VorlantMini::IVorlantMini *box);
};

class USBDeviceTestDialog : public XmegaBox::TestDialogTemplate<USBDeviceTestDialog, DeviceRow>
{
    Q_OBJECT
public:
    explicit USBDeviceTestDialog(QWidget *parent = nullptr);
    ~USBDeviceTestDialog() override;

signals:
    void addedDevice(VorlantMini::IVorlantMini *box);
    void removedDevice(VorlantMini::IVorlantMini *box);
};
