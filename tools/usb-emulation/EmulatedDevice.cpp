#include "EmulatedDevice.h"

namespace UsbEmulation {

using namespace PlatformUsb;

std::shared_ptr<FakeUsbDevice> EmulatedDevice::plug()
{
    DeviceModel m;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        m = modelLocked();
    }
    auto device = bus_.plug(m, shared_from_this());
    if (device) {
        std::lock_guard<std::mutex> lock(mutex_);
        path_ = device->path();
    }
    return device;
}

void EmulatedDevice::unplug()
{
    bus_.unplug(path());
}

std::string EmulatedDevice::path() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return path_;
}

void EmulatedDevice::reenumerate()
{
    DeviceModel m;
    std::string path;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        m = modelLocked();
        path = path_;
    }
    bus_.reenumerate(path, m);
}

} // namespace UsbEmulation
