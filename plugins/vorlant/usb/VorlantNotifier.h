#pragma once

#include "usb/IVorlant.h"

#include "DeviceChangeMessage.h"
#include "usb/AbstractUSBDevice.h"
#include "usb/XmegaUSBDevice.h"

#include <map>
#include <memory>

namespace QZN::Vorlant {

class VorlantUSBInstance;

// Told of the FX2 units that the FX2 notifier opened and of their removal.
class IGenericVorlantNotificationDelegate
{
public:
    virtual ~IGenericVorlantNotificationDelegate() = default;
    virtual void Fx2DeviceArrived(VorlantUSBInstance *device) = 0;
    virtual void Fx2DeviceRemoved(VorlantUSBInstance *device) = 0;
    virtual bool AcceptFx2Device(std::uint16_t vendorId, std::uint16_t productId) = 0;
    virtual void WillRemoveFx2Device(QZN::USB::IUSBDevice *device) = 0;
};

// The FX2 notifier of the large family: the maker's vendor id, the two FX2
// models and their RAM firmware images.
class GenericVorlantNotifierInstance : public QZN::USB::AbstractUSBDeviceNotifier
{
public:
    GenericVorlantNotifierInstance(IGenericVorlantNotificationDelegate *delegate,
                                   QZN::USB::DeviceChangeRecipient *recipient);

    std::vector<std::uint32_t> GetVendorIds() override;
    std::vector<std::uint32_t> GetProductIds() override;
    const QZN::USB::Fx2ProductEntry *FindProduct(std::uint32_t productId) override;
    void DeviceArrived(QZN::USB::AbstractUSBDevice *device) override;
    void DeviceRemoved(QZN::USB::AbstractUSBDevice *device) override;
    bool AcceptDevice(std::uint16_t vendorId, std::uint16_t productId, QZN::USB::IUSBDevice *device) override;
    void WillRemoveDevice(QZN::USB::IUSBDevice *device) override;

private:
    IGenericVorlantNotificationDelegate *m_delegate;
};

// The Xmega notifier of the large family: the two Xmega models, each unit
// opened before it is reported.
class VorlantXmegaNotifier : public QZN::USB::XmegaUSBNotifierTemplate<QZN::USB::XmegaUSBDevice>
{
public:
    VorlantXmegaNotifier();
    // Also reports units that enumerate as the bootloader (unused here).
    void addBootloaderKey() override;
};

} // namespace QZN::Vorlant

namespace QZN::VorlantAPI {

// Told when a binary load ends: the unit's device object and whether the
// unit came back running its new application.
class IXmegaBinaryLoadDelegate
{
public:
    virtual ~IXmegaBinaryLoadDelegate() = default;
    virtual void xmegaBinaryLoaded(IVorlant *device, bool present) = 0;
};

// The family's USB notifier: watches the bus for the four models and hands
// each attached unit over as an IVorlant. Arrival and removal callbacks run
// on the GUI thread (during Start for the units already present).
class IVorlantNotifier
{
public:
    using DeviceCallback = void (*)(IVorlant *device, void *context);

    // Destroys the notifier; every unit still known is reported removed first.
    virtual bool Release() = 0;
    // The recipient receives the bus's arrival and removal messages and must
    // hand each one to HandleDeviceChangeMessage. False when started already.
    virtual bool Start(DeviceCallback arrived, void *arrivedContext, DeviceCallback removed, void *removedContext,
                       QZN::USB::DeviceChangeRecipient *recipient) = 0;
    // FX2 units first, then Xmega units; true when one of them took it.
    virtual bool HandleDeviceChangeMessage(const DeviceChangeMessage &message) = 0;
    // The device object of an FX2 unit, with a reference for the caller, or null.
    virtual IVorlant *OpenUSBDevice(QZN::USB::IUSBDevice *device) = 0;
    // Replaces an Xmega unit's application binary unless it already runs it.
    // True when a load started (its end reaches the delegate).
    virtual bool willLoadXmegaBinary(IVorlant *device, const uint8_t *data, uint32_t size, uint32_t checksum,
                                     IXmegaBinaryLoadDelegate *delegate) = 0;
    virtual void CancelXmegaBinaryLoad() = 0;

protected:
    virtual ~IVorlantNotifier() = default;
};

// The process's notifier, or null while one exists already.
IVorlantNotifier *CreateVorlantNotifier();

class VorlantUnit;

class VorlantNotifier : public IVorlantNotifier,
                        public QZN::Vorlant::IGenericVorlantNotificationDelegate,
                        public QZN::USB::XmegaUSBNotifierTemplate<QZN::USB::XmegaUSBDevice>::Delegate,
                        public QZN::USB::XmegaBinaryLoader::Delegate
{
public:
    VorlantNotifier();

    bool Release() override;
    bool Start(DeviceCallback arrived, void *arrivedContext, DeviceCallback removed, void *removedContext,
               QZN::USB::DeviceChangeRecipient *recipient) override;
    bool HandleDeviceChangeMessage(const DeviceChangeMessage &message) override;
    IVorlant *OpenUSBDevice(QZN::USB::IUSBDevice *device) override;
    bool willLoadXmegaBinary(IVorlant *device, const uint8_t *data, uint32_t size, uint32_t checksum,
                             IXmegaBinaryLoadDelegate *delegate) override;
    void CancelXmegaBinaryLoad() override;

    // FX2 notifier delegate
    void Fx2DeviceArrived(QZN::Vorlant::VorlantUSBInstance *device) override;
    void Fx2DeviceRemoved(QZN::Vorlant::VorlantUSBInstance *device) override;
    bool AcceptFx2Device(std::uint16_t, std::uint16_t) override { return true; }
    void WillRemoveFx2Device(QZN::USB::IUSBDevice *) override {}

    // Xmega notifier delegate
    void arrived(QZN::USB::XmegaUSBDevice *device) override;
    void removed(QZN::USB::XmegaUSBDevice *device) override;

    // Binary loader delegate
    void finished(QZN::USB::XmegaUSBDevice *device, QZN::USB::XmegaBinaryLoader *loader) override;

    size_t unitCount() const { return m_fx2Units.size() + m_xmegaUnits.size(); }

private:
    ~VorlantNotifier() override;
    void reportRemoved(IVorlant *unit);
    template <class Map> void dropUnit(Map &units, typename Map::key_type device);

    DeviceCallback m_arrived = nullptr;
    void *m_arrivedContext = nullptr;
    DeviceCallback m_removed = nullptr;
    void *m_removedContext = nullptr;
    bool m_started = false;
    std::unique_ptr<QZN::Vorlant::GenericVorlantNotifierInstance> m_fx2Notifier;
    std::unique_ptr<QZN::Vorlant::VorlantXmegaNotifier> m_xmegaNotifier;
    // Each entry owns the reference the device object was made with.
    std::map<QZN::USB::AbstractUSBDevice *, VorlantUnit *> m_fx2Units;
    std::map<QZN::USB::XmegaUSBDevice *, VorlantUnit *> m_xmegaUnits;
    std::unique_ptr<QZN::USB::XmegaBinaryLoader> m_loader;
    VorlantUnit *m_loading = nullptr;
    IXmegaBinaryLoadDelegate *m_loadDelegate = nullptr;
};

} // namespace QZN::VorlantAPI
