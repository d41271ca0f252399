// The platform USB layer: the libusb backend on this machine, the result
// mapping, and the hot-plug monitor over the in-memory bus.

#include "FakeUsbBus.h"
#include "HotplugMonitor.h"
#include "LibusbBus.h"
#include "UsbResult.h"

#include <QCoreApplication>
#include <QThread>

#include <gtest/gtest.h>
#include <libusb.h>

#include <sys/stat.h>

#include <string>
#include <thread>

using namespace PlatformUsb;

namespace {

// QCoreApplication keeps references to argc and argv, so they are static and outlive it. The
// application is created once and shared by every test that needs an event loop.
QCoreApplication &app()
{
    static int argc = 1;
    static char name[] = "usb-platform-test";
    static char *argv[] = {name, nullptr};
    static QCoreApplication application(argc, argv);
    return application;
}

void pumpEvents()
{
    // Ten passes give queued deliveries room to run; each processEvents call handles what is
    // pending at that moment.
    for (int i = 0; i < 10; ++i)
        QCoreApplication::processEvents();
}

DeviceModel model(std::uint16_t vid, std::uint16_t pid)
{
    DeviceModel m;
    m.vendorId = vid;
    m.productId = pid;
    // One empty configuration, so the device has a configuration at index 0 but no interfaces.
    m.configurations.push_back({});
    return m;
}

std::string describe(const DeviceChangeMessage &m)
{
    // Turns a message into text such as "+2@1-3": the sign for arrival or removal, then the
    // product id, then the path.
    return std::string(m.kind == DeviceChangeMessage::Kind::Arrival ? "+" : "-") +
           std::to_string(m.productId) + "@" + m.path;
}

TEST(LibusbBusTest, StartsAndReportsNoDevicesOnAMachineWithoutUsb)
{
    struct stat st;
    // Whether the usbfs directory exists decides whether an empty device list can be expected.
    const bool haveUsb = ::stat("/dev/bus/usb", &st) == 0;
    LibusbBus bus;
    const auto devices = bus.presentDevices();
    EXPECT_EQ(bus.deviceAt("1-1"), nullptr);
    if (haveUsb)
        GTEST_SKIP() << "this machine has a USB bus; only the start-up was checked";
    EXPECT_TRUE(devices.empty());
    // Listening works (or quietly does nothing) without a bus.
    const int id = bus.addListener([](const DeviceChangeMessage &) {});
    // Removing the only listener stops hot-plug monitoring again, if it had started.
    bus.removeListener(id);
}

TEST(UsbResultTest, LibusbErrorsMapToTheLibraryCodes)
{
    const std::pair<int, int> cases[] = {
        {LIBUSB_SUCCESS, kSuccess},
        {LIBUSB_ERROR_TIMEOUT, kTimeout},
        {LIBUSB_ERROR_PIPE, kStall},
        {LIBUSB_ERROR_NO_DEVICE, kDeviceGone},
        {LIBUSB_ERROR_INVALID_PARAM, kInvalidArgument},
        {LIBUSB_ERROR_NO_MEM, kNoResources},
        {LIBUSB_ERROR_NOT_FOUND, kInterfaceNotFound},
        {LIBUSB_ERROR_ACCESS, kFailure},
        {LIBUSB_ERROR_OVERFLOW, kFailure},
        {LIBUSB_ERROR_IO, kFailure},
    };
    for (const auto &c : cases)
        EXPECT_EQ(resultFromLibusb(c.first), c.second) << c.first;
}

TEST(HotplugMonitorTest, PresentDevicesFirstThenChangesInOrderOnTheMonitorsThread)
{
    app();
    FakeUsbBus bus;
    bus.plug(model(0x1111, 1), std::make_shared<FakeDeviceBehaviour>(), "1-1");
    bus.plug(model(0x2222, 1), std::make_shared<FakeDeviceBehaviour>(), "1-2");
    // Only vendor 0x1111 passes; the empty product list accepts every product.
    HotplugMonitor monitor(bus, {0x1111}, {});
    std::vector<std::string> seen;
    std::vector<bool> onMainThread;
    ASSERT_TRUE(monitor.start([&](const DeviceChangeMessage &m) {
        seen.push_back(describe(m));
        onMainThread.push_back(QThread::currentThread() == app().thread());
    }));
    // The present devices are delivered during start itself, before any event loop runs, and the
    // 0x2222 device is filtered out.
    EXPECT_EQ(seen, std::vector<std::string>({"+1@1-1"}));

    // Changes made on another thread arrive through the event loop.
    std::thread worker([&] {
        bus.plug(model(0x1111, 2), std::make_shared<FakeDeviceBehaviour>(), "1-3");
        bus.plug(model(0x2222, 3), std::make_shared<FakeDeviceBehaviour>(), "1-4"); // filtered out
        bus.unplug("1-1");
        bus.reenumerate("1-3", model(0x1111, 4)); // removal, then arrival with new descriptors
    });
    worker.join();
    // Changes from the worker are queued to this thread, so none is seen until events are
    // processed.
    EXPECT_EQ(seen.size(), 1u);
    pumpEvents();
    // The re-enumeration of 1-3 shows as a removal with product 2, followed by an arrival with
    // product 4.
    EXPECT_EQ(seen, std::vector<std::string>({"+1@1-1", "+2@1-3", "-1@1-1", "-2@1-3", "+4@1-3"}));
    for (bool main : onMainThread)
        EXPECT_TRUE(main);

    // After stop nothing more is delivered, even what was already queued.
    bus.unplug("1-3");
    // The unplug is already queued when stop runs, and stop must drop it.
    monitor.stop();
    pumpEvents();
    EXPECT_EQ(seen.size(), 5u);
}

TEST(HotplugMonitorTest, UnavailableBusHasNoDevices)
{
    app();
    FakeUsbBus bus;
    bus.plug(model(0x1111, 1), std::make_shared<FakeDeviceBehaviour>());
    // An unavailable bus reports no devices even though one is plugged in, so start delivers
    // nothing and still succeeds.
    bus.setAvailable(false);
    HotplugMonitor monitor(bus, {}, {});
    int calls = 0;
    ASSERT_TRUE(monitor.start([&](const DeviceChangeMessage &) { ++calls; }));
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(bus.presentDevices().empty());
}

} // namespace
