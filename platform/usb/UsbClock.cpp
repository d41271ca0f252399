/*
 * Provides the real clock and the process-wide pointer to the clock in use; a null pointer selects
 * the real clock, whose time comes from the monotonic steady clock.
 */
#include "UsbClock.h"

#include <chrono>
#include <thread>

namespace PlatformUsb {

namespace {

class RealClock : public UsbClock
{
public:
    void sleepMs(unsigned ms) override { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }
    std::uint64_t nowMs() override
    {
        using namespace std::chrono;
        return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
    }
};

// Lives for the whole program, so usbClock can return it at any time.
RealClock g_realClock;
std::atomic<UsbClock *> g_clock{nullptr};

} // namespace

UsbClock &usbClock()
{
    UsbClock *clock = g_clock.load();
    return clock ? *clock : g_realClock;
}

void setUsbClock(UsbClock *clock)
{
    g_clock.store(clock);
}

} // namespace PlatformUsb
