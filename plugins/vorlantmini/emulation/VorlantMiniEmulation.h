#pragma once

// An in-memory mini box: the box interface over a settings record kept in
// the object, so that the USB connection, the product card and the tabs run
// without hardware.

#include "IVorlantMini.h"

#include <atomic>
#include <mutex>

namespace VorlantMini {

class VorlantMiniEmulation : public IVorlantMini
{
public:
    // The unique id is kept to 15 characters.
    VorlantMiniEmulation(uint16_t productId, const std::string &uniqueId);

    uint32_t AddRef() override;
    uint32_t Release() override;

    bool getFirmwareChecksum(uint32_t *checksum) override;
    bool isFirmwareCurrent(const XmegaFirmwareItems &package, bool *current) override;
    bool programFirmware(const XmegaFirmwareItems &package, ProgrammingDelegate *delegate) override;
    bool getModelName(std::string *name) override;
    bool getProductId(uint16_t *productId) override;
    bool isReady(bool *ready) override;
    bool getVersion(uint16_t *version) override;
    bool hasSmartPanel() override;
    bool getRegister174(uint8_t *value) override;
    bool getControlBit2() override;
    bool getControlBit5() override;
    bool identify() override;
    bool getLabel(std::string *label) override;
    bool setLabel(const std::string &label) override;
    bool getUniqueId(std::string *uniqueId) override;
    bool getNetwork(NetworkSettings &network) override;
    bool setNetwork(const NetworkSettings &network) override;
    bool getCapabilities(uint32_t *mask) override;
    bool getAudioInput(AudioInputSettings &record) override;
    bool setAudioInput(const AudioInputSettings &record, const Changes &changes) override;
    bool getAudioOutput(AudioOutputSettings &record) override;
    bool setAudioOutput(const AudioOutputSettings &record, const Changes &changes) override;
    bool getVideoInput(VideoInputSettings &record) override;
    bool setVideoInput(const VideoInputSettings &record, const Changes &changes) override;
    bool getVideoOutput(VideoOutputSettings &record) override;
    bool setVideoOutput(const VideoOutputSettings &record, const Changes &changes) override;
    bool setRegister166(uint8_t value) override;
    bool setRegister184Field(uint8_t value) override;
    bool getRegister184Field(uint8_t *value) override;
    bool setControlBit3() override;

    void setSmartPanel(bool attached);
    void setReady(bool ready);

protected:
    ~VorlantMiniEmulation() override = default;

private:

    // The record and flags are read and changed from the GUI thread and from
    // a connection's worker.
    mutable std::mutex m_lock;
    uint16_t m_productId;
    std::atomic<int> m_refs{1};
    Settings m_settings;
    std::string m_uniqueId; // at most 15 characters
    std::string m_name;     // at most 63 characters
    bool m_smartPanel = false;
    bool m_ready = false;
};

} // namespace VorlantMini
