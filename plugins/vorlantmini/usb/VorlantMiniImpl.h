#pragma once

// A mini box reached through its Xmega USB device: the register map.

#include "IVorlantMini.h"
#include "RegisterBox.h"

#include <atomic>

namespace VorlantMini {

// Register numbers of the mini boxes beyond those of the shared register
// file (XmegaBox::Register).
namespace Register {
using namespace XmegaBox::Register;
constexpr uint8_t analogFormat = 177, downConversion = 178, upConversionMode = 179;
constexpr uint8_t lumaGain = 180, chromaBYGain = 181, chromaRYGain = 182;
constexpr uint8_t videoFlags = 183, videoFlags2 = 184, hdmiResync = 185, digitalInput = 186;
constexpr uint8_t audioFlags = 190, audioBypass = 191;
} // namespace Register

constexpr uint8_t firmwareInfoReadyValue = 0x54;

// Registers of one audio source; 0 where the source has none.
struct AudioSourceRegisters
{
    uint8_t gain = 0;
    uint8_t assign = 0;
    int bypassBit = -1;
    uint8_t routing = 0;
};
AudioSourceRegisters audioSourceRegisters(int source, int modelIndex);

class VorlantMiniImpl : public IVorlantMini, public XmegaBox::RegisterBox
{
public:
    // Takes a reference on the device and reads its product id.
    explicit VorlantMiniImpl(QZN::USB::XmegaUSBDevice *device);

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

    // The 84-byte firmware-info record, one byte per index through
    // registers 168 and 169.
    bool GetFirmwareInfoData(uint8_t record[firmwareInfoSize]) { return readFirmwareRecord(record); }
    // The box came back on a new device (after its application was
    // reloaded): the old device is released, the new one referenced.
    void setDevice(QZN::USB::XmegaUSBDevice *device);
    int modelIndex() const;

private:
    ~VorlantMiniImpl() override;
    void readIdentity();
    bool writeAddress(uint8_t reg, const uint8_t bytes[4]) { return writeBytes(reg, bytes, 4); }
    bool readAudioCommon(AudioOutputSettings &record);
    bool writeAudioCommon(const AudioOutputSettings &record, uint32_t fields, uint32_t gains, uint32_t routing,
                          uint32_t assign);
    bool readVideoCommon(uint8_t gains[3], int32_t *blackLevel, int32_t *componentLevel);
    bool writeVideoCommon(uint8_t luma, uint8_t chromaBY, uint8_t chromaRY, int32_t blackLevel,
                          int32_t componentLevel, uint32_t fields);

    std::atomic<uint32_t> m_refs{1};
    int m_modelIndex = unknownModel;
    uint32_t m_capabilities = 0;
};

} // namespace VorlantMini
