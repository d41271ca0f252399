/*
 * Speaks the Xmega vendor protocol over a platform USB device, watches for arrivals of such units,
 * and replaces their application binary. Every control transfer goes through request(), which
 * builds a vendor-type setup packet for the device or the interface. open() picks configuration 0,
 * the first matching interface and its bulk pipes. The application area is written in groups of
 * whole pages and then read back. EEPROM data streams over the bulk OUT pipe, and memory access is
 * banked in 64 KiB windows. XmegaUSBNotifierBase keeps one reference-counted device per
 * IUSBDevice. XmegaBinaryLoader steps through bootloader restart, worker write and application
 * restart, matching returning units by uuid.
 */
#include "XmegaUSBDevice.h"

#include "UsbClock.h"
#include "thread/WorkerThread.h"

#include <algorithm>
#include <cstring>

namespace QZN {
namespace USB {

// Exactly ten chars with no terminating zero, so it is only ever copied by length and never used
// as a C string.
const char kXmegaMakerTag[10] = {'P', 'e', 'l', 'l', 'o', 'm', 'a', 'r', 'i', 's'};

namespace {

// Little-endian helpers for request payloads: putLe16(p, 0x1234) stores 0x34 then 0x12.
void putLe16(std::uint8_t *p, std::uint16_t v)
{
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
}
void putLe32(std::uint8_t *p, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}
std::uint16_t le16(const std::uint8_t *p)
{
    return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}
std::uint32_t le32(const std::uint8_t *p)
{
    // p[3] is widened to 32 bits before the shift by 24, because as a promoted int a byte of 0x80
    // or more would shift into the sign bit.
    return p[0] | p[1] << 8 | p[2] << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

// Bounded polls: a unit that never reports ready must not hold the caller
// for ever.
constexpr int kSessionClosePolls = 500;
// 500 polls with a 10 ms pause between them bound the wait for an old EEPROM session to close to
// about 5 s, plus the request time.
constexpr unsigned kSessionClosePauseMs = 10;

} // namespace

XmegaUuid::XmegaUuid()
{
    // All 0xFF is the "no identity" value, so a default-made uuid reports isBlank.
    std::memset(bytes, 0xFF, sizeof bytes);
}

bool XmegaUuid::isBlank() const
{
    return std::all_of(std::begin(bytes), std::end(bytes), [](std::uint8_t b) { return b == 0xFF; });
}

bool XmegaUuid::operator==(const XmegaUuid &other) const
{
    // Compares all 16 bytes. std::find over restartedUuids_ and the loader's uuid match both use
    // this.
    return std::memcmp(bytes, other.bytes, sizeof bytes) == 0;
}

// Unlike the defaults, the device stays open after a restart, and every EEPROM stream time-out is
// 10000 ms.
XmegaUSBDevice::Options XmegaUSBDevice::compactFamilyOptions()
{
    Options options;
    options.closeAfterRestart = false;
    options.eepromChunkTimeoutMs = 10000;
    options.eepromZeroLengthTimeoutMs = 10000;
    options.eepromEndTimeoutMs = 10000;
    return options;
}

// Takes its own reference on the platform device, which closeAll gives back.
XmegaUSBDevice::XmegaUSBDevice(IUSBDevice *device, Options options) : options_(options), device_(device)
{
    if (device_)
        device_->AddRef();
}

XmegaUSBDevice::~XmegaUSBDevice()
{
    closeAll();
}

// The interface is closed before the device. Both pointers are nulled, so a second call, such as
// the destructor after a failed open, does nothing.
void XmegaUSBDevice::closeAll()
{
    if (interface_) {
        interface_->Close();
        interface_->Release();
        interface_ = nullptr;
    }
    if (device_) {
        device_->Close();
        device_->Release();
        device_ = nullptr;
    }
}

std::uint32_t XmegaUSBDevice::addRef()
{
    return ++refs_;
}

std::uint32_t XmegaUSBDevice::release()
{
    // Because the destructor is protected, deleting at a count of zero is the only way the object
    // ends.
    const std::uint32_t left = --refs_;
    if (left == 0)
        delete this;
    return left;
}

bool XmegaUSBDevice::request(bool in, bool toDevice, std::uint8_t bRequest, std::uint16_t value, void *data,
                             std::uint16_t length)
{
    // Fails before any transfer once closeAll has dropped the device, or when a non-empty transfer
    // has no buffer.
    if (!device_ || (length > 0 && !data))
        return false;
    USBDeviceRequest req;
    // Bit 7 sets the direction (device to host), 0x40 marks a vendor request, and the low bits
    // pick the recipient: 0 for the device, 1 for the interface. For example, in=true with
    // toDevice=false gives 0xC1.
    req.bmRequestType = static_cast<std::uint8_t>((in ? 0x80 : 0x00) | 0x40 | (toDevice ? 0x00 : 0x01));
    req.bRequest = bRequest;
    req.wValue = value;
    // wIndex carries the interface number even for device-recipient requests. It stays 0 until
    // open() reads the real number.
    req.wIndex = interfaceNumber_;
    req.wLength = length;
    req.data = data;
    return device_->DeviceRequest(&req) == kUsbSuccess;
}

bool XmegaUSBDevice::open()
{
    bool ok = false;
    // do/while(false) lets each failed step break out to the single cleanup below.
    do {
        std::uint8_t configurations = 0;
        if (!device_ || device_->Open() != kUsbSuccess ||
            device_->GetNumberOfConfigurations(&configurations) != kUsbSuccess || configurations < 1 ||
            device_->SetConfiguration(0) != kUsbSuccess)
            break;
        USBInterfaceMatch match;
        match.interfaceClass = 0x00FF;
        match.interfaceSubClass = 0x00FF;
        match.interfaceProtocol = 0x00FF;
        match.alternateSetting = 0xFFFF;
        IUSBInterfaceIterator *iterator = nullptr;
        if (device_->CreateInterfaceIterator(&match, &iterator) != kUsbSuccess || !iterator)
            break;
        IUSBInterface *iface = nullptr;
        const bool found = iterator->Next(&iface);
        // The iterator is released at once, and only the first interface it yields is kept.
        iterator->Release();
        if (!found || !iface)
            break;
        // Stored before the interface is opened, so that any later failure closes and releases it
        // in closeAll.
        interface_ = iface;
        std::uint8_t pipes = 0;
        if (iface->Open() != kUsbSuccess || iface->GetInterfaceNumber(&interfaceNumber_) != kUsbSuccess ||
            iface->GetNumberOfPipes(&pipes) != kUsbSuccess)
            break;
        bool pipesOk = true;
        // Pipe indices run from 1 up to the reported count. For each direction the first bulk pipe
        // found is kept, along with its packet size.
        for (unsigned pipe = 1; pipe <= pipes && pipesOk; ++pipe) {
            std::uint8_t direction = 0, type = 0, interval = 0;
            std::uint16_t maxPacket = 0;
            const auto p = static_cast<std::uint8_t>(pipe);
            if (iface->GetPipeProperties(p, &direction, &type, &maxPacket, &interval) != kUsbSuccess) {
                pipesOk = false;
                break;
            }
            // Transfer type 2 is bulk in USB. Other pipes are neither reset nor used.
            if (type != 2)
                continue;
            if (iface->ResetPipe(p) != kUsbSuccess) {
                pipesOk = false;
                break;
            }
            if (direction == 0 && outPipe_ == 0) {
                outPipe_ = p;
                outPacketSize_ = maxPacket;
            } else if (direction == 1 && inPipe_ == 0) {
                inPipe_ = p;
                inPacketSize_ = maxPacket;
            }
        }
        bool inBootloader = false;
        if (!pipesOk || !isInBootloader(&inBootloader))
            break;
        // A unit in its bootloader is accepted without bulk pipes, but one running its application
        // needs both an out pipe and an in pipe.
        ok = inBootloader || (outPipe_ != 0 && inPipe_ != 0);
    } while (false);
    // After a failed open, device_ and interface_ are null, so every later request and bulk write
    // returns false.
    if (!ok)
        closeAll();
    return ok;
}

bool XmegaUSBDevice::isInBootloader(bool *inBootloader)
{
    std::uint8_t flag = 0;
    // A one-byte interface request; a nonzero byte means the bootloader runs. *inBootloader is
    // left untouched on failure.
    if (!inBootloader || !request(true, false, kXmegaBootloaderFlag, 0, &flag, 1))
        return false;
    *inBootloader = flag != 0;
    return true;
}

bool XmegaUSBDevice::readUuid(XmegaUuid *uuid)
{
    XmegaUuid read;
    // The same request code as the bootloader flag, sent to the device and 16 bytes long. It reads
    // into a temporary, so *uuid is unchanged on failure.
    if (!uuid || !request(true, true, kXmegaBootloaderFlag, 0, read.bytes, 16))
        return false;
    *uuid = read;
    return true;
}

bool XmegaUSBDevice::writeUuid(const XmegaUuid &uuid)
{
    // The 26 bytes are the 16-byte uuid followed by the 10-byte maker tag.
    std::uint8_t data[26];
    std::memcpy(data, uuid.bytes, 16);
    std::memcpy(data + 16, kXmegaMakerTag, 10);
    return request(false, false, kXmegaWriteUuid, 0, data, sizeof data);
}

bool XmegaUSBDevice::setIdentity(std::uint16_t vendorId, std::uint16_t productId)
{
    // The 14 bytes are the vendor id and the product id as LE16, then the maker tag.
    std::uint8_t data[14];
    putLe16(data, vendorId);
    putLe16(data + 2, productId);
    std::memcpy(data + 4, kXmegaMakerTag, 10);
    return request(false, false, kXmegaSetIdentity, 0, data, sizeof data);
}

bool XmegaUSBDevice::readChecksums(std::uint32_t *stored, std::uint32_t *current)
{
    // Two LE32 values: the stored checksum at 0 and the current checksum at 4.
    std::uint8_t data[8];
    if (!stored || !current || !request(true, false, kXmegaChecksums, 0, data, sizeof data))
        return false;
    *stored = le32(data);
    *current = le32(data + 4);
    return true;
}

bool XmegaUSBDevice::readGeometry(std::uint16_t *pageSize, std::uint16_t *pageCount)
{
    std::uint8_t data[4];
    if (!pageSize || !pageCount || !request(true, false, kXmegaGeometry, 0, data, sizeof data))
        return false;
    *pageSize = le16(data);
    *pageCount = le16(data + 2);
    return true;
}

bool XmegaUSBDevice::eraseApplication()
{
    return request(false, false, kXmegaEraseApplication, 0, nullptr, 0);
}

bool XmegaUSBDevice::endApplicationWrite()
{
    return request(false, false, kXmegaWritePages, 0, nullptr, 0);
}

bool XmegaUSBDevice::writeAndVerify(std::uint32_t size, const std::uint8_t *data)
{
    std::uint16_t pageSize = 0, pageCount = 0;
    if (!data || !readGeometry(&pageSize, &pageCount))
        return false;
    // The geometry comes from the unit: a page of 0 or of more than one
    // request would divide by zero or never advance, and a binary larger than
    // the application area cannot be written.
    if (pageSize == 0 || pageSize > kXmegaMaxPageTransfer || size == 0 ||
        size > static_cast<std::uint32_t>(pageSize) * pageCount)
        return false;
    // The erase comes only after every check passes, so a rejected binary leaves the application
    // area as it was.
    if (!eraseApplication())
        return false;
    // With 128-byte pages, groupPages is 16 and groupBytes is 2048. A 5000-byte binary then goes
    // out at pages 0, 16 and 32 with 2048, 2048 and 904 bytes, and wValue carries the page index.
    const std::uint32_t groupPages = kXmegaMaxPageTransfer / pageSize;
    const std::uint32_t groupBytes = groupPages * pageSize;
    for (std::uint32_t offset = 0, page = 0; offset < size; offset += groupBytes, page += groupPages) {
        const auto n = static_cast<std::uint16_t>(std::min(groupBytes, size - offset));
        // The chunk is copied because request takes a non-const buffer while data is const.
        std::vector<std::uint8_t> chunk(data + offset, data + offset + n);
        if (!request(false, false, kXmegaWritePages, static_cast<std::uint16_t>(page), chunk.data(), n))
            return false;
    }
    // One buffer sized for a full group is reused for every read-back.
    std::vector<std::uint8_t> back(groupBytes);
    for (std::uint32_t offset = 0, page = 0; offset < size; offset += groupBytes, page += groupPages) {
        const auto n = static_cast<std::uint16_t>(std::min(groupBytes, size - offset));
        // Any failed read or mismatched byte returns without the closing request.
        if (!request(true, false, kXmegaReadPages, static_cast<std::uint16_t>(page), back.data(), n) ||
            std::memcmp(back.data(), data + offset, n) != 0)
            return false;
    }
    // The write ends with a WritePages request that carries no data.
    return endApplicationWrite();
}

bool XmegaUSBDevice::readApplication(std::uint32_t size, std::uint8_t *buffer)
{
    std::uint16_t pageSize = 0, pageCount = 0;
    // Unlike writeAndVerify, a size of 0 passes here: the loop never runs and the result is true.
    if (!buffer || !readGeometry(&pageSize, &pageCount) || pageSize == 0 ||
        pageSize > kXmegaMaxPageTransfer || size > static_cast<std::uint32_t>(pageSize) * pageCount)
        return false;
    const std::uint32_t groupPages = kXmegaMaxPageTransfer / pageSize;
    const std::uint32_t groupBytes = groupPages * pageSize;
    for (std::uint32_t offset = 0, page = 0; offset < size; offset += groupBytes, page += groupPages) {
        const auto n = static_cast<std::uint16_t>(std::min(groupBytes, size - offset));
        if (!request(true, false, kXmegaReadPages, static_cast<std::uint16_t>(page), buffer + offset, n))
            return false;
    }
    return true;
}

bool XmegaUSBDevice::restart(std::uint16_t mode)
{
    // The mode goes in wValue: 0 for the application, 1 for the bootloader.
    if (!request(false, false, kXmegaRestart, mode, nullptr, 0))
        return false;
    // Only the platform device is closed. device_ and its reference are kept until closeAll.
    if (options_.closeAfterRestart && device_)
        device_->Close();
    return true;
}

bool XmegaUSBDevice::restartIntoApplication()
{
    return restart(0);
}
bool XmegaUSBDevice::restartIntoBootloader()
{
    return restart(1);
}

bool XmegaUSBDevice::readEepromStatus(bool *busy)
{
    std::uint8_t data[6];
    if (!busy || !request(true, false, kXmegaEepromStatus, 0, data, sizeof data))
        return false;
    *busy = data[1] != 0 || data[2] != 0;
    return true;
}

bool XmegaUSBDevice::beginEepromSession()
{
    std::uint8_t status[6];
    if (!request(true, false, kXmegaEepromStatus, 0, status, sizeof status))
        return false;
    // An open session is closed first, then polled until byte 0 reads zero. If it is still open
    // after the last poll, the call fails without opening a new session.
    if (status[0] != 0) {
        if (!endEepromSession())
            return false;
        bool closed = false;
        for (int poll = 0; poll < kSessionClosePolls && !closed; ++poll) {
            if (!request(true, false, kXmegaEepromStatus, 0, status, sizeof status))
                return false;
            closed = status[0] == 0;
            if (!closed)
                PlatformUsb::usbSleep(kSessionClosePauseMs);
        }
        if (!closed)
            return false;
    }
    return request(false, false, kXmegaEepromOpen, 0, nullptr, 0);
}

bool XmegaUSBDevice::endEepromSession()
{
    return request(false, false, kXmegaEepromClose, 0, nullptr, 0);
}

bool XmegaUSBDevice::selectEeprom(std::uint16_t chip)
{
    return request(false, false, kXmegaEepromSelect, chip, nullptr, 0);
}

bool XmegaUSBDevice::readEepromInfo(std::uint64_t *size, std::uint32_t *sectorSize, std::uint32_t *pageSize)
{
    std::uint8_t data[16];
    if (!size || !sectorSize || !pageSize || !request(true, false, kXmegaEepromInfo, 0, data, sizeof data))
        return false;
    *size = le32(data) | static_cast<std::uint64_t>(le32(data + 4)) << 32;
    *sectorSize = le32(data + 8);
    *pageSize = le32(data + 12);
    return true;
}

bool XmegaUSBDevice::eraseEepromSectors(std::uint32_t firstSector, std::uint32_t count)
{
    std::uint8_t data[8];
    // The payload is two LE32 values: the first sector, then the sector count.
    putLe32(data, firstSector);
    putLe32(data + 4, count);
    return request(false, false, kXmegaEepromErase, 0, data, sizeof data);
}

bool XmegaUSBDevice::readEraseProgress(bool *busy, bool *progressKnown, std::uint32_t *done,
                                       std::uint32_t *total)
{
    std::uint8_t data[15];
    if (!busy || !progressKnown || !done || !total ||
        !request(true, false, kXmegaEepromEraseProgress, 0, data, sizeof data))
        return false;
    // The 15-byte reply holds the start at 0, the total at 4, the position at 8, a busy LE16 at 12
    // and a progress-known byte at 14.
    const std::uint32_t start = le32(data);
    *total = le32(data + 4);
    const std::uint32_t position = le32(data + 8);
    *busy = le16(data + 12) != 0;
    *progressKnown = data[14] != 0;
    *done = position >= start ? position - start : 0;
    return true;
}

bool XmegaUSBDevice::bulkWrite(const std::uint8_t *data, std::uint32_t length, unsigned timeoutMs)
{
    // The same time-out is passed for both WritePipe time-outs. This fails when no out pipe was
    // found, as in the bootloader.
    return interface_ && outPipe_ != 0 &&
           interface_->WritePipe(outPipe_, data, length, timeoutMs, timeoutMs) == kUsbSuccess;
}

bool XmegaUSBDevice::writeEeprom(std::uint32_t firstPage, std::uint32_t size, const std::uint8_t *data,
                                 XmegaProgress *progress)
{
    if (!data)
        return false;
    std::uint8_t start[4];
    putLe32(start, firstPage);
    // The first page goes out as an LE32 payload before the geometry is read.
    if (!request(false, false, kXmegaEepromWrite, 0, start, sizeof start))
        return false;
    std::uint64_t eepromSize = 0;
    std::uint32_t sectorSize = 0, pageSize = 0;
    if (!readEepromInfo(&eepromSize, &sectorSize, &pageSize))
        return false;
    // Sizes from the unit are checked: a zero page or packet size, or a page
    // larger than one chunk, would divide by zero or never advance.
    const std::uint32_t packet = outPacketSize_;
    if (packet == 0 || pageSize == 0 || pageSize > kXmegaMaxEepromChunk)
        return false;
    // The page is rounded up to whole packets. With 256-byte pages and 64-byte packets,
    // roundedPage is 256 and chunk is 32768. With 96-byte pages, roundedPage is 128, which is no
    // multiple of 96, so the call fails.
    const std::uint32_t roundedPage = (pageSize + packet - 1) / packet * packet;
    if (roundedPage == 0 || roundedPage > kXmegaMaxEepromChunk || roundedPage % pageSize != 0)
        return false;
    // Each chunk is the largest multiple of roundedPage within 32768 bytes, so every chunk but the
    // last ends on a page boundary.
    const std::uint32_t chunk = roundedPage * (kXmegaMaxEepromChunk / roundedPage);
    // A size of 70000 with 32768-byte chunks gives 3 chunks, the last 4464 bytes. A size of 0
    // sends no chunks: only progress(0, 0) and the closing zero-length transfer.
    const std::uint32_t count = (size + chunk - 1) / chunk;
    for (std::uint32_t i = 0; i < count; ++i) {
        // Progress is reported before each chunk with the number of chunks already done, and once
        // more as count of count after the loop.
        if (progress)
            progress->progress(i, count);
        const std::uint32_t offset = i * chunk;
        const std::uint32_t n = std::min(chunk, size - offset);
        if (!bulkWrite(data + offset, n, options_.eepromChunkTimeoutMs))
            return false;
        // A chunk that ends on a packet boundary but not on a page boundary is followed by a
        // zero-length packet. For example, a final 64-byte chunk with 128-byte pages and 64-byte
        // packets gets one.
        if (n % pageSize != 0 && n % packet == 0 &&
            !bulkWrite(nullptr, 0, options_.eepromZeroLengthTimeoutMs))
            return false;
    }
    if (progress)
        progress->progress(count, count);
    // A closing zero-length transfer with the end time-out always follows the last chunk.
    return bulkWrite(nullptr, 0, options_.eepromEndTimeoutMs);
}

bool XmegaUSBDevice::banked(bool write, std::uint32_t address, std::uint32_t length, std::uint8_t *data)
{
    if (!data)
        return false;
    std::uint32_t done = 0;
    while (done < length) {
        const std::uint32_t at = address + done;
        // The high bits select a 64 KiB bank, and the low 16 bits are the offset sent in wValue.
        const int bank = static_cast<int>(at >> 16);
        const std::uint32_t inBank = at & 0xFFFF;
        // Each request stops at the bank's end and at 0xFFFF bytes, the largest 16-bit wLength.
        // Address 0x1FFF0 with length 0x40 sends 16 bytes in bank 1, then 48 bytes in bank 2 at
        // offset 0.
        const std::uint32_t n = std::min({length - done, 0x10000 - inBank, 0xFFFFu});
        // bank_ caches the last selected bank, so a select is sent only on a change. Setting -1
        // after a failed select forces a fresh select next time.
        if (bank != bank_) {
            if (!request(false, false, kXmegaSelectBank, static_cast<std::uint16_t>(bank), nullptr, 0)) {
                bank_ = -1;
                return false;
            }
            bank_ = bank;
        }
        if (!request(!write, false, write ? kXmegaWriteMemory : kXmegaReadMemory,
                     static_cast<std::uint16_t>(inBank), data + done, static_cast<std::uint16_t>(n)))
            return false;
        done += n;
    }
    return true;
}

bool XmegaUSBDevice::readMemory(std::uint32_t address, std::uint32_t length, std::uint8_t *buffer)
{
    return banked(false, address, length, buffer);
}

bool XmegaUSBDevice::writeMemory(std::uint32_t address, std::uint32_t length, const std::uint8_t *data)
{
    if (!data)
        return false;
    // The data is copied because banked takes a non-const buffer for both directions.
    std::vector<std::uint8_t> copy(data, data + length);
    return banked(true, address, length, copy.data());
}

bool XmegaUSBDevice::getProductId(std::uint16_t *productId)
{
    return device_ && productId && device_->GetDeviceProduct(productId) == kUsbSuccess;
}

bool XmegaUSBDevice::getVendorId(std::uint16_t *vendorId)
{
    return device_ && vendorId && device_->GetDeviceVendor(vendorId) == kUsbSuccess;
}

// ---- Notifier ----------------------------------------------------------------

XmegaUSBNotifierBase::XmegaUSBNotifierBase() = default;

XmegaUSBNotifierBase::~XmegaUSBNotifierBase()
{
    // Releases the reference held for each device still present before the platform notifier is
    // destroyed.
    for (auto &entry : devices_)
        entry.second->release();
    devices_.clear();
    QZNUsb_DestroyDeviceNotifier(notifier_);
}

void XmegaUSBNotifierBase::addKey(std::uint16_t vendorId, std::uint16_t productId, Factory factory)
{
    // Duplicates are appended as well. onArrival uses the first key whose pair matches.
    keys_.push_back({vendorId, productId, factory});
}

void XmegaUSBNotifierBase::setRecipient(DeviceChangeRecipient *recipient, std::uint32_t flags)
{
    recipient_ = recipient;
    flags_ = flags;
}

bool XmegaUSBNotifierBase::start(Delegate *delegate, bool bootloaderFilter)
{
    // A second start while a notifier exists is refused.
    if (notifier_)
        return false;
    delegate_ = delegate;
    bootloaderFilter_ = bootloaderFilter;
    USBDeviceFilter filter;
    // Vendor and product ids are collected as two separate lists, so a pair not in keys_ may pass
    // the filter. onArrival checks the exact pair again.
    for (const Key &key : keys_) {
        if (std::find(filter.vendorIds.begin(), filter.vendorIds.end(), key.vendorId) ==
            filter.vendorIds.end())
            filter.vendorIds.push_back(key.vendorId);
        if (std::find(filter.productIds.begin(), filter.productIds.end(), key.productId) ==
            filter.productIds.end())
            filter.productIds.push_back(key.productId);
    }
    // this is the context for both callbacks, which cast it back.
    notifier_ = QZNUsb_CreateDeviceNotifier(&onArrival, this, &onRemoval, this, &filter, recipient_, flags_);
    return notifier_ != nullptr;
}

bool XmegaUSBNotifierBase::handleDeviceChangeMessage(const DeviceChangeMessage &message)
{
    return QZNUsb_HandleDeviceChangeMessage(notifier_, message);
}

bool XmegaUSBNotifierBase::passesBootloaderFilter(XmegaUSBDevice *device)
{
    bool inBootloader = false;
    // A unit that cannot be queried fails the filter, and onArrival releases it.
    if (!device->isInBootloader(&inBootloader))
        return false;
    // Units running their application pass.
    if (!inBootloader)
        return true;
    XmegaUuid uuid;
    if (!device->readUuid(&uuid))
        return false;
    auto it = std::find(restartedUuids_.begin(), restartedUuids_.end(), uuid);
    if (it == restartedUuids_.end()) {
        // Restarted once; a unit that comes back in its bootloader again is
        // dropped and forgotten, so that its next arrival restarts it again.
        restartedUuids_.push_back(uuid);
        device->restartIntoApplication();
    } else {
        restartedUuids_.erase(it);
    }
    // Units in their bootloader never pass: each is either restarted into its application or
    // dropped from the list.
    return false;
}

void XmegaUSBNotifierBase::onArrival(IUSBDevice *usbDevice, void *selfPtr)
{
    auto *self = static_cast<XmegaUSBNotifierBase *>(selfPtr);
    std::uint16_t vendorId = 0, productId = 0;
    if (usbDevice->GetDeviceVendor(&vendorId) != kUsbSuccess ||
        usbDevice->GetDeviceProduct(&productId) != kUsbSuccess)
        return;
    auto key = std::find_if(self->keys_.begin(), self->keys_.end(),
                            [&](const Key &k) { return k.vendorId == vendorId && k.productId == productId; });
    if (key == self->keys_.end() || !key->factory)
        return;
    XmegaUSBDevice *device = key->factory(usbDevice);
    if (!device)
        return;
    // A filtered unit loses the factory's reference and is not recorded.
    if (self->bootloaderFilter_ && !self->passesBootloaderFilter(device)) {
        device->release();
        return;
    }
    // Keyed by the platform device, so onRemoval can find the wrapper. The map holds the factory's
    // reference.
    self->devices_[usbDevice] = device;
    self->deviceArrived(device);
}

void XmegaUSBNotifierBase::onRemoval(IUSBDevice *usbDevice, void *selfPtr)
{
    auto *self = static_cast<XmegaUSBNotifierBase *>(selfPtr);
    auto it = self->devices_.find(usbDevice);
    if (it == self->devices_.end())
        return;
    XmegaUSBDevice *device = it->second;
    self->devices_.erase(it);
    // The subclass is told before the map's reference is given back, so it still sees a live
    // device.
    self->deviceRemoved(device);
    device->release();
}

// ---- Binary loader -------------------------------------------------------------

XmegaBinaryLoader::XmegaBinaryLoader(const std::uint8_t *data, std::uint32_t size,
                                     std::uint32_t expectedChecksum, Delegate *delegate)
    : data_(data), size_(size), expected_(expectedChecksum), delegate_(delegate),
      worker_(std::make_unique<WorkerThread>())
{}

XmegaBinaryLoader::~XmegaBinaryLoader()
{
    // Waits for a running write and drops its result if it has not been
    // delivered. This may run inside that very delivery (the delegate
    // destroys the loader).
    worker_.reset();
    // writing_ is non-null only if the completion step has not yet run, since that step clears it.
    if (writing_)
        writing_->release();
    releaseDevice();
}

void XmegaBinaryLoader::releaseDevice()
{
    if (device_)
        device_->release();
    device_ = nullptr;
}

void XmegaBinaryLoader::hold(XmegaUSBDevice *device)
{
    // The new reference is taken before the old one is given back, so holding the already held
    // device never drops it to zero.
    if (device)
        device->addRef();
    releaseDevice();
    device_ = device;
}

void XmegaBinaryLoader::finish(XmegaUSBDevice *device)
{
    // The state is idle before the delegate runs, since the delegate may destroy the loader.
    state_ = kIdle;
    if (delegate_)
        delegate_->finished(device, this);
}

void XmegaBinaryLoader::start(XmegaUSBDevice *device)
{
    if (loading_)
        return; // a write runs; its result decides
    state_ = kIdle;
    bool inBootloader = false;
    // The uuid read here is what onDeviceArrived later matches returning units against.
    if (!device || !device->readUuid(&uuid_) || !device->isInBootloader(&inBootloader)) {
        finish(nullptr);
        return;
    }
    if (inBootloader) {
        load(device);
        return;
    }
    // The device is held and the state set before the restart, so the unit's return in its
    // bootloader leads to load.
    hold(device);
    state_ = kWaitingForBootloader;
    if (!device->restartIntoBootloader()) {
        releaseDevice();
        finish(nullptr);
    }
}

bool XmegaBinaryLoader::writeBinary(XmegaUSBDevice *device, const std::uint8_t *data, std::uint32_t size,
                                    std::uint32_t expected)
{
    std::uint32_t stored = 0, current = 0;
    // Success needs a verified write and a current checksum that equals both the stored and the
    // expected one.
    return device->writeAndVerify(size, data) && device->readChecksums(&stored, &current) &&
           current == stored && current == expected;
}

void XmegaBinaryLoader::load(XmegaUSBDevice *device)
{
    loading_ = true;
    device->addRef(); // the worker's own reference
    writing_ = device;
    written_ = false;
    // The first callable runs on the worker. The second runs on the loader's thread and clears
    // writing_ before loaded, so a destructor run from inside loaded does not release it a second
    // time.
    worker_->start([this, device] { written_ = writeBinary(device, data_, size_, expected_); },
                   [this] {
                       XmegaUSBDevice *written = writing_;
                       writing_ = nullptr;
                       loaded(written, written_); // may destroy this loader
                       written->release();
                   });
}

void XmegaBinaryLoader::loaded(XmegaUSBDevice *device, bool ok)
{
    loading_ = false;
    if (!ok) {
        releaseDevice();
        finish(nullptr);
        return;
    }
    // The state is set and the device held before the restart, so the unit's return in its
    // application finishes with it.
    state_ = kWaitingForApplication;
    hold(device);
    if (!device->restartIntoApplication()) {
        releaseDevice();
        finish(nullptr);
    }
}

bool XmegaBinaryLoader::onDeviceArrived(XmegaUSBDevice *device)
{
    XmegaUuid uuid;
    // Any other unit returns false, leaving it to the caller.
    if (!device || !device->readUuid(&uuid) || uuid != uuid_)
        return false;
    if (loading_)
        return true; // the unit being written: nothing else may use it now
    bool inBootloader = false;
    if (!device->isInBootloader(&inBootloader)) {
        finish(nullptr);
        return true;
    }
    // Only bootloader while waiting for the bootloader, or application while waiting for the
    // application, continues. Every other combination ends with a null device.
    if (inBootloader) {
        if (state_ == kWaitingForBootloader)
            load(device);
        else
            finish(nullptr);
    } else {
        if (state_ == kWaitingForApplication)
            finish(device);
        else
            finish(nullptr);
    }
    return true;
}

bool XmegaBinaryLoader::onDeviceRemoved(XmegaUSBDevice *device)
{
    // Only the currently held device is dropped; any other returns false.
    if (!device || device != device_)
        return false;
    releaseDevice();
    return true;
}

} // namespace USB
} // namespace QZN
