#pragma once

#include "package/FirmwareInfoRecord.h"
#include "package/FirmwarePackageFile.h"

#include "NetworkUpdatePackage.h"

#include <QString>

#include <cstdint>

// Loads the type-1 items of a large-family model (key: the maker's vendor id
// << 16 | product id) from its package file. True when the package was read
// and gave at least one item; otherwise `problem` tells the user why, naming
// the file.
bool loadModelFirmwareItems(uint16_t productId, const QString &packagePath, FirmwareItemList &items,
                            QString *problem);

// The firmware items of one large-family model as the network updater sends
// them: the items of the model's package file ("data-bd5d.bin" ...) with
// their version record (PackageWithRecord: 84 bytes, release "6.1", sent at
// chip 0, address 0 after the items). An unknown product id, or a package
// that is missing, unreadable, empty or holds more items than the record has
// slots, gives an empty bundle; problem() then says why, naming the file.
class FirmwareBundle : public NetworkUpdatePackage
{
public:
    explicit FirmwareBundle(uint16_t productId);
    // Reads the package from an explicit path instead of the plug-in's
    // Resources folder.
    FirmwareBundle(uint16_t productId, const QString &packagePath);
    ~FirmwareBundle() override;

    // The package file of a product id, or empty for another id.
    static QString packageFileName(uint16_t productId);
    // Where the plug-in looks for that file (empty when it cannot tell).
    static QString packagePath(uint16_t productId);
    // Empty when the model's package file is in place; else a text for the
    // user naming the missing file and where it belongs.
    static QString missingPackageProblem(uint16_t productId);

    // True when the record has no entries; otherwise whether the first entry
    // with this id has this version, chip and load address.
    bool matchesItem(uint8_t id, uint32_t version, uint8_t chip, uint32_t address) const;
};

// Whether a unit that reports these versions runs the bundle's firmware: it
// must list every item of the bundle (at least two), each at the bundle's
// version, chip and address. With `removeMatching` the items the unit already
// has leave the bundle, so that only the others are sent; that happens only
// when the unit lists as many items as the bundle has.
bool compareUnitVersions(const QString &text, FirmwareBundle &bundle, bool removeMatching);
