/*
 * Emulates the target side of the serial-wire debug programming path. Register accesses from the
 * FX2 enter through writeRegister and readRegister. The access port's data register turns them
 * into readMemory and writeMemory, which dispatch to RAM at kRamBase, to flash from address 0, or
 * to the debug halting, core-register and watchpoint registers. Clearing the halt request while
 * the core is halted calls resume, which runs the programming routine only when the core was set
 * up at the call stub. Public methods hold mutex_, and the private helpers expect it to be held
 * already.
 */
#include "EmulatedLpcTarget.h"

#include <algorithm>

namespace UsbEmulation {

namespace {

constexpr std::uint32_t kRamBase = 0x10000000;
constexpr std::uint32_t kRamSize = 0x2000;
constexpr std::uint32_t kDhcsr = 0xE000EDF0;
constexpr std::uint32_t kDcrsr = 0xE000EDF4;
constexpr std::uint32_t kDcrdr = 0xE000EDF8;
constexpr std::uint32_t kDwtCtrl = 0xE0001000;
// resume() runs the routine only when this word sits at the start of RAM, the program counter
// points there and core register 8 holds kEntry.
constexpr std::uint32_t kStubWord = 0xBE0047C0;
constexpr std::uint32_t kEntry = 0x1FFF1FF1;

// Status codes of the programming routine.
constexpr std::uint32_t kCmdSuccess = 0;
constexpr std::uint32_t kSrcAddrError = 2;
constexpr std::uint32_t kDstAddrError = 3;
constexpr std::uint32_t kInvalidSector = 7;
constexpr std::uint32_t kSectorNotPrepared = 9;
constexpr std::uint32_t kCompareError = 10;
constexpr std::uint32_t kInvalidCommand = 1;

} // namespace

EmulatedLpcTarget::EmulatedLpcTarget() : ram_(kRamSize, 0), flash_(kFlashSize, 0xFF) {}

bool EmulatedLpcTarget::writeRegister(bool accessPort, std::uint8_t reg, std::uint32_t value)
{
    std::lock_guard<std::mutex> lock(mutex_);
    if (!accessPort) {
        switch (reg) {
        case 0x0: // ABORT
            return true;
        case 0x4:
            ctrlStat_ = value;
            return true;
        case 0x8:
            select_ = value;
            return true;
        default:
            return false;
        }
    }
    // Bits 7:4 of SELECT pick the access-port bank, so with SELECT 0xF0 an access to reg 0xC
    // addresses 0xFC.
    const std::uint32_t address = (select_ & 0xF0) | reg;
    switch (address) {
    case 0x00:
        csw_ = value;
        return true;
    case 0x04:
        tar_ = value;
        return true;
    case 0x0C:
        writeMemory(tar_, value);
        // With CSW bit 4 set, TAR advances by 4 after each data access, so two writes starting at
        // TAR 0x10000000 land at 0x10000000 and 0x10000004.
        if (csw_ & 0x10)
            tar_ += 4;
        return true;
    default:
        return false;
    }
}

bool EmulatedLpcTarget::readRegister(bool accessPort, std::uint8_t reg, std::uint32_t &value)
{
    std::lock_guard<std::mutex> lock(mutex_);
    if (!accessPort) {
        switch (reg) {
        case 0x0:
            value = 0x0BB11477; // IDCODE
            return true;
        case 0x4:
            // Power-up requests (bits 30, 28) are acknowledged (bits 31, 29).
            value = ctrlStat_ | ((ctrlStat_ & 0x50000000) << 1);
            return true;
        case 0x8:
            value = select_;
            return true;
        case 0xC:
            value = rdbuff_;
            return true;
        default:
            return false;
        }
    }
    // Access-port reads are posted: this read returns the previous value
    // and the value read now waits in RDBUFF.
    const std::uint32_t address = (select_ & 0xF0) | reg;
    std::uint32_t now = 0;
    switch (address) {
    case 0x00:
        now = csw_;
        break;
    case 0x04:
        now = tar_;
        break;
    case 0x0C:
        now = readMemory(tar_);
        if (csw_ & 0x10)
            tar_ += 4;
        break;
    case 0xFC:
        now = 0x04770021; // a memory access port
        break;
    default:
        return false;
    }
    // A caller therefore reads the data register once more, or reads RDBUFF, to get the last
    // value; the first access-port read returns 0.
    value = rdbuff_;
    rdbuff_ = now;
    return true;
}

std::uint32_t EmulatedLpcTarget::ramWord(std::uint32_t address) const
{
    const std::uint32_t at = address - kRamBase;
    // The address is checked before the offset is used. Words that do not fit wholly in RAM read
    // as 0, and setRamWord drops them. Bytes are little-endian.
    if (address < kRamBase || at + 4 > ram_.size())
        return 0;
    return ram_[at] | ram_[at + 1] << 8 | ram_[at + 2] << 16 | static_cast<std::uint32_t>(ram_[at + 3]) << 24;
}

void EmulatedLpcTarget::setRamWord(std::uint32_t address, std::uint32_t value)
{
    const std::uint32_t at = address - kRamBase;
    if (address < kRamBase || at + 4 > ram_.size())
        return;
    for (int i = 0; i < 4; ++i)
        ram_[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

std::uint32_t EmulatedLpcTarget::readMemory(std::uint32_t address)
{
    // RAM is tried first, then flash mapped from address 0, then the debug registers; any other
    // address reads 0.
    if (address >= kRamBase && address < kRamBase + kRamSize)
        return ramWord(address);
    if (address + 4 <= kFlashSize)
        return flash_[address] | flash_[address + 1] << 8 | flash_[address + 2] << 16 |
               static_cast<std::uint32_t>(flash_[address + 3]) << 24;
    switch (address) {
    case kDhcsr:
        // Only the low half of the last accepted DHCSR write is kept; bit 17 reports the halted
        // state.
        return (dhcsr_ & 0xFFFF) | (halted_ ? 1u << 17 : 0);
    case kDcrdr:
        return dcrdr_;
    case kDwtCtrl:
        return 0x40000000; // four comparators
    default:
        return 0;
    }
}

void EmulatedLpcTarget::writeMemory(std::uint32_t address, std::uint32_t value)
{
    if (address >= kRamBase && address < kRamBase + kRamSize) {
        setRamWord(address, value);
        return;
    }
    switch (address) {
    case kDhcsr:
        // Writes without 0xA05F in the upper half are ignored. Setting bit 1 halts the core;
        // clearing it while halted resumes it, and resume always leaves the core halted again.
        if ((value >> 16) != 0xA05F)
            return;
        dhcsr_ = value & 0xFFFF;
        if (value & 0x2)
            halted_ = true;
        else if (halted_)
            resume();
        return;
    case kDcrdr:
        dcrdr_ = value;
        return;
    case kDcrsr:
        // Only register writes (bit 16 set) to registers 0 to 15 are modelled: DCRDR is copied
        // into the register, so DCRDR must be written first. Register reads leave DCRDR unchanged.
        if ((value & 0x10000) && (value & 0x1F) < 16)
            core_[value & 0x1F] = dcrdr_;
        return;
    default:
        return; // system registers the emulation does not model
    }
}

void EmulatedLpcTarget::resume()
{
    // At the call stub the routine runs and the breakpoint halts the core
    // again; anywhere else the boot code's first write trips the watchpoint.
    if (core_[15] == kRamBase && ramWord(kRamBase) == kStubWord && core_[8] == kEntry)
        runProgrammingRoutine();
    halted_ = true;
}

void EmulatedLpcTarget::runProgrammingRoutine()
{
    // Core register 0 points at five command words in RAM, the code followed by its parameters;
    // core register 1 is where the status word is stored, and a result address outside RAM is
    // silently dropped.
    const std::uint32_t commandAddress = core_[0];
    const std::uint32_t resultAddress = core_[1];
    std::uint32_t p[5];
    for (int i = 0; i < 5; ++i)
        p[i] = ramWord(commandAddress + 4 * i);
    // Every call is recorded, including invalid ones and ones whose status is later replaced by an
    // injected failure.
    commands_.push_back(p[0]);
    std::uint32_t status = kCmdSuccess;
    const int sectors = static_cast<int>(kFlashSize / kSectorSize);
    auto prepared = [&](std::uint32_t first, std::uint32_t last) {
        return preparedFirst_ >= 0 && static_cast<int>(first) >= preparedFirst_ &&
               static_cast<int>(last) <= preparedLast_;
    };
    switch (p[0]) {
    // Prepare records an inclusive sector range. Erase and copy consume it whether they succeed or
    // not, so each needs its own prepare; compare leaves it in place.
    case 50: // prepare sectors
        if (p[2] < p[1] || static_cast<int>(p[2]) >= sectors) {
            status = kInvalidSector;
        } else {
            preparedFirst_ = static_cast<int>(p[1]);
            preparedLast_ = static_cast<int>(p[2]);
        }
        break;
    case 52: // erase sectors
        if (p[2] < p[1] || static_cast<int>(p[2]) >= sectors)
            status = kInvalidSector;
        else if (!prepared(p[1], p[2]))
            status = kSectorNotPrepared;
        else
            std::fill(flash_.begin() + p[1] * kSectorSize, flash_.begin() + (p[2] + 1) * kSectorSize, 0xFF);
        preparedFirst_ = preparedLast_ = -1;
        break;
    case 51: // copy RAM to flash
        // The destination must be 256-byte aligned and within flash, the source must be within
        // RAM, and every sector touched must be prepared. For example, 256 bytes written to 0x1000
        // need sector 1, since (0x1000+0xFF)/0x1000 is 1. Programming ANDs into flash, so bits can
        // only be cleared.
        if (p[0 + 1] % 256 != 0 || p[1] + p[3] > kFlashSize)
            status = kDstAddrError;
        else if (p[2] < kRamBase || p[2] - kRamBase + p[3] > kRamSize)
            status = kSrcAddrError;
        else if (!prepared(p[1] / kSectorSize, (p[1] + p[3] - 1) / kSectorSize))
            status = kSectorNotPrepared;
        else
            for (std::uint32_t i = 0; i < p[3]; ++i)
                flash_[p[1] + i] &= ram_[p[2] - kRamBase + i];
        preparedFirst_ = preparedLast_ = -1;
        break;
    case 56: // compare
        if (p[1] + p[3] > kFlashSize || p[2] < kRamBase || p[2] - kRamBase + p[3] > kRamSize)
            status = kDstAddrError;
        else if (!std::equal(flash_.begin() + p[1], flash_.begin() + p[1] + p[3],
                             ram_.begin() + (p[2] - kRamBase)))
            status = kCompareError;
        break;
    default:
        status = kInvalidCommand;
        break;
    }
    // An injected failure replaces the computed status even though flash may already have changed.
    // It applies only once per command code.
    auto failure = failures_.find(p[0]);
    if (failure != failures_.end()) {
        status = failure->second;
        failures_.erase(failure);
    }
    setRamWord(resultAddress, status);
}

std::vector<std::uint8_t> EmulatedLpcTarget::flash() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return flash_;
}

void EmulatedLpcTarget::setFlash(std::uint32_t address, const std::vector<std::uint8_t> &bytes)
{
    std::lock_guard<std::mutex> lock(mutex_);
    // Bytes past the end of flash are dropped, and no erase or bit-clearing rule applies here.
    for (size_t i = 0; i < bytes.size() && address + i < flash_.size(); ++i)
        flash_[address + i] = bytes[i];
}

void EmulatedLpcTarget::failNextCommand(std::uint32_t command, std::uint32_t status)
{
    std::lock_guard<std::mutex> lock(mutex_);
    failures_[command] = status;
}

std::vector<std::uint32_t> EmulatedLpcTarget::commands() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return commands_;
}

} // namespace UsbEmulation
