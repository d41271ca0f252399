/*
 * Gives the mini and video-over-IP boxes their shared register operations over one referenced
 * Xmega USB device. The unlocked primitives read, write, writeBytes and getBit leave locking to
 * their callers. The public and named operations take the recursive lock, so nested calls such as
 * setBit inside setIdentify, or readFirmwareRecord inside firmwareCurrent, lock it again on the
 * same thread. The firmware check reads the box's record one byte at a time and matches its
 * entries against the package. Programming runs a staged loader, and its progress reaches the
 * caller's delegate through statusChanged.
 */
#include "RegisterBox.h"

#include "DottedAddress.h"

#include "usb/XmegaUSBDevice.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace XmegaBox {

using QZN::USB::XmegaUSBDevice;

// Assembles four bytes, least significant first: bytes ED AB ED AB give 0xABEDABED. The top byte
// is widened before its 24-bit shift so that the shift is done in unsigned arithmetic.
uint32_t le32(const uint8_t *p)
{
    return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24;
}

RegisterBox::RegisterBox(XmegaUSBDevice *device, FirmwareRecordFormat record) : m_device(device), m_record(record)
{
    if (m_device)
        m_device->addRef();
    readIdentity();
}

RegisterBox::~RegisterBox()
{
    if (m_device)
        m_device->release();
}

void RegisterBox::readIdentity()
{
    m_productId = 0;
    // Without a device, or when the read fails, the product id stays 0.
    if (m_device)
        m_device->getProductId(&m_productId);
}

void RegisterBox::setDevice(XmegaUSBDevice *device)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    // Referencing the new device before releasing the old one keeps the device alive when it is
    // passed again.
    if (device)
        device->addRef();
    if (m_device)
        m_device->release();
    m_device = device;
    readIdentity();
}

XmegaUSBDevice *RegisterBox::device() const
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    return m_device;
}

bool RegisterBox::read(uint8_t reg, uint8_t *value, uint32_t count)
{
    // No lock is taken here, and without a device the read fails without any transfer.
    return m_device && m_device->readMemory(reg, count, value);
}

bool RegisterBox::write(uint8_t reg, uint8_t value)
{
    return writeBytes(reg, &value, 1);
}

bool RegisterBox::writeBytes(uint8_t reg, const uint8_t *data, uint32_t count)
{
    return m_device && m_device->writeMemory(reg, count, data);
}

bool RegisterBox::setBit(uint8_t reg, int bit)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    uint8_t value = 0;
    // The write is skipped when the read fails; bit 1 on a value of 0x04 writes 0x06.
    return read(reg, &value) && write(reg, static_cast<uint8_t>(value | (1u << bit)));
}

bool RegisterBox::getBit(uint8_t reg, int bit, bool *value)
{
    uint8_t v = 0;
    // On failure *value is left untouched.
    if (!read(reg, &v))
        return false;
    *value = (v >> bit) & 1;
    return true;
}

bool RegisterBox::readAddress(uint8_t reg, std::string *text)
{
    uint8_t bytes[4];
    if (!read(reg, bytes, sizeof bytes))
        return false;
    *text = BlockProtocol::dottedAddress(bytes);
    return true;
}

// Answers from the id cached by readIdentity, with no transfer.
bool RegisterBox::readProductId(uint16_t *productId)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    if (!m_device || !productId)
        return false;
    *productId = m_productId;
    return true;
}

bool RegisterBox::readReady(bool *ready)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    uint8_t value = 0;
    if (!ready || !read(Register::ready, &value))
        return false;
    *ready = value == readyValue;
    return true;
}

bool RegisterBox::readVersion(uint16_t *version)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    uint8_t high = 0, low = 0;
    if (!version || !read(Register::versionHigh, &high) || !read(Register::versionLow, &low))
        return false;
    *version = static_cast<uint16_t>(high << 8 | low);
    return true;
}

bool RegisterBox::readSmartPanel()
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    bool panel = false;
    // A failed read and a cleared bit both return false.
    return getBit(Register::control, 0, &panel) && panel;
}

bool RegisterBox::readRegister174(uint8_t *value)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    return value && read(Register::reg174, value);
}

bool RegisterBox::writeRegister166(uint8_t value)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    return write(Register::reg166, value);
}

bool RegisterBox::setIdentify()
{
    return setBit(Register::control, 1);
}

bool RegisterBox::readLabel(std::string *label)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    if (!label)
        return false;
    std::string text;
    // Reads registers 72 onward one at a time and stops at the first zero or after 63 characters.
    for (int i = 0; i < Register::labelLength; ++i) {
        uint8_t c = 0;
        if (!read(static_cast<uint8_t>(Register::label + i), &c))
            return false;
        if (c == 0)
            break;
        text += static_cast<char>(c);
    }
    if (text.empty())
        return false;
    *label = text;
    return true;
}

bool RegisterBox::writeLabel(const std::string &label)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    // At most 63 bytes, up to an embedded zero.
    const std::string text = label.substr(0, std::min(label.find('\0'), size_t(Register::labelLength)));
    if (text.empty())
        return false;
    for (size_t i = 0; i < text.size(); ++i)
        if (!write(static_cast<uint8_t>(Register::label + i), static_cast<uint8_t>(text[i])))
            return false;
    // The terminating zero is written only when the label is shorter than 63 bytes. A 63-byte
    // label fills registers 72 to 134, which is where readLabel stops anyway.
    if (text.size() < size_t(Register::labelLength))
        return write(static_cast<uint8_t>(Register::label + text.size()), 0);
    return true;
}

bool RegisterBox::readUniqueId(std::string *uniqueId)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    uint8_t bytes[6];
    if (!uniqueId || !read(Register::uniqueId, bytes, sizeof bytes))
        return false;
    static const char digits[] = "0123456789abcdef";
    std::string text;
    for (uint8_t b : bytes) {
        // High nibble first, so byte 0x3A becomes "3a".
        text += digits[b >> 4];
        text += digits[b & 15];
    }
    *uniqueId = text;
    return true;
}

bool RegisterBox::writeConfigured(uint8_t flags, const std::string &address, const std::string &subnet,
                                  const std::string &gateway)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    uint8_t a[4], s[4], g[4];
    if (!BlockProtocol::parseDottedAddress(address, a) || !BlockProtocol::parseDottedAddress(subnet, s) ||
        !BlockProtocol::parseDottedAddress(gateway, g))
        return false;
    // Register 135 is written first, and the chain stops at the first transfer that fails.
    return write(Register::network, flags) && writeBytes(Register::staticAddress, a, 4) &&
           writeBytes(Register::staticSubnet, s, 4) && writeBytes(Register::staticGateway, g, 4);
}

bool RegisterBox::readFirmwareRecord(uint8_t *record)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    // `record` must hold m_record.size bytes; each index is written, then polled until the box
    // answers for it.
    for (int i = 0; i < m_record.size; ++i) {
        if (!write(Register::firmwareInfoIndex, static_cast<uint8_t>(i)))
            return false;
        // The box answers with the byte in 168 and the index it belongs to
        // in 169; the first reads may still show an older index.
        for (int attempt = 1;; ++attempt) {
            uint8_t pair[2] = {0, 0};
            if (!read(Register::firmwareInfoIndex, pair, 2))
                return false;
            // A matching echo is taken only within the first acceptedReads attempts. With 3, a
            // match on attempt 2 is kept, but a match on attempt 4 keeps polling until the fifth
            // attempt fails.
            if (pair[1] == i && attempt <= m_record.acceptedReads) {
                record[i] = pair[0];
                break;
            }
            if (attempt >= 5) {
                std::printf("--- %s: readRegisters not ready\n", m_record.name);
                std::fflush(stdout);
                return false;
            }
        }
    }
    return true;
}

bool RegisterBox::firmwareCurrent(const FirmwareItems &package, bool *current)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    if (!current)
        return false;
    *current = false;
    uint8_t ready = 0;
    // Returning false means the box could not tell. A wrong marker or a failed read ends here with
    // *current still false.
    if (!read(Register::firmwareInfoReady, &ready) || ready != m_record.marker)
        return false;
    std::vector<uint8_t> record(static_cast<size_t>(m_record.size));
    if (!readFirmwareRecord(record.data()))
        return false;
    // From here the box has told: a record without the magic counts as not current.
    if (le32(record.data()) != firmwareInfoMagic)
        return true;
    // The count comes from the box: more entries than the record holds
    // cannot describe the package.
    const int count = record[4];
    // The package's item count includes the record itself, so three entries require
    // itemCount(true) to be 4.
    if (count > m_record.maxEntries || count + 1 != package.itemCount(true))
        return true;
    for (int e = 0; e < count; ++e) {
        // Entry e starts at 24 + 12e (entry 2 at byte 48): byte 0 is the id, byte 1 the chip,
        // bytes 4 to 7 the address and bytes 8 to 11 the version.
        const uint8_t *entry = record.data() + 24 + 12 * e;
        if (!package.containsItem(entry[1], le32(entry + 8), entry[0], le32(entry + 4)))
            return true;
    }
    *current = true;
    return true;
}

bool RegisterBox::firmwareChecksum(uint32_t *checksum)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    uint32_t stored = 0, running = 0;
    // Fails unless the stored and running checksums agree.
    if (!checksum || !m_device || !m_device->readChecksums(&stored, &running) || stored != running)
        return false;
    *checksum = stored;
    return true;
}

bool RegisterBox::program(const FirmwareItems &package, IXmegaProgramming::ProgrammingDelegate *delegate)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    if (!m_device)
        return false;
    // Kept for the run so that statusChanged can forward the loader's progress.
    m_delegate = delegate;
    std::vector<QZN::USB::XmegaLoaderStage *> stages;
    // The package items, the record included, are framed by the begin and end EEPROM stages.
    stages.push_back(new QZN::USB::XmegaBeginEepromStage);
    for (int i = 0; i < package.itemCount(true); ++i)
        stages.push_back(new QZN::USB::XmegaFirmwareStage(package.itemSize(i), package.itemData(i),
                                                          package.itemChip(i), package.itemAddress(i)));
    stages.push_back(new QZN::USB::XmegaEndEepromStage);
    auto *loader = new QZN::USB::XmegaStagedLoader(m_device, stages);
    loader->setDelegate(this);
    const bool ok = loader->program();
    // The stages are this method's own and are deleted only after the loader has been released.
    loader->Release();
    for (QZN::USB::XmegaLoaderStage *stage : stages)
        delete stage;
    m_delegate = nullptr;
    return ok;
}

void RegisterBox::statusChanged(QZN::USB::DeviceLoader *loader)
{
    // Reports only while a program call is running, since m_delegate is null otherwise.
    if (m_delegate && loader)
        m_delegate->firmwareProgress(loader->progress());
}

} // namespace XmegaBox
