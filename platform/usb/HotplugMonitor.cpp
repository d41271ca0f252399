#include "HotplugMonitor.h"

#include "UsbBus.h"

#include <QMetaObject>

#include <algorithm>

namespace PlatformUsb {

HotplugMonitor::HotplugMonitor(UsbBus &bus, std::vector<std::uint16_t> vendorIds,
                               std::vector<std::uint16_t> productIds, QObject *parent)
    : QObject(parent), bus_(bus), vendorIds_(std::move(vendorIds)), productIds_(std::move(productIds))
{
    qRegisterMetaType<DeviceChangeMessage>("DeviceChangeMessage");
}

HotplugMonitor::~HotplugMonitor()
{
    stop();
}

bool HotplugMonitor::accepts(std::uint16_t vendorId, std::uint16_t productId) const
{
    auto listed = [](const std::vector<std::uint16_t> &list, std::uint16_t id) {
        return list.empty() || std::find(list.begin(), list.end(), id) != list.end();
    };
    return listed(vendorIds_, vendorId) && listed(productIds_, productId);
}

bool HotplugMonitor::start(Handler handler, bool reportPresent)
{
    if (isRunning())
        return false;
    handler_ = std::move(handler);
    present_.clear();
    // Listen first, so that nothing plugged in during the walk is missed;
    // deliver() drops an arrival of a device the walk already reported.
    // The listener runs on the bus's thread: it only posts the message to
    // this object's thread. removeListener() in stop() waits for a running
    // call, and a posted call dies with this object, so `this` stays valid.
    const unsigned generation = ++generation_;
    listenerId_ = bus_.addListener([this, generation](const DeviceChangeMessage &message) {
        QMetaObject::invokeMethod(
            this,
            [this, generation, message]() {
                if (generation == generation_)
                    deliver(message);
            },
            Qt::QueuedConnection);
    });
    for (const auto &device : bus_.presentDevices()) {
        if (!accepts(device->vendorId(), device->productId()))
            continue;
        present_.insert(device->path());
        if (reportPresent && handler_)
            handler_({DeviceChangeMessage::Kind::Arrival, device->vendorId(), device->productId(),
                      device->path()});
    }
    return true;
}

void HotplugMonitor::stop()
{
    if (listenerId_ != 0)
        bus_.removeListener(listenerId_);
    listenerId_ = 0;
    present_.clear();
}

void HotplugMonitor::deliver(const DeviceChangeMessage &message)
{
    if (!isRunning() || !accepts(message.vendorId, message.productId))
        return;
    if (message.kind == DeviceChangeMessage::Kind::Arrival) {
        if (!present_.insert(message.path).second)
            return;
    } else if (present_.erase(message.path) == 0) {
        return;
    }
    if (handler_)
        handler_(message);
}

} // namespace PlatformUsb
