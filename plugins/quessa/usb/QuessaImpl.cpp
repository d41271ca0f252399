/*
 * Implements the IQuessa interface on top of RegisterBox. Firmware, identity, label and ready
 * calls forward to the base class's helpers. Network, VLAN, stream and VoIP device settings are
 * read and written register by register while m_lock is held, with each two-register port high
 * byte first. The tx and rx setters share the streamFlags register, so each one reads it first and
 * changes only its own bits. The object starts with one reference and deletes itself when Release
 * brings the count to zero.
 */
#include "QuessaImpl.h"

#include "DottedAddress.h"

namespace Quessa {

namespace {

// The firmware record layout handed to the RegisterBox base by the constructor, built from the
// shared firmwareInfo constants.
constexpr XmegaBox::FirmwareRecordFormat kRecord{firmwareInfoSize, firmwareInfoReadyValue, firmwareInfoMaxEntries,
                                                 "getDataBlock", 5};

// Returns value with only the given bit changed, e.g. withBit(0b101, 1, true) is 0b111 and
// withBit(0b111, 0, false) is 0b110.
uint8_t withBit(uint8_t value, int bit, bool on)
{
    return on ? static_cast<uint8_t>(value | (1u << bit)) : static_cast<uint8_t>(value & ~(1u << bit));
}

} // namespace

QuessaImpl::QuessaImpl(QZN::USB::XmegaUSBDevice *device) : RegisterBox(device, kRecord) {}

QuessaImpl::~QuessaImpl() = default;

uint32_t QuessaImpl::AddRef()
{
    return ++m_refs;
}

// The new count is kept in a local before delete, because no member can be read once the object is
// gone; a caller that sees 0 must not touch the pointer again.
uint32_t QuessaImpl::Release()
{
    const uint32_t left = --m_refs;
    if (left == 0)
        delete this;
    return left;
}

bool QuessaImpl::getFirmwareChecksum(uint32_t *checksum)
{
    return firmwareChecksum(checksum);
}

bool QuessaImpl::isFirmwareCurrent(const XmegaBox::FirmwareItems &package, bool *current)
{
    return firmwareCurrent(package, current);
}

bool QuessaImpl::programFirmware(const XmegaBox::FirmwareItems &package, ProgrammingDelegate *delegate)
{
    return program(package, delegate);
}

// modelName gives null for an index it does not know; then, or with a null out pointer, the call
// fails and nothing is written.
bool QuessaImpl::getModelName(std::string *name)
{
    const char *text = modelName(modelIndex());
    if (!text || !name)
        return false;
    *name = text;
    return true;
}

bool QuessaImpl::getProductId(uint16_t *id)
{
    return readProductId(id);
}

bool QuessaImpl::isReady(bool *ready)
{
    return readReady(ready);
}

bool QuessaImpl::getVersion(uint16_t *version)
{
    return readVersion(version);
}

bool QuessaImpl::hasSmartPanel()
{
    return readSmartPanel();
}

bool QuessaImpl::getRegister174(uint8_t *value)
{
    return readRegister174(value);
}

bool QuessaImpl::identify()
{
    return setIdentify();
}

bool QuessaImpl::getLabel(std::string *label)
{
    return readLabel(label);
}

bool QuessaImpl::setLabel(const std::string &label)
{
    return writeLabel(label);
}

bool QuessaImpl::getUniqueId(std::string *uniqueId)
{
    return readUniqueId(uniqueId);
}

bool QuessaImpl::readPort(uint8_t reg, uint16_t *port)
{
    // Reads reg and reg + 1; e.g. bytes {0x13, 0x88} give port 0x1388 = 5000. On a failed read
    // *port is left as it was.
    uint8_t bytes[2];
    if (!read(reg, bytes, 2))
        return false;
    *port = static_cast<uint16_t>(bytes[0] << 8 | bytes[1]);
    return true;
}

bool QuessaImpl::writePort(uint8_t reg, uint16_t port)
{
    // The inverse of readPort: 5000 becomes {0x13, 0x88}, written to reg and reg + 1.
    const uint8_t bytes[2] = {static_cast<uint8_t>(port >> 8), static_cast<uint8_t>(port)};
    return writeBytes(reg, bytes, 2);
}

bool QuessaImpl::getNetwork(NetworkSettings &network)
{
    // The lock is held across every read, so that no other caller using m_lock touches the
    // registers between them.
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    uint8_t flags = 0;
    if (!read(XmegaBox::Register::network, &flags))
        return false;
    // Bit 0 is dynamic IP and bit 1 is VLAN enable, e.g. flags 3 sets both. Fields set before a
    // later read fails keep their new values.
    network.dynamicIp = flags & 1;
    network.vlanEnable = (flags >> 1) & 1;
    uint16_t vlan = 0;
    if (!readAddresses(network) || !readPort(Register::vlanId, &vlan))
        return false;
    // Twelve bits: a larger number is refused, not cut to its low bits.
    if (vlan <= maxVlanId)
        network.vlanId = vlan;
    return true;
}

bool QuessaImpl::setNetwork(const NetworkSettings &network)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    // The VLAN id is checked before anything is written, so a refused id leaves the box unchanged.
    if (network.vlanId > maxVlanId)
        return false;
    // E.g. VLAN enabled with a static address gives 2; both on gives 3. The network registers are
    // written before the VLAN id, and && stops at the first failed write.
    const uint8_t flags = static_cast<uint8_t>((network.vlanEnable ? 2 : 0) + (network.dynamicIp ? 1 : 0));
    return writeConfiguredNetwork(flags, network) && writePort(Register::vlanId, network.vlanId);
}

bool QuessaImpl::readStream(uint8_t addressReg, uint8_t portReg, VoipStreamSettings &stream, uint8_t *flags)
{
    // Reads address, port, then the shared flags register, stopping at the first failure.
    return readAddress(addressReg, &stream.baseAddress) && readPort(portReg, &stream.basePort) &&
           read(Register::streamFlags, flags);
}

bool QuessaImpl::getTxSettings(VoipStreamSettings &stream)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    // Works on a copy that is assigned back only when every read succeeded, so a failure leaves
    // the caller's record untouched.
    VoipStreamSettings s = stream;
    uint8_t flags = 0, compression = 0;
    if (!readStream(Register::txAddress, Register::txPort, s, &flags) || !read(Register::txCompression, &compression))
        return false;
    s.enableStreaming = flags & 1;
    s.videoCompression = compression;
    stream = s;
    return true;
}

bool QuessaImpl::setTxSettings(const VoipStreamSettings &stream)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    uint8_t address[4];
    // Compression and address are both checked, and the address is turned into four bytes, before
    // the first write.
    if (stream.videoCompression > maxVideoCompression ||
        !BlockProtocol::parseDottedAddress(stream.baseAddress, address))
        return false;
    uint8_t flags = 0;
    // The current flags are read so that the rx bits 1 and 2 survive, e.g. 0b110 with streaming on
    // is written back as 0b111.
    if (!read(Register::streamFlags, &flags))
        return false;
    // Writes address, port, compression and then flags; a failure stops the chain, and the writes
    // made before it stay.
    return writeBytes(Register::txAddress, address, 4) && writePort(Register::txPort, stream.basePort) &&
           write(Register::txCompression, stream.videoCompression) &&
           write(Register::streamFlags, withBit(flags, 0, stream.enableStreaming));
}

bool QuessaImpl::getRxSettings(VoipStreamSettings &stream)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    VoipStreamSettings s = stream;
    uint8_t flags = 0;
    if (!readStream(Register::rxAddress, Register::rxPort, s, &flags))
        return false;
    // E.g. flags 0b101 give rx streaming off and low latency on. Bit 0 belongs to tx and is
    // ignored here.
    s.enableStreaming = (flags >> 1) & 1;
    s.lowLatency = (flags >> 2) & 1;
    stream = s;
    return true;
}

bool QuessaImpl::setRxSettings(const VoipStreamSettings &stream)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    uint8_t address[4];
    if (!BlockProtocol::parseDottedAddress(stream.baseAddress, address))
        return false;
    uint8_t flags = 0;
    if (!read(Register::streamFlags, &flags))
        return false;
    // Only bits 1 and 2 change; tx bit 0 is kept as read, and rx has no compression register.
    flags = withBit(withBit(flags, 1, stream.enableStreaming), 2, stream.lowLatency);
    return writeBytes(Register::rxAddress, address, 4) && writePort(Register::rxPort, stream.basePort) &&
           write(Register::streamFlags, flags);
}

bool QuessaImpl::getVoipDeviceSettings(VoipDeviceSettings &device)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    uint8_t priority = 0, direction = 0;
    // Both registers are read before any field of the record changes.
    if (!read(Register::ptpPriority, &priority) || !read(Register::direction, &direction))
        return false;
    device.ptpPriority = priority;
    // None and bidirectional are the box's own settings and are kept as
    // reported; a value outside the four leaves the record's direction.
    if (direction <= DirectionBoth)
        device.direction = direction;
    return true;
}

bool QuessaImpl::setVoipDeviceSettings(const VoipDeviceSettings &device)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    // A record refused by isSendable causes no write.
    if (!isSendable(device))
        return false;
    return write(Register::ptpPriority, device.ptpPriority) &&
           write(Register::direction, static_cast<uint8_t>(device.direction));
}

bool QuessaImpl::setRegister166(uint8_t value)
{
    return writeRegister166(value);
}

bool QuessaImpl::setControlBit2()
{
    return setBit(XmegaBox::Register::control, 2);
}

bool QuessaImpl::setControlBit3AndWait()
{
    // The lock covers both the set and the polling, so no other caller using m_lock writes the
    // control register meanwhile.
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    if (!setBit(XmegaBox::Register::control, 3))
        return false;
    // The box clears bit 3 when the command is done, and sets bit 4 when it failed.
    for (int i = 0; i < 10000; ++i) {
        uint8_t value = 0;
        if (!read(XmegaBox::Register::control, &value))
            return false;
        if (!(value & 8))
            return !(value & 16);
    }
    return false;
}

} // namespace Quessa
