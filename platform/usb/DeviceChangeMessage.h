#pragma once

#include <cstdint>
#include <string>

// One USB arrival or removal, as the hotplug monitor reports it. This is what
// reaches a product family where a desktop system would hand it a
// device-change window message: the monitor delivers it on the GUI thread and
// the family (or the host, which offers it to the families in load order)
// answers whether it handled it.
struct DeviceChangeMessage
{
    enum class Kind { Arrival, Removal };

    Kind kind = Kind::Arrival;
    std::uint16_t vendorId = 0;
    std::uint16_t productId = 0;
    // Identity of the device on the bus (bus number and port chain, for
    // example "1-2.4"); the same text names the device on arrival and removal.
    std::string path;
};
