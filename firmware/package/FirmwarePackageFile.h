#pragma once

#include "FirmwareKeys.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <vector>

// One item of a firmware package: the block's data part described by the item
// header that matched the wanted type and key. Owned by a FirmwareItemList.
class FirmwareItem
{
public:
    FirmwareItem() = default;
    FirmwareItem(const FirmwareItem &) = delete;
    FirmwareItem &operator=(const FirmwareItem &) = delete;

    uint32_t blockValue4() const { return m_blockValue4; }
    uint32_t blockValue20() const { return m_blockValue20; }
    int kind() const { return m_kind; }               // 1 (flags bit 0), 2 (flags bit 1) or 0
    int compression() const { return m_compression; } // 0 stored, 1 zlib
    uint16_t type() const { return m_type; }
    uint32_t key() const { return m_key; }
    uint32_t extraValue() const { return m_extraValue; } // 0xFFFFFFFF when the header has none
    uint8_t chip() const { return m_chip; }
    uint8_t id() const { return m_id; }
    uint32_t loadAddress() const { return m_loadAddress; }
    uint32_t storedSize() const { return m_storedSize; }
    uint32_t unpackedSize() const { return m_unpackedSize; }
    bool isUnpacked() const { return m_unpacked; }
    bool hasData() const { return m_hasData; }

    // The unpacked bytes (unpacked with zlib at the first call), or null when the
    // item was read without data or cannot be unpacked.
    const uint8_t *data();
    // The unpacked size; 0 when unpacking fails. An item read without data
    // reports the size its header announces.
    uint32_t size();

private:
    friend class FirmwarePackageFile;
    bool unpack();

    uint32_t m_blockValue4 = 0;
    uint32_t m_blockValue20 = 0;
    int m_kind = 0;
    int m_compression = 0;
    uint16_t m_type = 0;
    uint32_t m_key = 0;
    uint32_t m_extraValue = 0xFFFFFFFFu;
    uint8_t m_chip = 0;
    uint8_t m_id = 0;
    uint32_t m_loadAddress = 0;
    uint32_t m_storedSize = 0;
    uint32_t m_unpackedSize = 0;
    bool m_unpacked = false;
    bool m_hasData = false;
    std::vector<uint8_t> m_data;
};

// The items found in a package, in file order; owns them.
class FirmwareItemList
{
public:
    FirmwareItemList() = default;
    ~FirmwareItemList() { clear(); }
    FirmwareItemList(const FirmwareItemList &) = delete;
    FirmwareItemList &operator=(const FirmwareItemList &) = delete;

    void clear();
    void append(FirmwareItem *item) { m_items.push_back(item); }
    int count() const { return int(m_items.size()); }
    bool isEmpty() const { return m_items.empty(); }
    // Null for a negative index or one past the end.
    FirmwareItem *itemAt(int index) const;
    // Removes the item from the list and hands it to the caller.
    FirmwareItem *takeAt(int index);
    // Removes and deletes the first item with this id; false when none has it.
    bool removeFirstWithId(uint8_t id);

private:
    std::vector<FirmwareItem *> m_items;
};

// Reader of a firmware package file: a 32-byte SHA-256 digest over a secret
// 20-byte constant and the rest of the file, then blocks back to back, each
// with a 24-byte header, item headers and the block's data (all big-endian).
class FirmwarePackageFile
{
public:
    enum Result {
        Success = 0,
        NoPath = 1,
        CannotRead = 3,
        TooShort = 4,
        DigestMismatch = 5,
        InvalidItemHeader = 6,
        InvalidBlockHeader = 7,
    };

    static constexpr int kDigestSize = 32;
    static constexpr int kMinimumFileSize = 73;
    static constexpr int kBlockHeaderSize = 24;
    static constexpr int kMinimumHeaderLength = 48;
    static constexpr int kItemHeaderReadSize = 24;
    // No item of any device comes near this; a larger announced size is refused
    // before anything is allocated for it.
    static constexpr uint32_t kMaxUnpackedSize = 64u * 1024u * 1024u;

    // Uses the digest constant from the settings (FirmwareKeys).
    FirmwarePackageFile();
    explicit FirmwarePackageFile(const FirmwareKeys::Key &digestKey);
    FirmwarePackageFile(const FirmwarePackageFile &) = delete;
    FirmwarePackageFile &operator=(const FirmwarePackageFile &) = delete;

    // "data-" + product id in four lower-case hex digits + ".bin".
    static QString packageFileName(uint16_t productId);

    // Takes the path and drops the file data read before. Returns 0.
    int setPath(const QString &path);
    QString path() const { return m_path; }

    // Checks the digest and hands out the matching items with their data.
    int loadItems(uint16_t type, uint32_t key, FirmwareItemList &list);
    // Headers only, without the digest check.
    int readItemsUnchecked(uint16_t type, uint32_t key, FirmwareItemList &list);
    int readItems(uint16_t type, uint32_t key, FirmwareItemList &list, bool headersOnly);

private:
    int walkBlocks(uint16_t type, uint32_t key, FirmwareItemList &list, bool headersOnly,
                   class PackageSource &src);
    bool verifyDigest(const QByteArray &contents) const;

    FirmwareKeys::Key m_digestKey{};
    bool m_explicitKey = false;
    QString m_path;
    QByteArray m_contents; // the whole file once its digest has been checked
    bool m_loaded = false;
};
