#pragma once

// The family's USB units emulated at their vendor requests on an in-memory
// bus (tools/usb-emulation), for trying the program without hardware and for
// tests that run the whole program: the environment variable
// VORLANT_EMULATED_USB lists them by their models' product ids (four
// hexadecimal digits) separated by ';', for example
//   VORLANT_EMULATED_USB="bd5d;bd8a,older"
// Vorlant Tovel and Vorlant Brisen come as FX2 units, Vorlant Kelmar and
// Vorlant Odrin as Xmega units, each running the firmware this plug-in
// carries for its model, or, with ",older", other firmware, so that showing
// the unit offers its update. The units' flash takes the update; their
// version registers stay as they were. The plug-in's USB layer then uses
// that bus instead of the system's.

#include "EmulatedBusFromEnvironment.h"

// The plugger of one item of the list; empty, with the reason, for an item
// that names no model of the family.
UsbEmulation::Plugger readEmulatedVorlantUnit(const QString &item, QString *error);

// Installs the bus with the listed units plugged in when the variable is
// set; a list that cannot be read is told on standard error and ignored.
// True when the bus was installed.
bool installEmulatedUnitsFromEnvironment();
