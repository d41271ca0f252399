#pragma once

// The family's boxes on the emulated USB bus (QUESSA_EMULATED_USB, see
// EmulatedBoxes.h): the settings a box comes plugged in with, written with
// the register map's names, and what the plug-in installs them with.

#include "EmulatedBoxes.h"

#include <cstdint>

namespace Quessa {

// The registers of a box as it comes plugged in: a static address of its own
// network (192.168.20.60/24, the gateway at .1, its current addresses the
// same), VLAN ID 0, receiving (direction Destination, PTP priority 128) a
// stream on 239.10.0.2 port 20100 with low latency, its transmitter set to
// 239.10.0.1 port 20000 at 4:1, not streaming. Every value is one the
// register map accepts. The same for every product id.
UsbEmulation::EmulatedMiniBox::Settings emulatedBoxSettings(std::uint16_t productId);

// The family's boxes as the plug-in lists them: its variable, its
// firmware-info record (marker and size) and the settings above.
XmegaBox::EmulatedBoxKind emulatedBoxKind();

} // namespace Quessa
