#pragma once

// The video-over-IP family's firmware package and what its network update
// accepts.

#include "BroadcastXmegaFirmware.h"
#include "NetworkFirmwareUpdater.h"

// "data-bdd6.bin" for the product id 0xBDD6 only, release "6.1", the record
// (six entries, 96 bytes) at chip 0, address 0x710000. Any other id gives an
// empty package.
class QuessaXmegaFirmware : public BroadcastXmegaFirmware
{
public:
    // The package's digest is checked unless `unchecked`.
    explicit QuessaXmegaFirmware(uint16_t productId, bool unchecked = false);

    QString releaseVersion() const override;

    // The checksum word of the regular item at the index (its block
    // header's checksum); 0 at or beyond the number of regular items, so
    // also for the record.
    uint32_t itemChecksum(int index) const;

    // The network update of this build: only 0xBDD6, this package, and the
    // commit and the end of a lost connection queued to the worker's loop.
    static NetworkUpdateBuild networkBuild();
};
