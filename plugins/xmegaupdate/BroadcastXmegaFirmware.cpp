#include "BroadcastXmegaFirmware.h"

#include "MakerUsbVendor.h"
#include "package/PackageItems.h"
#include "style/ResourceFile.h"

namespace {

uint32_t firstWord(FirmwareItem *item)
{
    const uint8_t *data = item ? item->data() : nullptr;
    if (!data || item->size() < 4)
        return 0;
    return data[0] | data[1] << 8 | data[2] << 16 | uint32_t(data[3]) << 24;
}

QString hex(uint32_t value)
{
    return QString::number(value, 16).toUpper();
}

} // namespace

BroadcastXmegaFirmware::BroadcastXmegaFirmware(uint16_t productId, int recordEntries)
    : m_productId(productId), m_key(uint32_t(PlatformUsb::kMakerVendorId) << 16 | productId),
      m_record(recordEntries)
{
}

BroadcastXmegaFirmware::~BroadcastXmegaFirmware() = default;

void BroadcastXmegaFirmware::setRecordPlace(uint8_t chip, uint32_t address)
{
    m_recordChip = chip;
    m_recordAddress = address;
}

void BroadcastXmegaFirmware::setSecondPlace(uint8_t chip, uint32_t address)
{
    m_secondChip = chip;
    m_secondAddress = address;
}

void BroadcastXmegaFirmware::clear()
{
    m_special.reset();
    m_items.clear();
    m_record.clear();
    m_problem.clear();
}

bool BroadcastXmegaFirmware::load(const QString &fileName, bool unchecked)
{
    clear();
    m_fileName = fileName;
    const QString path = QString::fromStdString(resourcePath(fileName.toStdString()));
    bool loaded = false;
    if (unchecked) {
        // Headers only, without the digest: what a package holds, not
        // something to program.
        FirmwarePackageFile file;
        file.setPath(path);
        loaded = file.readItemsUnchecked(itemType, m_key, m_items) == FirmwarePackageFile::Success &&
                 !m_items.isEmpty();
        if (!loaded)
            m_problem = QStringLiteral("The firmware package \"%1\" cannot be read.").arg(fileName);
    } else {
        loaded = loadPackageItems(path, fileName, itemType, m_key, m_items, &m_problem);
    }
    if (loaded)
        buildRecord();
    if (!m_problem.isEmpty()) {
        m_special.reset();
        m_items.clear();
        m_record.clear();
    }
    return m_problem.isEmpty();
}

void BroadcastXmegaFirmware::buildRecord()
{
    m_record.start(releaseVersion().toStdString());
    // The special item is kept apart (the last one when there are several);
    // every other item gets an entry, in file order.
    for (int i = m_items.count() - 1; i >= 0; --i) {
        if (m_items.itemAt(i)->kind() != specialKind)
            continue;
        std::unique_ptr<FirmwareItem> special(m_items.takeAt(i));
        if (!m_special)
            m_special = std::move(special);
    }
    if (m_items.count() > m_record.maxEntries()) {
        // More items than the record can describe: the box could never be
        // compared with the package afterwards.
        m_problem = QStringLiteral("The firmware package \"%1\" holds %2 items; at most %3 can be programmed.")
                        .arg(m_fileName)
                        .arg(m_items.count())
                        .arg(m_record.maxEntries());
        return;
    }
    if (m_items.isEmpty()) {
        m_problem = QStringLiteral("The firmware package \"%1\" holds no firmware for this device.").arg(m_fileName);
        return;
    }
    for (int i = 0; i < m_items.count(); ++i) {
        FirmwareItem *item = m_items.itemAt(i);
        m_record.addEntry({item->id(), item->chip(), item->loadAddress(), item->blockValue20()});
    }
}

int BroadcastXmegaFirmware::itemCount(bool withRecord) const
{
    if (m_items.isEmpty())
        return 0;
    return m_items.count() + (withRecord ? 1 : 0);
}

const uint8_t *BroadcastXmegaFirmware::itemData(int index) const
{
    if (FirmwareItem *item = m_items.itemAt(index))
        return item->data();
    return index == itemCount(false) && index > 0 ? m_record.data() : nullptr;
}

uint32_t BroadcastXmegaFirmware::itemSize(int index) const
{
    if (FirmwareItem *item = m_items.itemAt(index))
        return item->data() ? item->size() : 0;
    return index == itemCount(false) && index > 0 ? uint32_t(m_record.size()) : 0;
}

uint8_t BroadcastXmegaFirmware::itemChip(int index) const
{
    if (FirmwareItem *item = m_items.itemAt(index))
        return item->chip();
    return index == itemCount(false) && index > 0 ? m_recordChip : 0;
}

uint32_t BroadcastXmegaFirmware::itemAddress(int index) const
{
    if (FirmwareItem *item = m_items.itemAt(index))
        return item->loadAddress();
    return index == itemCount(false) && index > 0 ? m_recordAddress : 0;
}

uint8_t BroadcastXmegaFirmware::itemId(int index) const
{
    FirmwareItem *item = m_items.itemAt(index);
    return item ? item->id() : 0;
}

bool BroadcastXmegaFirmware::containsItem(uint8_t chip, uint32_t version, uint8_t id, uint32_t address) const
{
    return m_record.containsItem(id, version, chip, address);
}

void BroadcastXmegaFirmware::removeItem(uint8_t id)
{
    m_items.removeFirstWithId(id);
}

QString BroadcastXmegaFirmware::versionText() const
{
    return QString::fromStdString(m_record.releaseText());
}

bool BroadcastXmegaFirmware::formatVersions(char *buffer, size_t size) const
{
    return m_record.formatVersions(buffer, size);
}

QString BroadcastXmegaFirmware::releaseVersion() const
{
    return QStringLiteral("---");
}

QString BroadcastXmegaFirmware::describe() const
{
    QString text = QStringLiteral("\n");
    if (m_special)
        text += QStringLiteral("\tXMega checksum\t= 0x%1\n").arg(hex(firstWord(m_special.get())));
    else
        text += QStringLiteral("\tXMega checksum\t= none (the package has no checksum item)\n");
    if (m_items.isEmpty()) {
        text += QStringLiteral("\t- No more firmware for this device\n");
        if (!m_problem.isEmpty())
            text += QStringLiteral("\t- %1\n").arg(m_problem);
    }
    for (int i = 0; i < m_items.count(); ++i) {
        FirmwareItem *item = m_items.itemAt(i);
        text += QStringLiteral("\tFirmware-%1:\t= 0x%2\n").arg(item->id()).arg(hex(item->blockValue20()));
    }
    return text;
}
