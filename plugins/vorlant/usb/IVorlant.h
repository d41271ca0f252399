#pragma once

#include <cstdint>

namespace QZN::VorlantAPI {

// One large-family unit attached by USB, as the family's USB notifier hands
// it over: a reference-counted device object. The family only asks for the
// product id; identification, version checks and programming are added by
// the USB device layer.
class IVorlant
{
public:
    virtual uint32_t AddRef() = 0;
    // Drops one reference; the object deletes itself at zero.
    virtual uint32_t Release() = 0;
    // The unit's 16-bit USB product id; false when the unit did not answer.
    virtual bool GetProductId(uint32_t *productId) = 0;

protected:
    virtual ~IVorlant() = default;
};

} // namespace QZN::VorlantAPI
