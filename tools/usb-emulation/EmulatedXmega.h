#pragma once

#include "EmulatedDevice.h"
#include "MakerUsbVendor.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace UsbEmulation {

// An Xmega-based unit as its vendor requests show it: a bootloader that
// reports geometry and writes, reads and checksums the application flash,
// and an application with EEPROM chips, banked device memory and the
// restart requests, after which the unit re-enumerates on the bus.
//
// Where the device side is left open, the strictest reading is taken:
// - The bootloader starts the application only when the application's
//   stored checksum matches its flash; otherwise a restart into the
//   application comes back in the bootloader.
// - An EEPROM write stream is split into packets of the OUT pipe's size. A
//   transfer ends with a short packet or a zero-length packet; a page that
//   a transfer leaves unfinished is written as it stands. A zero-length
//   packet at a page boundary ends the whole write, and only then does the
//   data land in the chip: a transfer that fills its last packet without a
//   zero-length packet after it leaves the write unfinished.
class EmulatedXmega : public EmulatedDevice
{
public:
    struct Config
    {
        std::uint16_t vendorId = PlatformUsb::kMakerVendorId;
        std::uint16_t productId = 0xBD8A;
        std::uint8_t interfaceNumber = 0;
        std::uint16_t pageSize = 128;
        std::uint16_t pageCount = 256;
        std::uint16_t packetSize = 64;
        bool inBootloader = false;
        std::array<std::uint8_t, 16> uuid{{0x12, 0x34, 0x56, 0x78, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}};
        // Polls of the erase progress that still report busy after an erase.
        int eraseBusyPolls = 3;
        // Polls of the EEPROM status that still report busy after a write.
        int writeBusyPolls = 2;
    };
    struct Chip
    {
        std::vector<std::uint8_t> data;
        std::uint32_t sectorSize = 4096;
        std::uint32_t pageSize = 256;
        std::uint64_t reportedSize = 0; // 0: the data's size
    };

    // What the application's device memory (requests 0x52 and 0x53) does
    // when a unit is more than plain memory, as a unit whose registers have
    // effects. Called with the unit's own lock held; returns a result code.
    class MemoryHandler
    {
    public:
        virtual ~MemoryHandler() = default;
        virtual int read(std::uint32_t address, std::uint8_t *data, std::uint16_t length) = 0;
        virtual int write(std::uint32_t address, const std::uint8_t *data, std::uint16_t length) = 0;
    };

    static std::shared_ptr<EmulatedXmega> create(PlatformUsb::FakeUsbBus &bus, Config config);
    static std::shared_ptr<EmulatedXmega> create(PlatformUsb::FakeUsbBus &bus)
    {
        return create(bus, Config());
    }

    void addChip(std::uint16_t chip, std::size_t size, std::uint32_t sectorSize, std::uint32_t pageSize,
                 std::uint64_t reportedSize = 0);
    std::vector<std::uint8_t> chipData(std::uint16_t chip) const;
    std::vector<std::uint8_t> application() const;
    void setApplication(const std::vector<std::uint8_t> &bytes);
    bool inBootloader() const;
    bool eepromSessionOpen() const;
    std::array<std::uint8_t, 16> uuid() const;
    void setUuid(const std::array<std::uint8_t, 16> &uuid);
    void setMemory(std::uint32_t address, std::uint8_t value);
    // Replaces plain memory by the handler (null restores plain memory).
    void setMemoryHandler(std::shared_ptr<MemoryHandler> handler);
    std::uint8_t memory(std::uint32_t address) const;
    void setGeometry(std::uint16_t pageSize, std::uint16_t pageCount);
    int restartCount() const;
    std::pair<std::uint16_t, std::uint16_t> bootloaderIdentity() const;
    // The stored checksum no longer matches the flash (a damaged application).
    void damageStoredChecksum();
    // The next application page write lands with one byte changed.
    void corruptNextPageWrite();

    // The checksum the unit computes over its whole application area; a
    // binary shorter than the area is padded with 0xFF.
    static std::uint32_t checksum(const std::uint8_t *data, std::size_t size, std::size_t area);

    int control(const PlatformUsb::ControlSetup &setup, std::uint8_t *data, unsigned &transferred) override;
    int bulkOut(std::uint8_t endpoint, const std::uint8_t *data, std::uint32_t length) override;

protected:
    PlatformUsb::DeviceModel modelLocked() const override;

private:
    EmulatedXmega(PlatformUsb::FakeUsbBus &bus, Config config);
    int controlLocked(const PlatformUsb::ControlSetup &setup, std::uint8_t *data, int &restartMode);
    std::size_t areaSize() const { return static_cast<std::size_t>(config_.pageSize) * config_.pageCount; }

    Config config_;
    std::vector<std::uint8_t> application_;
    std::uint32_t storedChecksum_ = 0;
    std::uint16_t bootVendorId_;
    std::uint16_t bootProductId_;
    std::vector<std::uint8_t> memory_;
    std::shared_ptr<MemoryHandler> memoryHandler_;
    int bank_ = 0;
    std::map<std::uint16_t, Chip> chips_;
    int selectedChip_ = -1;
    bool sessionOpen_ = false;
    int eraseBusyLeft_ = 0;
    std::uint32_t eraseStart_ = 0, eraseTotal_ = 0;
    int writeBusyLeft_ = 0;
    bool writing_ = false;
    std::uint64_t writeAddress_ = 0;
    std::vector<std::uint8_t> staged_; // the chip as the write in progress leaves it
    int restarts_ = 0;
    bool corruptNextPage_ = false;
};

} // namespace UsbEmulation
