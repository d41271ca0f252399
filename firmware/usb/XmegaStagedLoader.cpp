/*
 * Drives the programming of an Xmega device over USB and reports progress as status text and a
 * percentage that are stored and pushed to a delegate. prepareDevice gets the device into its
 * bootloader, gives it a random uuid if it has none, and erases the application unless it is
 * already blank. XmegaStagedLoader::program runs a list of stages, and each firmware stage checks
 * alignment, erases sectors, then writes pages while polling the device. A false return with
 * restartPending_ set means the device was told to restart, not that something failed, and no
 * error is set in that case.
 */
#include "XmegaStagedLoader.h"

#include "MakerUsbVendor.h"
#include "UsbClock.h"

#include <QUuid>

#include <cstring>

namespace QZN {
namespace USB {

using PlatformUsb::usbClock;
using PlatformUsb::usbSleep;

// ---- Status ----------------------------------------------------------------------

void DeviceLoaderStatus::store(const std::string &text, int percent)
{
    statusText_ = text;
    percent_ = percent;
    const char *p = prefix();
    // prefix() is consulted on every store, so the display text follows the current stage, e.g.
    // "Chip 2 offset 1000: Writing Eeprom".
    displayText_ = p ? std::string(p) + ": " + text : text;
}

void DeviceLoaderStatus::setStatus(const std::string &text, int percent)
{
    store(text, percent);
    notify();
}

void DeviceLoaderStatus::setError(const std::string &text)
{
    // Only the first error is kept and shown; later errors are dropped so the first cause stays
    // visible, and the percent is left as it was.
    if (errorLatched_)
        return;
    errorLatched_ = true;
    store(text, percent_);
    notify();
}

void DeviceLoader::notify()
{
    if (delegate_)
        delegate_->statusChanged(this);
}

std::uint32_t DeviceLoader::Release()
{
    // The count is kept in a local because the object may be deleted before the return.
    const std::uint32_t left = --refs_;
    if (left == 0)
        delete this;
    return left;
}

// ---- Xmega loader --------------------------------------------------------------------

XmegaDeviceLoader::XmegaDeviceLoader(XmegaUSBDevice *device) : device_(device)
{
    // The device reference is held for the loader's lifetime and released in the destructor.
    if (device_)
        device_->addRef();
    readDeviceId();
}

XmegaDeviceLoader::~XmegaDeviceLoader()
{
    if (device_)
        device_->release();
}

void XmegaDeviceLoader::readDeviceId()
{
    XmegaUuid uuid;
    // deviceId_ is the first four uuid bytes read big-endian (12 34 56 78 gives 0x12345678); it is
    // left unchanged when the uuid cannot be read.
    if (device_ && device_->readUuid(&uuid))
        deviceId_ = static_cast<std::uint32_t>(uuid.bytes[0]) << 24 | uuid.bytes[1] << 16 |
                    uuid.bytes[2] << 8 | uuid.bytes[3];
}

bool XmegaDeviceLoader::prepareDevice()
{
    setStatus("Erasing device", -1);
    restartPending_ = false;
    bool inBootloader = false;
    if (!device_ || !device_->isInBootloader(&inBootloader)) {
        setError("ERROR: Unable to read bootloader status");
        return false;
    }
    // Not in the bootloader: restart into it and return false with no error, so this step repeats
    // once the device is back.
    if (!inBootloader) {
        device_->restartIntoBootloader();
        restartPending_ = true;
        return false;
    }
    XmegaUuid uuid;
    if (!device_->readUuid(&uuid)) {
        setError("ERROR: Unable to read uuid");
        return false;
    }
    if (uuid.isBlank()) {
        const QByteArray fresh = QUuid::createUuid().toRfc4122();
        if (fresh.size() == 16)
            std::memcpy(uuid.bytes, fresh.constData(), 16);
        if (!device_->writeUuid(uuid)) {
            setError("ERROR: Unable to program uuid");
            return false;
        }
        // Refreshes deviceId_ from the newly written uuid.
        readDeviceId();
    }
    setStatus("Checking device", -1);
    std::uint16_t vendorId = 0, productId = 0, pageSize = 0, pageCount = 0;
    // The erase is skipped only if the device already has the bootloader vendor and product ids,
    // its geometry is readable, and the whole application area (pageSize × pageCount, e.g. 128 ×
    // 256 = 32768 bytes) reads back as 0xFF.
    if (device_->getVendorId(&vendorId) && vendorId == PlatformUsb::kMakerVendorId &&
        device_->getProductId(&productId) && productId == kXmegaBootloaderProductId &&
        device_->readGeometry(&pageSize, &pageCount)) {
        std::vector<std::uint8_t> application(static_cast<size_t>(pageSize) * pageCount);
        if (!application.empty() &&
            device_->readApplication(static_cast<std::uint32_t>(application.size()), application.data())) {
            bool erased = true;
            for (std::uint8_t byte : application)
                erased = erased && byte == 0xFF;
            if (erased) {
                setStatus("Finished, remember to program device using the correct device loader", 100);
                return true;
            }
        }
    }
    // Otherwise the application is erased, the bootloader identity is written, and the device
    // restarts; the false return comes with restartPending_ set.
    setStatus("Erasing device", -1);
    if (!device_->eraseApplication()) {
        setError("ERROR: Unable to set erase app binary");
        return false;
    }
    if (!device_->setIdentity(PlatformUsb::kMakerVendorId, kXmegaBootloaderProductId)) {
        setError("ERROR: Unable to set device identity");
        return false;
    }
    device_->restartIntoBootloader();
    restartPending_ = true;
    return false;
}

// ---- Stages ------------------------------------------------------------------------------

bool XmegaLoaderStage::run(XmegaUSBDevice *device, DeviceLoader *loader, bool inBootloader, bool)
{
    // In the bootloader every stage passes without touching the device; the bodies run only when
    // the device is in its application. The fourth argument is ignored.
    if (inBootloader)
        return true;
    return body(device, loader);
}

bool XmegaBeginEepromStage::body(XmegaUSBDevice *device, DeviceLoader *loader)
{
    if (device && device->beginEepromSession())
        return true;
    loader->setError("ERROR: Unable to start Eeprom session");
    return false;
}

bool XmegaEndEepromStage::body(XmegaUSBDevice *device, DeviceLoader *loader)
{
    if (device && device->endEepromSession())
        return true;
    loader->setError("ERROR: Unable to finish Eeprom session");
    return false;
}

XmegaEepromStage::XmegaEepromStage(std::uint16_t chip, std::uint32_t offset, std::string name)
    : chip_(chip), offset_(offset), name_(std::move(name))
{
}

std::string XmegaEepromStage::name() const
{
    // The default name shows the offset in hex, e.g. chip 2 offset 0x1000 gives "Chip 2 offset
    // 1000".
    if (!name_.empty())
        return name_;
    char hex[16];
    std::snprintf(hex, sizeof hex, "%x", offset_);
    return "Chip " + std::to_string(chip_) + " offset " + hex;
}

XmegaFirmwareStage::XmegaFirmwareStage(std::uint32_t size, const std::uint8_t *data, std::uint16_t chip,
                                       std::uint32_t offset, std::string name)
    : XmegaEepromStage(chip, offset, std::move(name)), size_(size), data_(data)
{
}

bool XmegaFirmwareStage::check(XmegaUSBDevice *device, DeviceLoader *loader, std::uint32_t *sectorSize,
                               std::uint32_t *pageSize)
{
    if (!device->selectEeprom(chip_)) {
        loader->setError("ERROR: Unable to set target Eeprom");
        return false;
    }
    std::uint64_t eepromSize = 0;
    // A chip that reports a sector or page size of 0 cannot be addressed.
    if (!device->readEepromInfo(&eepromSize, sectorSize, pageSize) || *sectorSize == 0 || *pageSize == 0) {
        loader->setError("ERROR: Unable to get target Eeprom info");
        return false;
    }
    // The offset must be a multiple of both sizes; for example, 0x1800 fails with 4096-byte
    // sectors.
    if (offset_ % *sectorSize != 0) {
        loader->setError("ERROR: Eeprom data does not start on a sector boundary");
        return false;
    }
    if (offset_ % *pageSize != 0) {
        loader->setError("ERROR: Eeprom data does not start on a page boundary");
        return false;
    }
    // The end is checked only when the reported size is below 4 GiB; the sum is done in 64 bits so
    // offset + size cannot wrap.
    if (eepromSize < (std::uint64_t(1) << 32) && static_cast<std::uint64_t>(offset_) + size_ > eepromSize) {
        loader->setError("ERROR: Eeprom data extends past end of Eeprom device");
        return false;
    }
    return true;
}

bool XmegaFirmwareStage::erase(XmegaUSBDevice *device, DeviceLoader *loader)
{
    std::uint64_t eepromSize = 0;
    std::uint32_t sectorSize = 0, pageSize = 0;
    if (!device->readEepromInfo(&eepromSize, &sectorSize, &pageSize) || sectorSize == 0) {
        loader->setError("ERROR: Unable to get target Eeprom info");
        return false;
    }
    // The sector count is rounded up, so 10000 bytes with 4096-byte sectors erase 3 sectors,
    // starting at sector offset / sectorSize.
    const std::uint32_t count =
        static_cast<std::uint32_t>((static_cast<std::uint64_t>(size_) + sectorSize - 1) / sectorSize);
    if (!device->eraseEepromSectors(offset_ / sectorSize, count)) {
        loader->setError("ERROR: Unable to erase Eeprom");
        return false;
    }
    // Polls every 100 ms until the device stops reporting busy or kEraseTimeLimitMs passes.
    const std::uint64_t started = usbClock().nowMs();
    for (;;) {
        bool busy = false, known = false;
        std::uint32_t done = 0, total = 0;
        if (!device->readEraseProgress(&busy, &known, &done, &total)) {
            loader->setError("ERROR: Unable to get erase progress");
            return false;
        }
        if (!busy)
            return true;
        if (known) {
            // Erasing fills the first half of the stage's bar: 30 of 60 done is 50%, shown as 25.
            const int p = total == 0 ? 0 : static_cast<int>(static_cast<std::uint64_t>(done) * 100 / total);
            loader->setStatus("Erasing Eeprom", p / 2);
        } else {
            loader->setStatus("Erasing Eeprom", 0);
        }
        if (usbClock().nowMs() - started >= kEraseTimeLimitMs) {
            loader->setError("ERROR: Timed out erasing Eeprom");
            return false;
        }
        usbSleep(100);
    }
}

bool XmegaFirmwareStage::write(XmegaUSBDevice *device, DeviceLoader *loader)
{
    if (!data_)
        return false;
    std::uint64_t eepromSize = 0;
    std::uint32_t sectorSize = 0, pageSize = 0;
    if (!device->readEepromInfo(&eepromSize, &sectorSize, &pageSize) || pageSize == 0) {
        loader->setError("ERROR: Unable to get target Eeprom info");
        return false;
    }
    loader->setStatus("Writing Eeprom", 0);
    // Write progress fills the second half, from 50 to 100.
    XmegaLoaderProgress progress(loader, 50, 100);
    if (!device->writeEeprom(offset_ / pageSize, size_, data_, &progress)) {
        loader->setError("ERROR: Error writing eeprom");
        return false;
    }
    // After the data is sent, the device is polled every 500 ms until it is no longer busy or
    // kFinishTimeLimitMs passes.
    const std::uint64_t started = usbClock().nowMs();
    for (;;) {
        bool busy = false;
        if (!device->readEepromStatus(&busy)) {
            loader->setError("ERROR: Unable to get write progress");
            return false;
        }
        if (!busy)
            return true;
        loader->setStatus("Finishing write", -1);
        if (usbClock().nowMs() - started >= kFinishTimeLimitMs) {
            loader->setError("ERROR: Timed out finishing write");
            return false;
        }
        usbSleep(500);
    }
}

bool XmegaFirmwareStage::body(XmegaUSBDevice *device, DeviceLoader *loader)
{
    std::uint32_t sectorSize = 0, pageSize = 0;
    // check, erase and write run in this order and stop at the first failure. Only a failure ends
    // the Eeprom session here; on success the session stays open.
    if (device && check(device, loader, &sectorSize, &pageSize) && erase(device, loader) &&
        write(device, loader))
        return true;
    if (device)
        device->endEepromSession();
    return false;
}

void XmegaLoaderProgress::progress(std::uint32_t done, std::uint32_t total)
{
    if (!loader_ || total == 0)
        return;
    // Maps done/total linearly into low..high: 1 of 4 with 50..100 gives 1×50/4 + 50 = 62. A total
    // of 0 is ignored.
    loader_->setProgress(static_cast<int>(static_cast<std::uint64_t>(done) * (high_ - low_) / total) + low_);
}

// ---- Staged loader ----------------------------------------------------------------------

XmegaStagedLoader::XmegaStagedLoader(XmegaUSBDevice *device, std::vector<XmegaLoaderStage *> stages)
    : XmegaDeviceLoader(device), stages_(std::move(stages))
{
    setStatus("Initialising...", -1);
}

const char *XmegaStagedLoader::prefix() const
{
    if (index_ < stages_.size() && stages_[index_]) {
        // The name is cached in prefixText_ so the returned pointer stays valid after this call
        // returns.
        const_cast<XmegaStagedLoader *>(this)->prefixText_ = stages_[index_]->name();
        return prefixText_.empty() ? nullptr : prefixText_.c_str();
    }
    return nullptr;
}

void XmegaStagedLoader::setStatus(const std::string &text, int percent)
{
    // Each stage's 0..100 becomes one slice of the overall bar: with 3 stages, index 1 and 50%
    // give (50 + 100) / 3 = 50. Negative (indeterminate) values pass through unscaled.
    if (!stages_.empty() && percent >= 0)
        percent = static_cast<int>((percent + index_ * 100) / stages_.size());
    DeviceLoaderStatus::setStatus(text, percent);
}

bool XmegaStagedLoader::program()
{
    // index_ drives both the prefix and the scaling, so messages before the loop carry the first
    // stage's name.
    index_ = 0;
    setStatus("Programming device", -1);
    restartPending_ = false;
    bool inBootloader = false;
    if (!device_ || !device_->isInBootloader(&inBootloader)) {
        setError("ERROR: Unable to read bootloader status");
        return false;
    }
    for (index_ = 0; index_ < stages_.size(); ++index_) {
        XmegaLoaderStage *stage = stages_[index_];
        // A null stage counts as a failure, and so does any stage that returns false.
        if (!stage || !stage->run(device_, this, inBootloader, restartPending_)) {
            setError("ERROR programming device");
            setProgress(100);
            return false;
        }
        setProgress(100);
    }
    // In the bootloader every stage passed trivially; the device restarts into its application and
    // program reports false with restartPending_ set.
    if (inBootloader) {
        readDeviceId();
        device_->restartIntoApplication();
        restartPending_ = true;
        return false;
    }
    // The base setStatus is called directly, so 100 is not scaled. index_ equals stages_.size()
    // here, so prefix() adds no stage name.
    DeviceLoaderStatus::setStatus("Finished, please unplug device", 100);
    return true;
}

} // namespace USB
} // namespace QZN
