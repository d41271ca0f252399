#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <vector>

namespace UsbEmulation {

// A small Cortex-M microcontroller of the LPC kind behind a serial-wire debug
// port, as far as the debug-port programming path uses it: debug-port and
// memory-access-port registers, a RAM, 32 KiB of flash in 4 KiB sectors, the
// debug halting control and core-register transfer, and the in-application
// programming routine (prepare, erase, copy, compare) that runs when the core
// is resumed at the call stub.
class EmulatedLpcTarget
{
public:
    static constexpr std::uint32_t kFlashSize = 0x8000;
    static constexpr std::uint32_t kSectorSize = 0x1000;

    EmulatedLpcTarget();

    // Register access as the FX2 carries it: `accessPort` selects the
    // access port, `reg` is the register address (0x0, 0x4, 0x8, 0xC).
    bool writeRegister(bool accessPort, std::uint8_t reg, std::uint32_t value);
    bool readRegister(bool accessPort, std::uint8_t reg, std::uint32_t &value);

    std::vector<std::uint8_t> flash() const;
    void setFlash(std::uint32_t address, const std::vector<std::uint8_t> &bytes);
    // The next programming call with this command code ends with this status.
    void failNextCommand(std::uint32_t command, std::uint32_t status);
    // The programming commands run, in order.
    std::vector<std::uint32_t> commands() const;

private:
    std::uint32_t readMemory(std::uint32_t address);
    void writeMemory(std::uint32_t address, std::uint32_t value);
    void resume();
    void runProgrammingRoutine();
    std::uint32_t ramWord(std::uint32_t address) const;
    void setRamWord(std::uint32_t address, std::uint32_t value);

    mutable std::mutex mutex_;
    std::uint32_t ctrlStat_ = 0;
    std::uint32_t select_ = 0;
    std::uint32_t rdbuff_ = 0;
    std::uint32_t csw_ = 0x03000040; // device enabled
    std::uint32_t tar_ = 0;
    std::uint32_t dhcsr_ = 0;
    bool halted_ = false;
    std::uint32_t dcrdr_ = 0;
    std::uint32_t core_[16] = {};
    std::vector<std::uint8_t> ram_;
    std::vector<std::uint8_t> flash_;
    int preparedFirst_ = -1;
    int preparedLast_ = -1;
    std::map<std::uint32_t, std::uint32_t> failures_;
    std::vector<std::uint32_t> commands_;
};

} // namespace UsbEmulation
