#pragma once

#include "FakeUsbBus.h"
#include "UsbBus.h"
#include "UsbClock.h"
#include "usb/UsbDriver.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace UsbTest {

// The application object: a test program's own (a widget test's) when it
// made one, else one made here.
inline QCoreApplication &app()
{
    if (QCoreApplication *existing = QCoreApplication::instance())
        return *existing;
    static int argc = 1;
    static char name[] = "usb-test";
    static char *argv[] = {name, nullptr};
    static QCoreApplication application(argc, argv);
    return application;
}

// Runs the event loop until nothing is pending, as the GUI thread would.
inline void pumpEvents()
{
    for (int i = 0; i < 10; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents);
}

// Runs the event loop until `done` holds, for at most about `ms` ms.
template <class Pred> bool pumpUntil(Pred done, int ms = 5000)
{
    for (int i = 0; i < ms / 5 && !done(); ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        if (!done())
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return done();
}

// The family's stand-in for its device-change window: it hands every message
// to a list of handlers.
class Recipient : public QZN::USB::DeviceChangeRecipient
{
public:
    std::vector<std::function<bool(const DeviceChangeMessage &)>> handlers;
    std::vector<DeviceChangeMessage> received;
    void deviceChangeMessage(const DeviceChangeMessage &message) override
    {
        received.push_back(message);
        for (auto &h : handlers)
            if (h(message))
                break;
    }
};

// A clock whose sleeps take no time, except while its gate is closed: then
// the sleeping thread waits there until the gate opens.
class GateClock : public PlatformUsb::UsbClock
{
public:
    void sleepMs(unsigned ms) override
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        if (m_closed) {
            m_waiting = true;
            m_condition.wait(lock, [this] { return !m_closed; });
        }
        m_now += ms;
    }
    std::uint64_t nowMs() override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_now;
    }
    void close()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_closed = true;
    }
    void open()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_closed = false;
        }
        m_condition.notify_all();
    }
    bool waiting()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_waiting;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_condition;
    bool m_closed = false;
    bool m_waiting = false;
    std::uint64_t m_now = 0;
};

// A fake bus as the default bus and a clock whose waits take no time.
class FakeBusTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        app();
        PlatformUsb::setDefaultBus(&bus);
        PlatformUsb::setUsbClock(&clock);
    }
    void TearDown() override
    {
        pumpEvents();
        // Objects a test left to deleteLater (an entry's updater holds its
        // box, and the box its device on this bus) go before the bus does.
        for (int i = 0; i < 10; ++i)
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        PlatformUsb::setDefaultBus(nullptr);
        PlatformUsb::setUsbClock(nullptr);
    }

    std::vector<PlatformUsb::TransferRecord> controlRequests(std::uint8_t request) const
    {
        std::vector<PlatformUsb::TransferRecord> out;
        for (const auto &r : bus.log())
            if (r.kind == PlatformUsb::TransferRecord::Kind::Control && r.setup.request == request)
                out.push_back(r);
        return out;
    }
    std::vector<PlatformUsb::TransferRecord> bulkOuts() const
    {
        std::vector<PlatformUsb::TransferRecord> out;
        for (const auto &r : bus.log())
            if (r.kind == PlatformUsb::TransferRecord::Kind::BulkOut)
                out.push_back(r);
        return out;
    }

    PlatformUsb::FakeUsbBus bus;
    PlatformUsb::ManualClock clock;
};

} // namespace UsbTest
