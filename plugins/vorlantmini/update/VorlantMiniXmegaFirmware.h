#pragma once

// The mini family's firmware package and what its network update accepts.

#include "BroadcastXmegaFirmware.h"
#include "NetworkFirmwareUpdater.h"

// "data-xxxx.bin" for each of the family's product ids, release "6.1", the
// record (five entries, 84 bytes) at chip 0, address 0x710000.
class VorlantMiniXmegaFirmware : public BroadcastXmegaFirmware
{
public:
    explicit VorlantMiniXmegaFirmware(uint16_t productId);

    QString releaseVersion() const override;

    // Whether a product id is one of the family's seventeen.
    static bool isMiniProductId(uint16_t productId);
    // The mini models updated over the network (not the smart panel).
    static bool isNetworkUpdatedProduct(uint16_t productId);
    // The network update of the mini build: its product ids and package.
    static NetworkUpdateBuild networkBuild();
};
