#pragma once

// Devices emulated on an in-memory USB bus, named by an environment variable,
// for trying a plug-in without hardware and for tests that run the whole
// program. The variable lists items separated by ';'; the plug-in reads each
// item into a step that plugs its device. A plug-in's copy of the USB layer
// then uses that bus instead of the system's.

#include "FakeUsbBus.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace UsbEmulation {

// Plugs one item's device on the bus; the device stays while the returned
// object lives.
using Plugger = std::function<std::shared_ptr<void>(PlatformUsb::FakeUsbBus &bus)>;
// Reads one item of the list: its plugger, or an empty function with the
// reason when the item is not one the plug-in takes.
using ItemReader = std::function<Plugger(const QString &item, QString *error)>;

// The pluggers of every item of the list, in order (empty items are
// skipped); false, with the reason, when an item is not taken.
bool readEmulatedDeviceList(const QString &text, const ItemReader &read, std::vector<Plugger> *pluggers,
                            QString *error);

// When the variable is set and every item of its list is taken: a bus of its
// own, kept until the process ends, with the devices plugged in, becomes the
// default bus of the caller's USB layer; true then. A list that is not taken
// is told on standard error (with the variable's name) and changes nothing.
bool installEmulatedBusFromEnvironment(const char *variable, const ItemReader &read);

} // namespace UsbEmulation
