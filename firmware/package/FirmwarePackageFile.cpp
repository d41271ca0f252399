/*
 * Reads a firmware package: a digest over the file, followed by a chain of blocks, each holding a
 * header, item headers and one payload that is either stored or zlib-compressed. readItems opens
 * the file; for a full load it reads the whole file, checks the keyed SHA-256 digest and caches
 * the bytes. walkBlocks then walks the blocks through PackageSource and makes a FirmwareItem for
 * the first item header in each block that matches the requested type and key. Items from a
 * headers-only read carry sizes and addresses but no data. FirmwareItemList owns its items, and
 * each FirmwareItem unpacks its payload on the first data() or size() call.
 */
#include "FirmwarePackageFile.h"

#include <QCryptographicHash>
#include <QFile>

#include <zlib.h>

#include <climits>
#include <cstring>

namespace {

// Big-endian, like every field of the block and item headers.
uint16_t be16(const uint8_t *p)
{
    return uint16_t((p[0] << 8) | p[1]);
}

uint32_t be32(const uint8_t *p)
{
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

} // namespace

// Where the block walk takes its bytes from: the verified file in memory, or
// the open file (headers-only reading of a file not read whole).
class PackageSource
{
public:
    PackageSource(const QByteArray *contents, QFile *file, qint64 length)
        : m_contents(contents), m_file(file), m_length(length)
    {}
    qint64 length() const { return m_length; }
    bool read(qint64 offset, int count, uint8_t *out)
    {
        // Fails without reading when the range runs past the end, so a block that claims more
        // bytes than remain is caught here.
        if (offset < 0 || count < 0 || offset + count > m_length)
            return false;
        if (m_contents) {
            std::memcpy(out, m_contents->constData() + offset, size_t(count));
            return true;
        }
        // The whole count must arrive; a short read counts as a failure.
        return m_file->seek(offset) && m_file->read(reinterpret_cast<char *>(out), count) == count;
    }
    const uint8_t *bytes(qint64 offset) const
    {
        // Direct pointers exist only for contents held in memory; with a file source this returns
        // null, so payload bytes are taken only after a full load.
        return m_contents ? reinterpret_cast<const uint8_t *>(m_contents->constData()) + offset : nullptr;
    }

private:
    const QByteArray *m_contents;
    QFile *m_file;
    qint64 m_length;
};

// --- FirmwareItem ---

bool FirmwareItem::unpack()
{
    // A headers-only item has no payload to unpack.
    if (!m_hasData)
        return false;
    // Repeated calls cost nothing: a stored payload, or one already unpacked, needs no work.
    if (m_compression == 0 || m_unpacked)
        return true;
    if (m_unpackedSize > FirmwarePackageFile::kMaxUnpackedSize)
        return false;
    std::vector<uint8_t> out;
    try {
        // One byte more than expected: a stream that inflates past the size in the header either
        // fills the spare byte or overflows the buffer, and the check below rejects both cases.
        out.resize(size_t(m_unpackedSize) + 1);
    } catch (const std::bad_alloc &) {
        return false;
    }
    uLongf produced = uLongf(out.size());
    const int rc = uncompress(out.data(), &produced, m_data.data(), uLong(m_data.size()));
    // Example: a header claiming 4096 bytes fails here if its stream inflates to only 4000.
    if (rc != Z_OK || produced != m_unpackedSize)
        return false;
    out.resize(m_unpackedSize);
    // After the swap m_data holds the unpacked payload, and m_unpacked stops unpack from inflating
    // it again.
    m_data.swap(out);
    m_unpacked = true;
    return true;
}

const uint8_t *FirmwareItem::data()
{
    // Blocks always carry at least one byte, so present data is never empty.
    if (!unpack() || m_data.empty())
        return nullptr;
    return m_data.data();
}

uint32_t FirmwareItem::size()
{
    // Without data, the size from the header is still reported; with data, a failed unpack reports
    // 0.
    if (!m_hasData)
        return m_unpackedSize;
    return unpack() ? m_unpackedSize : 0;
}

// --- FirmwareItemList ---

void FirmwareItemList::clear()
{
    // The list owns its items and deletes them.
    for (FirmwareItem *item : m_items)
        delete item;
    m_items.clear();
}

FirmwareItem *FirmwareItemList::itemAt(int index) const
{
    if (index < 0 || index >= count())
        return nullptr;
    return m_items[size_t(index)];
}

FirmwareItem *FirmwareItemList::takeAt(int index)
{
    if (index < 0 || index >= count())
        return nullptr;
    // Ownership of the returned item passes to the caller.
    FirmwareItem *item = m_items[size_t(index)];
    m_items.erase(m_items.begin() + index);
    return item;
}

bool FirmwareItemList::removeFirstWithId(uint8_t id)
{
    for (int i = 0; i < count(); ++i) {
        if (m_items[size_t(i)]->id() == id) {
            // Only the first item with this id is removed and deleted.
            delete takeAt(i);
            return true;
        }
    }
    return false;
}

// --- FirmwarePackageFile ---

FirmwarePackageFile::FirmwarePackageFile() = default;

FirmwarePackageFile::FirmwarePackageFile(const FirmwareKeys::Key &digestKey)
    : m_digestKey(digestKey), m_explicitKey(true)
{}

QString FirmwarePackageFile::packageFileName(uint16_t productId)
{
    // Product id 0x12 gives "data-0012.bin", with four lowercase hex digits.
    return QStringLiteral("data-%1.bin").arg(productId, 4, 16, QLatin1Char('0'));
}

int FirmwarePackageFile::setPath(const QString &path)
{
    m_path = path;
    // Dropping the cached contents makes the next read open and verify the file at the new path.
    m_contents.clear();
    m_loaded = false;
    return Success;
}

int FirmwarePackageFile::loadItems(uint16_t type, uint32_t key, FirmwareItemList &list)
{
    return readItems(type, key, list, false);
}

int FirmwarePackageFile::readItemsUnchecked(uint16_t type, uint32_t key, FirmwareItemList &list)
{
    return readItems(type, key, list, true);
}

bool FirmwarePackageFile::verifyDigest(const QByteArray &contents) const
{
    // A key given to the constructor wins; otherwise the configured package key is looked up again
    // at each verification.
    const FirmwareKeys::Key key = m_explicitKey ? m_digestKey : FirmwareKeys::packageDigestKey();
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(reinterpret_cast<const char *>(key.data()), int(key.size()));
    // The first kDigestSize bytes are the stored digest, so the hash covers the key followed by
    // everything after them.
    hash.addData(contents.constData() + kDigestSize, contents.size() - kDigestSize);
    const QByteArray digest = hash.result();
    // Compare every byte so the time taken does not tell where they differ.
    unsigned char diff = 0;
    for (int i = 0; i < kDigestSize; ++i)
        diff |= uchar(digest[i]) ^ uchar(contents[i]);
    return diff == 0;
}

int FirmwarePackageFile::readItems(uint16_t type, uint32_t key, FirmwareItemList &list, bool headersOnly)
{
    if (m_path.isEmpty()) {
        list.clear();
        return NoPath;
    }
    QFile file;
    // Once a load has been verified, the cached copy is used and the file is not opened again.
    qint64 length = m_contents.size();
    if (!m_loaded) {
        file.setFileName(m_path);
        if (!file.open(QIODevice::ReadOnly)) {
            list.clear();
            return CannotRead;
        }
        length = file.size();
        // QByteArray sizes and the hash calls use int, so files larger than INT_MAX are refused.
        if (length < 0 || length > qint64(INT_MAX)) {
            list.clear();
            return CannotRead;
        }
        // A headers-only read neither verifies nor caches anything; the file stays open and is
        // read piece by piece during the walk.
        if (!headersOnly) {
            QByteArray contents = file.readAll();
            if (contents.size() != length) {
                list.clear();
                return CannotRead;
            }
            if (length < kMinimumFileSize) {
                list.clear();
                return TooShort;
            }
            if (!verifyDigest(contents)) {
                list.clear();
                return DigestMismatch;
            }
            // The contents are cached only after the digest matched, so later full and
            // headers-only reads skip verification.
            m_contents = contents;
            m_loaded = true;
        }
    }
    PackageSource source(m_loaded ? &m_contents : nullptr, m_loaded ? nullptr : &file, length);
    const int rc = walkBlocks(type, key, list, headersOnly, source);
    if (rc != Success)
        list.clear();
    return rc;
}

int FirmwarePackageFile::walkBlocks(uint16_t type, uint32_t key, FirmwareItemList &list, bool headersOnly,
                                    PackageSource &src)
{
    list.clear();
    const qint64 length = src.length();
    // Blocks begin right after the digest.
    qint64 offset = kDigestSize;
    // The walk ends cleanly only when the last block ends exactly at the end of the file; trailing
    // bytes too short for a header fail the read and give InvalidBlockHeader.
    while (offset < length) {
        uint8_t h[kBlockHeaderSize];
        if (!src.read(offset, kBlockHeaderSize, h))
            return InvalidBlockHeader;
        const uint16_t magic = be16(h);
        const uint32_t value4 = be32(h + 4);
        const uint32_t blockLength = be32(h + 8);
        const uint16_t headerLength = be16(h + 12);
        const uint8_t compression = h[14];
        const uint8_t flags = h[15];
        const uint32_t unpackedSize = be32(h + 16);
        const uint32_t value20 = be32(h + 20);
        // Requiring blockLength > headerLength means every block carries at least one payload byte
        // and the offset always moves forward.
        if (magic != 0xBDBD || headerLength < kMinimumHeaderLength || blockLength <= headerLength ||
            compression > 1 || offset + qint64(blockLength) > length)
            return InvalidBlockHeader;
        // For example, blockLength 1000 with headerLength 64 leaves 936 payload bytes, and the
        // next block starts 1000 bytes further on.
        const uint32_t storedSize = blockLength - headerLength;
        // An unpacked size below the stored size is refused for either compression.
        if (unpackedSize < storedSize)
            return InvalidBlockHeader;
        // A stored item's size must be its data's size: callers read size() bytes.
        if (compression == 0 && unpackedSize != storedSize)
            return InvalidBlockHeader;
        if (unpackedSize > kMaxUnpackedSize)
            return InvalidBlockHeader;

        const qint64 headersEnd = offset + headerLength;
        // Item headers fill the header area after the fixed block header; each one advances start
        // by its own length.
        for (qint64 start = offset + kBlockHeaderSize; start < headersEnd;) {
            uint8_t ih[kItemHeaderReadSize];
            if (!src.read(start, kItemHeaderReadSize, ih))
                return InvalidItemHeader;
            const uint16_t itemLength = be16(ih + 2);
            const uint16_t itemType = be16(ih + 10);
            // Since each length is at least 16, the item loop always advances.
            if (itemLength < 16 || itemLength > 24 || itemType > 2)
                return InvalidItemHeader;
            if (itemType == type && be32(ih + 12) == key) {
                auto *item = new FirmwareItem;
                item->m_blockValue4 = value4;
                item->m_blockValue20 = value20;
                // Flag bit 0 takes precedence over bit 1.
                item->m_kind = (flags & 1) ? 1 : (flags & 2) ? 2 : 0;
                item->m_compression = compression;
                item->m_type = itemType;
                item->m_key = key;
                // A header shorter than 20 bytes has no field at offset 16, and 0xFFFFFFFF marks
                // that case.
                item->m_extraValue = itemLength >= 20 ? be32(ih + 16) : 0xFFFFFFFFu;
                item->m_loadAddress = be32(ih + 4);
                item->m_chip = ih[8];
                item->m_id = ih[9];
                item->m_storedSize = storedSize;
                item->m_unpackedSize = unpackedSize;
                if (!headersOnly) {
                    // Reached only after a full load, where bytes() is not null; the payload
                    // starts where the header area ends.
                    const uint8_t *bytes = src.bytes(headersEnd);
                    try {
                        item->m_data.assign(bytes, bytes + storedSize);
                    } catch (const std::bad_alloc &) {
                        delete item;
                        // An allocation failure frees the item and ends the walk as
                        // InvalidItemHeader.
                        return InvalidItemHeader;
                    }
                    item->m_hasData = true;
                }
                list.append(item);
                break; // only the first match of a block counts
            }
            start += itemLength;
        }
        offset += blockLength;
    }
    return Success;
}
