/*
 * Implements the shared settings model. Setters and device-side updates both compare the incoming
 * record with the stored one and do nothing when they match. After that, a setter either refuses
 * the record, emitting changesRefused with the group's bit and a reason, or stores it and calls
 * the transport's write with that one bit. An update instead stores the record and emits
 * settingsChanged, never writing back. The model index is stored without any signal.
 */
#include "QuessaConnection.h"

#include "BlockProtocol.h"
#include "contract/VisibleDevice.h"

using namespace Quessa;

QuessaConnection::QuessaConnection(int modelIndex, VisibleDevice *device, QObject *parent)
    : BlockConnection(parent), m_modelIndex(modelIndex), m_device(device)
{
    // Runs on each construction, so the names are registered before any queued settingsChanged
    // from this connection is delivered.
    registerMetaTypes();
}

QuessaConnection::~QuessaConnection() = default;

void QuessaConnection::registerMetaTypes()
{
    // The tabs connect settingsChanged by this name, also queued.
    qRegisterMetaType<Quessa::Changes>("Quessa::Changes");
    // Registered under its own name, so queued signals whose parameter is declared as uint32_t can
    // be carried.
    qRegisterMetaType<uint32_t>("uint32_t");
}

void QuessaConnection::identify()
{
    // Identify has no stored field: it goes straight to the transport, with no comparison and no
    // refusal.
    write(Changes::of(Changes::Identify));
}

namespace {

// Default comparison through operator==, used for groups that have no field-specific comparator
// such as sameTx or sameRx.
template <typename Record>
bool same(const Record &a, const Record &b)
{
    return a == b;
}

} // namespace

template <typename Record, typename Same>
void QuessaConnection::set(Record &stored, const Record &record, Changes::Bit bit, bool sendable,
                           const QString &reason, Same sameRecord)
{
    // The comparison runs before the sendable check, so an unsendable record equal to the stored
    // one is silently ignored rather than refused.
    if (sameRecord(record, stored))
        return;
    if (!sendable) {
        emit changesRefused(Changes::of(bit).bits, reason);
        return;
    }
    // Stored before writing because the USB transport copies m_settings when write runs, so the
    // job must see the new value.
    stored = record;
    write(Changes::of(bit));
}

template <typename Record, typename Same>
void QuessaConnection::update(Record &stored, const Record &record, Changes::Bit bit, Same sameRecord)
{
    // A record that differs is stored whole (the fields not compared too).
    if (sameRecord(record, stored))
        return;
    stored = record;
    emit settingsChanged(Changes::of(bit));
}

void QuessaConnection::setName(const std::string &label)
{
    set(m_settings.label, label, Changes::Label, BlockProtocol::isSendableText(label),
        tr("The name must not be empty, hold a line break or be longer than %1 bytes.")
            .arg(BlockProtocol::maxTextValueBytes), same<std::string>);
}

void QuessaConnection::setAddresses(const BlockProtocol::DeviceAddresses &addresses)
{
    // Start from the stored network record and overwrite only its DeviceAddresses base through the
    // reference cast; the result then goes through setNetwork's comparison and check.
    NetworkSettings record = m_settings.network;
    static_cast<BlockProtocol::DeviceAddresses &>(record) = addresses;
    setNetwork(record);
}

void QuessaConnection::setNetwork(const NetworkSettings &record)
{
    set(m_settings.network, record, Changes::Network, isSendable(record),
        tr("The network settings hold an empty address, a line break, an address longer than %1 bytes or a "
           "VLAN ID over 4095.")
            .arg(BlockProtocol::maxTextValueBytes), same<NetworkSettings>);
}

// sameTx skips fields the user does not set, so a record that differs only in those fields is
// neither stored nor written.
void QuessaConnection::setTxSettings(const VoipStreamSettings &record)
{
    set(m_settings.tx, record, Changes::Tx, isSendable(record),
        tr("The stream settings hold an empty address, a line break, an address longer than %1 bytes or an "
           "unknown compression.")
            .arg(BlockProtocol::maxTextValueBytes), sameTx);
}

void QuessaConnection::setRxSettings(const VoipStreamSettings &record)
{
    set(m_settings.rx, record, Changes::Rx, isSendable(record),
        tr("The stream settings hold an empty address, a line break, an address longer than %1 bytes or an "
           "unknown compression.")
            .arg(BlockProtocol::maxTextValueBytes), sameRx);
}

void QuessaConnection::setVoipDeviceSettings(const VoipDeviceSettings &record)
{
    set(m_settings.device, record, Changes::Device, isSendable(record), tr("The direction is not known."),
        same<VoipDeviceSettings>);
}

void QuessaConnection::updateModel(int modelIndex)
{
    // Unlike the other updates, this stores the index without emitting settingsChanged.
    m_modelIndex = modelIndex;
}

void QuessaConnection::updateName(const std::string &label)
{
    update(m_settings.label, label, Changes::Label, same<std::string>);
}

void QuessaConnection::updateNetwork(const NetworkSettings &record)
{
    update(m_settings.network, record, Changes::Network, same<NetworkSettings>);
}

void QuessaConnection::updateTxSettings(const VoipStreamSettings &record)
{
    // A report that differs only in fields sameTx skips is not stored, so those fields keep their
    // earlier values.
    update(m_settings.tx, record, Changes::Tx, sameTx);
}

void QuessaConnection::updateRxSettings(const VoipStreamSettings &record)
{
    update(m_settings.rx, record, Changes::Rx, sameRx);
}

void QuessaConnection::updateVoipDeviceSettings(const VoipDeviceSettings &record)
{
    update(m_settings.device, record, Changes::Device, same<VoipDeviceSettings>);
}
