/*
 * Holds one product's package. loadFile fills the regular item list, either through
 * loadPackageItems or, when unchecked, through a headers-only read, and buildRecord then pulls out
 * the special items and adds one record entry for each remaining item. The index accessors treat
 * the record as one more item just past the regular ones, so a sender walking 0 to itemCount(true)
 * - 1 reaches the record last, at the chip and address given by setRecordPlace. Any problem found
 * while loading or building empties the items, the special item and the record together.
 */
#include "PackageWithRecord.h"

#include "MakerUsbVendor.h"
#include "PackageItems.h"

PackageWithRecord::PackageWithRecord(uint16_t productId, int recordEntries)
    : m_productId(productId), m_key(uint32_t(PlatformUsb::kMakerVendorId) << 16 | productId),
      m_record(recordEntries)
{
}

PackageWithRecord::~PackageWithRecord() = default;

QString PackageWithRecord::unknownProductProblem(uint16_t productId)
{
    return QStringLiteral("No firmware package is known for product id 0x%1.").arg(productId, 4, 16, QLatin1Char('0'));
}

void PackageWithRecord::setRecordPlace(uint8_t chip, uint32_t address)
{
    m_recordChip = chip;
    m_recordAddress = address;
}

void PackageWithRecord::clear()
{
    m_special.reset();
    m_items.clear();
    m_record.clear();
    m_problem.clear();
}

bool PackageWithRecord::loadFile(const QString &path, const QString &fileName, const std::string &releaseText,
                                 bool unchecked)
{
    // Clears first so that a failed reload never leaves the previous file's items behind.
    clear();
    bool loaded = false;
    if (unchecked) {
        // Headers only, without the digest: what a package holds, not
        // something to send or program.
        FirmwarePackageFile file;
        file.setPath(path);
        // Any reader error and an empty result share the one "cannot be read" message here.
        loaded = file.readItemsUnchecked(itemType, m_key, m_items) == FirmwarePackageFile::Success &&
                 !m_items.isEmpty();
        if (!loaded)
            m_problem = QStringLiteral("The firmware package \"%1\" cannot be read.").arg(fileName);
    } else {
        loaded = loadPackageItems(path, fileName, itemType, m_key, m_items, &m_problem);
    }
    // buildRecord can still set a problem, for too many items or only special ones.
    if (loaded)
        buildRecord(fileName, releaseText);
    // This covers problems from the load and from buildRecord alike; after a record problem the
    // special item and the started record would otherwise survive.
    if (!m_problem.isEmpty()) {
        m_special.reset();
        m_items.clear();
        m_record.clear();
    }
    return m_problem.isEmpty();
}

void PackageWithRecord::buildRecord(const QString &fileName, const std::string &releaseText)
{
    m_record.start(releaseText);
    // The special item is kept apart (the last one when there are several);
    // every other item gets an entry, in file order.
    for (int i = m_items.count() - 1; i >= 0; --i) {
        if (m_items.itemAt(i)->kind() != specialKind)
            continue;
        std::unique_ptr<FirmwareItem> special(m_items.takeAt(i));
        if (!m_special)
            m_special = std::move(special);
    }
    // The check runs after the special items have left the list, so they do not count: with five
    // slots, five regular items plus one special item pass, and six regular items fail.
    if (m_items.count() > m_record.maxEntries()) {
        // More items than the record can describe: the device could never be
        // compared with the package afterwards, so none of it is sent.
        m_problem = QStringLiteral("The firmware package \"%1\" holds %2 items; at most %3 can be programmed.")
                        .arg(fileName)
                        .arg(m_items.count())
                        .arg(m_record.maxEntries());
        return;
    }
    // Reached when the file held only special items.
    if (m_items.isEmpty()) {
        m_problem = QStringLiteral("The firmware package \"%1\" holds no firmware for this device.").arg(fileName);
        return;
    }
    for (int i = 0; i < m_items.count(); ++i) {
        FirmwareItem *item = m_items.itemAt(i);
        // Each entry holds the item's id, chip, load address and block value 20, in the items'
        // file order.
        m_record.addEntry({item->id(), item->chip(), item->loadAddress(), item->blockValue20()});
    }
}

int PackageWithRecord::itemCount(bool withRecord) const
{
    if (m_items.isEmpty())
        return 0;
    // With three regular items, itemCount(true) is 4 and the record sits at index 3.
    return m_items.count() + (withRecord ? 1 : 0);
}

const uint8_t *PackageWithRecord::itemData(int index) const
{
    // itemAt gives null outside the regular range, so the call falls through to the record check.
    if (FirmwareItem *item = m_items.itemAt(index))
        return item->data();
    // isRecordIndex also needs index > 0, so index 0 of an empty package is never the record.
    return isRecordIndex(index) ? m_record.data() : nullptr;
}

uint32_t PackageWithRecord::itemSize(int index) const
{
    if (FirmwareItem *item = m_items.itemAt(index))
        return item->data() ? item->size() : 0;
    return isRecordIndex(index) ? uint32_t(m_record.size()) : 0;
}

uint8_t PackageWithRecord::itemChip(int index) const
{
    if (FirmwareItem *item = m_items.itemAt(index))
        return item->chip();
    return isRecordIndex(index) ? m_recordChip : 0;
}

uint32_t PackageWithRecord::itemAddress(int index) const
{
    if (FirmwareItem *item = m_items.itemAt(index))
        return item->loadAddress();
    return isRecordIndex(index) ? m_recordAddress : 0;
}

uint8_t PackageWithRecord::itemId(int index) const
{
    FirmwareItem *item = m_items.itemAt(index);
    return item ? item->id() : 0;
}

void PackageWithRecord::removeItem(uint8_t id)
{
    // After a removal the count drops by one, and the record index moves down with it.
    m_items.removeFirstWithId(id);
}

QString PackageWithRecord::versionText() const
{
    return QString::fromStdString(m_record.releaseText());
}

QString PackageWithRecord::versionsText() const
{
    return QString::fromStdString(m_record.versionsText());
}

bool PackageWithRecord::formatVersions(char *buffer, size_t size) const
{
    return m_record.formatVersions(buffer, size);
}
