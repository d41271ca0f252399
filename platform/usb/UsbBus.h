#pragma once

#include "DeviceChangeMessage.h"
#include "UsbDevice.h"

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace PlatformUsb {

// A USB bus: the devices present now, and arrival and removal as they
// happen. Listeners may be called on any thread (a backend's event thread);
// the hot-plug monitor (HotplugMonitor.h) brings them to the GUI thread.
class UsbBus
{
public:
    using Listener = std::function<void(const DeviceChangeMessage &)>;

    virtual ~UsbBus() = default;

    // False when the backend could not start (no USB on this machine): such
    // a bus has no devices and reports no changes.
    virtual bool available() const = 0;
    virtual std::vector<std::shared_ptr<UsbDevice>> presentDevices() = 0;
    // The present device at this path, or null.
    virtual std::shared_ptr<UsbDevice> deviceAt(const std::string &path) = 0;

    int addListener(Listener listener);
    // After this returns the listener is not running and will not be called.
    void removeListener(int id);

protected:
    void notifyListeners(const DeviceChangeMessage &message);
    // Called when the first listener comes or the last one goes.
    virtual void listenersChanged(bool /*haveListeners*/) {}

private:
    std::mutex listenerMutex_;
    std::map<int, Listener> listeners_;
    int nextListenerId_ = 1;
};

// The bus the device layers use: the system's libusb bus unless a test or an
// in-memory emulation installed another (nullptr restores the system bus).
UsbBus &defaultBus();
void setDefaultBus(UsbBus *bus);

// The libusb bus of this process.
UsbBus &systemBus();

} // namespace PlatformUsb
