#pragma once

#include "EmulatedDevice.h"
#include "EmulatedLpcTarget.h"
#include "MakerUsbVendor.h"

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace UsbEmulation {

// An FX2-based device as its vendor requests show it: it comes up without
// firmware (release number 1) and answers only RAM writes until firmware has
// been downloaded and started; then it re-enumerates with its firmware and
// offers registers, the boot EEPROM and flash chips selected by transaction
// value, written in pages through its bulk OUT pipe and read back with 0xCF.
class EmulatedFx2 : public EmulatedDevice
{
public:
    struct Config
    {
        std::uint16_t vendorId = PlatformUsb::kMakerVendorId;
        std::uint16_t productId = 0xBD5D;
        bool firmwareLoaded = false;
        std::uint16_t releaseWithFirmware = 0x0100;
        std::size_t bootEepromSize = 16384;
        unsigned eraseBusyMs = 300;
        unsigned pageBusyMs = 0;
    };
    struct Chip
    {
        std::vector<std::uint8_t> data;
        std::uint32_t eraseBlock = 0x10000;
        // Flash programming only clears bits; an EEPROM overwrites.
        bool programClearsBits = true;
    };

    static std::shared_ptr<EmulatedFx2> create(PlatformUsb::FakeUsbBus &bus, Config config);
    static std::shared_ptr<EmulatedFx2> create(PlatformUsb::FakeUsbBus &bus) { return create(bus, Config()); }

    void addChip(std::uint8_t transactionValue, std::size_t size, std::uint32_t eraseBlock,
                 bool programClearsBits = true);
    // A microcontroller behind the debug port, reached with requests 0xC0
    // and 0xC1 while a transaction with this value is open.
    void attachDebugTarget(std::uint8_t transactionValue, std::shared_ptr<EmulatedLpcTarget> target);
    std::vector<std::uint8_t> chipData(std::uint8_t transactionValue) const;
    std::vector<std::uint8_t> bootEeprom() const;
    void setBootEepromByte(std::size_t address, std::uint8_t value);
    std::uint8_t registerValue(std::uint8_t reg) const;
    void setRegister(std::uint8_t reg, std::uint8_t value);
    std::vector<std::uint8_t> ram() const;
    bool firmwareLoaded() const;
    // The RAM bytes written by the last download, address → byte.
    std::map<std::uint16_t, std::uint8_t> downloadedBytes() const;
    int downloadCount() const;

    // Faults: the next flash page write lands with one byte changed; the
    // next boot EEPROM write does not change the byte.
    void corruptNextPageWrite();
    void dropNextEepromWrite();

    int control(const PlatformUsb::ControlSetup &setup, std::uint8_t *data, unsigned &transferred) override;
    int bulkOut(std::uint8_t endpoint, const std::uint8_t *data, std::uint32_t length) override;

protected:
    PlatformUsb::DeviceModel modelLocked() const override;

private:
    EmulatedFx2(PlatformUsb::FakeUsbBus &bus, Config config);
    std::uint32_t bigEndian(const std::uint8_t *data, unsigned length) const;
    bool busy() const;

    Config config_;
    bool firmwareLoaded_;
    bool cpuHeld_ = false;
    std::vector<std::uint8_t> ram_;
    std::map<std::uint16_t, std::uint8_t> downloaded_;
    int downloadCount_ = 0;
    std::vector<std::uint8_t> bootEeprom_;
    std::uint8_t registers_[256] = {};
    std::map<std::uint8_t, Chip> chips_;
    std::map<std::uint8_t, std::shared_ptr<EmulatedLpcTarget>> debugTargets_;
    int transaction_ = -1; // transaction value, −1 when none is open
    bool pageAddressSet_ = false;
    std::uint32_t pageAddress_ = 0;
    std::uint64_t busyUntil_ = 0;
    bool corruptNextPage_ = false;
    bool dropNextEeprom_ = false;
};

} // namespace UsbEmulation
