/*
 * Keeps the listener table shared by every bus backend, and the process-wide choice of bus.
 * Listeners are added and removed under one mutex, and the backend is told only when the table
 * goes from empty to non-empty or back, outside that mutex.
 */
#include "UsbBus.h"

#include "LibusbBus.h"

#include <atomic>

namespace PlatformUsb {

int UsbBus::addListener(Listener listener)
{
    bool first = false;
    int id = 0;
    {
        std::lock_guard<std::mutex> lock(listenerMutex_);
        first = listeners_.empty();
        // Ids start at 1 and only grow, so a removed id is never handed out again.
        id = nextListenerId_++;
        listeners_.emplace(id, std::move(listener));
    }
    if (first)
        listenersChanged(true);
    return id;
}

void UsbBus::removeListener(int id)
{
    bool last = false;
    {
        std::lock_guard<std::mutex> lock(listenerMutex_);
        // An unknown or already removed id returns without telling the backend anything.
        if (listeners_.erase(id) == 0)
            return;
        last = listeners_.empty();
    }
    if (last)
        listenersChanged(false);
}

void UsbBus::notifyListeners(const DeviceChangeMessage &message)
{
    // Held while calling, so that removeListener waits for a running call.
    std::lock_guard<std::mutex> lock(listenerMutex_);
    for (auto &entry : listeners_)
        entry.second(message);
}

namespace {
std::atomic<UsbBus *> g_defaultBus{nullptr};
}

UsbBus &systemBus()
{
    static LibusbBus bus;
    return bus;
}

UsbBus &defaultBus()
{
    UsbBus *bus = g_defaultBus.load();
    return bus ? *bus : systemBus();
}

void setDefaultBus(UsbBus *bus)
{
    g_defaultBus.store(bus);
}

} // namespace PlatformUsb
