#pragma once

// The family's boxes on the emulated USB bus (VORLANT_MINI_EMULATED_USB, see
// EmulatedBoxes.h): the settings a box comes plugged in with, written with
// the register map's names, and what the plug-in installs them with.

#include "EmulatedBoxes.h"

#include <cstdint>

namespace VorlantMini {

// The registers of a box of the product id as it comes plugged in: a static
// address of its own network (192.168.10.60/24, the gateway at .1, its
// current addresses the same), unity video gains, the audio gains at 64, its
// analog output on Component and its down conversion Anamorphic. Each analog,
// AES/EBU and HDMI connector is embedded in or taken from the first SDI
// channels it can (stereo 1-2, quad 1-4, oct 1-8), the other SDI groups
// routed to none, in the routing registers the register map gives its model.
// Every value is one the register map accepts.
UsbEmulation::EmulatedMiniBox::Settings emulatedBoxSettings(std::uint16_t productId);

// The family's boxes as the plug-in lists them: its variable, its
// firmware-info record (marker and size) and the settings above.
XmegaBox::EmulatedBoxKind emulatedBoxKind();

} // namespace VorlantMini
