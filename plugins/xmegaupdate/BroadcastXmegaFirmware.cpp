/*
 * Loads an Xmega firmware package from the plug-in's resource folder and describes it for the
 * build-details report. The report gives the checksum stored in the special item's first word and
 * each regular item's id and value. Item queries pass straight to the package and its record.
 */
#include "BroadcastXmegaFirmware.h"

#include "style/ResourceFile.h"

namespace {

// Reads four bytes little-endian, so 01 02 03 04 gives 0x04030201, and a missing item, null data
// or fewer than four bytes give 0. The top byte is widened before the shift by 24 so it does not
// go through signed int.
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
    : NetworkUpdatePackage(productId, recordEntries)
{
}

BroadcastXmegaFirmware::~BroadcastXmegaFirmware() = default;

void BroadcastXmegaFirmware::setSecondPlace(uint8_t chip, uint32_t address)
{
    m_secondChip = chip;
    m_secondAddress = address;
}

bool BroadcastXmegaFirmware::load(const QString &fileName, bool unchecked)
{
    m_fileName = fileName;
    const QString path = QString::fromStdString(resourcePath(fileName.toStdString()));
    // The file name is kept even if loading fails, and the release text passed is
    // releaseVersion(), "---" unless a subclass overrides it.
    return loadFile(path, fileName, releaseVersion().toStdString(), unchecked);
}

bool BroadcastXmegaFirmware::containsItem(uint8_t chip, uint32_t version, uint8_t id, uint32_t address) const
{
    return record().containsItem(id, version, chip, address);
}

QString BroadcastXmegaFirmware::releaseVersion() const
{
    return QStringLiteral("---");
}

QString BroadcastXmegaFirmware::describe() const
{
    QString text = QStringLiteral("\n");
    if (FirmwareItem *special = specialItem())
        text += QStringLiteral("\tXMega checksum\t= 0x%1\n").arg(hex(firstWord(special)));
    else
        text += QStringLiteral("\tXMega checksum\t= none (the package has no checksum item)\n");
    // False leaves the record out, so only the items are counted; with none, any problem text
    // follows the notice.
    const int count = PackageWithRecord::itemCount(false);
    if (count == 0) {
        text += QStringLiteral("\t- No more firmware for this device\n");
        if (!problem().isEmpty())
            text += QStringLiteral("\t- %1\n").arg(problem());
    }
    for (int i = 0; i < count; ++i) {
        const FirmwareItem *item = regularItem(i);
        // Each item's id is followed by its blockValue20 in upper-case hexadecimal.
        text += QStringLiteral("\tFirmware-%1:\t= 0x%2\n").arg(item->id()).arg(hex(item->blockValue20()));
    }
    return text;
}
