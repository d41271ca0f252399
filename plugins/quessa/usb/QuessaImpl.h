#pragma once

// A video-over-IP box reached through its Xmega USB device: the register
// map on top of the register file its family shares with the mini boxes.

#include "IQuessa.h"
#include "RegisterBox.h"

#include <atomic>

namespace Quessa {

// Registers of the video-over-IP boxes beyond the shared ones.
namespace Register {
constexpr uint8_t vlanId = 171; // two registers, high byte first
constexpr uint8_t ptpPriority = 173;
constexpr uint8_t direction = 205;
constexpr uint8_t rxAddress = 208, rxPort = 212; // port: two registers, high byte first
constexpr uint8_t txAddress = 214, txPort = 218;
constexpr uint8_t streamFlags = 220; // bit 0 tx streaming, bit 1 rx streaming, bit 2 rx low latency
constexpr uint8_t txCompression = 221;
} // namespace Register

class QuessaImpl : public IQuessa, public XmegaBox::RegisterBox
{
public:
    // Takes a reference on the device and reads its product id.
    explicit QuessaImpl(QZN::USB::XmegaUSBDevice *device);

    uint32_t AddRef() override;
    uint32_t Release() override;

    bool getFirmwareChecksum(uint32_t *checksum) override;
    bool isFirmwareCurrent(const XmegaBox::FirmwareItems &package, bool *current) override;
    bool programFirmware(const XmegaBox::FirmwareItems &package, ProgrammingDelegate *delegate) override;

    bool getModelName(std::string *name) override;
    bool getProductId(uint16_t *productId) override;
    bool isReady(bool *ready) override;
    bool getVersion(uint16_t *version) override;
    bool hasSmartPanel() override;
    bool getRegister174(uint8_t *value) override;
    bool identify() override;
    bool getLabel(std::string *label) override;
    bool setLabel(const std::string &label) override;
    bool getUniqueId(std::string *uniqueId) override;
    bool getNetwork(NetworkSettings &network) override;
    bool setNetwork(const NetworkSettings &network) override;
    bool getTxSettings(VoipStreamSettings &stream) override;
    bool setTxSettings(const VoipStreamSettings &stream) override;
    bool getRxSettings(VoipStreamSettings &stream) override;
    bool setRxSettings(const VoipStreamSettings &stream) override;
    bool getVoipDeviceSettings(VoipDeviceSettings &device) override;
    bool setVoipDeviceSettings(const VoipDeviceSettings &device) override;
    bool setRegister166(uint8_t value) override;
    bool setControlBit2() override;
    bool setControlBit3AndWait() override;

    // The 96-byte firmware-info record, one byte per index through
    // registers 168 and 169.
    bool getDataBlock(uint8_t record[firmwareInfoSize]) { return readFirmwareRecord(record); }
    int modelIndex() const { return modelIndexFromProductId(productId()); }

private:
    ~QuessaImpl() override;
    bool readPort(uint8_t reg, uint16_t *port);
    bool writePort(uint8_t reg, uint16_t port);
    bool readStream(uint8_t addressReg, uint8_t portReg, VoipStreamSettings &stream, uint8_t *flags);

    std::atomic<uint32_t> m_refs{1};
};

} // namespace Quessa
