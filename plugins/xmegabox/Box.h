#pragma once

// What every box of the mini and video-over-IP families answers over USB:
// reference counting, its identity (model name, product id, version, smart
// panel, unique id), readiness, its label, the identify request and the
// register-166 write, on top of the Xmega programming interface. A family's
// box interface adds its settings records. Every operation returns true
// when all of its transfers succeeded; values come back through
// out-parameters.

#include "FirmwareItems.h"

#include <cstdint>
#include <string>

namespace XmegaBox {

class IBox : public IXmegaProgramming
{
public:
    virtual uint32_t AddRef() = 0;
    // Deletes the box when the count reaches 0; returns the new count.
    virtual uint32_t Release() = 0;
    // The model's name for the family's product ids; false for any other.
    virtual bool getModelName(std::string *name) = 0;
    virtual bool getProductId(uint16_t *productId) = 0;
    virtual bool isReady(bool *ready) = 0;
    virtual bool getVersion(uint16_t *version) = 0;
    virtual bool hasSmartPanel() = 0;
    virtual bool getRegister174(uint8_t *value) = 0;
    virtual bool identify() = 0;
    // At most 63 characters; an empty label is a failed read.
    virtual bool getLabel(std::string *label) = 0;
    // An empty label cannot be written; a longer one is cut at 63 bytes.
    virtual bool setLabel(const std::string &label) = 0;
    virtual bool getUniqueId(std::string *uniqueId) = 0;
    virtual bool setRegister166(uint8_t value) = 0;

protected:
    ~IBox() override = default;
};

} // namespace XmegaBox
