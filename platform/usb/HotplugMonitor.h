#pragma once

#include "DeviceChangeMessage.h"

#include <QMetaType>
#include <QObject>

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace PlatformUsb {

class UsbBus;

// Watches a bus for arrival and removal of the devices whose vendor and
// product ids pass the filter (an empty list accepts every id) and delivers
// them as DeviceChangeMessages on the thread this object lives on (the GUI
// thread), never on the bus's own thread. Each device arrives once and is
// removed once; a device that re-enumerates is removed and arrives again.
class HotplugMonitor : public QObject
{
    Q_OBJECT
public:
    using Handler = std::function<void(const DeviceChangeMessage &)>;

    HotplugMonitor(UsbBus &bus, std::vector<std::uint16_t> vendorIds, std::vector<std::uint16_t> productIds,
                   QObject *parent = nullptr);
    ~HotplugMonitor() override;

    // Starts watching. With `reportPresent` the devices present now are
    // delivered through the handler before this returns; later changes come
    // through the event loop.
    bool start(Handler handler, bool reportPresent = true);
    void stop();
    bool isRunning() const { return listenerId_ != 0; }

    bool accepts(std::uint16_t vendorId, std::uint16_t productId) const;

private:
    void deliver(const DeviceChangeMessage &message);

    UsbBus &bus_;
    std::vector<std::uint16_t> vendorIds_;
    std::vector<std::uint16_t> productIds_;
    Handler handler_;
    int listenerId_ = 0;
    unsigned generation_ = 0;
    std::set<std::string> present_;
};

} // namespace PlatformUsb

// DeviceChangeMessage can travel through queued signals and QVariant; the
// monitor registers it when the first one is made.
Q_DECLARE_METATYPE(DeviceChangeMessage)
