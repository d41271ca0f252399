#pragma once

// The register file that the boxes of the mini and video-over-IP families
// share over their Xmega USB device: identity, label, unique id, network
// addresses, readiness, the control register, and the firmware-info record
// read one byte at a time. A family's box implementation derives from it and
// adds its own registers. Every operation holds the box's lock, so that two
// threads never interleave their transfers inside one operation.

#include "FirmwareItems.h"

#include "usb/XmegaStagedLoader.h"

#include <cstdint>
#include <mutex>
#include <string>

namespace QZN::USB {
class XmegaUSBDevice;
}

namespace XmegaBox {

namespace Register {
constexpr uint8_t versionHigh = 0, versionLow = 1;
constexpr uint8_t uniqueId = 2; // six registers
constexpr uint8_t label = 72;   // 63 registers, up to 134
constexpr int labelLength = 63;
constexpr uint8_t network = 135; // bit 0 dynamic IP
constexpr uint8_t staticAddress = 136, staticSubnet = 140, staticGateway = 144;
constexpr uint8_t currentAddress = 148, currentSubnet = 152, currentGateway = 156;
constexpr uint8_t reg166 = 166;
constexpr uint8_t firmwareInfoReady = 167; // the record's marker when it can be read
constexpr uint8_t firmwareInfoIndex = 168; // index written, data byte read
constexpr uint8_t firmwareInfoEcho = 169;
constexpr uint8_t control = 170; // bit 0 smart panel, bit 1 identify
constexpr uint8_t reg174 = 174;
constexpr uint8_t ready = 175; // 0x96 when ready
} // namespace Register

constexpr uint8_t readyValue = 0x96;

// The shape of a family's firmware-info record.
struct FirmwareRecordFormat
{
    int size;         // bytes (84 for the mini boxes, 96 for video-over-IP)
    uint8_t marker;   // register 167 while the record can be read
    int maxEntries;   // entries the record has room for
    const char *name; // the reading routine's name in its diagnostic line
    // Each byte is read up to five times until register 169 echoes its
    // index; an echo is accepted on the first `acceptedReads` of them.
    int acceptedReads;
};

class RegisterBox : private QZN::USB::DeviceLoaderDelegate
{
public:
    // Takes a reference on the device and reads its product id.
    RegisterBox(QZN::USB::XmegaUSBDevice *device, FirmwareRecordFormat record);
    ~RegisterBox() override;
    RegisterBox(const RegisterBox &) = delete;
    RegisterBox &operator=(const RegisterBox &) = delete;

    // The box came back on a new device (after its application was
    // reloaded): the old device is released, the new one referenced and its
    // product id read.
    void setDevice(QZN::USB::XmegaUSBDevice *device);
    QZN::USB::XmegaUSBDevice *device() const;
    // The product id read from the device (0 without one).
    uint16_t productId() const { return m_productId; }

    // The firmware-info record, one byte per index through registers 168
    // and 169; `record` holds the format's size.
    bool readFirmwareRecord(uint8_t *record);

protected:
    bool read(uint8_t reg, uint8_t *value, uint32_t count = 1);
    bool write(uint8_t reg, uint8_t value);
    bool writeBytes(uint8_t reg, const uint8_t *data, uint32_t count);
    bool setBit(uint8_t reg, int bit);
    bool getBit(uint8_t reg, int bit, bool *value);
    bool readAddress(uint8_t reg, std::string *text);

    bool readProductId(uint16_t *productId);
    bool readReady(bool *ready);
    bool readVersion(uint16_t *version);
    bool readSmartPanel();
    bool readRegister174(uint8_t *value);
    bool writeRegister166(uint8_t value);
    bool setIdentify();
    // At most 63 characters; an empty label is a failed read.
    bool readLabel(std::string *label);
    // An empty label cannot be written; a longer one is cut at 63 bytes.
    bool writeLabel(const std::string &label);
    // Twelve lower-case hexadecimal digits of registers 2-7.
    bool readUniqueId(std::string *uniqueId);

    // The six addresses of a network record (the fields staticAddress ...
    // currentGateway), stopping at the first failed read.
    template <typename Network>
    bool readAddresses(Network &n)
    {
        std::lock_guard<std::recursive_mutex> lock(m_lock);
        return readAddress(Register::staticAddress, &n.staticAddress) &&
               readAddress(Register::staticSubnet, &n.staticSubnet) &&
               readAddress(Register::staticGateway, &n.staticGateway) &&
               readAddress(Register::currentAddress, &n.currentAddress) &&
               readAddress(Register::currentSubnet, &n.currentSubnet) &&
               readAddress(Register::currentGateway, &n.currentGateway);
    }
    // Register 135 and the configured addresses of a network record: the
    // current address, subnet and gateway are the box's status and are
    // never written back. Every address is checked before anything is
    // written, so a bad one changes nothing.
    template <typename Network>
    bool writeConfiguredNetwork(uint8_t networkFlags, const Network &n)
    {
        return writeConfigured(networkFlags, n.staticAddress, n.staticSubnet, n.staticGateway);
    }

    bool firmwareCurrent(const FirmwareItems &package, bool *current);
    bool firmwareChecksum(uint32_t *checksum);
    bool program(const FirmwareItems &package, IXmegaProgramming::ProgrammingDelegate *delegate);

    mutable std::recursive_mutex m_lock;

private:
    void statusChanged(QZN::USB::DeviceLoader *loader) override;
    void readIdentity();
    bool writeConfigured(uint8_t flags, const std::string &address, const std::string &subnet,
                         const std::string &gateway);

    QZN::USB::XmegaUSBDevice *m_device = nullptr;
    uint16_t m_productId = 0;
    FirmwareRecordFormat m_record;
    IXmegaProgramming::ProgrammingDelegate *m_delegate = nullptr;
};

uint32_t le32(const uint8_t *p);

} // namespace XmegaBox
