#pragma once

// The settings model of one mini device while its product card is open. The
// tabs read copies of the record's parts and hand edited copies back; a
// setter works out which fields changed, applies them to the record at once
// and passes a change set to the transport (network or USB subclass). The
// transport reports the device's state through the update operations, which
// store it and emit settingsChanged with the mask of the part that changed.

#include "BlockConnection.h"
#include "Settings.h"

#include <QString>

#include <cstdint>
#include <string>

class VorlantMiniConnection : public BlockConnection
{
    Q_OBJECT
public:
    // modelIndex: the model the gallery entry was made for (16 unknown).
    explicit VorlantMiniConnection(int modelIndex, QObject *parent = nullptr);
    ~VorlantMiniConnection() override;

    void identify() override;
    virtual uint32_t capabilities() const { return m_capabilities; }
    int modelIndex() const { return m_modelIndex; }

    std::string name() const override { return m_settings.label; }
    BlockProtocol::DeviceAddresses addresses() const override { return network(); }
    void setAddresses(const BlockProtocol::DeviceAddresses &addresses) override { setNetwork(addresses); }
    virtual VorlantMini::NetworkSettings network() const { return m_settings.network; }
    virtual VorlantMini::AudioInputSettings audioInput() const { return m_settings.audioInput; }
    virtual VorlantMini::AudioOutputSettings audioOutput() const { return m_settings.audioOutput; }
    virtual VorlantMini::VideoInputSettings videoInput() const { return m_settings.videoInput; }
    virtual VorlantMini::VideoOutputSettings videoOutput() const { return m_settings.videoOutput; }
    // Copies LUT `index`'s 35,937 words into buffer; an index at or beyond
    // the LUT count leaves it untouched.
    virtual void lutData(int index, uint32_t *buffer) const;
    virtual int lutCount() const { return static_cast<int>(m_settings.luts.size()); }
    virtual std::string lutName(int index) const;

    // Setters. A text that cannot travel in the protocol (empty, or holding
    // CR, LF or NUL) is refused: the record keeps its value, nothing is
    // written, and changesRefused tells why.
    void setName(const std::string &label) override;
    virtual void setNetwork(const VorlantMini::NetworkSettings &network);
    virtual void setAudioInput(const VorlantMini::AudioInputSettings &record);
    virtual void setAudioOutput(const VorlantMini::AudioOutputSettings &record);
    virtual void setVideoInput(const VorlantMini::VideoInputSettings &record);
    virtual void setVideoOutput(const VorlantMini::VideoOutputSettings &record);
    virtual void setLutData(int index, const uint32_t *words);
    virtual void setLutName(int index, const std::string &name);

    // Device-side updates, called by the transport.
    // Gives the record the model's audio layout when the model is reported
    // for the first time or really changes (a rename or an identify reply
    // repeats the model and must not reset the record).
    virtual void updateModel(int modelIndex);
    virtual void updateName(const std::string &label);
    // At most the two LUTs the protocol names.
    virtual void updateLutCount(int count);
    virtual void updateNetwork(const VorlantMini::NetworkSettings &record);
    virtual void updateAudioInput(const VorlantMini::AudioInputSettings &record);
    virtual void updateAudioOutput(const VorlantMini::AudioOutputSettings &record);
    virtual void updateVideoInput(const VorlantMini::VideoInputSettings &record);
    virtual void updateVideoOutput(const VorlantMini::VideoOutputSettings &record);
    virtual void updateLutName(int index, const std::string &name);

    // Transport: deliver the changed parts of the record to the device.
    virtual void write(VorlantMini::Changes changes) = 0;

signals:
    // changesRefused names the parts by their SettingsMask bits.
    void settingsChanged(uint32_t mask);
    // The device took the changes of these parts (SettingsMask bits, the LUT
    // tables as 0x100 and 0x200).
    void changesConfirmed(uint32_t groups);
    // How much of LUT index's table has gone out to the device (0-100).
    void lutTransferProgress(int index, int percent);

protected:
    void refuse(uint32_t groups, const QString &reason);

    int m_modelIndex;
    VorlantMini::Settings m_settings;
    uint32_t m_capabilities;

private:
    bool m_layoutApplied = false;
};

// The SettingsMask groups that a change set touches (the LUT tables as 0x100
// and 0x200).
uint32_t changedGroups(const VorlantMini::Changes &changes);
