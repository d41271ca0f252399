#pragma once

// The gallery entries of a block-protocol family, as far as both families'
// entries are alike: the abstract entry's names, pictures, versions and
// fixed answers, and the entry of a device found by DNS-SD (or added by
// address). The family's own entry class derives from VisibleBlockDevice
// and its DNS-SD entry from VisibleBonjourBlockDevice. GUI thread only.
//
// The DNS-SD entry's operations that need the family's connection and
// updater are in VisibleBlockDeviceDefinitions.h: the family's source
// includes it and instantiates the entry there (its header declares the
// instantiation extern).
//
// `Family` names what differs:
//   familyWord                    the family name the gallery shows
//   unknownModel                  the model index before one is known
//   modelShortName(index)         the display name of an unnamed device
//   modelIndexFromName(text)      the model of a DNS-SD record's "name"
//   Connection, BonjourConnection the family's connection and its DNS-SD one
//   NetworkUpdater                the network firmware updater
//   networkUpdater(index, info)   a new one for the model and the record

#include "DeviceLink.h"

#include "contract/VisibleDevice.h"
#include "discovery/BonjourInfo.h"

#include <QObject>
#include <QPixmap>
#include <QString>

#include <cstdint>
#include <memory>
#include <string>

namespace BlockProtocol {

template <typename Entry, typename Family>
class VisibleBlockDevice : public VisibleDeviceBase
{
public:
    QString familyName() override { return QLatin1String(Family::familyWord); }
    QString modelName() override { return m_modelName; }
    QPixmap image() override { return m_image; }
    QPixmap thumbnail() override { return m_thumbnail; }
    // The display name, or the model's short name while there is none.
    QString displayName() override
    {
        return m_displayName.isEmpty() ? QString::fromStdString(Family::modelShortName(m_modelIndex))
                                       : m_displayName;
    }
    bool isUpdateOnly() override { return false; }
    bool isSetupAvailable() override { return true; }
    bool hasControlApp() override { return false; }
    QString softwareVersion() override { return m_softwareVersion; }

    virtual QString releaseVersion() { return m_releaseVersion; }
    virtual bool isLocal() = 0;
    // A new connection (the caller owns it) that opens at once.
    virtual typename Family::Connection *createConnection() = 0;
    virtual void setAddress(const QString &) {}
    virtual void refreshFromDevice() {}
    virtual bool hasSmartPanel() = 0;
    virtual bool matchesBonjourInfo(const BonjourInfo &) { return false; }
    virtual void refreshFromBonjourInfo() = 0;

    std::string uniqueId() const { return m_uniqueId; }
    int modelIndex() const { return m_modelIndex; }
    // Hidden behind another entry of the same device (set by the family).
    bool isHidden() const { return m_hidden; }
    void setHidden(bool hidden) { m_hidden = hidden; }

    // Tells whether the entry still exists, for objects that outlive it
    // (a connection, a queued completion).
    std::weak_ptr<Entry *> liveness() const { return m_alive; }

protected:
    explicit VisibleBlockDevice(Entry *self) : m_alive(std::make_shared<Entry *>(self)) {}

    std::string m_uniqueId;
    QString m_displayName;
    QString m_softwareVersion;
    QString m_releaseVersion;
    int m_modelIndex = Family::unknownModel;
    QString m_modelName;
    QPixmap m_image;
    QPixmap m_thumbnail;
    bool m_hidden = false;

private:
    std::shared_ptr<Entry *> m_alive;
};

// A device found by DNS-SD: named by its service instance, its model, unique
// id and versions from the TXT record, connected by resolving the instance
// (or at the address typed for it), updated over the network.
template <typename Entry, typename Family>
class VisibleBonjourBlockDevice : public Entry
{
public:
    explicit VisibleBonjourBlockDevice(const BonjourInfo &info);
    // A running firmware update ends as failed.
    ~VisibleBonjourBlockDevice() override;

    QString addressText() override { return m_info.addressText(); }
    DeviceFirmwareUpdater *firmwareUpdater() override;
    bool isUSB() override { return false; }
    bool isLocal() override { return false; }
    typename Family::Connection *createConnection() override;
    void setAddress(const QString &address) override;
    bool hasSmartPanel() override
    {
        return m_info.txtValue(QStringLiteral("smart panel")) == QLatin1String("yes");
    }
    bool matchesBonjourInfo(const BonjourInfo &info) override { return info.device().name() == m_info.device().name(); }
    void refreshFromBonjourInfo() override { this->m_releaseVersion = m_info.releaseVersion(); }

    const BonjourInfo &info() const { return m_info; }
    // The port the device announced when its address was resolved; 0 until
    // then (later connections then use it instead of the control port).
    uint16_t knownPort() const { return m_knownPort; }

private:
    BonjourInfo m_info;
    uint16_t m_knownPort = 0;
    // Owned; released later when the entry goes (a running update is
    // aborted first).
    typename Family::NetworkUpdater *m_updater = nullptr;
};

} // namespace BlockProtocol
