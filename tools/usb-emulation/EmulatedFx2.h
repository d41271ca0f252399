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
// offers registers, the boot EEPROM and chips selected by transaction value.
//
// Where the device side is left open, the strictest reading is taken:
// - A chip is written in the one way it is made for (pages addressed with
//   0xDE, bulk writes that carry their own address, or a plain stream from
//   the start of the transaction); every address has exactly the chip's
//   address length; anything else stalls.
// - Request 0xCF reads only a chip that has that read (the AT25 EEPROM);
//   other chips cannot be read back and stall it.
// - A transaction cannot end while its chip is still busy, and after a
//   transaction ends register 0 reads 0 until the unit is ready again.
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
        // Busy time after each page or addressed write.
        unsigned pageBusyMs = 0;
        // Busy time after each piece of a stream: the chip still programs it.
        unsigned streamBusyMs = 800;
        // Register 0 reads 0 for this long after a transaction ends.
        unsigned readyAfterEndMs = 0;
    };
    enum class WriteMode {
        Pages,     // 0xDE with the page's address, then one bulk write of a whole page
        Addressed, // bulk writes of the address followed by at most a page of data
        Stream,    // bulk writes of at most 16 KiB, one after the other from address 0
    };
    struct Chip
    {
        std::size_t size = 0x40000;
        std::uint32_t eraseBlock = 0x10000;
        unsigned addressLength = 3;
        std::uint32_t pageSize = 256;
        WriteMode writeMode = WriteMode::Pages;
        // Flash programming only clears bits; an EEPROM overwrites.
        bool programClearsBits = true;
        // Erases itself when a transaction opens on it (busy for eraseBusyMs).
        bool erasesOnBegin = false;
        // Request 0xCF reads it.
        bool readable = false;
    };
    // The chips of the large family's FX2 units: the FX2-side flash (64 KiB
    // sectors, 3-byte addresses), the NOR flash (128 KiB blocks, 4-byte
    // addresses) and the AT25 EEPROM (32-byte pages, 2-byte offsets, readable).
    static Chip flashChip(std::size_t size);
    static Chip norChip(std::size_t size);
    static Chip at25Chip(std::size_t size);

    static std::shared_ptr<EmulatedFx2> create(PlatformUsb::FakeUsbBus &bus, Config config);
    static std::shared_ptr<EmulatedFx2> create(PlatformUsb::FakeUsbBus &bus) { return create(bus, Config()); }

    void addChip(std::uint8_t transactionValue, const Chip &chip);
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
    // next boot EEPROM write does not change the byte; the next `count`
    // sector erases are lost (the chip stays busy until erase is asked again).
    void corruptNextPageWrite();
    void dropNextEepromWrite();
    void loseNextErases(int count);

    int control(const PlatformUsb::ControlSetup &setup, std::uint8_t *data, unsigned &transferred) override;
    int bulkOut(std::uint8_t endpoint, const std::uint8_t *data, std::uint32_t length) override;

protected:
    PlatformUsb::DeviceModel modelLocked() const override;

private:
    EmulatedFx2(PlatformUsb::FakeUsbBus &bus, Config config);
    struct ChipState
    {
        Chip spec;
        std::vector<std::uint8_t> data;
    };
    std::uint32_t bigEndian(const std::uint8_t *data, unsigned length) const;
    bool busy() const;
    ChipState *openChip();
    void program(ChipState &chip, std::uint32_t address, const std::uint8_t *data, std::uint32_t length);

    Config config_;
    bool firmwareLoaded_;
    bool cpuHeld_ = false;
    std::vector<std::uint8_t> ram_;
    std::map<std::uint16_t, std::uint8_t> downloaded_;
    int downloadCount_ = 0;
    std::vector<std::uint8_t> bootEeprom_;
    std::uint8_t registers_[256] = {};
    std::map<std::uint8_t, ChipState> chips_;
    std::map<std::uint8_t, std::shared_ptr<EmulatedLpcTarget>> debugTargets_;
    int transaction_ = -1; // transaction value, −1 when none is open
    bool pageAddressSet_ = false;
    std::uint32_t pageAddress_ = 0;
    std::uint32_t streamAddress_ = 0;
    std::uint64_t busyUntil_ = 0;
    bool busyForever_ = false;
    std::uint64_t readyAt_ = 0;
    bool corruptNextPage_ = false;
    bool dropNextEeprom_ = false;
    int lostErases_ = 0;
};

} // namespace UsbEmulation
