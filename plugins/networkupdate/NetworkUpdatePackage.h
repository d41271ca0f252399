#pragma once

#include "package/FirmwareInfoRecord.h"

#include <QString>

#include <cstdint>

// A family's firmware package as the network update sends it: its items in
// order, then (where the family programs it) the firmware-info record as the
// last item, and the record that the device's versions are compared with.
class NetworkUpdatePackage
{
public:
    virtual ~NetworkUpdatePackage() = default;

    // The regular items, plus one for the record when asked; 0 when empty.
    virtual int itemCount(bool withRecord) const = 0;
    // Index itemCount(false) is the record.
    virtual const uint8_t *itemData(int index) const = 0;
    virtual uint32_t itemSize(int index) const = 0;
    virtual uint8_t itemChip(int index) const = 0;
    virtual uint32_t itemAddress(int index) const = 0;
    // Removes the first regular item with this id (the device has it).
    virtual void removeItem(uint8_t id) = 0;
    virtual const FirmwareInfoRecord &record() const = 0;
    // Why the package is empty, naming the file; empty when it holds items.
    virtual QString problem() const = 0;
};
