#pragma once

// What the families of the Xmega boxes share (the mini converters and the
// video-over-IP converter): one announced gallery entry per device (the
// framework's GalleryEntries rules), the DNS-SD devices of the family's
// class and models and their removal by instance, showing a device (a network device's card at once, a USB box's
// after its firmware check, FirmwareCheckGate), and the operations the
// family's USB arrival controller calls; the family owns that controller,
// which it starts and hands the device-change messages. The family class
// derives from BoxFamily with itself as `Family`, makes its controller
// (setUsbArrival) and adds its vocabulary: which models it claims
// (static claimsModelName(name)), its version report. GUI thread only.
//
// `Entry` is the family's gallery entry (isLocal, isReady, and what
// GalleryEntries asks of it), `BonjourEntry` its DNS-SD entry, `UsbEntry`
// its USB entry, `Box` its box interface, `Arrival` its USB arrival
// controller (startNotifications, handleDeviceChange).

#include "FirmwareCheckGate.h"

#include "contract/GalleryEntries.h"
#include "contract/ProductFamilyBase.h"
#include "discovery/BonjourInfo.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <string>

namespace XmegaBox {

template <typename Family, typename Entry, typename BonjourEntry, typename UsbEntry, typename Box,
          typename Arrival>
class BoxFamily : public ProductFamilyBase
{
public:
    // What showing a device opens. The product card opener makes and shows
    // the device's card. The firmware check maker makes and starts, for a USB
    // device, the check with its update offer, has it call `done` with the
    // outcome, and returns it; the family deletes it (later) once the outcome
    // is in. Without a check maker a USB device counts as current at once.
    using CardOpener = std::function<void(Entry *device, Family *family, QWidget *parent)>;
    using FirmwareCheckMaker =
        std::function<QObject *(Entry *device, QWidget *parent, std::function<void(bool ok)> done)>;

    ~BoxFamily() override
    {
        delete m_usbArrival;
        m_usbArrival = nullptr;
    }

    void shutdown() override {}
    // Starts watching USB for the family's boxes.
    void start() override
    {
        if (m_usbArrival)
            m_usbArrival->startNotifications();
    }
    bool handleNativeEvent(const DeviceChangeMessage &message) override
    {
        return m_usbArrival && m_usbArrival->handleDeviceChange(message);
    }
    bool canClose() override { return true; }
    // Claims a DNS-SD device of the family's class whose record's "name" is
    // a model the family takes (Family::claimsModelName).
    bool bonjourDeviceAdded(const BonjourInfo &info) override
    {
        if (info.deviceClass() != QLatin1String(m_familyWord))
            return false;
        if (!Family::claimsModelName(info.name().toUtf8().toStdString()))
            return false;
        addDevice(new BonjourEntry(info));
        return true;
    }
    bool bonjourDeviceRemoved(const BonjourInfo &info) override
    {
        if (info.deviceClass() != QLatin1String(m_familyWord))
            return false;
        Entry *entry = findByBonjourInfo(info);
        if (!entry)
            return false;
        removeDevice(entry);
        return true;
    }
    // Updates of a TXT record are not claimed.
    bool bonjourDeviceUpdated(const BonjourInfo &) override { return false; }
    // A network device opens in its card; a USB box after its firmware check.
    void showDevice(VisibleDevice *device, QWidget *parent) override
    {
        auto *entry = dynamic_cast<Entry *>(device);
        if (!entry || !m_devices.contains(entry) || !entry->isReady())
            return;
        if (!entry->isLocal()) {
            openCard(entry, parent);
            return;
        }
        m_pendingUpdateDevice = entry;
        m_updateParent = parent;
        FirmwareCheckGate::Maker maker;
        if (m_firmwareCheckMaker)
            maker = [this, entry, parent](FirmwareCheckGate::Done done) {
                return m_firmwareCheckMaker(entry, parent, std::move(done));
            };
        m_firmwareCheck.start(this, maker, [this](bool ok) { onFirmwareUpdated(ok); });
    }
    void showControlApp(VisibleDevice *, QWidget *) override {}
    void updateFirmware(VisibleDevice *, QWidget *) override {}
    void setMainWindowMenu(IMainWindowMenu *) override {}

    // Entries come and go (DNS-SD here, USB boxes through their arrival
    // controller).
    void addDevice(Entry *entry) { m_devices.add(entry); }
    void removeDevice(Entry *entry) { m_devices.remove(entry); }
    Entry *findByBonjourInfo(const BonjourInfo &info) const { return m_devices.findByBonjourInfo(info); }
    Entry *findByUSBDevice(Box *box) const { return m_devices.findByUSBDevice(box); }
    // The entries whose unique id equals it byte for byte; none for an empty id.
    QList<Entry *> devicesWithUniqueId(const std::string &uniqueId) const { return m_devices.withUniqueId(uniqueId); }
    const QList<Entry *> &devices() const { return m_devices.entries(); }
    // Announces a listed entry as changed.
    void announceDeviceInfoChanged(Entry *entry)
    {
        if (entry && m_devices.contains(entry))
            emit deviceInfoChanged(entry);
    }
    // A USB entry announced before it was ready has become ready: its
    // unique id now hides the network entries of the same device.
    void usbEntryBecameReady(UsbEntry *entry)
    {
        auto *visible = static_cast<Entry *>(entry);
        if (!entry || !m_devices.contains(visible))
            return;
        m_devices.hideOthersOf(visible);
        announceDeviceInfoChanged(visible);
    }

    void setCardOpener(CardOpener opener) { m_cardOpener = std::move(opener); }
    void setFirmwareCheckMaker(FirmwareCheckMaker maker) { m_firmwareCheckMaker = std::move(maker); }
    Arrival *usbArrival() const { return m_usbArrival; }
    // The USB entry whose firmware check runs, or null.
    Entry *pendingUpdateDevice() const { return m_pendingUpdateDevice; }
    // The running firmware check of a USB device, or null.
    QObject *firmwareCheck() const { return m_firmwareCheck.check(); }

    // The outcome of a USB box's firmware check: its card opens when it may
    // be used.
    void onFirmwareUpdated(bool ok)
    {
        Entry *device = m_pendingUpdateDevice;
        QWidget *parent = m_updateParent;
        m_firmwareCheck.end();
        m_pendingUpdateDevice = nullptr;
        m_updateParent = nullptr;
        if (ok && device)
            openCard(device, parent);
    }

protected:
    BoxFamily(QObject *parent, const char *familyWord)
        : ProductFamilyBase(parent), m_familyWord(familyWord),
          m_devices(this, [this](Entry *entry) {
              if (entry == m_pendingUpdateDevice)
                  m_pendingUpdateDevice = nullptr;
          })
    {
    }

    bool isListed(Entry *entry) const { return m_devices.contains(entry); }
    // The family's USB arrival controller (owned).
    void setUsbArrival(Arrival *arrival) { m_usbArrival = arrival; }

private:
    void openCard(Entry *device, QWidget *parent)
    {
        if (m_cardOpener)
            m_cardOpener(device, static_cast<Family *>(this), parent);
    }

    const char *m_familyWord;
    Arrival *m_usbArrival = nullptr;
    FirmwareCheckGate m_firmwareCheck;
    GalleryEntries<Entry, BonjourEntry> m_devices;
    Entry *m_pendingUpdateDevice = nullptr;
    QPointer<QWidget> m_updateParent;
    CardOpener m_cardOpener;
    FirmwareCheckMaker m_firmwareCheckMaker;
};

} // namespace XmegaBox
