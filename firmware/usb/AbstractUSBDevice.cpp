/*
 * Drives an FX2-based USB device through vendor control requests and a single bulk-out pipe:
 * opening it, loading firmware into its RAM, erasing and programming flash, and writing the boot
 * EEPROM. Open configures the device and then either downloads firmware, after which the device
 * comes back as a new one and this object is dropped, or finds the bulk-out pipe. Programming runs
 * BeginProgramming, then WriteData calls, then EndProgramming. The transaction fields keep the
 * open transaction and the next write address, and EraseKind, WriteKind, PageSize and
 * AddressLength choose how erasing and writing are done. The notifier turns platform arrival and
 * removal callbacks into reference-counted objects held in a map keyed by the platform device.
 */
#include "AbstractUSBDevice.h"

#include "UsbClock.h"

#include <algorithm>
#include <cstring>

namespace QZN {
namespace USB {

using PlatformUsb::usbSleep;

namespace {

// Walks the data records of an FX2 image (length, big-endian address, type,
// data, checksum) up to the first record of another type or the end.
// False when a record runs past the image or `visit` fails.
template <class Visit> bool forEachImageRecord(const std::uint8_t *image, std::uint32_t size, Visit visit)
{
    // Each record takes length + 5 bytes: one length byte, two address bytes, one type byte, the
    // data and one checksum byte. Only data reaches visit.
    std::uint32_t offset = 0;
    while (offset < size) {
        if (size - offset < 5)
            return false;
        const std::uint8_t length = image[offset];
        const auto address = static_cast<std::uint16_t>(image[offset + 1] << 8 | image[offset + 2]);
        // A record of any other type ends the walk and counts as success, so any bytes after it
        // are never checked.
        if (image[offset + 3] != 0)
            return true;
        if (size - offset < static_cast<std::uint32_t>(length) + 5)
            return false;
        if (!visit(address, length, image + offset + 4))
            return false;
        offset += length + 5u;
    }
    return true;
}

} // namespace

AbstractUSBDevice::AbstractUSBDevice(IUSBDevice *device, const Fx2ProductEntry *entry)
    : entry_(entry), device_(device)
{
    // The object holds its own reference on the platform device. DropInterfaceAndDevice gives it
    // back.
    if (device_)
        device_->AddRef();
}

AbstractUSBDevice::~AbstractUSBDevice()
{
    DropInterfaceAndDevice();
}

void AbstractUSBDevice::DropInterfaceAndDevice()
{
    // The interface is closed before the device because it was opened from that device. Both
    // pointers are cleared, so a second call does nothing.
    if (bulkInterface_) {
        bulkInterface_->Close();
        bulkInterface_->Release();
        bulkInterface_ = nullptr;
    }
    if (device_) {
        device_->Close();
        device_->Release();
        device_ = nullptr;
    }
    bulkOutPipe_ = 0;
}

std::uint32_t AbstractUSBDevice::AddRef()
{
    return ++refs_;
}

std::uint32_t AbstractUSBDevice::Release()
{
    const std::uint32_t left = --refs_;
    // The object deletes itself at zero, so nothing may touch it once this returns 0.
    if (left == 0)
        delete this;
    return left;
}

bool AbstractUSBDevice::VendorRequest(int direction, std::uint8_t request, std::uint16_t value,
                                      std::uint16_t index, void *data, std::uint16_t length)
{
    if (!device_)
        return false;
    USBDeviceRequest req;
    // As the callers use it, direction 1 reads into data and direction 0 writes from data.
    QZNUsb_MakeVendorRequest(&req, direction, request);
    req.wValue = value;
    req.wIndex = index;
    req.wLength = length;
    req.data = data;
    return device_->DeviceRequest(&req) == kUsbSuccess;
}

std::vector<std::uint8_t> AbstractUSBDevice::BigEndianAddress(std::uint32_t address,
                                                              std::uint32_t length) const
{
    std::vector<std::uint8_t> bytes(length);
    for (std::uint32_t i = 0; i < length; ++i) {
        const std::uint32_t shift = 8 * (length - 1 - i);
        // The most significant byte comes first. For example, address 0x012345 with length 3 gives
        // shifts 16, 8 and 0, so the bytes are 01 23 45. With a length above 4, the leading bytes
        // whose shift would be 32 or more are set to 0 and never shifted.
        bytes[i] = shift < 32 ? static_cast<std::uint8_t>(address >> shift) : 0;
    }
    return bytes;
}

bool AbstractUSBDevice::Open()
{
    bool needsDownload = false;
    bool ok =
        device_ && device_->Open() == kUsbSuccess && Configure() && NeedsFirmwareDownload(&needsDownload);
    if (ok && needsDownload) {
        // The FX2 restarts with its firmware and arrives as a new device;
        // this object is never usable.
        DownloadFirmware();
        // Whatever DownloadFirmware returns, the device is released and Open reports failure.
        DropInterfaceAndDevice();
        return false;
    }
    if (ok)
        ok = OpenBulkPipe();
    // Any failed step, including a failed pipe search after the interface was opened, releases
    // both the interface and the device.
    if (!ok)
        DropInterfaceAndDevice();
    return ok;
}

bool AbstractUSBDevice::Configure()
{
    std::uint8_t count = 0;
    if (!device_ || device_->GetNumberOfConfigurations(&count) != kUsbSuccess || count < 1)
        return false;
    return device_->SetConfiguration(0) == kUsbSuccess;
}

bool AbstractUSBDevice::NeedsFirmwareDownload(bool *needed)
{
    std::uint16_t release = 0;
    if (!needed || !GetReleaseNumber(&release))
        return false;
    *needed = release == 1;
    return true;
}

bool AbstractUSBDevice::OpenBulkPipe()
{
    if (!device_)
        return false;
    USBInterfaceMatch match; // all fields 0xFFFF
    IUSBInterfaceIterator *iterator = nullptr;
    if (device_->CreateInterfaceIterator(&match, &iterator) != kUsbSuccess || !iterator)
        return false;
    IUSBInterface *iface = nullptr;
    const bool found = iterator->Next(&iface);
    iterator->Release();
    if (!found || !iface)
        return false;
    if (iface->Open() != kUsbSuccess) {
        iface->Release();
        return false;
    }
    bulkInterface_ = iface;
    std::uint8_t pipes = 0;
    // If this fails, bulkInterface_ is already set, so the caller's DropInterfaceAndDevice still
    // closes it.
    if (iface->GetNumberOfPipes(&pipes) != kUsbSuccess)
        return false;
    // Pipes are numbered from 1. The pipe != 0 test stops the loop if the counter wraps after 255.
    // The first pipe with direction 0 and type 2 is reset and becomes the bulk-out pipe.
    for (std::uint8_t pipe = 1; pipe <= pipes && pipe != 0; ++pipe) {
        std::uint8_t direction = 0, type = 0, interval = 0;
        std::uint16_t maxPacket = 0;
        if (iface->GetPipeProperties(pipe, &direction, &type, &maxPacket, &interval) != kUsbSuccess)
            return false;
        if (direction == 0 && type == 2) {
            if (iface->ResetPipe(pipe) != kUsbSuccess)
                return false;
            bulkOutPipe_ = pipe;
            return true;
        }
    }
    return false;
}

bool AbstractUSBDevice::DownloadFirmware()
{
    if (!entry_ || !entry_->firmwareImage)
        return false;
    const std::uint8_t hold = 0x01;
    // The CPU is held by writing 1 to kFx2CpuCsAddress while its RAM is loaded. Writing 0
    // afterwards releases it.
    if (!WriteRam(kFx2CpuCsAddress, 1, &hold))
        return false;
    const bool loaded =
        forEachImageRecord(entry_->firmwareImage, entry_->firmwareImageSize,
                           [this](std::uint16_t address, std::uint8_t length, const std::uint8_t *data) {
                               return WriteRam(address, length, data);
                           });
    if (!loaded)
        return false;
    const std::uint8_t run = 0x00;
    return WriteRam(kFx2CpuCsAddress, 1, &run);
}

bool AbstractUSBDevice::WriteRam(std::uint16_t address, std::uint16_t length, const std::uint8_t *data)
{
    if (length > 0 && !data)
        return false;
    // VendorRequest takes a non-const buffer, so the const image bytes are copied before they are
    // sent.
    std::vector<std::uint8_t> copy(data, data + length);
    return VendorRequest(0, kFx2WriteRam, address, 0, copy.data(), length);
}

bool AbstractUSBDevice::ReadVendorByteE1(std::uint8_t *value)
{
    return value && VendorRequest(1, kFx2VendorByteE1, 0, 0, value, 1);
}

bool AbstractUSBDevice::ReadVendorByteD5(std::uint8_t *value)
{
    return value && VendorRequest(1, kFx2VendorByteD5, 0, 0, value, 1);
}

bool AbstractUSBDevice::GetDeviceLong829(std::uint32_t *value)
{
    if (device_)
        device_->GetDeviceLong829(value);
    return false;
}

bool AbstractUSBDevice::GetDeviceLong82C(std::uint32_t *value)
{
    if (device_)
        device_->GetDeviceLong82C(value);
    return false;
}

bool AbstractUSBDevice::ReadRegister0(std::uint8_t *value)
{
    return ReadRegister(0, value);
}
bool AbstractUSBDevice::ReadRegister1(std::uint8_t *value)
{
    return ReadRegister(1, value);
}

bool AbstractUSBDevice::GetProductId(std::uint16_t *productId)
{
    return device_ && productId && device_->GetDeviceProduct(productId) == kUsbSuccess;
}

bool AbstractUSBDevice::GetVendorId(std::uint16_t *vendorId)
{
    return device_ && vendorId && device_->GetDeviceVendor(vendorId) == kUsbSuccess;
}

bool AbstractUSBDevice::GetReleaseNumber(std::uint16_t *release)
{
    return device_ && release && device_->GetDeviceReleaseNumber(release) == kUsbSuccess;
}

bool AbstractUSBDevice::ReadRegister(std::uint8_t reg, std::uint8_t *value)
{
    // The register number goes in the high byte of wIndex. For example, register 1 gives 0x0100.
    return value && VendorRequest(1, kFx2ReadRegister, 0, static_cast<std::uint16_t>(reg << 8), value, 1);
}

bool AbstractUSBDevice::WriteRegister(std::uint8_t reg, std::uint8_t value)
{
    // Register and value are packed into wIndex with no data stage. For example, register 3 and
    // value 0x20 give 0x0320.
    if (!VendorRequest(0, kFx2WriteRegister, 0, static_cast<std::uint16_t>(reg << 8 | value), nullptr, 0))
        return false;
    usbSleep(5);
    return true;
}

bool AbstractUSBDevice::ReadEepromByte(std::uint16_t address, std::uint8_t *value)
{
    return value && VendorRequest(1, kFx2ReadEeprom, 0, address, value, 1);
}

bool AbstractUSBDevice::WriteEepromByte(std::uint16_t address, std::uint8_t value)
{
    const bool ok = VendorRequest(0, kFx2WriteEeprom, 0, address, &value, 1);
    // The pause runs even when the request failed.
    usbSleep(10);
    return ok;
}

bool AbstractUSBDevice::Select(std::uint8_t target, std::uint8_t mode)
{
    // A repeat of the last successful target and mode is skipped, but mode 2 is always sent again.
    if (target == selectTarget_ && mode == selectMode_ && mode != 2)
        return true;
    std::uint8_t bytes[2] = {target, mode};
    if (VendorRequest(0, kFx2Select, 0, 0, bytes, 2)) {
        selectTarget_ = target;
        selectMode_ = mode;
        return true;
    }
    // After a failure the cache is set to 0xFF, so the next call always sends its request.
    selectTarget_ = selectMode_ = 0xFF;
    return false;
}

bool AbstractUSBDevice::WriteBulk(const std::uint8_t *data, std::uint32_t length)
{
    if (!bulkInterface_ || bulkOutPipe_ == 0)
        return false;
    return bulkInterface_->WritePipe(bulkOutPipe_, data, length, 5000, 5000) == kUsbSuccess;
}

bool AbstractUSBDevice::SendCommand838()
{
    return device_ && device_->Command838() == kUsbSuccess;
}

bool AbstractUSBDevice::WaitReady(unsigned tries, unsigned pauseMs)
{
    // The pause comes before each poll, so even a device that is already ready costs one pause.
    // With zero tries the result is false. A failed request ends the wait at once.
    for (unsigned i = 0; i < tries; ++i) {
        usbSleep(pauseMs);
        std::uint8_t ready = 0;
        if (!VendorRequest(1, kFx2ReadyFlag, 0, 0, &ready, 1))
            return false;
        if (ready != 0)
            return true;
    }
    return false;
}

bool AbstractUSBDevice::GetTransactionValue(std::uint8_t *value)
{
    // Only chip 0 is accepted, and its transaction value is always 0.
    if (!value || chip_ != 0)
        return false;
    *value = 0;
    return true;
}

bool AbstractUSBDevice::SendTransactionBegin(std::uint8_t value)
{
    return VendorRequest(0, kFx2TransactionBegin, 0, value, nullptr, 0);
}

bool AbstractUSBDevice::SendTransactionEnd()
{
    return VendorRequest(0, kFx2TransactionEnd, 0, 0, nullptr, 0);
}

bool AbstractUSBDevice::BeginTransaction(std::uint32_t address)
{
    std::uint8_t value = 0;
    if (!GetTransactionValue(&value) || !SendTransactionBegin(value))
        return false;
    transactionOpen_ = true;
    transactionAddress_ = address;
    return true;
}

bool AbstractUSBDevice::EndTransaction()
{
    const bool ok = SendTransactionEnd();
    transactionOpen_ = false;
    // The transaction is marked closed and the chip goes back to 0 even when the end request
    // failed.
    chip_ = 0;
    return ok;
}

bool AbstractUSBDevice::SetChip(std::uint8_t chip)
{
    chip_ = chip;
    return true;
}

bool AbstractUSBDevice::GetChip(std::uint8_t *chip)
{
    if (chip)
        *chip = chip_;
    return true;
}

bool AbstractUSBDevice::BeginProgramming(std::uint32_t address, std::uint32_t length)
{
    if (!BeginTransaction(address))
        return false;
    bool erased = false;
    // Kind 0 erases only the sectors of the range. Kind 1 waits for a chip erase for up to 120
    // polls at 500 ms, about 60 s. Kind 2 does not erase.
    switch (EraseKind()) {
    case 0:
        erased = EraseRange(address, length);
        break;
    case 1:
        erased = WaitChipErase();
        break;
    case 2:
        erased = true;
        break;
    default:
        return false;
    }
    if (!erased)
        return false; // the transaction stays open; the caller ends it
    // Select(1, 0) runs only after a successful erase, and it readies the device for the writes.
    return Select(1, 0);
}

bool AbstractUSBDevice::WaitChipErase()
{
    return WaitReady(120, 500);
}

bool AbstractUSBDevice::EraseAt(std::uint32_t sector)
{
    const std::uint32_t sectorSize = SectorSize();
    const std::uint32_t addressLength = AddressLength();
    if (sectorSize == 0 || addressLength == 0 || addressLength > 4)
        return false;
    // Here sector * sectorSize is computed in 32 bits.
    std::vector<std::uint8_t> address = BigEndianAddress(sector * sectorSize, addressLength);
    // The erase command is sent at most twice. Each attempt waits up to 60 polls at 100 ms for the
    // ready flag.
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (!VendorRequest(0, kFx2SectorErase, 0, 0, address.data(),
                           static_cast<std::uint16_t>(address.size())))
            return false;
        if (WaitReady(60, 100))
            return true;
    }
    return false;
}

bool AbstractUSBDevice::EraseRange(std::uint32_t address, std::uint32_t length)
{
    const std::uint64_t sectorSize = SectorSize();
    if (sectorSize == 0 || length == 0 || address % sectorSize != 0)
        return false;
    const std::uint64_t first = address / sectorSize;
    // The length is rounded up to whole sectors. For example, sector size 4096, address 8192 and
    // length 5000 give first 2 and end 2 + 9095 / 4096 = 4, so sectors 2 and 3 are erased. The
    // address must lie on a sector boundary.
    const std::uint64_t end = first + (length + sectorSize - 1) / sectorSize;
    if (end > SectorCount() || end <= first)
        return false;
    for (std::uint64_t sector = first; sector < end; ++sector) {
        if (!EraseAt(static_cast<std::uint32_t>(sector)))
            return false;
    }
    return true;
}

bool AbstractUSBDevice::WriteData(const std::uint8_t *data, std::uint32_t length)
{
    // WriteData is accepted only between a successful BeginProgramming or BeginTransaction and
    // EndProgramming.
    if (!transactionOpen_ || !data || length == 0)
        return false;
    switch (WriteKind()) {
    case 0:
        return WritePages(data, length);
    case 1:
        return WriteAddressed(data, length);
    case 2:
        return WriteStream(data, length);
    default:
        return false;
    }
}

bool AbstractUSBDevice::WritePagesAt(std::uint32_t start, const std::uint8_t *data, std::uint32_t length,
                                     std::uint32_t pageSize, std::uint32_t addressLength, unsigned readyTries)
{
    if (!data || pageSize == 0 || addressLength == 0 || addressLength > 4)
        return false;
    std::vector<std::uint8_t> page(pageSize);
    for (std::uint32_t offset = 0; offset < length; offset += pageSize) {
        // The last short page goes out zero-padded to a full page.
        const std::uint32_t n = std::min(pageSize, length - offset);
        std::fill(page.begin(), page.end(), 0);
        std::memcpy(page.data(), data + offset, n);
        std::vector<std::uint8_t> address = BigEndianAddress(start + offset, addressLength);
        // Each page is set up by a page-address request and then sent as a full-page bulk write.
        // The ready flag is polled readyTries times at 1 ms.
        if (!VendorRequest(0, kFx2PageAddress, 0, 0, address.data(),
                           static_cast<std::uint16_t>(address.size())) ||
            !WriteBulk(page.data(), pageSize) || !WaitReady(readyTries, 1))
            return false;
    }
    return true;
}

bool AbstractUSBDevice::WritePages(const std::uint8_t *data, std::uint32_t length)
{
    const std::uint32_t start = transactionAddress_;
    // The next address moves on by the unpadded length, and it moves before the write, so a failed
    // write still advances it.
    transactionAddress_ += length;
    return WritePagesAt(start, data, length, PageSize(), AddressLength(), 20);
}

bool AbstractUSBDevice::WriteAddressed(const std::uint8_t *data, std::uint32_t length)
{
    const std::uint32_t pageSize = PageSize();
    const std::uint32_t addressLength = AddressLength();
    if (pageSize == 0 || addressLength == 0 || addressLength > 4)
        return false;
    const std::uint32_t start = transactionAddress_;
    transactionAddress_ += length;
    for (std::uint32_t offset = 0; offset < length; offset += pageSize) {
        const std::uint32_t n = std::min(pageSize, length - offset);
        std::vector<std::uint8_t> chunk = BigEndianAddress(start + offset, addressLength);
        // Each bulk packet carries its own big-endian address followed by up to one page of data.
        // No page-address request is sent.
        chunk.insert(chunk.end(), data + offset, data + offset + n);
        if (!WriteBulk(chunk.data(), static_cast<std::uint32_t>(chunk.size())))
            return false;
        bool ready = false;
        // The ready flag is polled up to 200 times, 3 ms apart, which is about 600 ms per packet.
        for (int poll = 0; poll < 200 && !ready; ++poll) {
            usbSleep(3);
            std::uint8_t flag = 0;
            if (!VendorRequest(1, kFx2ReadyFlag, 0, 0, &flag, 1))
                return false;
            ready = flag != 0;
        }
        if (!ready)
            return false;
    }
    return true;
}

bool AbstractUSBDevice::WriteStream(const std::uint8_t *data, std::uint32_t length)
{
    // Data goes out in 16 KiB bulk writes with no address, and transactionAddress_ is not
    // advanced.
    for (std::uint32_t offset = 0; offset < length; offset += 0x4000) {
        if (!WriteBulk(data + offset, std::min<std::uint32_t>(0x4000, length - offset)))
            return false;
    }
    return true;
}

bool AbstractUSBDevice::EndProgramming(bool waitForReady)
{
    // In stream mode there is a 1 s pause before the transaction is ended.
    if (WriteKind() == 2)
        usbSleep(1000);
    bool ok = EndTransaction();
    if (ok && waitForReady) {
        ok = false;
        // When asked to wait, register 0 is polled up to 100 times at 100 ms until it reads
        // nonzero. A failed read counts as not ready.
        for (int i = 0; i < 100 && !ok; ++i) {
            usbSleep(100);
            std::uint8_t value = 0;
            ok = ReadRegister(0, &value) && value != 0;
        }
    }
    // The final 1 s pause happens on every path, whether the end succeeded or failed.
    usbSleep(1000);
    return ok;
}

bool AbstractUSBDevice::WriteEepromByteVerified(std::uint16_t address, std::uint8_t value)
{
    std::uint8_t current = 0;
    if (!ReadEepromByte(address, &current))
        return false;
    // A byte that already holds the value is not written again. A written byte counts only when
    // reading it back matches.
    if (current == value)
        return true;
    if (!WriteEepromByte(address, value) || !ReadEepromByte(address, &current))
        return false;
    return current == value;
}

bool AbstractUSBDevice::WriteEepromBytesVerified(const std::uint8_t *bytes, std::uint32_t length)
{
    // The limit keeps every index within the 16-bit EEPROM address range of 0 to 0xFFFF.
    if (!bytes || length > 0x10000)
        return false;
    for (std::uint32_t i = 0; i < length; ++i) {
        if (!WriteEepromByteVerified(static_cast<std::uint16_t>(i), bytes[i]))
            return false;
    }
    return true;
}

bool AbstractUSBDevice::FillBootHeader(std::uint8_t *buffer, std::uint32_t length)
{
    std::uint16_t vendorId = 0, productId = 0;
    if (!buffer || length < 8 || !GetVendorId(&vendorId) || !GetProductId(&productId))
        return false;
    // Vendor and product IDs are stored low byte first in bytes 1 to 4. Byte 0 and anything after
    // byte 6 are left as the caller set them.
    buffer[1] = static_cast<std::uint8_t>(vendorId);
    buffer[2] = static_cast<std::uint8_t>(vendorId >> 8);
    buffer[3] = static_cast<std::uint8_t>(productId);
    buffer[4] = static_cast<std::uint8_t>(productId >> 8);
    // Release number 1 marks a device without firmware: it gets its
    // firmware downloaded when it is opened.
    buffer[5] = 0x01;
    buffer[6] = 0x00;
    return true;
}

bool AbstractUSBDevice::WriteBootHeaderBytes(std::uint8_t *buffer, std::uint32_t length)
{
    return FillBootHeader(buffer, length) && WriteEepromBytesVerified(buffer, length);
}

bool AbstractUSBDevice::WriteBootHeader()
{
    switch (BootEepromMode()) {
    case 0: {
        // Mode 0 writes a C0 header of 11 bytes. Its byte 0 and bytes 7 to 10 come from this
        // array.
        std::uint8_t header[11] = {0xC0, 0, 0, 0, 0, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00};
        return WriteBootHeaderBytes(header, sizeof header);
    }
    case 1:
        return WriteBootImage();
    default:
        return false;
    }
}

bool AbstractUSBDevice::ClearBootHeader()
{
    // Each of the first 8 EEPROM bytes is set to 0xFF, skipping those that already hold it. Every
    // write is checked by reading it back.
    for (std::uint16_t address = 0; address < 8; ++address) {
        std::uint8_t value = 0;
        if (!ReadEepromByte(address, &value))
            return false;
        if (value == 0xFF)
            continue;
        if (!WriteEepromByte(address, 0xFF) || !ReadEepromByte(address, &value) || value != 0xFF)
            return false;
    }
    return true;
}

bool AbstractUSBDevice::WriteBootImage()
{
    if (!entry_)
        return false;
    return WriteBootImageRecords(entry_->firmwareImage, entry_->firmwareImageSize);
}

bool AbstractUSBDevice::WriteBootImageRecords(const std::uint8_t *image, std::uint32_t size)
{
    std::uint16_t vendorId = 0, productId = 0;
    if (!image || !GetVendorId(&vendorId) || !GetProductId(&productId))
        return false;
    // A C0 header first: an interrupted write leaves a device that boots
    // without firmware and gets it downloaded when opened.
    const std::uint8_t header[8] = {0xC0,
                                    static_cast<std::uint8_t>(vendorId),
                                    static_cast<std::uint8_t>(vendorId >> 8),
                                    static_cast<std::uint8_t>(productId),
                                    static_cast<std::uint8_t>(productId >> 8),
                                    0x01,
                                    0x00,
                                    0x01};
    std::uint32_t address = 0;
    // put writes to consecutive EEPROM addresses. It fails instead of wrapping once 0x10000 bytes
    // are used.
    auto put = [&](std::uint8_t value) {
        if (address > 0xFFFF)
            return false;
        return WriteEepromByteVerified(static_cast<std::uint16_t>(address++), value);
    };
    for (std::uint8_t byte : header) {
        if (!put(byte))
            return false;
    }
    const bool written =
        forEachImageRecord(image, size, [&](std::uint16_t at, std::uint8_t length, const std::uint8_t *data) {
            // Empty records are skipped. Each other record is stored as a zero byte, its length
            // byte, its address high byte first, and then its data. The checksum is not copied.
            if (length == 0)
                return true;
            if (!put(0x00) || !put(length) || !put(static_cast<std::uint8_t>(at >> 8)) ||
                !put(static_cast<std::uint8_t>(at)))
                return false;
            for (std::uint32_t i = 0; i < length; ++i) {
                if (!put(data[i]))
                    return false;
            }
            return true;
        });
    if (!written)
        return false;
    // Last record: write 0 to CPUCS, which starts the 8051.
    for (std::uint8_t byte : {0x80, 0x01, 0xE6, 0x00, 0x00}) {
        if (!put(byte))
            return false;
    }
    // Byte 0 changes from 0xC0 to 0xC2 only after every record and the final record are written.
    // An interrupted write therefore leaves the C0 header described above.
    if (!WriteEepromByteVerified(0, 0xC2))
        return false;
    // Byte 7 is rewritten only when WantsConfigByte41 asks for it.
    if (WantsConfigByte41() && !WriteEepromByteVerified(7, 0x41))
        return false;
    return true;
}

// ---- Notifier ----------------------------------------------------------------

AbstractUSBDeviceNotifier::AbstractUSBDeviceNotifier(DeviceChangeRecipient *recipient, std::uint32_t flags)
    : recipient_(recipient), flags_(flags)
{}

AbstractUSBDeviceNotifier::~AbstractUSBDeviceNotifier()
{
    // Every reference the map holds is released before the platform notifier is destroyed.
    for (auto &entry : devices_)
        entry.second->Release();
    devices_.clear();
    QZNUsb_DestroyDeviceNotifier(notifier_);
}

bool AbstractUSBDeviceNotifier::AcceptDevice(std::uint16_t, std::uint16_t, IUSBDevice *)
{
    return true;
}

void AbstractUSBDeviceNotifier::WillRemoveDevice(IUSBDevice *) {}

void AbstractUSBDeviceNotifier::SetAsyncNotification(QObject *receiver, std::uint32_t message)
{
    asyncReceiver_ = receiver;
    asyncMessage_ = message;
}

QZNUsb_DeviceNotifier *AbstractUSBDeviceNotifier::Start()
{
    // A second Start returns the notifier that already exists rather than creating another.
    if (notifier_)
        return notifier_;
    USBDeviceFilter filter;
    filter.vendorIds = GetVendorIds();
    filter.productIds = GetProductIds();
    notifier_ = QZNUsb_CreateDeviceNotifier(&OnDeviceArrival, this, &OnDeviceRemoval, this, &filter,
                                            recipient_, flags_);
    return notifier_;
}

bool AbstractUSBDeviceNotifier::HandleDeviceChangeMessage(const DeviceChangeMessage &message)
{
    return QZNUsb_HandleDeviceChangeMessage(notifier_, message);
}

AbstractUSBDevice *AbstractUSBDeviceNotifier::MakeDevice(IUSBDevice *device)
{
    std::uint16_t productId = 0;
    if (device->GetDeviceProduct(&productId) != kUsbSuccess)
        return nullptr;
    const Fx2ProductEntry *entry = FindProduct(productId);
    if (!entry || !entry->factory)
        return nullptr;
    // The factory is looked up by product ID in the product table. An object that fails Open is
    // released here, so the caller gets either an opened object or null.
    AbstractUSBDevice *object = entry->factory(device, entry);
    if (!object)
        return nullptr;
    if (!object->Open()) {
        object->Release();
        return nullptr;
    }
    return object;
}

void AbstractUSBDeviceNotifier::OnDeviceArrival(IUSBDevice *device, void *selfPtr)
{
    auto *self = static_cast<AbstractUSBDeviceNotifier *>(selfPtr);
    std::uint16_t vendorId = 0, productId = 0;
    if (device->GetDeviceVendor(&vendorId) != kUsbSuccess ||
        device->GetDeviceProduct(&productId) != kUsbSuccess)
        return;
    // Products missing from the table and devices refused by AcceptDevice are ignored without
    // being opened.
    if (!self->FindProduct(productId) || !self->AcceptDevice(vendorId, productId, device))
        return;
    AbstractUSBDevice *object = self->MakeDevice(device);
    if (!object)
        return;
    // The map keeps the object's reference until removal or destruction. Asynchronous notification
    // is set up only after DeviceArrived has run.
    self->devices_[device] = object;
    self->DeviceArrived(object);
    if (self->asyncReceiver_)
        device->SetAsyncNotification(self->asyncReceiver_, self->asyncMessage_);
}

void AbstractUSBDeviceNotifier::OnDeviceRemoval(IUSBDevice *device, void *selfPtr)
{
    auto *self = static_cast<AbstractUSBDeviceNotifier *>(selfPtr);
    // WillRemoveDevice runs for every removal, including devices that were never tracked.
    self->WillRemoveDevice(device);
    auto it = self->devices_.find(device);
    if (it == self->devices_.end())
        return;
    AbstractUSBDevice *object = it->second;
    // The entry is erased before DeviceRemoved runs, and the map's reference is released only
    // after it.
    self->devices_.erase(it);
    self->DeviceRemoved(object);
    object->Release();
}

AbstractUSBDevice *AbstractUSBDeviceNotifier::FindOrOpenDevice(bool create, IUSBDevice *device)
{
    if (!device)
        return nullptr;
    auto it = devices_.find(device);
    if (it != devices_.end()) {
        // In both the found and the created path, a reference is added for the caller, who must
        // Release it. The map's own reference stays in place.
        it->second->AddRef();
        return it->second;
    }
    if (!create)
        return nullptr;
    AbstractUSBDevice *object = MakeDevice(device);
    if (!object)
        return nullptr;
    devices_[device] = object;
    object->AddRef();
    return object;
}

} // namespace USB
} // namespace QZN
