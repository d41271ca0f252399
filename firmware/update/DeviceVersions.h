#pragma once

#include "package/FirmwareInfoRecord.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <map>

// What a device reports of its firmware items (its "internal version" text,
// in DNS-SD and in the update protocol's device information): groups
// "id:chip:address:version" of hexadecimal numbers, joined by "-".
struct DeviceItemVersion
{
    uint8_t chip = 0;
    uint32_t address = 0;
    uint32_t version = 0;
};

using DeviceItemVersions = std::map<uint8_t, DeviceItemVersion>;

// Reads such a text into `versions` (cleared first), each group under its
// id; empty parts between separators are dropped. False at the first group
// that does not have exactly four hexadecimal parts, each fitting its field
// (8 bits for id and chip, 32 for address and version); `groups` then counts
// the groups read before it. Every group counts, also one whose id repeats.
bool parseDeviceVersions(const QString &text, DeviceItemVersions *versions, int *groups);

// Whether a device that reports these versions runs the firmware of a package
// whose items the record describes (`itemCount` regular items): it must list
// at least two groups, one per item of the package and no id twice, each at
// the record's version, chip and address. A text that does not parse counts
// as not current. With `removeItem`, every listed item that matches is handed
// to it (the package then keeps only what the device lacks); that happens
// only when the device lists as many items as the package has.
bool compareDeviceVersions(const QString &text, const FirmwareInfoRecord &record, int itemCount,
                           const std::function<void(uint8_t id)> &removeItem = nullptr);
