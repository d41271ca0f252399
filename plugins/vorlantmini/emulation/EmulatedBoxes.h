#pragma once

// Mini boxes emulated at their registers on an in-memory USB bus, for trying
// the program without hardware and for tests that run the whole program:
// the environment variable VORLANT_MINI_EMULATED_USB lists them as
//   PID,UNIQUEID,LABEL[;PID,UNIQUEID,LABEL...]
// with the product id in four hexadecimal digits, the unique id in twelve
// and a label of at most 63 characters (no ';'), for example
//   VORLANT_MINI_EMULATED_USB="bdac,0a1b2c3d4e5f,Edit Bay Mini"
// The plug-in's USB layer then uses that bus instead of the system's.

#include "EmulatedMiniBox.h"

#include <QString>

#include <vector>

namespace VorlantMini {

// False, with the reason, for text that is not such a list.
bool parseEmulatedBoxes(const QString &text, std::vector<UsbEmulation::EmulatedMiniBox::Config> *boxes,
                        QString *error);

// Installs the bus with the listed boxes plugged in when the variable is
// set; a list that cannot be read is told on standard error and ignored.
// True when the bus was installed.
bool installEmulatedBoxesFromEnvironment();

} // namespace VorlantMini
