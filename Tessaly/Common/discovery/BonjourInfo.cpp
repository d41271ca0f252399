/*
 * Registers the device types with Qt's meta-type system and parses DNS-SD TXT record data into the
 * key/value map.
 */
#include "discovery/BonjourInfo.h"

void BonjourDevice::registerMetaType()
{
    qRegisterMetaType<BonjourDevice>("BonjourDevice");
}

void BonjourInfo::registerMetaType()
{
    qRegisterMetaType<BonjourInfo>("BonjourInfo");
}

void BonjourInfo::parseTxtRecord(const char *data, int length)
{
    if (data == nullptr || length <= 0)
        return;

    const auto *bytes = reinterpret_cast<const unsigned char *>(data);
    int pos = 0;
    while (pos < length) {
        // Example: with length 4 and bytes 3, 'a', '=', '1', n is 3 and fits because 3 <= 4 - 0 -
        // 1, so a maps to "1"; with length 3 parsing stops.
        const int n = bytes[pos];
        // The string's bytes are [pos + 1, pos + 1 + n); it must lie inside the data.
        if (n == 0 || n > length - pos - 1)
            break;
        const QString entry = QString::fromUtf8(data + pos + 1, n);
        const int eq = entry.indexOf(QLatin1Char('='));
        if (eq >= 0)
            m_txt.insert(entry.left(eq), entry.mid(eq + 1));
        else
            m_txt.insert(entry, QString(""));
        pos += n + 1;
    }
}
