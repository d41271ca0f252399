#pragma once

// Boxes of the compact families emulated at their registers on an in-memory
// USB bus, for trying the program without hardware and for tests that run
// the whole program. A family's environment variable lists them as
//   PID,UNIQUEID,LABEL[;PID,UNIQUEID,LABEL...]
// with the product id in four hexadecimal digits, the unique id in twelve
// and a label of 1 to 63 bytes (no ';' or ','), for example
//   VORLANT_MINI_EMULATED_USB="bdac,0a1b2c3d4e5f,Edit Bay Mini"
//   QUESSA_EMULATED_USB="bdd6,0a1b2c3d4e60,Stage Box"
// When the variable is set the plug-in's USB layer uses that bus, with the
// listed boxes plugged in and ready, instead of the system's (the installer
// of tools/usb-emulation), each with the settings of a box of its family
// (valid values, a static address of its own network). Each plug-in keeps
// its own copy of the USB layer, so each family has its own bus. A box
// reports no installed firmware, so showing it offers the update; its flash
// takes the update, and it goes on reporting no firmware afterwards.

#include "EmulatedMiniBox.h"

#include <QString>

#include <cstdint>
#include <vector>

namespace XmegaBox {

// What sets a family's boxes apart beyond the listed fields.
struct EmulatedBoxKind
{
    const char *variable;
    // Register 167 while the firmware-info record is readable, and the
    // record's size (all zeros: the box reports no installed firmware).
    std::uint8_t firmwareInfoMarker;
    int firmwareInfoSize;
    // The family's settings registers of a box of a product id as it comes
    // plugged in (written beside the family's register map); none, all
    // registers 0, without it.
    UsbEmulation::EmulatedMiniBox::Settings (*settings)(std::uint16_t productId) = nullptr;
};

// The shared network registers of a box at host .60 of the network
// a.b.c.0/24, as it comes plugged in: no dynamic address; its static and
// current address, subnet (255.255.255.0) and gateway (a.b.c.1) the same.
UsbEmulation::EmulatedMiniBox::Settings emulatedNetworkSettings(std::uint8_t a, std::uint8_t b,
                                                                std::uint8_t c);

// False, with the reason, for text that is not such a list.
bool parseEmulatedBoxes(const QString &text, const EmulatedBoxKind &kind,
                        std::vector<UsbEmulation::EmulatedMiniBox::Config> *boxes, QString *error);

// Installs the bus with the listed boxes plugged in when the kind's
// variable is set; a list that cannot be read is told on standard error
// and ignored. Only the first call of a process does anything. True when
// the bus was installed by this call.
bool installEmulatedBoxesFromEnvironment(const EmulatedBoxKind &kind);

} // namespace XmegaBox
