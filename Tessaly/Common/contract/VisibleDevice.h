#pragma once

#include <QMetaType>
#include <QPixmap>
#include <QString>

class DeviceFirmwareUpdater;
class QWidget;

// One device as the host presents it (a gallery entry). Implemented by the
// plug-ins; the family owns the object and deletes it right after announcing
// its removal. The operations are in their agreed order, the destructor
// included.
class VisibleDevice
{
public:
    // Family word of the device's family.
    virtual QString familyName() = 0;
    // Model name: beside the connection icon in the gallery, under the title
    // of the product card.
    virtual QString modelName() = 0;
    // The network address text (typed or resolved); empty before that and
    // always for a USB device.
    virtual QString addressText() = 0;
    // Large picture (the gallery's device button).
    virtual QPixmap image() = 0;
    // Small picture (product card header).
    virtual QPixmap thumbnail() = 0;
    // The name as shown; also the device list's sort key.
    virtual QString displayName() = 0;
    // Icons after the model name in the gallery and in the card header; a null
    // pixmap hides them.
    virtual QPixmap launcherConnectionIcon() = 0;
    virtual QPixmap cardConnectionIcon() = 0;
    // Attached by USB (the device list puts USB devices first).
    virtual bool isUSB() = 0;
    // The gallery shows the software-status page and disables the device
    // button.
    virtual bool isUpdateOnly() = 0;
    virtual QString updateStatusTitle() = 0;
    virtual bool isUpdateAvailable() = 0;
    virtual QString availableVersion() = 0;
    // The device's updater, owned by the device; null when it has none.
    virtual DeviceFirmwareUpdater *firmwareUpdater() = 0;
    // Optional widget the gallery places under the device picture while the
    // device is shown.
    virtual QWidget *accessoryWidget() = 0;
    // The setup launcher button is shown, and a click opens it, only when true.
    virtual bool isSetupAvailable() = 0;
    virtual bool hasControlApp() = 0;
    virtual QPixmap controlAppIcon() = 0;
    virtual QPixmap controlAppHoverIcon() = 0;
    virtual ~VisibleDevice() = default;
    // The device's software version text (network devices: the TXT value of
    // "release version").
    virtual QString softwareVersion() = 0;
};

// Defaults of the operations a family's device need not implement. A plain
// class with no fields and no QObject.
class VisibleDeviceBase : public VisibleDevice
{
public:
    QString addressText() override;
    QPixmap launcherConnectionIcon() override;
    QPixmap cardConnectionIcon() override;
    bool isUSB() override;
    bool isUpdateOnly() override;
    QString updateStatusTitle() override;
    bool isUpdateAvailable() override;
    QString availableVersion() override;
    DeviceFirmwareUpdater *firmwareUpdater() override;
    QWidget *accessoryWidget() override;
    bool isSetupAvailable() override;
    bool hasControlApp() override;
    QPixmap controlAppIcon() override;
    QPixmap controlAppHoverIcon() override;
    QString softwareVersion() override;
};

Q_DECLARE_METATYPE(VisibleDevice *)
