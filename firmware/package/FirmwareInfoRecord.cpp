/*
 * Builds and reads the fixed-size firmware-info record in a byte vector sized for a chosen number
 * of entry slots. start() writes the magic and the release text, and addEntry() fills the slots in
 * order and bumps the count byte. Every reader checks the magic first and caps the count byte at
 * the number of slots.
 */
#include "FirmwareInfoRecord.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

// Little-endian, least significant byte first.
void put32(uint8_t *p, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = uint8_t(v >> (8 * i));
}

uint32_t get32(const uint8_t *p)
{
    // The top byte is widened to uint32_t before the shift so that it never shifts into the sign
    // bit of an int.
    return p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24;
}

} // namespace

// m_maxEntries is declared before m_bytes, so the buffer is sized from the clamped count: 5 slots
// give 24 + 60 = 84 bytes, and a count of 0 or less gives one slot.
FirmwareInfoRecord::FirmwareInfoRecord(int maxEntries)
    : m_maxEntries(std::max(1, maxEntries)), m_bytes(size_t(kHeaderSize + kEntrySize * m_maxEntries), 0)
{
}

void FirmwareInfoRecord::clear()
{
    std::fill(m_bytes.begin(), m_bytes.end(), 0);
}

void FirmwareInfoRecord::start(const std::string &releaseText)
{
    clear();
    put32(m_bytes.data(), kMagic);
    // Stops at the first zero character or after 15 characters, whichever comes first, so the last
    // byte of the zeroed 16-byte field stays zero as a terminator.
    const std::string text = releaseText.substr(0, std::min(releaseText.find('\0'), size_t(kReleaseTextLength)));
    std::memcpy(m_bytes.data() + 8, text.data(), text.size());
}

bool FirmwareInfoRecord::hasMagic() const
{
    return get32(m_bytes.data()) == kMagic;
}

int FirmwareInfoRecord::entryCount() const
{
    // The count byte is ours, but stay within the slots whatever it says.
    return hasMagic() ? std::min<int>(m_bytes[4], m_maxEntries) : 0;
}

bool FirmwareInfoRecord::addEntry(const Entry &entry)
{
    const int count = entryCount();
    if (!hasMagic() || count >= m_maxEntries)
        return false;
    uint8_t *slot = m_bytes.data() + kHeaderSize + kEntrySize * count;
    slot[0] = entry.id;
    slot[1] = entry.chip;
    slot[2] = slot[3] = 0;
    put32(slot + 4, entry.address);
    put32(slot + 8, entry.version);
    // The count byte grows only after the slot is written, so the new entry becomes visible only
    // once it is complete.
    m_bytes[4] = uint8_t(count + 1);
    return true;
}

FirmwareInfoRecord::Entry FirmwareInfoRecord::entry(int index) const
{
    Entry e;
    // An index outside the entries yields a zero-filled Entry.
    if (index < 0 || index >= entryCount())
        return e;
    const uint8_t *slot = m_bytes.data() + kHeaderSize + kEntrySize * index;
    e.id = slot[0];
    e.chip = slot[1];
    e.address = get32(slot + 4);
    e.version = get32(slot + 8);
    return e;
}

std::string FirmwareInfoRecord::releaseText() const
{
    if (!hasMagic())
        return std::string();
    const char *text = reinterpret_cast<const char *>(m_bytes.data() + 8);
    return std::string(text, strnlen(text, kReleaseTextLength));
}

std::string FirmwareInfoRecord::versionsText() const
{
    std::string text;
    for (int i = 0; i < entryCount(); ++i) {
        const Entry e = entry(i);
        char group[kGroupLength + 1];
        // Each group is exactly 23 characters: id 1, chip 2, address 0x1000 and version 0x20 give
        // "01:02:00001000:00000020".
        std::snprintf(group, sizeof group, "%02X:%02X:%08X:%08X", unsigned(e.id), unsigned(e.chip),
                      unsigned(e.address), unsigned(e.version));
        if (i > 0)
            text += '-';
        text += group;
    }
    return text;
}

bool FirmwareInfoRecord::formatVersions(char *buffer, size_t size) const
{
    // With 5 slots the buffer must hold 120 bytes: five groups of 23, four dashes and the
    // terminating zero.
    if (!buffer || entryCount() == 0 || size < textBufferSize())
        return false;
    const std::string text = versionsText();
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    return true;
}

bool FirmwareInfoRecord::containsItem(uint8_t id, uint32_t version, uint8_t chip, uint32_t address) const
{
    const int count = entryCount();
    if (count == 0)
        return true;
    for (int i = 0; i < count; ++i) {
        const Entry e = entry(i);
        // Only the first entry with this id is compared; a later entry with the same id is never
        // looked at.
        if (e.id == id)
            return e.version == version && e.chip == chip && e.address == address;
    }
    return false;
}
