#pragma once

// The firmware package of one Xmega box product in memory: its items, in
// file order, and the firmware-info record built from them, which is
// programmed into the box after the items and read back from it to tell
// whether the box runs the package's firmware. A family's package class
// picks the file and the record's place; the record's size (its number of
// entry slots) is the family's too.

#include "FirmwareItems.h"
#include "NetworkUpdatePackage.h"

#include "package/FirmwareInfoRecord.h"
#include "package/FirmwarePackageFile.h"

#include <QString>

#include <cstdint>
#include <memory>

class BroadcastXmegaFirmware : public XmegaBox::FirmwareItems, public NetworkUpdatePackage
{
public:
    // The item type wanted from a package.
    static constexpr uint16_t itemType = 1;
    // An item with this kind (flags value 2) is the special item: its first
    // word is the box's Xmega checksum; it is not programmed.
    static constexpr int specialKind = 2;

    // An empty package for the product id; its record has `recordEntries`
    // slots (84 bytes for five, 96 for six).
    explicit BroadcastXmegaFirmware(uint16_t productId, int recordEntries = 5);
    ~BroadcastXmegaFirmware() override;
    BroadcastXmegaFirmware(const BroadcastXmegaFirmware &) = delete;
    BroadcastXmegaFirmware &operator=(const BroadcastXmegaFirmware &) = delete;

    // The regular items, plus one for the record when asked; 0 for an empty
    // package, with or without the record.
    int itemCount(bool withRecord) const override;
    // Index i below the count: the regular item's; i equal to the count: the
    // record (its bytes, its size, the record chip and address); above:
    // null or 0.
    const uint8_t *itemData(int index) const override;
    uint32_t itemSize(int index) const override;
    uint8_t itemChip(int index) const override;
    uint32_t itemAddress(int index) const override;
    // The regular item's id; 0 otherwise.
    uint8_t itemId(int index) const override;
    bool containsItem(uint8_t chip, uint32_t version, uint8_t id, uint32_t address) const override;

    // The special item's checksum and each regular item's version, one line
    // each, for the build-details report.
    virtual QString describe() const;
    virtual QString releaseVersion() const;

    // Reads the package file, found in the plug-in's resource folder, with
    // the digest check unless `unchecked`; replaces what the package held.
    // A missing, unreadable or damaged file, one without items for this
    // product, or one with more items than the record has slots leaves the
    // package empty, and problem() tells why, naming the file.
    bool load(const QString &fileName, bool unchecked = false);
    // Removes the first regular item with this id.
    void removeItem(uint8_t id) override;

    // The record's release text (at most 15 characters); empty without one.
    QString versionText() const;
    // The record's entries as text into the buffer; false, writing nothing,
    // without entries or when the buffer cannot hold the longest text.
    bool formatVersions(char *buffer, size_t size) const;

    uint16_t productId() const { return m_productId; }
    // The item key: the maker's vendor id << 16 | product id.
    uint32_t itemKey() const { return m_key; }
    const FirmwareInfoRecord &record() const override { return m_record; }
    bool isEmpty() const { return m_items.isEmpty(); }
    // Why the package is empty (names the file); empty when it holds items.
    QString problem() const override { return m_problem; }
    QString fileName() const { return m_fileName; }

protected:
    void setRecordPlace(uint8_t chip, uint32_t address);
    void setSecondPlace(uint8_t chip, uint32_t address);
    // For a package without a file (an id of another product).
    void setProblem(const QString &problem) { m_problem = problem; }
    // The regular item at the index, or null.
    FirmwareItem *regularItem(int index) const { return m_items.itemAt(index); }
    const FirmwareItem *specialItem() const { return m_special.get(); }

private:
    void clear();
    void buildRecord();

    uint16_t m_productId;
    FirmwareItemList m_items;
    std::unique_ptr<FirmwareItem> m_special;
    uint32_t m_key;
    uint8_t m_recordChip = 0;
    uint32_t m_recordAddress = 0;
    uint8_t m_secondChip = 0;
    uint32_t m_secondAddress = 0;
    FirmwareInfoRecord m_record;
    QString m_fileName;
    QString m_problem;
};
