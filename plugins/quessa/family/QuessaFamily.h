#pragma once

#include "FirmwareCheckGate.h"
#include "GalleryEntries.h"

#include "contract/ProductFamilyBase.h"

#include <QList>
#include <QPointer>
#include <QString>

#include <functional>

class QuessaUsbArrival;
class VisibleBonjourQuessa;
class VisibleQuessa;
class VisibleUSBQuessa;

namespace Quessa {
class IQuessa;
}

// The video-over-IP family: claims the DNS-SD devices whose TXT "class" is
// "Quessa" and whose "name" is "Quessa 12G" (exactly), keeps one announced
// gallery entry per unique id (a USB entry hides the network entries of the
// same device, a newer network entry replaces an older one, and removing the
// shown entry announces a hidden one again), and opens a device's product card when the gallery shows it (a
// USB box after its firmware check). A name saved on the About tab of a USB
// box's card is read back from the box and announced, so that the gallery
// shows it. Boxes on USB arrive through the family's notifier once started.
// GUI thread only.
class QuessaFamily : public ProductFamilyBase
{
    Q_OBJECT
public:
    // What showing a device opens. The card opener makes and shows the
    // device's card (connecting its settingsSaved to onSettingsSaved). The
    // firmware check maker makes and starts, for a USB device, the check
    // with its update offer, has it call `done` with the outcome and returns
    // it; the family deletes it (later) once the outcome is in. Without a
    // check maker a USB device counts as current at once.
    using CardOpener = std::function<void(VisibleQuessa *device, QuessaFamily *family, QWidget *parent)>;
    using FirmwareCheckMaker =
        std::function<QObject *(VisibleQuessa *device, QWidget *parent, std::function<void(bool ok)> done)>;
    // The firmware package's revision (the checksum word of its first item,
    // 0 without a package) and its description, for the version report; by
    // default those of the product's package file.
    struct PackageReport
    {
        uint32_t revision = 0;
        QString description;
    };
    using PackageDescriber = std::function<PackageReport(uint16_t productId)>;

    explicit QuessaFamily(QObject *parent = nullptr);
    ~QuessaFamily() override;

    QString familyName() override;
    void shutdown() override {}
    // Starts watching USB for the family's boxes.
    void start() override;
    bool canClose() override { return true; }
    bool bonjourDeviceAdded(const BonjourInfo &info) override;
    bool bonjourDeviceRemoved(const BonjourInfo &info) override;
    bool bonjourDeviceUpdated(const BonjourInfo &) override { return false; }
    void showDevice(VisibleDevice *device, QWidget *parent) override;
    void showControlApp(VisibleDevice *, QWidget *) override {}
    void updateFirmware(VisibleDevice *, QWidget *) override {}
    QString versionReport() override;
    bool handleNativeEvent(const DeviceChangeMessage &message) override;
    void setMainWindowMenu(IMainWindowMenu *) override {}

    // Entries come and go (DNS-SD here, USB boxes through their arrival).
    void addDevice(VisibleQuessa *entry);
    void removeDevice(VisibleQuessa *entry);
    VisibleQuessa *findByBonjourInfo(const BonjourInfo &info) const;
    VisibleQuessa *findByUSBDevice(Quessa::IQuessa *box) const;
    void announceDeviceInfoChanged(VisibleQuessa *entry);
    // A USB entry announced before it was ready has become ready: its
    // unique id now hides the network entries of the same device.
    void usbEntryBecameReady(VisibleUSBQuessa *entry);
    QuessaUsbArrival *usbArrival() const { return m_usbArrival; }
    const QList<VisibleQuessa *> &devices() const { return m_devices.entries(); }

    void setCardOpener(CardOpener opener) { m_cardOpener = std::move(opener); }
    void setFirmwareCheckMaker(FirmwareCheckMaker maker) { m_firmwareCheckMaker = std::move(maker); }
    void setPackageDescriber(PackageDescriber describer) { m_packageDescriber = std::move(describer); }
    VisibleQuessa *pendingUpdateDevice() const { return m_pendingUpdateDevice; }
    // The running firmware check of a USB device, or null.
    QObject *firmwareCheck() const { return m_firmwareCheck.check(); }

public slots:
    void onFirmwareUpdated(bool ok);
    // A name was saved on a card: a USB box's label is read again and the
    // entry announced as changed; a network entry announces nothing.
    void onSettingsSaved(VisibleQuessa *device);

private:
    void openCard(VisibleQuessa *device, QWidget *parent);

    QuessaUsbArrival *m_usbArrival = nullptr;
    XmegaBox::FirmwareCheckGate m_firmwareCheck;
    BlockProtocol::GalleryEntries<VisibleQuessa, VisibleBonjourQuessa> m_devices;
    VisibleQuessa *m_pendingUpdateDevice = nullptr;
    QPointer<QWidget> m_updateParent;
    CardOpener m_cardOpener;
    FirmwareCheckMaker m_firmwareCheckMaker;
    PackageDescriber m_packageDescriber;
};
