#pragma once

#include "FirmwareCheckGate.h"
#include "GalleryEntries.h"

#include "contract/ProductFamilyBase.h"

#include <QList>
#include <QPointer>
#include <QString>

#include <functional>
#include <string>

class USBConnectionController;
class VisibleBonjourVorlantMini;
class VisibleVorlantMini;
class VisibleUSBVorlantMini;

namespace VorlantMini {
class IVorlantMini;
}

// The mini family: claims the DNS-SD devices whose TXT "class" is
// "VorlantMini" with a model of the family's table, takes the USB boxes its
// controller reports, and keeps one announced gallery entry per unique id:
// a USB entry hides the network entries of the same device, a newer network
// entry replaces an older one, and removing the shown entry announces a
// hidden one again. An empty unique id names no device. GUI thread only.
class VorlantMiniFamily : public ProductFamilyBase
{
    Q_OBJECT
public:
    // What showing a device opens. The product card opener makes and shows
    // the device's card. The firmware check maker makes and starts, for a USB
    // device, the check with its update offer (the firmware update
    // controller), has it call `done` with the outcome, and returns it; the
    // family deletes it (later) once the outcome is in. Without a check
    // maker a USB device counts as current at once.
    using CardOpener = std::function<void(VisibleVorlantMini *device, VorlantMiniFamily *family, QWidget *parent)>;
    using FirmwareCheckMaker =
        std::function<QObject *(VisibleVorlantMini *device, QWidget *parent, std::function<void(bool ok)> done)>;
    // The text of a model's firmware package for the version report.
    using PackageDescriber = std::function<QString(uint16_t productId)>;

    explicit VorlantMiniFamily(QObject *parent = nullptr);
    ~VorlantMiniFamily() override;

    QString familyName() override;
    void shutdown() override;
    void start() override;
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

    // For the USB controller.
    void addDevice(VisibleVorlantMini *entry);
    void removeDevice(VisibleVorlantMini *entry);
    VisibleVorlantMini *findByUSBDevice(VorlantMini::IVorlantMini *box) const;
    void announceDeviceInfoChanged(VisibleVorlantMini *entry);
    // A USB entry announced before it was ready has become ready: its
    // unique id now hides the network entries of the same device.
    void usbEntryBecameReady(VisibleUSBVorlantMini *entry);

    VisibleVorlantMini *findByBonjourInfo(const BonjourInfo &info) const;
    // The entries whose unique id equals it byte for byte; none for an empty id.
    QList<VisibleVorlantMini *> devicesWithUniqueId(const std::string &uniqueId) const;
    const QList<VisibleVorlantMini *> &devices() const { return m_devices.entries(); }
    USBConnectionController *usbController() const { return m_usbController; }

    void setCardOpener(CardOpener opener) { m_cardOpener = std::move(opener); }
    void setFirmwareCheckMaker(FirmwareCheckMaker maker) { m_firmwareCheckMaker = std::move(maker); }
    void setPackageDescriber(PackageDescriber describer) { m_packageDescriber = std::move(describer); }
    VisibleVorlantMini *pendingUpdateDevice() const { return m_pendingUpdateDevice; }
    QObject *updateController() const { return m_firmwareCheck.check(); }

    // The version report's default package text: whether the model's
    // package file ("data-xxxx.bin") is in the resource directory.
    static QString packageFileDescription(uint16_t productId);

public slots:
    void onFirmwareUpdated(bool ok);

private:
    void openCard(VisibleVorlantMini *device, QWidget *parent);

    USBConnectionController *m_usbController = nullptr;
    XmegaBox::FirmwareCheckGate m_firmwareCheck;
    BlockProtocol::GalleryEntries<VisibleVorlantMini, VisibleBonjourVorlantMini> m_devices;
    VisibleVorlantMini *m_pendingUpdateDevice = nullptr;
    QPointer<QWidget> m_updateParent;
    CardOpener m_cardOpener;
    FirmwareCheckMaker m_firmwareCheckMaker;
    PackageDescriber m_packageDescriber;
};
