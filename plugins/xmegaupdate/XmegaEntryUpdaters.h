#pragma once

// The firmware updaters of a box family's gallery entries, for the entry
// templates' `Family` (VisibleBlockDevice.h, VisibleBoxDevice.h): the network
// updater of a device found by DNS-SD and the USB updater of a box, both with
// the family's package class `Firmware`, for its box interface
// `BoxInterface`; `productIdOfModel` gives a model's USB product id. The definitions are in
// XmegaEntryUpdatersDefinitions.h, which the family's entry source includes where it instantiates the
// entries.

#include <cstdint>
#include <memory>

class BonjourInfo;
class VisibleNetworkFirmwareUpdater;
class VisibleUSBFirmwareUpdater;

namespace XmegaBox {
class BoxWorker;
}

template <typename Firmware, typename BoxInterface, uint16_t (*productIdOfModel)(int)>
struct XmegaEntryUpdaters
{
    using Box = BoxInterface;
    using NetworkUpdater = VisibleNetworkFirmwareUpdater;
    static NetworkUpdater *networkUpdater(int modelIndex, const BonjourInfo &info);
    using UsbUpdater = VisibleUSBFirmwareUpdater;
    static UsbUpdater *usbUpdater(Box *box, std::shared_ptr<XmegaBox::BoxWorker> worker);
};
