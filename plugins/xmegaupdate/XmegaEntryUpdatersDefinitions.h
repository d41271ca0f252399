/*
 * Defines the two updater factories of XmegaEntryUpdaters for one firmware type, box interface and
 * model-to-product-ID function. The network path builds its updater from the model's product ID,
 * the found service's info and the firmware's network build. The USB path passes the box and its
 * worker on to VisibleUSBFirmwareUpdater::forBox.
 */
#pragma once

// The operations of XmegaEntryUpdaters; included by the family source that
// instantiates its gallery entries.

#include "XmegaEntryUpdaters.h"

#include "NetworkFirmwareUpdater.h"
#include "USBFirmwareUpdater.h"

template <typename Firmware, typename BoxInterface, uint16_t (*productIdOfModel)(int)>
VisibleNetworkFirmwareUpdater *
XmegaEntryUpdaters<Firmware, BoxInterface, productIdOfModel>::networkUpdater(int modelIndex,
                                                                             const BonjourInfo &info)
{
    // The updater is made with new and returned as a raw pointer, so the caller must take charge
    // of it.
    return new VisibleNetworkFirmwareUpdater(productIdOfModel(modelIndex), info, Firmware::networkBuild());
}

template <typename Firmware, typename BoxInterface, uint16_t (*productIdOfModel)(int)>
VisibleUSBFirmwareUpdater *XmegaEntryUpdaters<Firmware, BoxInterface, productIdOfModel>::usbUpdater(
    BoxInterface *box, std::shared_ptr<XmegaBox::BoxWorker> worker)
{
    return VisibleUSBFirmwareUpdater::forBox<Firmware>(box, std::move(worker));
}
