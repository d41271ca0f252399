/*
 * Joins two bus watchers under one notifier per process that hands each attached unit out as an
 * IVorlant. The FX2 watcher reports opened VorlantUSBInstance objects through the delegate
 * interface, and the Xmega watcher reports opened XmegaUSBDevice objects. VorlantNotifier checks
 * each one's product id, wraps it in a unit built with its model's register mapper, stores it in
 * one of two maps keyed by the device object, and calls the arrival callback. Removal reports the
 * unit, erases it and then releases it. Start must run before messages are handled. A binary load
 * holds one Xmega unit until finished or CancelXmegaBinaryLoad lets it go.
 */
#include "usb/VorlantNotifier.h"

#include "usb/VorlantDevices.h"

#include "MakerUsbVendor.h"

#include <cstdio>

using namespace QZN::USB;

namespace QZN::Vorlant {

// ---- FX2 notifier ----------------------------------------------------------------

GenericVorlantNotifierInstance::GenericVorlantNotifierInstance(IGenericVorlantNotificationDelegate *delegate,
                                                               DeviceChangeRecipient *recipient)
    : AbstractUSBDeviceNotifier(recipient, 0), m_delegate(delegate)
{}

std::vector<std::uint32_t> GenericVorlantNotifierInstance::GetVendorIds()
{
    return {PlatformUsb::kMakerVendorId};
}

std::vector<std::uint32_t> GenericVorlantNotifierInstance::GetProductIds()
{
    // The two FX2 product ids; Fx2DeviceArrived and OpenUSBDevice accept the same pair, and
    // vorlantFx2Product has table entries only for these.
    return {0xBD5D, 0xBD6C};
}

const Fx2ProductEntry *GenericVorlantNotifierInstance::FindProduct(std::uint32_t productId)
{
    // Null for any id without a table entry.
    return vorlantFx2Product(productId);
}

void GenericVorlantNotifierInstance::DeviceArrived(AbstractUSBDevice *device)
{
    // Objects of another type are dropped here and never reach the delegate.
    if (auto *instance = dynamic_cast<VorlantUSBInstance *>(device))
        m_delegate->Fx2DeviceArrived(instance);
}

void GenericVorlantNotifierInstance::DeviceRemoved(AbstractUSBDevice *device)
{
    if (auto *instance = dynamic_cast<VorlantUSBInstance *>(device))
        m_delegate->Fx2DeviceRemoved(instance);
}

bool GenericVorlantNotifierInstance::AcceptDevice(std::uint16_t vendorId, std::uint16_t productId, IUSBDevice *)
{
    // The device pointer is not passed on; VorlantNotifier accepts every id here, so product ids
    // are filtered later, on arrival.
    return m_delegate->AcceptFx2Device(vendorId, productId);
}

void GenericVorlantNotifierInstance::WillRemoveDevice(IUSBDevice *device)
{
    m_delegate->WillRemoveFx2Device(device);
}

// ---- Xmega notifier --------------------------------------------------------------

namespace {

XmegaUSBDevice *makeXmega(IUSBDevice *device)
{
    auto *xmega = new XmegaUSBDevice(device);
    // When open fails, release drops the reference that new created and null is returned, so only
    // opened devices are handed back.
    if (!xmega->open()) {
        xmega->release();
        return nullptr;
    }
    return xmega;
}

} // namespace

VorlantXmegaNotifier::VorlantXmegaNotifier()
{
    // The same two product ids that arrived accepts; any other id is rejected there.
    addKey(PlatformUsb::kMakerVendorId, 0xBD8A, &makeXmega);
    addKey(PlatformUsb::kMakerVendorId, 0xBDD8, &makeXmega);
}

void VorlantXmegaNotifier::addBootloaderKey()
{
    // Uses the same factory; arrived still rejects this id unless the pending loader claims the
    // device first.
    addKey(PlatformUsb::kMakerVendorId, kXmegaBootloaderProductId, &makeXmega);
}

} // namespace QZN::Vorlant

namespace QZN::VorlantAPI {

namespace {

// Set by the constructor and cleared by the destructor only while it still points at that
// instance, which allows one live notifier at a time.
VorlantNotifier *processNotifier = nullptr;

} // namespace

IVorlantNotifier *CreateVorlantNotifier()
{
    // Refuses while a notifier is alive; the new one registers itself in its constructor.
    if (processNotifier)
        return nullptr;
    return new VorlantNotifier;
}

VorlantNotifier::VorlantNotifier()
{
    processNotifier = this;
}

VorlantNotifier::~VorlantNotifier()
{
    if (processNotifier == this)
        processNotifier = nullptr;
}

bool VorlantNotifier::Release()
{
    // Runs first so the reference held for a pending load is dropped before the maps are emptied.
    CancelXmegaBinaryLoad();
    // The maps are moved out before any callback runs, so code called back from reportRemoved
    // finds no units; clear then leaves the moved-from maps empty.
    auto fx2 = std::move(m_fx2Units);
    auto xmega = std::move(m_xmegaUnits);
    m_fx2Units.clear();
    m_xmegaUnits.clear();
    for (auto &entry : fx2) {
        // Each unit is reported while still alive, then its map reference is released.
        reportRemoved(entry.second);
        entry.second->Release();
    }
    for (auto &entry : xmega) {
        reportRemoved(entry.second);
        entry.second->Release();
    }
    // Both watchers go before the object that is their delegate.
    m_fx2Notifier.reset();
    m_xmegaNotifier.reset();
    delete this;
    return true;
}

bool VorlantNotifier::Start(DeviceCallback arrived, void *arrivedContext, DeviceCallback removed,
                            void *removedContext, DeviceChangeRecipient *recipient)
{
    // A second Start keeps the first callbacks and watchers.
    if (m_started)
        return false;
    // The callbacks are stored before the watchers start, because units already present can be
    // reported during Start.
    m_arrived = arrived;
    m_arrivedContext = arrivedContext;
    m_removed = removed;
    m_removedContext = removedContext;
    m_xmegaNotifier = std::make_unique<QZN::Vorlant::VorlantXmegaNotifier>();
    m_fx2Notifier = std::make_unique<QZN::Vorlant::GenericVorlantNotifierInstance>(this, recipient);
    m_fx2Notifier->Start();
    m_xmegaNotifier->setRecipient(recipient, 0);
    m_xmegaNotifier->start(this, false);
    m_started = true;
    return true;
}

bool VorlantNotifier::HandleDeviceChangeMessage(const DeviceChangeMessage &message)
{
    // Nothing is handled before Start; the Xmega watcher sees a message only if the FX2 watcher
    // did not take it.
    if (!m_started)
        return false;
    if (m_fx2Notifier && m_fx2Notifier->HandleDeviceChangeMessage(message))
        return true;
    return m_xmegaNotifier && m_xmegaNotifier->handleDeviceChangeMessage(message);
}

void VorlantNotifier::reportRemoved(IVorlant *unit)
{
    // Only VorlantUnit objects are marked unplugged, but the removal callback runs for every unit.
    if (auto *own = dynamic_cast<VorlantUnit *>(unit))
        own->MarkUnplugged();
    if (m_removed)
        m_removed(unit, m_removedContext);
}

void VorlantNotifier::Fx2DeviceArrived(QZN::Vorlant::VorlantUSBInstance *device)
{
    std::uint16_t productId = 0;
    // Null devices, devices already in the map and unreadable product ids are ignored, so a
    // repeated arrival creates no second unit.
    if (!device || m_fx2Units.count(device) || !device->GetProductId(&productId))
        return;
    if (productId != 0xBD5D && productId != 0xBD6C)
        return;
    auto *unit = new VorlantFX2Impl(device, *vorlantMapperForProductId(productId));
    // The entry exists before the callback, so code called back from here already finds the unit
    // in the map.
    m_fx2Units[device] = unit;
    if (m_arrived)
        m_arrived(unit, m_arrivedContext);
}

template <class Map> void VorlantNotifier::dropUnit(Map &units, typename Map::key_type device)
{
    // Reports while the unit is still alive, erases the entry, and releases the map's reference
    // last, so the removal callback can still use the unit.
    auto it = units.find(device);
    if (it == units.end())
        return; // unknown devices are ignored
    VorlantUnit *unit = it->second;
    reportRemoved(unit);
    units.erase(it);
    unit->Release();
}

void VorlantNotifier::Fx2DeviceRemoved(QZN::Vorlant::VorlantUSBInstance *device)
{
    dropUnit(m_fx2Units, device);
}

void VorlantNotifier::arrived(XmegaUSBDevice *device)
{
    if (!device)
        return;
    // A pending loader gets the first claim, and a device it takes does not become a new unit.
    if (m_loader && m_loader->onDeviceArrived(device))
        return;
    std::uint16_t productId = 0;
    // Same duplicate and unreadable-id checks as the FX2 path.
    if (m_xmegaUnits.count(device) || !device->usbDevice() ||
        device->usbDevice()->GetDeviceProduct(&productId) != kUsbSuccess)
        return;
    if (productId != 0xBD8A && productId != 0xBDD8)
        return;
    auto *unit = new VorlantXmega(device, *vorlantMapperForProductId(productId));
    m_xmegaUnits[device] = unit;
    if (m_arrived)
        m_arrived(unit, m_arrivedContext);
}

void VorlantNotifier::removed(XmegaUSBDevice *device)
{
    // A removal the loader claims leaves the unit in the map for finished to rekey.
    if (m_loader && m_loader->onDeviceRemoved(device))
        return;
    dropUnit(m_xmegaUnits, device);
}

IVorlant *VorlantNotifier::OpenUSBDevice(IUSBDevice *usbDevice)
{
    if (!m_fx2Notifier || !usbDevice)
        return nullptr;
    // The object returned here is released at the end; the map entry keeps the unit alive on its
    // own.
    AbstractUSBDevice *object = m_fx2Notifier->FindOrOpenDevice(true, usbDevice);
    if (!object)
        return nullptr;
    VorlantUnit *unit = nullptr;
    auto it = m_fx2Units.find(object);
    // A unit the FX2 watcher already reported is reused; otherwise one is made here under the same
    // key, and only for the two FX2 ids.
    if (it != m_fx2Units.end()) {
        unit = it->second;
    } else if (auto *instance = dynamic_cast<QZN::Vorlant::VorlantUSBInstance *>(object)) {
        std::uint16_t productId = 0;
        const VorlantRegisterMapper *mapper =
            instance->GetProductId(&productId) ? vorlantMapperForProductId(productId) : nullptr;
        if (mapper && (productId == 0xBD5D || productId == 0xBD6C)) {
            unit = new VorlantFX2Impl(instance, *mapper);
            m_fx2Units[object] = unit;
        }
    }
    // This reference is the caller's, in addition to the map's.
    if (unit)
        unit->AddRef();
    object->Release();
    return unit;
}

bool VorlantNotifier::willLoadXmegaBinary(IVorlant *device, const uint8_t *data, uint32_t size, uint32_t checksum,
                                          IXmegaBinaryLoadDelegate *delegate)
{
    // Only one load at a time; null or empty data is refused.
    if (m_loader || !device || !data || size == 0)
        return false;
    XmegaUSBDevice *current = nullptr;
    VorlantXmega *unit = nullptr;
    // Reverse lookup from unit to device object; a unit missing from the Xmega map is refused.
    for (auto &entry : m_xmegaUnits) {
        if (entry.second == device) {
            current = entry.first;
            unit = dynamic_cast<VorlantXmega *>(entry.second);
            break;
        }
    }
    if (!current || !unit)
        return false;
    bool inBootloader = false;
    std::uint32_t stored = 0, running = 0;
    const bool flagRead = current->isInBootloader(&inBootloader);
    const bool checksumsRead = current->readChecksums(&stored, &running);
    // The load is skipped only if every read succeeded, the device is out of the bootloader and
    // the stored, running and requested checksums are equal; for example, stored 0x10, running
    // 0x10 and requested 0x10 give good, while any failed read forces a load.
    const bool good = flagRead && checksumsRead && !inBootloader && stored == running && running == checksum;
    std::printf("willLoadXmegaBinary: current:0x%x stored:0x%x checksum:0x%x isInBootloader:%d xmegaOK:%d\n", running,
                stored, checksum, inBootloader ? 1 : 0, good ? 1 : 0);
    std::fflush(stdout);
    if (good)
        return false;
    unit->AddRef(); // held while the load is pending
    m_loading = unit;
    m_loadDelegate = delegate;
    // m_loader is set before start, so arrived and removed already route to it.
    m_loader = std::make_unique<XmegaBinaryLoader>(data, size, checksum, this);
    m_loader->start(current);
    // False when finished ran during start, because CancelXmegaBinaryLoad has then cleared
    // m_loader.
    return m_loader != nullptr;
}

void VorlantNotifier::finished(XmegaUSBDevice *device, XmegaBinaryLoader *)
{
    VorlantUnit *unit = m_loading;
    IXmegaBinaryLoadDelegate *delegate = m_loadDelegate;
    auto *xmega = dynamic_cast<VorlantXmega *>(unit);
    // Searches by unit, because the key the unit had before the load can differ from the device
    // passed in.
    auto it = m_xmegaUnits.begin();
    for (; it != m_xmegaUnits.end(); ++it) {
        if (it->second == unit)
            break;
    }
    if (xmega && it != m_xmegaUnits.end()) {
        m_xmegaUnits.erase(it);
        // A non-null device means the unit came back: it is rekeyed to the new device object and
        // the delegate hears true.
        if (device) {
            xmega->ReplaceDevice(device);
            m_xmegaUnits[device] = unit;
            if (delegate)
                delegate->xmegaBinaryLoaded(unit, true);
        } else {
            // The unit did not come back with its new binary: its gallery
            // entry goes, and a unit that arrives later is a new one.
            reportRemoved(unit);
            if (delegate)
                delegate->xmegaBinaryLoaded(unit, false);
            // Drops the map's reference; the load's own hold is dropped by CancelXmegaBinaryLoad
            // below.
            unit->Release();
        }
    } else if (delegate) {
        // The unit left the map during the load, so it is only reported as not present.
        delegate->xmegaBinaryLoaded(unit, false);
    }
    CancelXmegaBinaryLoad();
}

void VorlantNotifier::CancelXmegaBinaryLoad()
{
    // Moved into a local first, so m_loader is already null while the loader is destroyed.
    std::unique_ptr<XmegaBinaryLoader> loader = std::move(m_loader);
    loader.reset();
    // Releases the hold taken when the load started.
    if (m_loading)
        m_loading->Release();
    m_loading = nullptr;
    m_loadDelegate = nullptr;
}

} // namespace QZN::VorlantAPI
