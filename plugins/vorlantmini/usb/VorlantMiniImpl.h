#pragma once

// A mini box reached through its Xmega USB device: the register map.

#include "IVorlantMini.h"

#include "usb/XmegaStagedLoader.h"

#include <atomic>
#include <mutex>

namespace QZN::USB {
class XmegaUSBDevice;
}

namespace VorlantMini {

// Register numbers of the mini boxes.
namespace Register {
constexpr uint8_t versionHigh = 0, versionLow = 1;
constexpr uint8_t uniqueId = 2; // six registers
constexpr uint8_t label = 72;   // 63 registers, up to 134
constexpr int labelLength = 63;
constexpr uint8_t dynamicIp = 135;
constexpr uint8_t staticAddress = 136, staticSubnet = 140, staticGateway = 144;
constexpr uint8_t currentAddress = 148, currentSubnet = 152, currentGateway = 156;
constexpr uint8_t reg166 = 166;
constexpr uint8_t firmwareInfoReady = 167; // 0x54 when the record can be read
constexpr uint8_t firmwareInfoIndex = 168; // index written, data byte read
constexpr uint8_t firmwareInfoEcho = 169;
constexpr uint8_t control = 170;
constexpr uint8_t reg174 = 174;
constexpr uint8_t ready = 175; // 0x96 when ready
constexpr uint8_t analogFormat = 177, downConversion = 178, upConversionMode = 179;
constexpr uint8_t lumaGain = 180, chromaBYGain = 181, chromaRYGain = 182;
constexpr uint8_t videoFlags = 183, videoFlags2 = 184, hdmiResync = 185, digitalInput = 186;
constexpr uint8_t audioFlags = 190, audioBypass = 191;
} // namespace Register

constexpr uint8_t firmwareInfoReadyValue = 0x54;
constexpr uint8_t readyValue = 0x96;

// Registers of one audio source; 0 where the source has none.
struct AudioSourceRegisters
{
    uint8_t gain = 0;
    uint8_t assign = 0;
    int bypassBit = -1;
    uint8_t routing = 0;
};
AudioSourceRegisters audioSourceRegisters(int source, int modelIndex);

class VorlantMiniImpl : public IVorlantMini, private QZN::USB::DeviceLoaderDelegate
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
    bool GetFirmwareInfoData(uint8_t record[firmwareInfoSize]);
    // The box came back on a new device (after its application was
    // reloaded): the old device is released, the new one referenced.
    void setDevice(QZN::USB::XmegaUSBDevice *device);
    QZN::USB::XmegaUSBDevice *device() const;
    int modelIndex() const { return m_modelIndex; }

private:
    ~VorlantMiniImpl() override;
    void statusChanged(QZN::USB::DeviceLoader *loader) override;
    void readIdentity();
    bool read(uint8_t reg, uint8_t *value, uint32_t count = 1);
    bool write(uint8_t reg, uint8_t value);
    bool readAddress(uint8_t reg, std::string *text);
    bool writeAddress(uint8_t reg, const uint8_t bytes[4]);
    bool setBit(uint8_t reg, int bit);
    bool getBit(uint8_t reg, int bit, bool *value);
    bool readAudioCommon(AudioOutputSettings &record);
    bool writeAudioCommon(const AudioOutputSettings &record, uint32_t fields, uint32_t gains, uint32_t routing,
                          uint32_t assign);
    bool readVideoCommon(uint8_t gains[3], int32_t *blackLevel, int32_t *componentLevel);
    bool writeVideoCommon(uint8_t luma, uint8_t chromaBY, uint8_t chromaRY, int32_t blackLevel,
                          int32_t componentLevel, uint32_t fields);

    mutable std::recursive_mutex m_lock;
    QZN::USB::XmegaUSBDevice *m_device = nullptr;
    std::atomic<uint32_t> m_refs{1};
    uint16_t m_productId = 0;
    int m_modelIndex = unknownModel;
    uint32_t m_capabilities = 0;
    ProgrammingDelegate *m_delegate = nullptr;
};

} // namespace VorlantMini
