#pragma once

#include "UsbBus.h"

#include <atomic>
#include <thread>

struct libusb_context;
struct libusb_device;

namespace PlatformUsb {

// The system's USB bus through libusb-1.0. When libusb cannot start (a
// machine without USB), the bus is unavailable and simply has no devices.
// Hot-plug events are read on a thread of this bus while anyone listens;
// the libusb callback only records the change and hands it to the listeners.
class LibusbBus : public UsbBus
{
public:
    LibusbBus();
    ~LibusbBus() override;

    bool available() const override { return context_ != nullptr; }
    std::vector<std::shared_ptr<UsbDevice>> presentDevices() override;
    std::shared_ptr<UsbDevice> deviceAt(const std::string &path) override;

    // "bus-port.port…", the text that names a device on arrival and removal.
    static std::string pathOf(libusb_device *device);
    // Called from libusb's hot-plug callback on the event thread.
    void deliverHotplug(const DeviceChangeMessage &message) { notifyListeners(message); }

protected:
    void listenersChanged(bool haveListeners) override;

private:
    std::shared_ptr<UsbDevice> wrap(libusb_device *device);
    void eventLoop();

    libusb_context *context_ = nullptr;
    std::mutex stateMutex_;
    std::thread eventThread_;
    std::atomic<bool> stopEvents_{false};
    int hotplugHandle_ = 0;
    bool hotplugRegistered_ = false;
};

} // namespace PlatformUsb
