#pragma once

#include "AbstractUSBDevice.h"

#include <cstdint>

namespace QZN {
namespace USB {

// A NOR flash with 128 KiB erase blocks behind the FX2, written in 256-byte
// pages. The FX2 offers no read of this chip, so a write cannot be read back.
class NorFlashHardwareAccess
{
public:
    static constexpr std::uint32_t kSectorSize = 0x20000;
    static constexpr std::uint32_t kSectorCount = 512;
    static constexpr std::uint32_t kPageSize = 256;

    explicit NorFlashHardwareAccess(AbstractUSBDevice *owner);
    virtual ~NorFlashHardwareAccess();
    virtual bool EraseRange(std::uint32_t address, std::uint32_t length);
    virtual bool BeginWrite(std::uint32_t address);
    virtual bool Write(const std::uint8_t *data, std::uint32_t length);
    virtual bool EndWrite();
    virtual bool WaitReady(unsigned tries, unsigned pauseMs);
    virtual bool EraseSector(std::uint32_t sector);

    bool isOpen() const { return open_; }
    std::uint32_t writeAddress() const { return writeAddress_; }

private:
    AbstractUSBDevice *owner_;
    IUSBDevice *device_;
    bool open_ = false;
    std::uint32_t writeAddress_ = 0;
};

class ThunderboltEEPROMHardwareAccess
{
public:
    virtual ~ThunderboltEEPROMHardwareAccess() = default;
    virtual std::uint32_t GetPageSize() = 0;
    virtual bool BeginWrite() = 0;
    virtual bool Write(const std::uint8_t *data, std::uint32_t length) = 0;
    virtual bool EndWrite() = 0;
    virtual bool Read(std::uint32_t address, std::uint8_t *buffer, std::uint32_t length) = 0;
    virtual bool WaitReady(unsigned tries, unsigned pauseMs) = 0;
};

// Request 0xCF: reads the AT25 EEPROM (wValue = address bits 23..16,
// wIndex = bits 15..0, at most 255 bytes, 10 s time-outs). It is the only
// read of a chip behind the FX2.
constexpr std::uint8_t kAt25Read = 0xCF;

// An Atmel AT25 SPI EEPROM behind the FX2, written in 32-byte pages; every
// write is read back with the chip's own read before it counts as done.
class AtmelAT25HardwareAccess : public ThunderboltEEPROMHardwareAccess
{
public:
    static constexpr std::uint32_t kMaxReadLength = 255;

    explicit AtmelAT25HardwareAccess(AbstractUSBDevice *owner);
    ~AtmelAT25HardwareAccess() override;
    std::uint32_t GetPageSize() override { return 32; }
    bool BeginWrite() override;
    bool Write(const std::uint8_t *data, std::uint32_t length) override;
    bool EndWrite() override;
    // Reads in requests of at most 255 bytes.
    bool Read(std::uint32_t address, std::uint8_t *buffer, std::uint32_t length) override;
    bool WaitReady(unsigned tries, unsigned pauseMs) override;

private:
    AbstractUSBDevice *owner_;
    IUSBDevice *device_;
    bool open_ = false;
    std::uint32_t writeOffset_ = 0;
};

class SwdHardwareAccess
{
public:
    virtual ~SwdHardwareAccess() = default;
    virtual std::uint32_t GetBlockSize() = 0;
    virtual bool EraseFlash(std::uint32_t size) = 0;
    virtual bool BeginProgramming(std::uint32_t size) = 0;
    virtual bool WriteBlock(const std::uint8_t *data, std::uint32_t length) = 0;
    virtual bool EndProgramming() = 0;
    virtual bool Attach() = 0;
    virtual bool VerifyBlock(const std::uint8_t *data, std::uint32_t flashAddress, std::uint32_t length) = 0;
    virtual bool Detach() = 0;
};

class ArmCortexMHardwareAccess : public SwdHardwareAccess
{};

// An NXP LPC Cortex-M microcontroller programmed over its serial-wire debug
// port with the chip's in-application programming routines.
class NxpLpcHardwareAccess : public ArmCortexMHardwareAccess
{
public:
    static constexpr std::uint32_t kBlockSize = 512;
    static constexpr std::uint32_t kFlashSectorSize = 4096;
    static constexpr std::uint32_t kMaxSectors = 8;

    explicit NxpLpcHardwareAccess(AbstractUSBDevice *owner);
    ~NxpLpcHardwareAccess() override;
    std::uint32_t GetBlockSize() override { return kBlockSize; }
    bool EraseFlash(std::uint32_t size) override;
    bool BeginProgramming(std::uint32_t size) override;
    bool WriteBlock(const std::uint8_t *data, std::uint32_t length) override;
    bool EndProgramming() override;
    bool Attach() override;
    bool VerifyBlock(const std::uint8_t *data, std::uint32_t flashAddress, std::uint32_t length) override;
    bool Detach() override;

    // Debug-port primitives (requests 0xC0 and 0xC1).
    bool WriteDebugRegister(bool accessPort, std::uint8_t reg, std::uint32_t value);
    bool ReadDebugRegister(bool accessPort, std::uint8_t reg, std::uint32_t *value);
    bool ReadAccessPort(std::uint8_t reg, std::uint32_t *value);
    bool WriteAccessPort(std::uint8_t reg, std::uint32_t value);
    bool ReadMemory(std::uint32_t address, std::uint32_t *value);
    bool WriteMemory(std::uint32_t address, std::uint32_t value);
    bool WriteCoreRegister(std::uint32_t reg, std::uint32_t value);

private:
    bool Connect();
    bool Halt();
    bool WaitForHalt(unsigned ms);
    bool CallRoutine(const std::uint32_t command[5], std::uint32_t result[5]);
    bool Erase(std::uint32_t size);
    bool LoadBlock(const std::uint8_t *data, std::uint32_t length);
    void ClearStickyErrors();

    AbstractUSBDevice *owner_;
    IUSBDevice *device_;
    std::uint8_t accessPort_ = 0;
    bool programming_ = false;
    std::uint32_t writeOffset_ = 0;
};

} // namespace USB
} // namespace QZN
