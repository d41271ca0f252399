#pragma once

// The firmware package of one Xmega box product: the package with its
// firmware-info record (firmware/package), which is programmed into the box
// after the items and read back from it to tell whether the box runs the
// package's firmware. A family's package class picks the file, the record's
// release text and place; the record's size (its number of entry slots) is
// the family's too.

#include "FirmwareItems.h"
#include "NetworkUpdatePackage.h"

#include "package/PackageWithRecord.h"

#include <QString>

#include <cstdint>

class BroadcastXmegaFirmware : public XmegaBox::FirmwareItems, public NetworkUpdatePackage
{
public:
    // An empty package for the product id; its record has `recordEntries`
    // slots (84 bytes for five, 96 for six).
    explicit BroadcastXmegaFirmware(uint16_t productId, int recordEntries = 5);
    ~BroadcastXmegaFirmware() override;

    // What the box's firmware check and programming ask: the package's items
    // and record (PackageWithRecord).
    int itemCount(bool withRecord) const override { return PackageWithRecord::itemCount(withRecord); }
    const uint8_t *itemData(int index) const override { return PackageWithRecord::itemData(index); }
    uint32_t itemSize(int index) const override { return PackageWithRecord::itemSize(index); }
    uint8_t itemChip(int index) const override { return PackageWithRecord::itemChip(index); }
    uint32_t itemAddress(int index) const override { return PackageWithRecord::itemAddress(index); }
    uint8_t itemId(int index) const override { return PackageWithRecord::itemId(index); }
    bool containsItem(uint8_t chip, uint32_t version, uint8_t id, uint32_t address) const override;

    // The special item's checksum and each regular item's version, one line
    // each, for the build-details report.
    virtual QString describe() const;
    virtual QString releaseVersion() const;

    // Reads the package file, found in the plug-in's resource folder, with
    // the digest check unless `unchecked`; replaces what the package held
    // (PackageWithRecord::loadFile).
    bool load(const QString &fileName, bool unchecked = false);

    QString fileName() const { return m_fileName; }

protected:
    void setSecondPlace(uint8_t chip, uint32_t address);

private:
    uint8_t m_secondChip = 0;
    uint32_t m_secondAddress = 0;
    QString m_fileName;
};
