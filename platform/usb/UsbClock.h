#pragma once

#include <atomic>
#include <cstdint>

namespace PlatformUsb {

// Every pause and time-out of the device-programming layers goes through this
// clock, so tests can replace it with one whose waits take no time.
class UsbClock
{
public:
    virtual ~UsbClock() = default;
    virtual void sleepMs(unsigned ms) = 0;
    virtual std::uint64_t nowMs() = 0;
};

// The clock in use: the real one unless a test installed another.
UsbClock &usbClock();
// Installs a clock (nullptr restores the real one). The caller keeps ownership.
void setUsbClock(UsbClock *clock);

inline void usbSleep(unsigned ms)
{
    usbClock().sleepMs(ms);
}

// A clock whose sleeps only advance its own time. Thread-safe.
class ManualClock : public UsbClock
{
public:
    void sleepMs(unsigned ms) override
    {
        now_ += ms;
        slept_ += ms;
    }
    std::uint64_t nowMs() override { return now_; }
    void advance(std::uint64_t ms) { now_ += ms; }
    // Total time that sleeps asked for.
    std::uint64_t sleptMs() const { return slept_; }

private:
    std::atomic<std::uint64_t> now_{0};
    std::atomic<std::uint64_t> slept_{0};
};

// Installs a clock for the lifetime of the guard.
class ScopedUsbClock
{
public:
    explicit ScopedUsbClock(UsbClock &clock) { setUsbClock(&clock); }
    ~ScopedUsbClock() { setUsbClock(nullptr); }
    ScopedUsbClock(const ScopedUsbClock &) = delete;
    ScopedUsbClock &operator=(const ScopedUsbClock &) = delete;
};

} // namespace PlatformUsb
