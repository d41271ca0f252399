/*
 * Implements the in-memory USB bus and its devices for tests. Each device transfer fills a
 * TransferRecord, takes its result from the device's gone and open flags, then from any failure
 * the bus has injected for it, and only then from the scripted behaviour, and finally appends the
 * record to the bus log. The bus keeps devices by path under its mutex and tells listeners about
 * plug and unplug after releasing it, while each device guards its own flags with stateMutex_.
 * unplug and the bus destructor mark devices gone, which makes every later transfer on them fail
 * with kDeviceGone.
 */
#include "FakeUsbBus.h"

namespace PlatformUsb {

FakeUsbDevice::FakeUsbDevice(FakeUsbBus &bus, std::string path, DeviceModel model,
                             std::shared_ptr<FakeDeviceBehaviour> behaviour)
    : UsbDevice(std::move(path), std::move(model)), bus_(bus), behaviour_(std::move(behaviour))
{
}

bool FakeUsbDevice::isGone() const
{
    // Read under the lock because unplug on another thread writes gone_.
    std::lock_guard<std::mutex> lock(stateMutex_);
    return gone_;
}

bool FakeUsbDevice::isOpen() const
{
    std::lock_guard<std::mutex> lock(stateMutex_);
    return open_;
}

int FakeUsbDevice::open()
{
    std::lock_guard<std::mutex> lock(stateMutex_);
    // open and close change only the flag and add nothing to the log.
    if (gone_)
        return kDeviceGone;
    open_ = true;
    return kSuccess;
}

void FakeUsbDevice::close()
{
    std::lock_guard<std::mutex> lock(stateMutex_);
    open_ = false;
}

int FakeUsbDevice::controlTransfer(const ControlSetup &setup, std::uint8_t *data, unsigned timeoutMs,
                                   unsigned &transferred)
{
    // Zeroed first so every early failure reports no bytes moved.
    transferred = 0;
    TransferRecord rec;
    rec.kind = TransferRecord::Kind::Control;
    rec.path = path();
    rec.setup = setup;
    rec.timeoutMs = timeoutMs;
    // OUT data is captured before the result is known, so the log shows what the caller tried to
    // send even when the transfer fails.
    if (!setup.isIn() && setup.length > 0 && data)
        rec.data.assign(data, data + setup.length);
    // The checks run in a fixed order: a null buffer with a nonzero length, then unplugged, then
    // not open, then injected failures; an unplugged device therefore reports kDeviceGone, never
    // kFailure.
    if (setup.length > 0 && !data) {
        rec.result = kInvalidArgument;
    } else if (isGone()) {
        rec.result = kDeviceGone;
    } else if (!isOpen()) {
        rec.result = kFailure;
    } else if ((rec.result = bus_.checkInjected(rec)) == kSuccess) {
        rec.result = behaviour_->control(setup, data, transferred);
        // A behaviour claiming more than setup.length is cut back, so the log copy below stays
        // inside the caller's buffer.
        if (transferred > setup.length)
            transferred = setup.length;
        if (setup.isIn() && rec.result == kSuccess && data)
            rec.data.assign(data, data + transferred);
    }
    bus_.record(rec);
    return rec.result;
}

// An unplugged device fails first. A non-injectable operation succeeds on any plugged device, open
// or not, and injected failures are never checked for it. An injectable one on a closed device
// fails with kFailure without using up an injected failure.
int FakeUsbDevice::simpleOperation(TransferRecord::Kind kind, std::uint8_t value, bool injectable)
{
    TransferRecord rec;
    rec.kind = kind;
    rec.path = path();
    rec.endpoint = value;
    if (isGone())
        rec.result = kDeviceGone;
    else if (!injectable)
        rec.result = kSuccess;
    else
        rec.result = !isOpen() ? kFailure : bus_.checkInjected(rec);
    bus_.record(rec);
    return rec.result;
}

int FakeUsbDevice::doSetConfiguration(std::uint8_t value)
{
    return simpleOperation(TransferRecord::Kind::SetConfiguration, value, true);
}

int FakeUsbDevice::doClaim(std::uint8_t number, std::uint8_t)
{
    return simpleOperation(TransferRecord::Kind::Claim, number, true);
}

int FakeUsbDevice::doRelease(std::uint8_t number)
{
    return simpleOperation(TransferRecord::Kind::Release, number, false);
}

int FakeUsbDevice::doBulk(std::uint8_t endpoint, std::uint8_t *data, std::uint32_t &length,
                          unsigned timeoutMs)
{
    // Bit 7 of the endpoint address is the direction: 0x81 is IN, 0x01 is OUT.
    const bool in = (endpoint & 0x80) != 0;
    TransferRecord rec;
    rec.kind = in ? TransferRecord::Kind::BulkIn : TransferRecord::Kind::BulkOut;
    rec.path = path();
    rec.endpoint = endpoint;
    rec.timeoutMs = timeoutMs;
    if (!in && length > 0)
        rec.data.assign(data, data + length);
    if (isGone()) {
        rec.result = kDeviceGone;
    } else if (!isOpen()) {
        rec.result = kFailure;
    } else if ((rec.result = bus_.checkInjected(rec)) == kSuccess) {
        if (in) {
            // The behaviour overwrites length, so the room is kept to cap the answer.
            const std::uint32_t room = length;
            rec.result = behaviour_->bulkIn(endpoint, data, length);
            if (length > room)
                length = room;
            if (rec.result == kSuccess)
                rec.data.assign(data, data + length);
        } else {
            rec.result = behaviour_->bulkOut(endpoint, data, length);
        }
    }
    // Any failure reports zero bytes, even if a behaviour claimed some.
    if (rec.result != kSuccess)
        length = 0;
    bus_.record(rec);
    return rec.result;
}

int FakeUsbDevice::doClearHalt(std::uint8_t endpoint)
{
    return simpleOperation(TransferRecord::Kind::ClearHalt, endpoint, true);
}

FakeUsbBus::FakeUsbBus() = default;

// Devices still plugged are marked gone, with the bus lock taken before each device lock; no
// removal messages are sent.
FakeUsbBus::~FakeUsbBus()
{
    std::lock_guard<std::mutex> lock(mutex_);
    for (auto &entry : devices_) {
        std::lock_guard<std::mutex> deviceLock(entry.second->stateMutex_);
        entry.second->gone_ = true;
    }
}

std::vector<std::shared_ptr<UsbDevice>> FakeUsbBus::presentDevices()
{
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<std::shared_ptr<UsbDevice>> result;
    // An unavailable bus hides its devices, but they stay in the map and plug and unplug keep
    // working.
    if (!available_)
        return result;
    for (auto &entry : devices_)
        result.push_back(entry.second);
    return result;
}

std::shared_ptr<UsbDevice> FakeUsbBus::deviceAt(const std::string &path)
{
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = devices_.find(path);
    if (!available_ || it == devices_.end())
        return nullptr;
    return it->second;
}

std::shared_ptr<FakeUsbDevice>
FakeUsbBus::plug(const DeviceModel &model, std::shared_ptr<FakeDeviceBehaviour> behaviour, std::string path)
{
    std::shared_ptr<FakeUsbDevice> device;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Automatic paths count up from nextPort_ and skip any path already plugged; numbers are
        // never reused, so after 1-1 and 1-2, unplugging 1-1 still gives 1-3 next.
        if (path.empty()) {
            do {
                path = "1-" + std::to_string(nextPort_++);
            } while (devices_.count(path));
        }
        // An explicit path that is already plugged gives nullptr and no message.
        if (devices_.count(path))
            return nullptr;
        device = std::make_shared<FakeUsbDevice>(*this, path, model, std::move(behaviour));
        devices_[path] = device;
    }
    // Listeners run after the lock is released, so one that calls back into the bus does not block
    // on mutex_.
    DeviceChangeMessage message{DeviceChangeMessage::Kind::Arrival, model.vendorId, model.productId, path};
    notifyListeners(message);
    return device;
}

bool FakeUsbBus::unplug(const std::string &path)
{
    std::shared_ptr<FakeUsbDevice> device;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        auto it = devices_.find(path);
        if (it == devices_.end())
            return false;
        device = it->second;
        // Once erased, deviceAt no longer finds it; holders of the pointer keep the object, whose
        // flags are set next.
        devices_.erase(it);
    }
    {
        std::lock_guard<std::mutex> lock(device->stateMutex_);
        device->gone_ = true;
        device->open_ = false;
    }
    DeviceChangeMessage message{DeviceChangeMessage::Kind::Removal, device->vendorId(), device->productId(),
                                path};
    notifyListeners(message);
    return true;
}

std::shared_ptr<FakeUsbDevice> FakeUsbBus::reenumerate(const std::string &path, const DeviceModel &model)
{
    std::shared_ptr<FakeDeviceBehaviour> behaviour;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        auto it = devices_.find(path);
        if (it == devices_.end())
            return nullptr;
        // The new device shares this behaviour, so its scripted state carries over; the old device
        // object stays gone and the new one starts closed.
        behaviour = it->second->behaviour_;
    }
    unplug(path);
    // Listeners see Removal and then Arrival, the arrival carrying the new model's ids.
    return plug(model, behaviour, path);
}

std::vector<TransferRecord> FakeUsbBus::log() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    // Returns a copy, so the caller may read it while transfers keep logging.
    return log_;
}

void FakeUsbBus::clearLog()
{
    std::lock_guard<std::mutex> lock(mutex_);
    log_.clear();
}

void FakeUsbBus::injectFailure(FailureMatch match, int result, int times)
{
    std::lock_guard<std::mutex> lock(mutex_);
    failures_.push_back({std::move(match), result, times});
}

void FakeUsbBus::clearFailures()
{
    std::lock_guard<std::mutex> lock(mutex_);
    failures_.clear();
}

int FakeUsbBus::checkInjected(const TransferRecord &record)
{
    std::lock_guard<std::mutex> lock(mutex_);
    // The first matching entry in injection order wins. An entry with times zero never matches,
    // and a negative count is never decremented; with times 2, two matching transfers fail and the
    // entry is then dropped.
    for (auto it = failures_.begin(); it != failures_.end(); ++it) {
        if (it->times != 0 && it->match(record)) {
            const int result = it->result;
            // The iterator is not used after erase, because the function returns at once.
            if (it->times > 0 && --it->times == 0)
                failures_.erase(it);
            return result;
        }
    }
    return kSuccess;
}

void FakeUsbBus::record(const TransferRecord &record)
{
    std::lock_guard<std::mutex> lock(mutex_);
    log_.push_back(record);
}

// Subclass and protocol are set to the class value; the IN address gets bit 7 set and the OUT
// address gets it cleared, so inEndpoint 2 becomes 0x82 and outEndpoint 0x81 becomes 0x01, with IN
// listed first.
InterfaceModel makeVendorInterface(std::uint8_t number, std::uint8_t interfaceClass, std::uint8_t outEndpoint,
                                   std::uint8_t inEndpoint, std::uint16_t maxPacketSize)
{
    InterfaceModel iface;
    iface.number = number;
    iface.interfaceClass = interfaceClass;
    iface.interfaceSubClass = interfaceClass;
    iface.interfaceProtocol = interfaceClass;
    iface.endpoints.push_back({static_cast<std::uint8_t>(inEndpoint | 0x80), kBulk, maxPacketSize, 0});
    iface.endpoints.push_back({static_cast<std::uint8_t>(outEndpoint & 0x7F), kBulk, maxPacketSize, 0});
    return iface;
}

} // namespace PlatformUsb
