#pragma once

// What the boxes of the mini and video-over-IP families share about their
// firmware: the package items a box is compared with and programmed from,
// and the programming interface of a box.

#include <cstdint>

namespace XmegaBox {

// What the firmware check and programming ask of a firmware package (each
// family's package class derives from it). Items are numbered from 0 in
// package order; with the record, the firmware-info record is the last item.
class FirmwareItems
{
public:
    virtual ~FirmwareItems() = default;
    virtual int itemCount(bool withRecord) const = 0;
    virtual const uint8_t *itemData(int index) const = 0;
    virtual uint32_t itemSize(int index) const = 0;
    virtual uint8_t itemChip(int index) const = 0;
    virtual uint32_t itemAddress(int index) const = 0;
    virtual uint8_t itemId(int index) const = 0;
    // Whether the package holds an item with all of these values.
    virtual bool containsItem(uint8_t chip, uint32_t version, uint8_t id, uint32_t address) const = 0;
};

// The firmware-info record that a box and a package both carry starts with
// this magic; its entries follow at offset 24, twelve bytes each.
constexpr uint32_t firmwareInfoMagic = 0xABEDABED;

class IXmegaProgramming
{
public:
    class ProgrammingDelegate
    {
    public:
        virtual ~ProgrammingDelegate() = default;
        virtual void firmwareProgress(int percent) = 0;
    };

    virtual ~IXmegaProgramming() = default;
    virtual bool getFirmwareChecksum(uint32_t *checksum) = 0;
    // Succeeds when the box could tell; *current then answers.
    virtual bool isFirmwareCurrent(const FirmwareItems &package, bool *current) = 0;
    virtual bool programFirmware(const FirmwareItems &package, ProgrammingDelegate *delegate) = 0;
};

} // namespace XmegaBox
