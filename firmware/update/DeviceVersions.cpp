/*
 * Parses the firmware-item text a device reports into a map keyed by item id, then checks that map
 * against a package record. hexField checks one field, parseDeviceVersions splits the text into
 * groups and fields, and compareDeviceVersions uses both the map and the group count.
 */
#include "DeviceVersions.h"

#include <QStringList>

namespace {

bool hexField(const QString &text, uint32_t limit, uint32_t *value)
{
    // Digits only: no sign, no "0x", no blanks.
    if (text.isEmpty() || text.size() > 8)
        return false;
    for (QChar c : text) {
        const ushort u = c.unicode();
        if (!((u >= '0' && u <= '9') || (u >= 'a' && u <= 'f') || (u >= 'A' && u <= 'F')))
            return false;
    }
    // The length check keeps the value within 32 bits before it is compared with the limit; with
    // limit 0xFF, "FF" gives 255 and passes, while "100" gives 256 and fails.
    bool ok = false;
    const qulonglong v = text.toULongLong(&ok, 16);
    if (!ok || v > limit)
        return false;
    *value = uint32_t(v);
    return true;
}

} // namespace

bool parseDeviceVersions(const QString &text, DeviceItemVersions *versions, int *groups)
{
    versions->clear();
    *groups = 0;
    for (const QString &group : text.split(QLatin1Char('-'), Qt::SkipEmptyParts)) {
        const QStringList parts = group.split(QLatin1Char(':'), Qt::SkipEmptyParts);
        uint32_t id = 0, chip = 0;
        DeviceItemVersion item;
        if (parts.size() != 4 || !hexField(parts[0], 0xFF, &id) || !hexField(parts[1], 0xFF, &chip) ||
            !hexField(parts[2], 0xFFFFFFFFu, &item.address) || !hexField(parts[3], 0xFFFFFFFFu, &item.version))
            return false;
        item.chip = uint8_t(chip);
        (*versions)[uint8_t(id)] = item;
        ++*groups;
    }
    return true;
}

bool compareDeviceVersions(const QString &text, const FirmwareInfoRecord &record, int itemCount,
                           const std::function<void(uint8_t id)> &removeItem)
{
    DeviceItemVersions versions;
    int groups = 0;
    // For "01:00:0:1-01:00:0:2", groups is 2 but the map holds only one id, so the size check
    // below refuses it.
    if (!parseDeviceVersions(text, &versions, &groups))
        return false;
    // A repeated id would hide an item the device does not list.
    if (groups <= 1 || size_t(groups) != versions.size() || groups != itemCount)
        return false;
    // A mismatch marks the text as not current, but the loop goes on, so every matching id still
    // reaches removeItem.
    bool current = true;
    for (const auto &[id, item] : versions) {
        if (!record.containsItem(id, item.version, item.chip, item.address))
            current = false;
        else if (removeItem)
            removeItem(id);
    }
    return current;
}
