/*
 * Implements the chip access objects that a device front hands out: NOR flash and AT25 EEPROM
 * programming through the FX2 firmware's vendor requests, and NXP LPC flash programming through a
 * serial-wire debug port. Each object keeps its owner AbstractUSBDevice, and for its own lifetime
 * it holds an added reference to the owner's USB device. Writes follow one order: a Begin call
 * opens the owner's transaction, Write calls stream data at an offset the object advances itself,
 * and an End call closes the transaction. For each LPC erase, copy or compare step, the object
 * halts the core, loads a stub, registers and five command words into RAM, resumes the core until
 * it halts again and reads back five result words.
 */
#include "HardwareAccess.h"

#include "UsbClock.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace QZN {
namespace USB {

using PlatformUsb::usbSleep;

namespace {

// The most significant byte comes first and only the low bytes are kept, so value 0x12345678 gives
// 12 34 56 78 with bytes 4 and 56 78 with bytes 2.
std::vector<std::uint8_t> bigEndian(std::uint32_t value, int bytes)
{
    std::vector<std::uint8_t> out(bytes);
    for (int i = 0; i < bytes; ++i)
        out[i] = static_cast<std::uint8_t>(value >> (8 * (bytes - 1 - i)));
    return out;
}

// A null owner counts as not ready, so the owner is never dereferenced when it is missing.
bool waitReadyFlag(AbstractUSBDevice *owner, unsigned tries, unsigned pauseMs)
{
    return owner && owner->WaitReady(tries, pauseMs);
}

} // namespace

// ---- NOR flash ---------------------------------------------------------------

NorFlashHardwareAccess::NorFlashHardwareAccess(AbstractUSBDevice *owner)
    : owner_(owner), device_(owner ? owner->usbDevice() : nullptr)
{
    // The object keeps its own reference so the USB device stays valid while it lives, even if the
    // owner lets go first, and the destructor drops that reference.
    if (device_)
        device_->AddRef();
}

NorFlashHardwareAccess::~NorFlashHardwareAccess()
{
    if (device_)
        device_->Release();
}

bool NorFlashHardwareAccess::BeginWrite(std::uint32_t address)
{
    // The owner's transaction must open first. Only after that are the address and open flag set,
    // so a failed begin leaves Write refusing.
    if (!owner_ || !owner_->BeginTransaction(address))
        return false;
    writeAddress_ = address;
    open_ = true;
    return true;
}

bool NorFlashHardwareAccess::EraseRange(std::uint32_t address, std::uint32_t length)
{
    // Only sector-aligned starts are accepted, and the length rounds up to whole sectors. With
    // sector size S, address 2S and length S+1 give first 2 and end 4, so sectors 2 and 3 are
    // erased.
    if (address % kSectorSize != 0 || length == 0)
        return false;
    const std::uint64_t first = address / kSectorSize;
    // The sum is computed in 64 bits so that a length near 0xFFFFFFFF cannot wrap end below first.
    const std::uint64_t end = first + (static_cast<std::uint64_t>(length) + kSectorSize - 1) / kSectorSize;
    if (end > kSectorCount || end <= first)
        return false;
    // The loop stops at the first failed sector, and the sectors before it stay erased.
    for (std::uint64_t sector = first; sector < end; ++sector) {
        if (!EraseSector(static_cast<std::uint32_t>(sector)))
            return false;
    }
    return true;
}

bool NorFlashHardwareAccess::EraseSector(std::uint32_t sector)
{
    if (!owner_ || sector >= kSectorCount)
        return false;
    // The sector's byte address is sent as 4 big-endian bytes in the OUT data stage. The erase
    // then gets up to 60 ready polls 100 ms apart, about 6 s.
    std::vector<std::uint8_t> address = bigEndian(sector * kSectorSize, 4);
    return owner_->VendorRequest(0, kFx2SectorErase, 0, 0, address.data(), 4) && WaitReady(60, 100);
}

bool NorFlashHardwareAccess::Write(const std::uint8_t *data, std::uint32_t length)
{
    if (!owner_ || !open_ || !data || length == 0)
        return false;
    const std::uint32_t start = writeAddress_;
    // The address advances before the write, so the next Write continues right after these bytes.
    // Pages use 4-byte addresses and get 60 ready polls each.
    writeAddress_ += length;
    return owner_->WritePagesAt(start, data, length, kPageSize, 4, 60);
}

bool NorFlashHardwareAccess::EndWrite()
{
    // The open flag drops even when ending the owner's transaction fails, so any further write
    // needs a new BeginWrite.
    open_ = false;
    return owner_ && owner_->EndTransaction();
}

bool NorFlashHardwareAccess::WaitReady(unsigned tries, unsigned pauseMs)
{
    return waitReadyFlag(owner_, tries, pauseMs);
}

// ---- AT25 EEPROM -------------------------------------------------------------

AtmelAT25HardwareAccess::AtmelAT25HardwareAccess(AbstractUSBDevice *owner)
    : owner_(owner), device_(owner ? owner->usbDevice() : nullptr)
{
    if (device_)
        device_->AddRef();
}

AtmelAT25HardwareAccess::~AtmelAT25HardwareAccess()
{
    if (device_)
        device_->Release();
}

bool AtmelAT25HardwareAccess::BeginWrite()
{
    // Every write sequence starts at offset 0, and a 500 ms pause comes between opening the
    // transaction and returning.
    if (!owner_ || !owner_->BeginTransaction(0))
        return false;
    writeOffset_ = 0;
    open_ = true;
    usbSleep(500);
    return true;
}

bool AtmelAT25HardwareAccess::Write(const std::uint8_t *data, std::uint32_t length)
{
    const std::uint32_t pageSize = GetPageSize();
    // A page size of 0 is refused along with missing data and an empty length.
    if (!owner_ || !open_ || !data || length == 0 || pageSize == 0)
        return false;
    // The bound is computed in 64 bits so the sum cannot wrap. Offset 0xFF00 with length 0x100
    // reaches exactly 0x10000 and passes, while length 0x101 fails.
    if (static_cast<std::uint64_t>(writeOffset_) + length > 0x10000)
        return false; // offsets are 16 bits
    const std::uint32_t start = writeOffset_;
    writeOffset_ += length;
    // Pages use 2-byte addresses, matching the 16-bit offsets, with 20 ready polls per page.
    if (!owner_->WritePagesAt(start, data, length, pageSize, 2, 20))
        return false;
    // Read the bytes back: a write that did not land is reported here, not
    // at the unit's next start.
    std::vector<std::uint8_t> back(length);
    return Read(start, back.data(), length) && std::memcmp(back.data(), data, length) == 0;
}

bool AtmelAT25HardwareAccess::Read(std::uint32_t address, std::uint8_t *buffer, std::uint32_t length)
{
    // The range must lie in the 24-bit address space. Comparing length against 0x1000000 minus
    // address keeps the check free of an overflowing sum.
    if (!device_ || !buffer || address > 0xFFFFFF || length > 0x1000000 - address)
        return false;
    for (std::uint32_t offset = 0; offset < length;) {
        const std::uint32_t at = address + offset;
        // Each request reads at most kMaxReadLength bytes, and the last chunk takes whatever
        // remains.
        const auto n = static_cast<std::uint16_t>(std::min(kMaxReadLength, length - offset));
        USBDeviceRequest req;
        QZNUsb_MakeVendorRequest(&req, 1, kAt25Read);
        // The 24-bit address is split across two fields: bits 16 to 23 go in wValue and the low 16
        // bits in wIndex, so 0x012345 gives wValue 0x01 and wIndex 0x2345.
        req.wValue = static_cast<std::uint16_t>(at >> 16 & 0xFF);
        req.wIndex = static_cast<std::uint16_t>(at & 0xFFFF);
        req.wLength = n;
        req.data = buffer + offset;
        req.noDataTimeoutMs = req.completionTimeoutMs = 10000;
        // Each chunk has 10 s time-outs. The first failed chunk ends the read, with the earlier
        // chunks already in buffer.
        if (device_->DeviceRequest(&req) != kUsbSuccess)
            return false;
        offset += n;
    }
    return true;
}

bool AtmelAT25HardwareAccess::EndWrite()
{
    open_ = false;
    return owner_ && owner_->EndTransaction();
}

bool AtmelAT25HardwareAccess::WaitReady(unsigned tries, unsigned pauseMs)
{
    return waitReadyFlag(owner_, tries, pauseMs);
}

// ---- NXP LPC over the serial-wire debug port ------------------------------------

namespace {

// kDpAbort and kDpIdCode share offset 0: ClearStickyErrors writes it and Connect reads it.
constexpr std::uint8_t kDpAbort = 0x0;
constexpr std::uint8_t kDpIdCode = 0x0;
constexpr std::uint8_t kDpCtrlStat = 0x4;
constexpr std::uint8_t kDpSelect = 0x8;
constexpr std::uint8_t kDpRdBuff = 0xC;
constexpr std::uint8_t kApCsw = 0x00;
constexpr std::uint8_t kApTar = 0x04;
constexpr std::uint8_t kApDrw = 0x0C;
constexpr std::uint8_t kApIdr = 0xFC;

constexpr std::uint32_t kDhcsr = 0xE000EDF0;
constexpr std::uint32_t kDcrsr = 0xE000EDF4;
constexpr std::uint32_t kDcrdr = 0xE000EDF8;
constexpr std::uint32_t kDemcr = 0xE000EDFC;
constexpr std::uint32_t kAircr = 0xE000ED0C;
constexpr std::uint32_t kDwtCtrl = 0xE0001000;

// This is the RAM layout that CallRoutine and LoadBlock rely on: the stub word, the data buffer,
// the five command words, the five result words and the stack top.
constexpr std::uint32_t kRamStub = 0x10000000;
constexpr std::uint32_t kRamBuffer = 0x10000010;
constexpr std::uint32_t kRamCommand = 0x10000210;
constexpr std::uint32_t kRamResult = 0x10000224;
constexpr std::uint32_t kStackTop = 0x10000664;
constexpr std::uint32_t kIapEntry = 0x1FFF1FF1;
constexpr std::uint32_t kClockKHz = 12000;

constexpr std::uint32_t kIapPrepare = 50;
constexpr std::uint32_t kIapCopy = 51;
constexpr std::uint32_t kIapErase = 52;
constexpr std::uint32_t kIapCompare = 56;

} // namespace

NxpLpcHardwareAccess::NxpLpcHardwareAccess(AbstractUSBDevice *owner)
    : owner_(owner), device_(owner ? owner->usbDevice() : nullptr)
{
    if (device_)
        device_->AddRef();
}

NxpLpcHardwareAccess::~NxpLpcHardwareAccess()
{
    if (device_)
        device_->Release();
}

bool NxpLpcHardwareAccess::WriteDebugRegister(bool accessPort, std::uint8_t reg, std::uint32_t value)
{
    std::vector<std::uint8_t> bytes = bigEndian(value, 4);
    // Access-port registers are offset by 0x100, and only bits 2 and 3 of reg are kept. AP
    // registers 0xFC and 0x0C therefore both send index 0x10C, the bank having been chosen
    // beforehand through kDpSelect.
    const std::uint16_t index = static_cast<std::uint16_t>((accessPort ? 0x100 : 0) + (reg & 0xC));
    return owner_ && owner_->VendorRequest(0, 0xC0, 0, index, bytes.data(), 4);
}

bool NxpLpcHardwareAccess::ReadDebugRegister(bool accessPort, std::uint8_t reg, std::uint32_t *value)
{
    std::uint8_t bytes[4] = {};
    const std::uint16_t index = static_cast<std::uint16_t>((accessPort ? 0x100 : 0) + (reg & 0xC));
    if (!value || !owner_ || !owner_->VendorRequest(1, 0xC1, 0, index, bytes, 4))
        return false;
    *value = static_cast<std::uint32_t>(bytes[0]) << 24 | bytes[1] << 16 | bytes[2] << 8 | bytes[3];
    return true;
}

void NxpLpcHardwareAccess::ClearStickyErrors()
{
    std::uint32_t status = 0;
    // Both results are ignored, since this only runs on a path that has already failed.
    ReadDebugRegister(false, kDpCtrlStat, &status);
    WriteDebugRegister(false, kDpAbort, 0x0000001E);
}

bool NxpLpcHardwareAccess::ReadAccessPort(std::uint8_t reg, std::uint32_t *value)
{
    std::uint32_t posted = 0;
    const bool ok =
        WriteDebugRegister(false, kDpSelect, static_cast<std::uint32_t>(accessPort_) << 24 | (reg & 0xF0)) &&
        ReadDebugRegister(true, reg & 0xC, &posted) && ReadDebugRegister(false, kDpRdBuff, value);
    if (!ok)
        ClearStickyErrors();
    return ok;
}

bool NxpLpcHardwareAccess::WriteAccessPort(std::uint8_t reg, std::uint32_t value)
{
    const bool ok =
        WriteDebugRegister(false, kDpSelect, static_cast<std::uint32_t>(accessPort_) << 24 | (reg & 0xF0)) &&
        WriteDebugRegister(true, reg & 0xC, value);
    if (!ok)
        ClearStickyErrors();
    return ok;
}

bool NxpLpcHardwareAccess::ReadMemory(std::uint32_t address, std::uint32_t *value)
{
    return WriteAccessPort(kApTar, address) && ReadAccessPort(kApDrw, value);
}

bool NxpLpcHardwareAccess::WriteMemory(std::uint32_t address, std::uint32_t value)
{
    return WriteAccessPort(kApTar, address) && WriteAccessPort(kApDrw, value);
}

bool NxpLpcHardwareAccess::WriteCoreRegister(std::uint32_t reg, std::uint32_t value)
{
    // The value goes into kDcrdr first, and then kDcrsr gets the register number with bit 16 set,
    // so register 13 becomes 0x1000D.
    return WriteMemory(kDcrdr, value) && WriteMemory(kDcrsr, reg + 0x10000);
}

bool NxpLpcHardwareAccess::Connect()
{
    // This opens the owner's transaction at 0, and after a successful Connect the transaction
    // stays open until a caller ends it.
    if (!owner_ || !owner_->BeginTransaction(0))
        return false;
    std::uint32_t value = 0;
    if (!ReadDebugRegister(false, kDpIdCode, &value) || !WriteDebugRegister(false, kDpCtrlStat, 0x50000000))
        return false;
    bool poweredUp = false;
    // The loop makes up to 101 status reads with no pause between them, until both bits of
    // 0xA0000000 are set.
    for (int i = 0; i < 101 && !poweredUp; ++i) {
        if (!ReadDebugRegister(false, kDpCtrlStat, &value))
            return false;
        poweredUp = (value & 0xA0000000) == 0xA0000000;
    }
    if (!poweredUp)
        return false;
    std::uint32_t idr = 0, csw = 0;
    // The access port must report bit 16 in its IDR. If CSW has bit 0x40 set, CSW is rewritten
    // with bits 0x25 cleared and bits 0x12 set.
    if (!ReadAccessPort(kApIdr, &idr) || (idr & 0x10000) == 0)
        return false;
    if (!ReadAccessPort(kApCsw, &csw))
        return false;
    if (csw & 0x40) {
        csw = (csw & ~0x25u) | 0x12u;
        if (!WriteAccessPort(kApCsw, csw))
            return false;
    }
    return true;
}

bool NxpLpcHardwareAccess::WaitForHalt(unsigned ms)
{
    // The wait is counted in 5 ms steps, rounded up, so 2000 ms gives 400 reads and 5000 ms gives
    // 1000. Bit 17 ends the wait with success, bit 19 with failure, and a failed read ends it at
    // once.
    const unsigned reads = (ms + 4) / 5;
    for (unsigned i = 0; i < reads; ++i) {
        std::uint32_t dhcsr = 0;
        if (!ReadMemory(kDhcsr, &dhcsr))
            return false;
        if (dhcsr & (1u << 17))
            return true;
        if (dhcsr & (1u << 19))
            return false;
        usbSleep(5);
    }
    return false;
}

bool NxpLpcHardwareAccess::Halt()
{
    std::uint32_t demcr = 0, dwt = 0;
    if (!WriteMemory(kDhcsr, 0xA05F0003) || !WriteMemory(kDemcr, 0x01000511) ||
        !WriteMemory(kAircr, 0x05FA0004) || !ReadMemory(kDemcr, &demcr) ||
        !WriteMemory(kDemcr, demcr | (1u << 24)) || !ReadMemory(kDwtCtrl, &dwt))
        return false;
    // A control word of at most 0x1FFFFFFF, meaning a top nibble of 0 or 1, skips the comparator
    // setup and returns right after the first writes.
    if (dwt <= 0x1FFFFFFF)
        return true;
    const std::uint32_t comparators = dwt >> 28;
    // Two comparators are always programmed, and a third and fourth are cleared only when the top
    // nibble is above 2 or 3.
    if (!WriteMemory(0xE0001020, 0x40048000) || !WriteMemory(0xE0001024, 0) || !WriteMemory(0xE0001028, 6) ||
        !WriteMemory(0xE0001030, 0x400FC040) || !WriteMemory(0xE0001034, 0) || !WriteMemory(0xE0001038, 6))
        return false;
    if (comparators > 2 && !WriteMemory(0xE0001048, 0))
        return false;
    if (comparators > 3 && !WriteMemory(0xE0001058, 0))
        return false;
    // The core resumes and gets up to 2 s to halt. Then both comparator function words are cleared
    // and kDhcsr is written once more.
    return WriteMemory(kDhcsr, 0xA05F0001) && WaitForHalt(2000) && WriteMemory(0xE0001028, 0) &&
           WriteMemory(0xE0001038, 0) && WriteMemory(kDhcsr, 0xA05F0005);
}

bool NxpLpcHardwareAccess::CallRoutine(const std::uint32_t command[5], std::uint32_t result[5])
{
    // Core registers 13, 8, 0, 1 and 15 and the stub word are all written before the core resumes,
    // so the code at kRamStub starts with those register values in place.
    if (!WriteMemory(kDhcsr, 0xA05F0003) || !WriteCoreRegister(13, kStackTop) ||
        !WriteMemory(kRamStub, 0xBE0047C0) || !WriteCoreRegister(8, kIapEntry) ||
        !WriteCoreRegister(0, kRamCommand) || !WriteCoreRegister(1, kRamResult) ||
        !WriteCoreRegister(15, kRamStub))
        return false;
    // Each result word is zeroed before the run, so a value left over from an earlier call cannot
    // be read back as this call's result.
    for (int i = 0; i < 5; ++i) {
        if (!WriteMemory(kRamCommand + 4 * i, command[i]) || !WriteMemory(kRamResult + 4 * i, 0))
            return false;
    }
    // The core resumes and gets up to 5 s to halt again, and on a time-out the result words are
    // not read.
    if (!WriteMemory(kDhcsr, 0xA05F0001) || !WaitForHalt(5000))
        return false;
    for (int i = 0; i < 5; ++i) {
        if (!ReadMemory(kRamResult + 4 * i, &result[i]))
            return false;
    }
    return true;
}

bool NxpLpcHardwareAccess::Erase(std::uint32_t size)
{
    // The size rounds up to whole sectors: with sector size S, size S+1 gives 2 sectors, numbered
    // 0 and 1, while size 0 gives 0 sectors and is refused.
    const std::uint32_t sectors = (size + kFlashSectorSize - 1) / kFlashSectorSize;
    if (sectors == 0 || sectors > kMaxSectors)
        return false;
    std::uint32_t result[5] = {};
    // The command words are the command code and the first and last sector. The prepare must
    // return status 0 before the erase is tried, and the erase adds kClockKHz.
    const std::uint32_t prepare[5] = {kIapPrepare, 0, sectors - 1, 0, 0};
    if (!CallRoutine(prepare, result) || result[0] != 0)
        return false;
    const std::uint32_t erase[5] = {kIapErase, 0, sectors - 1, kClockKHz, 0};
    // The erase's own status word decides as well: a refused erase is not
    // reported as done.
    return CallRoutine(erase, result) && result[0] == 0;
}

bool NxpLpcHardwareAccess::EraseFlash(std::uint32_t size)
{
    if (!Connect())
        return false;
    // A size of 0 means 0x8000 bytes. The transaction is ended whatever happened after Connect,
    // and both the erase and the end must succeed.
    const bool ok = Halt() && Erase(size == 0 ? 0x8000 : size);
    const bool ended = owner_->EndTransaction();
    return ok && ended;
}

bool NxpLpcHardwareAccess::BeginProgramming(std::uint32_t size)
{
    if (!Connect())
        return false;
    // On failure the transaction is ended here. On success it stays open for WriteBlock until
    // EndProgramming.
    if (!Halt() || !Erase(size)) {
        owner_->EndTransaction();
        return false;
    }
    programming_ = true;
    writeOffset_ = 0;
    return true;
}

bool NxpLpcHardwareAccess::LoadBlock(const std::uint8_t *data, std::uint32_t length)
{
    if (!data || length == 0 || length > kBlockSize)
        return false;
    // The buffer is zero-filled, so a short block is padded out to kBlockSize.
    std::uint8_t block[kBlockSize] = {};
    std::memcpy(block, data, length);
    for (std::uint32_t i = 0; i < kBlockSize; i += 4) {
        // Four bytes pack little-endian into one word, so 01 02 03 04 becomes 0x04030201.
        const std::uint32_t word = block[i] | block[i + 1] << 8 | block[i + 2] << 16 |
                                   static_cast<std::uint32_t>(block[i + 3]) << 24;
        if (!WriteMemory(kRamBuffer + i, word))
            return false;
    }
    return true;
}

bool NxpLpcHardwareAccess::WriteBlock(const std::uint8_t *data, std::uint32_t length)
{
    // A block that would pass the end of kMaxSectors sectors is refused.
    if (!programming_ || writeOffset_ + kBlockSize > kMaxSectors * kFlashSectorSize ||
        !LoadBlock(data, length))
        return false;
    const std::uint32_t sector = writeOffset_ / kFlashSectorSize;
    std::uint32_t result[5] = {};
    // Only the sector holding the current offset is prepared before the copy.
    const std::uint32_t prepare[5] = {kIapPrepare, sector, sector, 0, 0};
    if (!CallRoutine(prepare, result) || result[0] != 0)
        return false;
    const std::uint32_t copy[5] = {kIapCopy, writeOffset_, kRamBuffer, kBlockSize, kClockKHz};
    if (!CallRoutine(copy, result) || result[0] != 0)
        return false;
    // The offset advances by a full kBlockSize even when length was shorter, because the rest of
    // the block was written as zero padding.
    writeOffset_ += kBlockSize;
    return true;
}

bool NxpLpcHardwareAccess::VerifyBlock(const std::uint8_t *data, std::uint32_t flashAddress,
                                       std::uint32_t length)
{
    // A full kBlockSize bytes are compared at flashAddress, so a short input is checked against
    // its zero padding as well.
    if (!LoadBlock(data, length))
        return false;
    std::uint32_t result[5] = {};
    const std::uint32_t compare[5] = {kIapCompare, flashAddress, kRamBuffer, kBlockSize, 0};
    // A mismatch is a failed verify, not a successful one.
    return CallRoutine(compare, result) && result[0] == 0;
}

bool NxpLpcHardwareAccess::EndProgramming()
{
    // Without a successful BeginProgramming, this fails without calling the owner.
    return programming_ && owner_->EndTransaction();
}

bool NxpLpcHardwareAccess::Attach()
{
    if (!Connect())
        return false;
    if (!Halt()) {
        owner_->EndTransaction();
        return false;
    }
    // On success the core stays halted and the transaction stays open until Detach.
    return true;
}

bool NxpLpcHardwareAccess::Detach()
{
    return owner_ && owner_->EndTransaction();
}

} // namespace USB
} // namespace QZN
