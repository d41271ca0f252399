#pragma once

// The DNS-SD entry's operations that use the family's connection and network
// updater, for the one source of the family that instantiates the entry.

#include "VisibleBlockDevice.h"

namespace BlockProtocol {

template <typename Entry, typename Family>
VisibleBonjourBlockDevice<Entry, Family>::VisibleBonjourBlockDevice(const BonjourInfo &info) : m_info(info)
{
    this->setModel(Family::modelIndexFromName(m_info.name().toStdString()));
    this->m_uniqueId = m_info.txtValue(QStringLiteral("unique id")).toStdString();
    this->m_displayName = m_info.device().serviceName();
    this->m_softwareVersion = m_info.internalVersion();
    this->m_releaseVersion = m_info.releaseVersion();
    m_updater = Family::networkUpdater(this->m_modelIndex, m_info);
}

template <typename Entry, typename Family>
VisibleBonjourBlockDevice<Entry, Family>::~VisibleBonjourBlockDevice()
{
    m_updater->abortTransfer();
    m_updater->deleteLater();
}

template <typename Entry, typename Family>
DeviceFirmwareUpdater *VisibleBonjourBlockDevice<Entry, Family>::firmwareUpdater()
{
    return m_updater;
}

template <typename Entry, typename Family>
typename Family::Connection *VisibleBonjourBlockDevice<Entry, Family>::createConnection()
{
    auto *connection = new typename Family::BonjourConnection(this, this->m_modelIndex);
    // The looked-up address and the announced port stay with the entry for
    // later connections, while the entry exists.
    std::weak_ptr<Entry *> alive = this->liveness();
    QObject::connect(connection->link(), &DeviceLink::addressResolved, connection,
                     [alive](const QString &address, uint16_t port) {
                         if (auto entry = alive.lock()) {
                             auto *self = static_cast<VisibleBonjourBlockDevice *>(*entry);
                             self->setAddress(address);
                             self->m_knownPort = port;
                         }
                     });
    connection->connectToBonjourDevice(m_info, m_knownPort);
    return connection;
}

template <typename Entry, typename Family>
void VisibleBonjourBlockDevice<Entry, Family>::setAddress(const QString &address)
{
    m_info.setAddressText(address);
    m_updater->setDeviceAddress(address);
}

} // namespace BlockProtocol
