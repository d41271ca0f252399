#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The firmware-info record that a package's items are summed up in: which
// item (id), on which chip, at which address, in which version, and the text
// of the release. It is programmed into a device with the items and read
// back from it, so that a device's firmware can be compared with a package.
//
// Little-endian bytes: magic 0xABEDABED (4), entry count (1), zero (3), the
// release text zero-padded (16), then a fixed number of 12-byte entries: id
// (1), chip (1), zero (2), address (4), version (4). Five entries (84 bytes)
// for most families, six (96 bytes) for some.
class FirmwareInfoRecord
{
public:
    static constexpr uint32_t kMagic = 0xABEDABED;
    static constexpr int kHeaderSize = 24;
    static constexpr int kEntrySize = 12;
    static constexpr int kReleaseTextLength = 15;
    // One entry's text: "%02X:%02X:%08X:%08X".
    static constexpr int kGroupLength = 23;

    struct Entry
    {
        uint8_t id = 0;
        uint8_t chip = 0;
        uint32_t address = 0;
        uint32_t version = 0;
    };

    explicit FirmwareInfoRecord(int maxEntries = 5);

    int maxEntries() const { return m_maxEntries; }
    // 24 + 12 per entry slot.
    int size() const { return int(m_bytes.size()); }
    const uint8_t *data() const { return m_bytes.data(); }

    // All bytes zero: no magic, no entries.
    void clear();
    // Zero, then the magic and the release text (at most 15 characters).
    void start(const std::string &releaseText);
    // False, changing nothing, when every slot is taken or there is no magic.
    bool addEntry(const Entry &entry);

    bool hasMagic() const;
    int entryCount() const;
    Entry entry(int index) const;
    // Empty without the magic.
    std::string releaseText() const;

    // The entries as "%02X:%02X:%08X:%08X" groups joined by "-"; empty
    // without the magic or entries.
    std::string versionsText() const;
    // The longest text and its terminating zero: 24 bytes per slot.
    size_t textBufferSize() const { return size_t(m_maxEntries) * (kGroupLength + 1); }
    // Writes versionsText() with its zero into the buffer. False, writing
    // nothing, when there are no entries or the buffer cannot hold the
    // longest text.
    bool formatVersions(char *buffer, size_t size) const;

    // True when the record has no entries; otherwise whether the first entry
    // with this id has this version, chip and address.
    bool containsItem(uint8_t id, uint32_t version, uint8_t chip, uint32_t address) const;

private:
    int m_maxEntries;
    std::vector<uint8_t> m_bytes;
};
