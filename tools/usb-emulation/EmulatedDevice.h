#pragma once

#include "FakeUsbBus.h"

#include <memory>
#include <mutex>
#include <string>

namespace UsbEmulation {

// What every emulated device shares: its place on the fake bus, plugging,
// unplugging and re-enumerating with the descriptors of its present state.
class EmulatedDevice : public PlatformUsb::FakeDeviceBehaviour,
                       public std::enable_shared_from_this<EmulatedDevice>
{
public:
    // Puts the device on the bus (at a fresh path).
    std::shared_ptr<PlatformUsb::FakeUsbDevice> plug();
    void unplug();
    std::string path() const;

protected:
    explicit EmulatedDevice(PlatformUsb::FakeUsbBus &bus) : bus_(bus) {}
    // The descriptors of the present state; called with mutex_ held.
    virtual PlatformUsb::DeviceModel modelLocked() const = 0;
    // Leaves the bus and comes back with the present descriptors, as the
    // device does when it restarts. Call without mutex_ held.
    void reenumerate();

    PlatformUsb::FakeUsbBus &bus_;
    mutable std::mutex mutex_;

private:
    std::string path_;
};

} // namespace UsbEmulation
