/*
 * Emulates a USB unit with one vendor interface whose control requests work in two modes. In the
 * bootloader they report the page geometry, and erase, write, read and checksum the application
 * area. In the application they open an EEPROM session over chips added by addChip, erase sectors
 * and start page writes that bulkOut then feeds. The public accessors and both transfer handlers
 * take mutex_. When a restart request (0x12) succeeds, control takes the lock a second time to
 * choose the new mode from the checksums and clear the session, then calls reenumerate after
 * releasing it. A page write goes into staged_, a copy of the chip, which replaces the chip only
 * on the zero-length packet that ends the whole write.
 */
#include "EmulatedXmega.h"

#include <algorithm>
#include <cstring>

namespace UsbEmulation {

using namespace PlatformUsb;

namespace {

// Reads four bytes as a little-endian value. The top byte is cast before its shift by 24, so the
// shift is done in 32-bit unsigned arithmetic rather than in a signed int.
std::uint32_t le32(const std::uint8_t *p)
{
    return p[0] | p[1] << 8 | p[2] << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}
// Writes v low byte first, the order le32 reads back. For example, 0x12345678 is stored as 78 56
// 34 12.
void put32(std::uint8_t *p, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}
// Ten-byte marker that requests 0x01 and 0x02 expect after their payload. It has no terminating
// zero, which matches the memcmp length of 10.
const char kTag[10] = {'P', 'e', 'l', 'l', 'o', 'm', 'a', 'r', 'i', 's'};

} // namespace

std::shared_ptr<EmulatedXmega> EmulatedXmega::create(FakeUsbBus &bus, Config config)
{
    // make_shared cannot call the private constructor, so the object is built with new and handed
    // to a shared_ptr.
    return std::shared_ptr<EmulatedXmega>(new EmulatedXmega(bus, config));
}

// memory_ holds 0x20000 bytes: two 64 KiB banks for requests 0x50, 0x52 and 0x53.
EmulatedXmega::EmulatedXmega(FakeUsbBus &bus, Config config)
    : EmulatedDevice(bus), config_(config), bootVendorId_(config.vendorId), bootProductId_(config.productId),
      memory_(0x20000, 0)
{
    application_.assign(areaSize(), 0xFF);
    // The checksum of the blank area is stored, so a restart with the default flash passes the
    // check and runs the application.
    storedChecksum_ = checksum(application_.data(), application_.size(), areaSize());
    memory_[0] = 0xAA;
}

std::uint32_t EmulatedXmega::checksum(const std::uint8_t *data, std::size_t size, std::size_t area)
{
    // FNV-1a over the application area.
    std::uint32_t hash = 2166136261u;
    // The loop covers the whole area, not just size bytes, and positions past size hash as 0xFF. A
    // 100-byte binary in a 32768-byte area therefore hashes like that binary followed by erased
    // flash.
    for (std::size_t i = 0; i < area; ++i) {
        hash ^= i < size ? data[i] : 0xFF;
        hash *= 16777619u;
    }
    return hash;
}

DeviceModel EmulatedXmega::modelLocked() const
{
    DeviceModel m;
    // In the bootloader the unit enumerates with the identity last set by request 0x01, which
    // starts out as the configured one.
    m.vendorId = config_.inBootloader ? bootVendorId_ : config_.vendorId;
    m.productId = config_.inBootloader ? bootProductId_ : config_.productId;
    m.releaseNumber = 0x0100;
    ConfigurationModel c;
    c.interfaces.push_back(
        makeVendorInterface(config_.interfaceNumber, 0xFF, 0x02, 0x01, config_.packetSize));
    m.configurations.push_back(c);
    return m;
}

void EmulatedXmega::addChip(std::uint16_t chip, std::size_t size, std::uint32_t sectorSize,
                            std::uint32_t pageSize, std::uint64_t reportedSize)
{
    // Replaces any chip with the same number. The new chip starts all zero, and a reportedSize of
    // 0 makes request 0x35 report the data's own size.
    std::lock_guard<std::mutex> lock(mutex_);
    Chip c;
    c.data.assign(size, 0x00);
    c.sectorSize = sectorSize;
    c.pageSize = pageSize;
    c.reportedSize = reportedSize;
    chips_[chip] = std::move(c);
}

std::vector<std::uint8_t> EmulatedXmega::chipData(std::uint16_t chip) const
{
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = chips_.find(chip);
    // An unknown chip number yields an empty vector rather than an error.
    return it == chips_.end() ? std::vector<std::uint8_t>() : it->second.data;
}

std::vector<std::uint8_t> EmulatedXmega::application() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return application_;
}

void EmulatedXmega::setApplication(const std::vector<std::uint8_t> &bytes)
{
    std::lock_guard<std::mutex> lock(mutex_);
    // The area is refilled with 0xFF first, so bytes past the given binary read as erased; a
    // binary longer than the area is cut off. The stored checksum is then set to match, as a
    // committed bootloader write would set it.
    application_.assign(areaSize(), 0xFF);
    std::copy_n(bytes.begin(), std::min(bytes.size(), application_.size()), application_.begin());
    storedChecksum_ = checksum(application_.data(), application_.size(), areaSize());
}

bool EmulatedXmega::inBootloader() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return config_.inBootloader;
}

bool EmulatedXmega::eepromSessionOpen() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return sessionOpen_;
}

std::array<std::uint8_t, 16> EmulatedXmega::uuid() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return config_.uuid;
}

void EmulatedXmega::setUuid(const std::array<std::uint8_t, 16> &uuid)
{
    std::lock_guard<std::mutex> lock(mutex_);
    config_.uuid = uuid;
}

void EmulatedXmega::setMemory(std::uint32_t address, std::uint8_t value)
{
    std::lock_guard<std::mutex> lock(mutex_);
    // Addresses past the end are ignored here, and memory() returns 0 for them.
    if (address < memory_.size())
        memory_[address] = value;
}

void EmulatedXmega::setMemoryHandler(std::shared_ptr<MemoryHandler> handler)
{
    std::lock_guard<std::mutex> lock(mutex_);
    memoryHandler_ = std::move(handler);
}

std::uint8_t EmulatedXmega::memory(std::uint32_t address) const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return address < memory_.size() ? memory_[address] : 0;
}

void EmulatedXmega::setGeometry(std::uint16_t pageSize, std::uint16_t pageCount)
{
    std::lock_guard<std::mutex> lock(mutex_);
    config_.pageSize = pageSize;
    config_.pageCount = pageCount;
    // Changing the geometry erases the application to 0xFF but leaves storedChecksum_ as it was. A
    // restart then reaches the application only if that old value matches the new blank area.
    application_.assign(areaSize(), 0xFF);
}

int EmulatedXmega::restartCount() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return restarts_;
}

std::pair<std::uint16_t, std::uint16_t> EmulatedXmega::bootloaderIdentity() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return {bootVendorId_, bootProductId_};
}

void EmulatedXmega::damageStoredChecksum()
{
    std::lock_guard<std::mutex> lock(mutex_);
    // Flipping the low bit guarantees a mismatch with the flash checksum, so the next restart into
    // the application comes back in the bootloader.
    storedChecksum_ ^= 0x1;
}

void EmulatedXmega::corruptNextPageWrite()
{
    std::lock_guard<std::mutex> lock(mutex_);
    corruptNextPage_ = true;
}

int EmulatedXmega::control(const ControlSetup &setup, std::uint8_t *data, unsigned &transferred)
{
    // transferred stays 0 unless the request succeeds; on success the whole requested length
    // counts as moved.
    transferred = 0;
    int restartMode = -1;
    int result;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        result = controlLocked(setup, data, restartMode);
        if (result == kSuccess)
            transferred = setup.length;
    }
    // The restart is applied in its own locked section after the request has been answered, and
    // reenumerate is called once the lock is released.
    if (result == kSuccess && restartMode >= 0) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            // Mode 1 always enters the bootloader. Mode 0 enters the application only if the
            // stored checksum equals the checksum of the flash as it stands now.
            config_.inBootloader =
                restartMode == 1 ||
                storedChecksum_ != checksum(application_.data(), application_.size(), areaSize());
            ++restarts_;
            // A restart ends any EEPROM session and any unfinished write, and sets the memory bank
            // back to 0. The selected chip and the busy counters are kept.
            sessionOpen_ = false;
            writing_ = false;
            bank_ = 0;
        }
        reenumerate();
    }
    return result;
}

int EmulatedXmega::controlLocked(const ControlSetup &setup, std::uint8_t *data, int &restartMode)
{
    // Only vendor requests whose index equals the interface number are served. The first switch
    // holds requests that work in either mode or that require the bootloader; any request it does
    // not match falls through to the EEPROM switch.
    if ((setup.requestType & 0x60) != 0x40 || setup.index != config_.interfaceNumber)
        return kStall;
    const bool in = setup.isIn();
    // Recipient bits of 0. Only request 0x10 looks at this, to choose between sending the UUID and
    // sending the mode byte.
    const bool toDevice = (setup.requestType & 0x1F) == 0;
    const bool boot = config_.inBootloader;
    const std::size_t area = areaSize();
    // len checks both the exact wLength and the direction, so a request with the right length but
    // the wrong direction stalls.
    auto len = [&](unsigned n, bool wantIn) { return setup.length == n && in == wantIn; };

    switch (setup.request) {
    case 0x01:
        // The payload carries the vendor id and product id little-endian in bytes 0 to 3, then the
        // marker. The new identity shows at the next enumeration in the bootloader.
        if (!len(14, false) || std::memcmp(data + 4, kTag, 10) != 0)
            return kStall;
        bootVendorId_ = static_cast<std::uint16_t>(data[0] | data[1] << 8);
        bootProductId_ = static_cast<std::uint16_t>(data[2] | data[3] << 8);
        return kSuccess;
    case 0x02:
        // 26 bytes: the 16-byte UUID followed by the marker.
        if (!len(26, false) || std::memcmp(data + 16, kTag, 10) != 0)
            return kStall;
        std::memcpy(config_.uuid.data(), data, 16);
        return kSuccess;
    case 0x03:
        if (!boot || !len(4, true))
            return kStall;
        // Little-endian page size, then page count. The defaults of 128 and 256 give the bytes 80
        // 00 00 01.
        data[0] = static_cast<std::uint8_t>(config_.pageSize);
        data[1] = static_cast<std::uint8_t>(config_.pageSize >> 8);
        data[2] = static_cast<std::uint8_t>(config_.pageCount);
        data[3] = static_cast<std::uint8_t>(config_.pageCount >> 8);
        return kSuccess;
    case 0x04:
        if (!boot || in)
            return kStall;
        // Erasing only fills the flash; storedChecksum_ is left as it is.
        std::fill(application_.begin(), application_.end(), 0xFF);
        return kSuccess;
    case 0x05: {
        if (!boot || in)
            return kStall;
        // A zero-length write with value 0 commits the flash: its checksum becomes the stored one,
        // which is what lets a later restart reach the application.
        if (setup.length == 0) {
            if (setup.value != 0)
                return kStall;
            storedChecksum_ = checksum(application_.data(), application_.size(), area);
            return kSuccess;
        }
        // value is a page number. With 128-byte pages, page 3 starts at byte 384. A write may run
        // over several pages but must stay within 2048 bytes and inside the area.
        const std::size_t at = static_cast<std::size_t>(setup.value) * config_.pageSize;
        if (setup.length > 2048 || at + setup.length > area)
            return kStall;
        std::memcpy(&application_[at], data, setup.length);
        // The injected corruption flips the low bit of the first byte written, and only once.
        if (corruptNextPage_) {
            application_[at] ^= 0x01;
            corruptNextPage_ = false;
        }
        return kSuccess;
    }
    case 0x06: {
        if (!boot || !in)
            return kStall;
        // The same page addressing and limits as the write request, in the other direction.
        const std::size_t at = static_cast<std::size_t>(setup.value) * config_.pageSize;
        if (setup.length > 2048 || at + setup.length > area)
            return kStall;
        std::memcpy(data, &application_[at], setup.length);
        return kSuccess;
    }
    case 0x10:
        if (toDevice) {
            if (!len(16, true))
                return kStall;
            std::memcpy(data, config_.uuid.data(), 16);
        } else {
            if (!len(1, true))
                return kStall;
            data[0] = boot ? 1 : 0;
        }
        return kSuccess;
    case 0x11:
        if (!len(8, true))
            return kStall;
        // Sends the stored checksum, then the checksum of the flash now, each little-endian. They
        // differ exactly when a restart into the application would stay in the bootloader.
        put32(data, storedChecksum_);
        put32(data + 4, checksum(application_.data(), application_.size(), area));
        return kSuccess;
    case 0x12:
        if (in || setup.length != 0 || setup.value > 1)
            return kStall;
        // The restart is carried out by control, after this request has succeeded. Value 0 asks
        // for the application and 1 for the bootloader.
        restartMode = setup.value;
        return kSuccess;
    case 0x50:
        // The bank picks a 64 KiB window: value 1 gives base 0x10000. With 0x20000 bytes, only
        // banks 0 and 1 pass this check.
        if (in || setup.length != 0 || (static_cast<std::size_t>(setup.value) << 16) >= memory_.size())
            return kStall;
        bank_ = setup.value;
        return kSuccess;
    case 0x52:
    case 0x53: {
        // value is the offset within the bank, so bank 1 with offset 0x10 addresses 0x10010. 0x53
        // reads and 0x52 writes. A span past the end stalls even when a handler is installed.
        const std::size_t at = (static_cast<std::size_t>(bank_) << 16) + setup.value;
        if (in != (setup.request == 0x53) || at + setup.length > memory_.size())
            return kStall;
        // A handler takes both directions and its result code is returned unchanged; memory_ is
        // not touched while a handler is set.
        if (memoryHandler_)
            return in ? memoryHandler_->read(static_cast<std::uint32_t>(at), data, setup.length)
                      : memoryHandler_->write(static_cast<std::uint32_t>(at), data, setup.length);
        if (in)
            std::memcpy(data, &memory_[at], setup.length);
        else
            std::memcpy(&memory_[at], data, setup.length);
        return kSuccess;
    }
    default:
        break;
    }

    // EEPROM requests: only while the application runs.
    if (boot)
        return kStall;
    switch (setup.request) {
    case 0x30:
        if (!len(6, true))
            return kStall;
        std::memset(data, 0, 6);
        data[0] = sessionOpen_ ? 1 : 0;
        // Byte 0 tells whether a session is open and byte 1 whether a write is still busy. Each
        // poll made while busy uses up one of writeBusyLeft_.
        if (writeBusyLeft_ > 0) {
            --writeBusyLeft_;
            data[1] = 1;
        }
        return kSuccess;
    case 0x31:
        // Opening a session twice stalls. Closing it (0x32) is accepted in any state and also
        // drops an unfinished write.
        if (in || sessionOpen_)
            return kStall;
        sessionOpen_ = true;
        return kSuccess;
    case 0x32:
        if (in)
            return kStall;
        sessionOpen_ = false;
        writing_ = false;
        return kSuccess;
    case 0x34:
        // A chip can be selected only inside a session and only if addChip created it. The
        // selection stays after the session ends.
        if (in || !sessionOpen_ || chips_.count(setup.value) == 0)
            return kStall;
        selectedChip_ = setup.value;
        return kSuccess;
    case 0x35: {
        if (!len(16, true) || selectedChip_ < 0)
            return kStall;
        const Chip &chip = chips_[static_cast<std::uint16_t>(selectedChip_)];
        // Sends the size as two 32-bit halves, low half first, then the sector size and the page
        // size. The size sent is reportedSize when that is non-zero.
        const std::uint64_t size = chip.reportedSize ? chip.reportedSize : chip.data.size();
        put32(data, static_cast<std::uint32_t>(size));
        put32(data + 4, static_cast<std::uint32_t>(size >> 32));
        put32(data + 8, chip.sectorSize);
        put32(data + 12, chip.pageSize);
        return kSuccess;
    }
    case 0x37: {
        if (!len(8, false) || selectedChip_ < 0 || !sessionOpen_)
            return kStall;
        Chip &chip = chips_[static_cast<std::uint16_t>(selectedChip_)];
        // The payload holds the first sector and the sector count. For example, sectors 2 and 3 of
        // a chip with 4096-byte sectors erase bytes 8192 to 16383 at once; the busy polls that
        // follow only imitate progress.
        const std::uint64_t first = static_cast<std::uint64_t>(le32(data)) * chip.sectorSize;
        const std::uint64_t bytes = static_cast<std::uint64_t>(le32(data + 4)) * chip.sectorSize;
        if (first + bytes > chip.data.size())
            return kStall;
        std::fill(chip.data.begin() + first, chip.data.begin() + first + bytes, 0xFF);
        eraseStart_ = le32(data);
        eraseTotal_ = le32(data + 4);
        eraseBusyLeft_ = config_.eraseBusyPolls;
        return kSuccess;
    }
    case 0x38: {
        if (!len(15, true))
            return kStall;
        std::memset(data, 0, 15);
        // polls is at least 1, so the division is defined even when eraseBusyPolls is 0. With 3
        // polls, start 2 and total 3, successive polls report positions 2, 3 and 4, then 5 once
        // nothing is left. Byte 14 is set on every poll.
        const int polls = std::max(1, config_.eraseBusyPolls);
        const int left = eraseBusyLeft_;
        const std::uint32_t position =
            eraseStart_ + eraseTotal_ * static_cast<std::uint32_t>(polls - left) / polls;
        put32(data, eraseStart_);
        put32(data + 4, eraseTotal_);
        put32(data + 8, position);
        data[12] = left > 0 ? 1 : 0;
        data[14] = 1;
        if (eraseBusyLeft_ > 0)
            --eraseBusyLeft_;
        return kSuccess;
    }
    case 0x39: {
        if (!len(4, false) || selectedChip_ < 0 || !sessionOpen_)
            return kStall;
        const Chip &chip = chips_[static_cast<std::uint16_t>(selectedChip_)];
        if (chip.pageSize == 0)
            return kStall;
        // The payload gives the first page number. The write starts at that page's byte address
        // and works on a copy of the whole chip, so bytes outside the written pages keep their
        // values and nothing reaches the chip before the end of the write.
        writeAddress_ = static_cast<std::uint64_t>(le32(data)) * chip.pageSize;
        staged_ = chip.data;
        writing_ = true;
        return kSuccess;
    }
    default:
        return kStall;
    }
}

int EmulatedXmega::bulkOut(std::uint8_t endpoint, const std::uint8_t *data, std::uint32_t length)
{
    std::lock_guard<std::mutex> lock(mutex_);
    // Accepted only on endpoint 0x02, while a write started by request 0x39 is in progress.
    if (endpoint != 0x02 || !writing_ || selectedChip_ < 0)
        return kStall;
    Chip &chip = chips_[static_cast<std::uint16_t>(selectedChip_)];
    const std::uint64_t page = chip.pageSize;
    // endTransfer rounds writeAddress_ up to the next page boundary, so the next transfer starts a
    // fresh page. With 256-byte pages, 300 becomes 512 and 512 stays 512.
    auto endTransfer = [&] { writeAddress_ = (writeAddress_ + page - 1) / page * page; };
    if (length == 0) {
        // With 256-byte pages and 64-byte packets, 128 bytes sent as two full packets leave the
        // address at 128. The first zero-length packet only moves it to 256, and a second one
        // commits the write.
        if (writeAddress_ % page != 0) {
            endTransfer(); // the zero-length packet after a transfer that filled its last packet
        } else {
            // The end of the write: the data lands in the chip.
            chip.data = staged_;
            writing_ = false;
            writeBusyLeft_ = config_.writeBusyPolls;
        }
        return kSuccess;
    }
    // A packet that would run past the staged chip stalls, and none of its bytes are written.
    if (writeAddress_ + length > staged_.size())
        return kStall;
    std::memcpy(&staged_[writeAddress_], data, length);
    writeAddress_ += length;
    // With a packetSize of 0 no packet counts as short, so only zero-length packets end a
    // transfer.
    if (config_.packetSize != 0 && length % config_.packetSize != 0)
        endTransfer(); // a short packet ends the transfer
    return kSuccess;
}

} // namespace UsbEmulation
