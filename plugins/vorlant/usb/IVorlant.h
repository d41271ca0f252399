#pragma once

#include <cstdint>

class FirmwareItemList;

namespace QZN::VorlantAPI {

// Progress of an FX2 programming: a fraction from 0 to 1 over the whole
// programming, or −1 while no fraction is known (a chip being erased).
using ProgressCallback = void (*)(void *context, float fraction);

// One large-family unit attached by USB, as the family's USB notifier hands
// it over: a reference-counted device object that reads the unit's version
// registers, tells whether its firmware is the one this plug-in carries, and
// programs it from its model's firmware items. Operations with an
// out-argument return false when the unit did not answer.
class IVorlant
{
public:
    // Receives the percentage (−1 while unknown) of an Xmega programming.
    class XmegaLoadingDelegate
    {
    public:
        virtual ~XmegaLoadingDelegate() = default;
        virtual void progress(int percent) = 0;
    };

    virtual uint32_t AddRef() = 0;
    // Drops one reference; the object deletes itself at zero.
    virtual uint32_t Release() = 0;
    // FX2 models: programs the items (chips 0-2 as EEPROM items, 5 and 6 as
    // NOR items, others skipped). False on the Xmega models.
    virtual bool ProgramFx2(FirmwareItemList &items, ProgressCallback callback, void *context) = 0;
    virtual bool ProgramNor(uint8_t chip, const uint8_t *data, uint32_t address, uint32_t size,
                            ProgressCallback callback, void *context) = 0;
    virtual bool ProgramEeprom(uint8_t chip, const uint8_t *data, uint32_t address, uint32_t size,
                               ProgressCallback callback, void *context) = 0;
    // Xmega models: programs the items through the staged loader. False on
    // the FX2 models.
    virtual bool ProgramXmega(FirmwareItemList &items, XmegaLoadingDelegate *delegate) = 0;
    // Polls until the unit is ready (up to about 60 s), keeps the answer and
    // writes it to `ready` when given; returns true.
    virtual bool WaitUntilReady(bool *ready) = 0;
    virtual bool PollReady() = 0;
    virtual bool IsFirmwareCurrent(bool *current) = 0;
    virtual bool GetFPGAVersion(uint32_t *version) = 0;
    virtual bool GetAuxVersion(uint32_t *version) = 0;
    virtual bool GetChecksum(uint32_t *checksum) = 0;
    virtual bool GetLumaroVersion(uint32_t *version) = 0;
    // Kept for the order of the operations; every unit answers false.
    virtual bool Reserved13(uint32_t *value) = 0;
    // The unit's 16-bit USB product id.
    virtual bool GetProductId(uint32_t *productId) = 0;

protected:
    virtual ~IVorlant() = default;
};

} // namespace QZN::VorlantAPI
