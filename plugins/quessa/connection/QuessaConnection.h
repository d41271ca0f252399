#pragma once

// The settings model of one video-over-IP device while its product card is
// open. The tabs read copies of the record's parts and hand edited copies
// back; a setter compares the copy with the record, stores it when it
// differs and passes the group's change bit to the transport (network or
// USB subclass). The transport reports the device's state through the update
// operations, which store it and emit settingsChanged with the group's bit.

#include "BlockConnection.h"
#include "QuessaSettings.h"

#include <QMetaType>
#include <QString>

#include <cstdint>
#include <string>

class VisibleDevice;

class QuessaConnection : public BlockConnection
{
    Q_OBJECT
public:
    // modelIndex: the model the gallery entry was made for (1 unknown);
    // device: the gallery entry (may be null).
    QuessaConnection(int modelIndex, VisibleDevice *device, QObject *parent = nullptr);
    ~QuessaConnection() override;

    void identify() override;

    int modelIndex() const { return m_modelIndex; }
    VisibleDevice *visibleDevice() const { return m_device; }

    std::string name() const override { return m_settings.label; }
    BlockProtocol::DeviceAddresses addresses() const override { return m_settings.network; }
    // The VLAN fields keep their values.
    void setAddresses(const BlockProtocol::DeviceAddresses &addresses) override;
    virtual Quessa::NetworkSettings network() const { return m_settings.network; }
    virtual uint8_t ptpPriority() const { return m_settings.device.ptpPriority; }
    virtual int32_t direction() const { return m_settings.device.direction; }
    virtual Quessa::VoipStreamSettings txSettings() const { return m_settings.tx; }
    virtual Quessa::VoipStreamSettings rxSettings() const { return m_settings.rx; }
    virtual Quessa::VoipDeviceSettings voipDeviceSettings() const { return m_settings.device; }

    // Setters. A record that cannot travel as it is (an empty text, or one
    // holding CR, LF or NUL; a number outside its range) is refused: the
    // record keeps its value, nothing is written, and changesRefused says why.
    void setName(const std::string &label) override;
    virtual void setNetwork(const Quessa::NetworkSettings &record);
    virtual void setTxSettings(const Quessa::VoipStreamSettings &record);
    virtual void setRxSettings(const Quessa::VoipStreamSettings &record);
    virtual void setVoipDeviceSettings(const Quessa::VoipDeviceSettings &record);

    // Device-side updates, called by the transport.
    virtual void updateModel(int modelIndex);
    virtual void updateName(const std::string &label);
    virtual void updateNetwork(const Quessa::NetworkSettings &record);
    virtual void updateTxSettings(const Quessa::VoipStreamSettings &record);
    virtual void updateRxSettings(const Quessa::VoipStreamSettings &record);
    virtual void updateVoipDeviceSettings(const Quessa::VoipDeviceSettings &record);

    // Transport: deliver the changed groups of the record to the device.
    virtual void write(Quessa::Changes changes) = 0;

    static void registerMetaTypes();

signals:
    // changesRefused names the groups by their bits of Quessa::Changes.
    void settingsChanged(Quessa::Changes changes);

protected:
    int m_modelIndex;
    VisibleDevice *m_device; // not owned: the card ends the connection when the device goes
    Quessa::Settings m_settings;

private:
    // A setter and an update compare the fields the user sets (for the
    // streams not the compression, for the transmitted stream not the
    // latency mode either).
    template <typename Record, typename Same>
    void set(Record &stored, const Record &record, Quessa::Changes::Bit bit, bool sendable, const QString &reason,
             Same sameRecord);
    template <typename Record, typename Same>
    void update(Record &stored, const Record &record, Quessa::Changes::Bit bit, Same sameRecord);
};

Q_DECLARE_METATYPE(Quessa::Changes)
