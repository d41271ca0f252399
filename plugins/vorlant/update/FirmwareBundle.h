#pragma once

#include "package/FirmwarePackageFile.h"

#include <QString>

#include <array>
#include <cstdint>
#include <map>
#include <memory>

// Loads the type-1 items of a large-family model (key: the maker's vendor id
// << 16 | product id) from its package file. True when the package was read
// and gave at least one item; otherwise `problem` tells the user why, naming
// the file.
bool loadModelFirmwareItems(uint16_t productId, const QString &packagePath, FirmwareItemList &items,
                            QString *problem);

// The version record of a model's firmware items: for each item its id,
// chip, load address and version, and the release's version text. Its bytes
// (84, little-endian) can be sent to a unit as an item of its own; its text
// form is what the network updater compares with a unit's versions.
class FirmwareVersionRecord
{
public:
    static constexpr uint32_t kMagic = 0xABEDABED;
    static constexpr int kMaxEntries = 5;
    static constexpr int kSize = 84;
    // The longest text form: five groups of 23 characters and four "-".
    static constexpr int kMaxTextLength = 5 * 23 + 4;

    struct Entry
    {
        uint8_t id = 0;
        uint8_t chip = 0;
        uint32_t address = 0;
        uint32_t version = 0;
    };

    void clear();
    // Sets the magic and the release version text (at most 15 characters kept).
    void start(const QString &releaseVersion);
    // False when all five slots are taken.
    bool addEntry(const Entry &entry);

    bool hasMagic() const { return m_magic == kMagic; }
    int entryCount() const { return m_count; }
    const Entry &entry(int index) const { return m_entries[size_t(index)]; }
    QString releaseVersion() const { return m_release; }
    // "%02X:%02X:%08X:%08X" per entry, joined by "-"; empty without entries
    // or magic.
    QString text() const;
    const std::array<uint8_t, kSize> &bytes() const { return m_bytes; }

private:
    void encode();

    uint32_t m_magic = 0;
    int m_count = 0;
    QString m_release;
    std::array<Entry, kMaxEntries> m_entries{};
    std::array<uint8_t, kSize> m_bytes{};
};

// The firmware items of one large-family model as the network updater sends
// them: the items of the model's package file ("data-bd5d.bin" ...) with
// their version record. An unknown product id, or a package that is missing,
// unreadable, empty or holds more items than the record has slots, gives an
// empty bundle; problem() then says why, naming the file.
class FirmwareBundle
{
public:
    explicit FirmwareBundle(uint16_t productId);
    // Reads the package from an explicit path instead of the plug-in's
    // Resources folder.
    FirmwareBundle(uint16_t productId, const QString &packagePath);
    ~FirmwareBundle();
    FirmwareBundle(const FirmwareBundle &) = delete;
    FirmwareBundle &operator=(const FirmwareBundle &) = delete;

    // The package file of a product id, or empty for another id.
    static QString packageFileName(uint16_t productId);
    // Where the plug-in looks for that file (empty when it cannot tell).
    static QString packagePath(uint16_t productId);
    // Empty when the model's package file is in place; else a text for the
    // user naming the missing file and where it belongs.
    static QString missingPackageProblem(uint16_t productId);

    uint16_t productId() const { return m_productId; }
    // The items, plus one for the record when asked; 0 for an empty bundle.
    int itemCount(bool withRecord = false) const;
    // Index itemCount() addresses the record itself (chip 0, address 0, its
    // 84 bytes); any other index past the items gives 0 or null.
    uint8_t itemChip(int index) const;
    uint32_t itemAddress(int index) const;
    const uint8_t *itemData(int index) const;
    uint32_t itemSize(int index) const;
    uint8_t itemId(int index) const;

    // The record's text into a buffer of at least 120 bytes; false, with
    // nothing written, when the record has no entries or the buffer is short.
    bool formatVersions(char *buffer, size_t size) const;
    QString versionsText() const { return m_record.text(); }
    // The release version text (at most 15 characters); empty without a record.
    QString versionText() const;
    // True when the record has no entries; otherwise whether the first entry
    // with this id has this version, chip and load address.
    bool matchesItem(uint8_t id, uint32_t version, uint8_t chip, uint32_t address) const;
    // Removes the first item with this id.
    void removeItem(uint8_t id);

    const FirmwareVersionRecord &record() const { return m_record; }
    // Empty when the package was loaded; else why the bundle is empty.
    QString problem() const { return m_problem; }

private:
    void load(const QString &path);

    uint16_t m_productId;
    uint32_t m_key;
    FirmwareItemList m_items;
    std::unique_ptr<FirmwareItem> m_special;
    FirmwareVersionRecord m_record;
    QString m_problem;
};

// A unit's item versions as its "internalVersions" text lists them: groups
// "id:chip:address:version" in hexadecimal, joined by "-".
struct UnitItemVersion
{
    uint8_t chip = 0;
    uint32_t address = 0;
    uint32_t version = 0;
};
// False when a group does not have four hexadecimal parts that fit.
bool parseUnitVersions(const QString &text, std::map<uint8_t, UnitItemVersion> *versions, int *groupCount);

// Whether a unit that reports these versions runs the bundle's firmware: it
// must list every item of the bundle (at least two), each at the bundle's
// version, chip and address. With `removeMatching` the items the unit already
// has leave the bundle, so that only the others are sent; that happens only
// when the unit lists as many items as the bundle has.
bool compareUnitVersions(const QString &text, FirmwareBundle &bundle, bool removeMatching);
