#pragma once

#include "discovery/BonjourDevice.h"

#include <QMap>
#include <QMetaType>
#include <QString>

// What the system knows of one device found on the network: its DNS-SD
// service instance, the pairs of its TXT record, the address text when it was
// added by address, and whether it has been offered to the product families.
class BonjourInfo
{
public:
    BonjourInfo() = default;
    BonjourInfo(const BonjourDevice &device, const QString &addressText)
        : m_device(device), m_addressText(addressText)
    {}
    BonjourInfo(const BonjourInfo &) = default;
    BonjourInfo &operator=(const BonjourInfo &) = default;

    const BonjourDevice &device() const { return m_device; }
    const QMap<QString, QString> &txtRecord() const { return m_txt; }

    // The value stored for the key (compared exactly, case included); a null
    // string when the key is absent.
    QString txtValue(const QString &key) const { return m_txt.value(key); }

    QString deviceClass() const { return txtValue(QStringLiteral("class")); }
    QString name() const { return txtValue(QStringLiteral("name")); }
    QString internalVersion() const { return txtValue(QStringLiteral("internal version")); }
    QString releaseVersion() const { return txtValue(QStringLiteral("release version")); }
    QString addressText() const { return m_addressText; }
    // Replaces the address text (a family remembers a looked-up address).
    void setAddressText(const QString &addressText) { m_addressText = addressText; }

    bool isAnnounced() const { return m_announced; }
    void setAnnounced(bool announced) { m_announced = announced; }

    // Adds the pairs of a TXT record's data (length-prefixed strings) to the
    // map. Stops at a zero length byte or at a string that would overrun the
    // data; pairs parsed before that stay. Never reads outside data[0, length).
    void parseTxtRecord(const char *data, int length);

    static void registerMetaType();

private:
    BonjourDevice m_device;
    QMap<QString, QString> m_txt;
    QString m_addressText;
    bool m_announced = false;
};

Q_DECLARE_METATYPE(BonjourInfo)
