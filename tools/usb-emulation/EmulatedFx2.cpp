#include "EmulatedFx2.h"

#include "UsbClock.h"

#include <algorithm>
#include <cstring>

namespace UsbEmulation {

using namespace PlatformUsb;

std::shared_ptr<EmulatedFx2> EmulatedFx2::create(FakeUsbBus &bus, Config config)
{
    return std::shared_ptr<EmulatedFx2>(new EmulatedFx2(bus, config));
}

EmulatedFx2::EmulatedFx2(FakeUsbBus &bus, Config config)
    : EmulatedDevice(bus), config_(config), firmwareLoaded_(config.firmwareLoaded), ram_(0x10000, 0),
      bootEeprom_(config.bootEepromSize, 0xFF)
{
    registers_[0] = 0xAA;
}

DeviceModel EmulatedFx2::modelLocked() const
{
    DeviceModel m;
    m.vendorId = config_.vendorId;
    m.productId = config_.productId;
    m.releaseNumber = firmwareLoaded_ ? config_.releaseWithFirmware : 1;
    ConfigurationModel c;
    c.value = 1;
    c.interfaces.push_back(makeVendorInterface(0, 0xFF, 0x02, 0x06, 512));
    m.configurations.push_back(c);
    return m;
}

EmulatedFx2::Chip EmulatedFx2::flashChip(std::size_t size)
{
    Chip chip;
    chip.size = size;
    return chip;
}

EmulatedFx2::Chip EmulatedFx2::norChip(std::size_t size)
{
    Chip chip;
    chip.size = size;
    chip.eraseBlock = 0x20000;
    chip.addressLength = 4;
    return chip;
}

EmulatedFx2::Chip EmulatedFx2::at25Chip(std::size_t size)
{
    Chip chip;
    chip.size = size;
    chip.eraseBlock = 0; // no erase: an EEPROM overwrites
    chip.addressLength = 2;
    chip.pageSize = 32;
    chip.programClearsBits = false;
    chip.readable = true;
    return chip;
}

void EmulatedFx2::addChip(std::uint8_t transactionValue, const Chip &chip)
{
    std::lock_guard<std::mutex> lock(mutex_);
    ChipState state;
    state.spec = chip;
    state.data.assign(chip.size, 0xFF);
    chips_[transactionValue] = std::move(state);
}

void EmulatedFx2::attachDebugTarget(std::uint8_t transactionValue, std::shared_ptr<EmulatedLpcTarget> target)
{
    std::lock_guard<std::mutex> lock(mutex_);
    debugTargets_[transactionValue] = std::move(target);
}

std::vector<std::uint8_t> EmulatedFx2::chipData(std::uint8_t transactionValue) const
{
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = chips_.find(transactionValue);
    return it == chips_.end() ? std::vector<std::uint8_t>() : it->second.data;
}

std::vector<std::uint8_t> EmulatedFx2::bootEeprom() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return bootEeprom_;
}

void EmulatedFx2::setBootEepromByte(std::size_t address, std::uint8_t value)
{
    std::lock_guard<std::mutex> lock(mutex_);
    if (address < bootEeprom_.size())
        bootEeprom_[address] = value;
}

std::uint8_t EmulatedFx2::registerValue(std::uint8_t reg) const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return registers_[reg];
}

void EmulatedFx2::setRegister(std::uint8_t reg, std::uint8_t value)
{
    std::lock_guard<std::mutex> lock(mutex_);
    registers_[reg] = value;
}

std::vector<std::uint8_t> EmulatedFx2::ram() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return ram_;
}

bool EmulatedFx2::firmwareLoaded() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return firmwareLoaded_;
}

std::map<std::uint16_t, std::uint8_t> EmulatedFx2::downloadedBytes() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return downloaded_;
}

int EmulatedFx2::downloadCount() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return downloadCount_;
}

void EmulatedFx2::corruptNextPageWrite()
{
    std::lock_guard<std::mutex> lock(mutex_);
    corruptNextPage_ = true;
}

void EmulatedFx2::dropNextEepromWrite()
{
    std::lock_guard<std::mutex> lock(mutex_);
    dropNextEeprom_ = true;
}

void EmulatedFx2::loseNextErases(int count)
{
    std::lock_guard<std::mutex> lock(mutex_);
    lostErases_ = count;
}

std::uint32_t EmulatedFx2::bigEndian(const std::uint8_t *data, unsigned length) const
{
    std::uint32_t value = 0;
    for (unsigned i = 0; i < length && i < 4; ++i)
        value = value << 8 | data[i];
    return value;
}

bool EmulatedFx2::busy() const
{
    return busyForever_ || usbClock().nowMs() < busyUntil_;
}

EmulatedFx2::ChipState *EmulatedFx2::openChip()
{
    if (transaction_ < 0)
        return nullptr;
    auto it = chips_.find(static_cast<std::uint8_t>(transaction_));
    return it == chips_.end() ? nullptr : &it->second;
}

void EmulatedFx2::program(ChipState &chip, std::uint32_t address, const std::uint8_t *data,
                          std::uint32_t length)
{
    for (std::uint32_t i = 0; i < length; ++i) {
        std::uint8_t value = data[i];
        if (corruptNextPage_ && i == length / 2) {
            value ^= 0x5A;
            corruptNextPage_ = false;
        }
        std::uint8_t &cell = chip.data[address + i];
        cell = chip.spec.programClearsBits ? static_cast<std::uint8_t>(cell & value) : value;
    }
}

int EmulatedFx2::control(const ControlSetup &setup, std::uint8_t *data, unsigned &transferred)
{
    transferred = 0;
    if ((setup.requestType & 0x60) != 0x40)
        return kStall; // vendor requests only
    const bool in = setup.isIn();
    bool restartWithFirmware = false;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (setup.request == 0xA0) {
            // The FX2's own loader: present with or without firmware.
            if (in || static_cast<std::size_t>(setup.value) + setup.length > ram_.size())
                return kStall;
            if (setup.value == 0xE600 && setup.length == 1) {
                if (data[0] & 1) {
                    cpuHeld_ = true;
                    downloaded_.clear();
                } else if (cpuHeld_) {
                    cpuHeld_ = false;
                    if (!downloaded_.empty() && !firmwareLoaded_) {
                        firmwareLoaded_ = true;
                        ++downloadCount_;
                        restartWithFirmware = true;
                    }
                }
            } else if (setup.length > 0) {
                std::memcpy(&ram_[setup.value], data, setup.length);
                for (unsigned i = 0; i < setup.length; ++i)
                    downloaded_[static_cast<std::uint16_t>(setup.value + i)] = data[i];
            }
            transferred = setup.length;
        } else if (!firmwareLoaded_) {
            return kStall;
        } else {
            switch (setup.request) {
            case 0xD2: // select
                if (in || setup.length != 2)
                    return kStall;
                break;
            case 0xD3: // boot EEPROM byte write
                if (in || setup.length != 1 || setup.index >= bootEeprom_.size())
                    return kStall;
                if (dropNextEeprom_)
                    dropNextEeprom_ = false;
                else
                    bootEeprom_[setup.index] = data[0];
                break;
            case 0xD4:
                if (!in || setup.length != 1 || setup.index >= bootEeprom_.size())
                    return kStall;
                data[0] = bootEeprom_[setup.index];
                break;
            case 0xD5:
            case 0xE1:
                if (!in || setup.length != 1)
                    return kStall;
                data[0] = 0;
                break;
            case 0xD6:
                if (!in || setup.length != 1)
                    return kStall;
                // Register 0 reads 0 while the unit gets ready after a transaction.
                data[0] = (setup.index >> 8) == 0 && usbClock().nowMs() < readyAt_
                              ? 0
                              : registers_[setup.index >> 8];
                break;
            case 0xD7:
                if (in)
                    return kStall;
                registers_[setup.index >> 8] = static_cast<std::uint8_t>(setup.index);
                break;
            case 0xDB: {
                if (in || (chips_.count(static_cast<std::uint8_t>(setup.index)) == 0 &&
                           debugTargets_.count(static_cast<std::uint8_t>(setup.index)) == 0))
                    return kStall;
                transaction_ = setup.index;
                pageAddressSet_ = false;
                streamAddress_ = 0;
                ChipState *chip = openChip();
                if (chip && chip->spec.erasesOnBegin) {
                    std::fill(chip->data.begin(), chip->data.end(), 0xFF);
                    busyUntil_ = usbClock().nowMs() + config_.eraseBusyMs;
                }
                break;
            }
            case 0xDC:
                if (in || (transaction_ >= 0 && busy()))
                    return kStall; // the chip is still programming
                transaction_ = -1;
                pageAddressSet_ = false;
                readyAt_ = usbClock().nowMs() + config_.readyAfterEndMs;
                break;
            case 0xDE: {
                ChipState *chip = openChip();
                if (in || !chip || chip->spec.writeMode != WriteMode::Pages ||
                    setup.length != chip->spec.addressLength)
                    return kStall;
                const std::uint32_t address = bigEndian(data, setup.length);
                if (address % chip->spec.pageSize != 0 ||
                    static_cast<std::uint64_t>(address) + chip->spec.pageSize > chip->data.size())
                    return kStall;
                pageAddress_ = address;
                pageAddressSet_ = true;
                break;
            }
            case 0xDF:
                if (!in || setup.length != 1)
                    return kStall;
                data[0] = busy() ? 0 : 1;
                break;
            case 0xE0: {
                ChipState *chip = openChip();
                if (in || !chip || chip->spec.eraseBlock == 0 || setup.length != chip->spec.addressLength)
                    return kStall;
                const std::uint32_t address = bigEndian(data, setup.length);
                if (address % chip->spec.eraseBlock != 0 || address >= chip->data.size())
                    return kStall;
                if (lostErases_ > 0) {
                    --lostErases_;
                    busyForever_ = true;
                    break;
                }
                const std::size_t end =
                    std::min<std::size_t>(chip->data.size(), std::size_t(address) + chip->spec.eraseBlock);
                std::fill(chip->data.begin() + address, chip->data.begin() + end, 0xFF);
                busyForever_ = false;
                busyUntil_ = usbClock().nowMs() + config_.eraseBusyMs;
                break;
            }
            case 0xC0:
            case 0xC1: {
                auto target = debugTargets_.find(static_cast<std::uint8_t>(transaction_));
                if (transaction_ < 0 || target == debugTargets_.end() || setup.length != 4 ||
                    in != (setup.request == 0xC1) || (setup.index & ~0x10Cu) != 0)
                    return kStall;
                const bool accessPort = (setup.index & 0x100) != 0;
                const auto reg = static_cast<std::uint8_t>(setup.index & 0xC);
                if (in) {
                    std::uint32_t value = 0;
                    if (!target->second->readRegister(accessPort, reg, value))
                        return kStall;
                    for (int i = 0; i < 4; ++i)
                        data[i] = static_cast<std::uint8_t>(value >> (8 * (3 - i)));
                } else {
                    const std::uint32_t value =
                        static_cast<std::uint32_t>(data[0]) << 24 | data[1] << 16 | data[2] << 8 | data[3];
                    if (!target->second->writeRegister(accessPort, reg, value))
                        return kStall;
                }
                break;
            }
            case 0xCF: {
                // Only the AT25 EEPROM has this read.
                const ChipState *chip = openChip();
                if (!in || !chip || !chip->spec.readable || setup.value > 0xFF || setup.length > 255)
                    return kStall;
                const std::uint32_t address = static_cast<std::uint32_t>(setup.value) << 16 | setup.index;
                if (static_cast<std::uint64_t>(address) + setup.length > chip->data.size())
                    return kStall;
                std::memcpy(data, &chip->data[address], setup.length);
                break;
            }
            default:
                return kStall;
            }
            transferred = setup.length;
        }
    }
    if (restartWithFirmware) {
        // The 8051 runs the downloaded firmware, which re-enumerates.
        reenumerate();
    }
    return kSuccess;
}

int EmulatedFx2::bulkOut(std::uint8_t endpoint, const std::uint8_t *data, std::uint32_t length)
{
    std::lock_guard<std::mutex> lock(mutex_);
    ChipState *chip = openChip();
    if (endpoint != 0x02 || !firmwareLoaded_ || !chip || length == 0)
        return kStall;
    const Chip &spec = chip->spec;
    const std::uint64_t now = usbClock().nowMs();
    switch (spec.writeMode) {
    case WriteMode::Pages:
        if (!pageAddressSet_ || length != spec.pageSize || busy())
            return kStall;
        program(*chip, pageAddress_, data, length);
        pageAddressSet_ = false;
        busyUntil_ = now + config_.pageBusyMs;
        break;
    case WriteMode::Addressed: {
        if (length <= spec.addressLength || length - spec.addressLength > spec.pageSize || busy())
            return kStall;
        const std::uint32_t address = bigEndian(data, spec.addressLength);
        const std::uint32_t n = length - spec.addressLength;
        if (static_cast<std::uint64_t>(address) + n > chip->data.size())
            return kStall;
        program(*chip, address, data + spec.addressLength, n);
        busyUntil_ = now + config_.pageBusyMs;
        break;
    }
    case WriteMode::Stream:
        // The chip buffers the stream and programs it behind the host's back.
        if (length > 0x4000 || static_cast<std::uint64_t>(streamAddress_) + length > chip->data.size())
            return kStall;
        program(*chip, streamAddress_, data, length);
        streamAddress_ += length;
        busyUntil_ = now + config_.streamBusyMs;
        break;
    }
    return kSuccess;
}

} // namespace UsbEmulation
