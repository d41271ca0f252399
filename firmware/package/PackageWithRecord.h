#pragma once

// The firmware package of one product in memory: its regular items, in file
// order, the special item kept apart, and the firmware-info record built from
// the regular items. The record is sent or programmed as the item after the
// last (index itemCount(false)), at the record's own chip and address, and a
// device's versions are compared with it. A family's package class picks the
// file, the record's release text, size and place.

#include "FirmwareInfoRecord.h"
#include "FirmwarePackageFile.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <string>

class PackageWithRecord
{
public:
    // The item type wanted from a package.
    static constexpr uint16_t itemType = 1;
    // An item with this kind (flags value 2) is the special item: its first
    // word is the device's checksum; it is not sent and takes no record entry.
    static constexpr int specialKind = 2;

    // An empty package for the product id; its record has `recordEntries`
    // slots (84 bytes for five, 96 for six) and stands at chip 0, address 0
    // until the family places it.
    explicit PackageWithRecord(uint16_t productId, int recordEntries = 5);
    virtual ~PackageWithRecord();
    PackageWithRecord(const PackageWithRecord &) = delete;
    PackageWithRecord &operator=(const PackageWithRecord &) = delete;

    // The regular items, plus one for the record when asked; 0 for an empty
    // package, with or without the record.
    virtual int itemCount(bool withRecord = false) const;
    // Index i below the count: the regular item's (its unpacked data, null
    // and size 0 when it cannot be unpacked); i equal to the count: the
    // record (its bytes, its size, the record's chip and address); above:
    // null or 0.
    virtual const uint8_t *itemData(int index) const;
    virtual uint32_t itemSize(int index) const;
    virtual uint8_t itemChip(int index) const;
    virtual uint32_t itemAddress(int index) const;
    // The regular item's id; 0 otherwise.
    virtual uint8_t itemId(int index) const;
    // Removes the first regular item with this id (the device has it).
    virtual void removeItem(uint8_t id);
    virtual const FirmwareInfoRecord &record() const { return m_record; }
    // Why the package is empty, naming the file; empty when it holds items.
    virtual QString problem() const { return m_problem; }

    uint16_t productId() const { return m_productId; }
    // The item key: the maker's vendor id << 16 | product id.
    uint32_t itemKey() const { return m_key; }
    bool isEmpty() const { return m_items.isEmpty(); }
    // The record's release text (at most 15 characters); empty without one.
    QString versionText() const;
    // The record's entries as text ("%02X:%02X:%08X:%08X" groups joined by
    // "-"); empty without entries.
    QString versionsText() const;
    // The same text into the buffer; false, writing nothing, without entries
    // or when the buffer cannot hold the longest text.
    bool formatVersions(char *buffer, size_t size) const;

    // The problem of a product id that has no package.
    static QString unknownProductProblem(uint16_t productId);

protected:
    // Reads the package file at `path` (named `fileName` to the user) with
    // the digest check unless `unchecked`, and builds the record with the
    // release text; replaces what the package held. A missing, unreadable or
    // damaged file, one without firmware for this product, or one with more
    // regular items than the record has slots leaves the package empty, and
    // problem() tells why. True when the package holds items.
    bool loadFile(const QString &path, const QString &fileName, const std::string &releaseText,
                  bool unchecked = false);
    void setRecordPlace(uint8_t chip, uint32_t address);
    // For a package without a file (an id of another product).
    void setProblem(const QString &problem) { m_problem = problem; }
    // The regular item at the index, or null.
    FirmwareItem *regularItem(int index) const { return m_items.itemAt(index); }
    FirmwareItem *specialItem() const { return m_special.get(); }

private:
    void clear();
    void buildRecord(const QString &fileName, const std::string &releaseText);
    bool isRecordIndex(int index) const { return index == itemCount(false) && index > 0; }

    uint16_t m_productId;
    uint32_t m_key;
    FirmwareItemList m_items;
    std::unique_ptr<FirmwareItem> m_special;
    uint8_t m_recordChip = 0;
    uint32_t m_recordAddress = 0;
    FirmwareInfoRecord m_record;
    QString m_problem;
};
