#pragma once

// A dialog for trying the plug-in without hardware: rows of in-memory
// Quessa boxes (two of the family's product id with their own unique ids,
// and one of another id, which the family does not take), whose switch makes
// the box arrive or leave and whose ready and smart-panel switches change the
// box while it is there. Its signals go where the USB notifier's arrivals and
// removals go. Nothing in the plug-in opens it.

#include "BoxTestDialog.h"
#include "QuessaEmulation.h"

class DeviceRow : public XmegaBox::DeviceRowTemplate<DeviceRow, Quessa::IQuessa, Quessa::QuessaEmulation>
{
    Q_OBJECT
public:
    using DeviceRowTemplate::DeviceRowTemplate;

signals:
    void addedDevice(Quessa::IQuessa *box);
    void removedDevice(Quessa::IQuessa *box);
};

class USBDeviceTestDialog : public XmegaBox::TestDialogTemplate<USBDeviceTestDialog, DeviceRow>
{
    Q_OBJECT
public:
    explicit USBDeviceTestDialog(QWidget *parent = nullptr);
    ~USBDeviceTestDialog() override;

signals:
    void addedDevice(Quessa::IQuessa *box);
    void removedDevice(Quessa::IQuessa *box);
};
