/*
 * Builds a mini box on an EmulatedXmega by installing a Registers object as its memory handler, so
 * device-memory reads and writes over USB land in a 256-byte register file. create seeds the file
 * from Config. On each read, Registers::value computes the firmware-info, echo, status and ready
 * registers and returns the stored byte for all others. The handler and the box's accessors share
 * Registers::mutex.
 */
#include "EmulatedMiniBox.h"

#include <algorithm>

namespace UsbEmulation {

using namespace PlatformUsb;

namespace {

constexpr std::uint32_t kRegisterCount = 256;
constexpr std::uint32_t kInfoIndex = 168, kInfoEcho = 169, kInfoStatus = 167, kControl = 170, kReady = 175;

bool readOnly(std::uint32_t reg)
{
    return reg <= 7 || (reg >= 148 && reg <= 159) || reg == kInfoStatus || reg == kInfoEcho || reg == kReady;
}

} // namespace

class EmulatedMiniBox::Registers : public EmulatedXmega::MemoryHandler
{
public:
    int read(std::uint32_t address, std::uint8_t *data, std::uint16_t length) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        // A transfer that would cross register 255 stalls as a whole; for example, address 250
        // with length 8 reaches 258.
        if (address + length > kRegisterCount)
            return kStall;
        for (std::uint16_t i = 0; i < length; ++i)
            data[i] = value(address + i);
        // Only reads that cover register 168 count toward catch-up. The count rises after the
        // bytes are taken, so with echoDelay 2 the third such read is the first to show the new
        // index.
        if (address <= kInfoIndex && address + length > kInfoIndex)
            ++readsSinceIndex;
        return kSuccess;
    }

    int write(std::uint32_t address, const std::uint8_t *data, std::uint16_t length) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (address + length > kRegisterCount)
            return kStall;
        // Every byte is checked before any is stored, so a write touching even one read-only
        // register changes nothing.
        for (std::uint16_t i = 0; i < length; ++i)
            if (readOnly(address + i))
                return kStall;
        for (std::uint16_t i = 0; i < length; ++i) {
            const std::uint32_t reg = address + i;
            if (reg == kInfoIndex) {
                // The index is not stored in the file. The old index becomes the echo shown until
                // catch-up, and the count restarts.
                previousIndex = index;
                index = data[i];
                readsSinceIndex = 0;
            } else if (reg == kControl && (data[i] & 2)) {
                ++identifies;
                // Other bits of 170, such as the smart-panel bit set by create, are kept.
                file[reg] = data[i] & ~2;
            } else {
                file[reg] = data[i];
            }
        }
        return kSuccess;
    }

    // Called with the lock held.
    std::uint8_t value(std::uint32_t reg) const
    {
        const bool caughtUp = readsSinceIndex >= echoDelay;
        if (reg == kInfoIndex)
            return caughtUp && index < info.size() ? info[index] : 0xEE;
        if (reg == kInfoEcho)
            return caughtUp ? index : previousIndex;
        if (reg == kInfoStatus)
            return infoReadable ? infoMarker : 0;
        if (reg == kReady)
            return ready ? 0x96 : 0;
        return file[reg];
    }

    mutable std::mutex mutex;
    std::array<std::uint8_t, kRegisterCount> file{};
    std::vector<std::uint8_t> info;
    std::uint8_t infoMarker = 0x54;
    bool infoReadable = true;
    bool ready = true;
    int echoDelay = 0;
    int readsSinceIndex = 0;
    std::uint8_t index = 0xFF, previousIndex = 0xFF;
    int identifies = 0;
};

std::shared_ptr<EmulatedMiniBox> EmulatedMiniBox::create(FakeUsbBus &bus, Config config)
{
    std::shared_ptr<EmulatedMiniBox> box(new EmulatedMiniBox);
    EmulatedXmega::Config xmega;
    xmega.productId = config.productId;
    box->m_xmega = EmulatedXmega::create(bus, xmega);
    box->m_registers = std::make_shared<Registers>();
    Registers &r = *box->m_registers;
    r.file[0] = 0x01;
    r.file[1] = 0x20;
    std::copy(config.uniqueId.begin(), config.uniqueId.end(), r.file.begin() + 2);
    // At most 63 label bytes go in from register 72; label() reads registers 72 to 134 up to the
    // first zero.
    const std::string label = config.label.substr(0, 63);
    std::copy(label.begin(), label.end(), r.file.begin() + 72);
    r.file[kControl] = config.smartPanel ? 1 : 0;
    // These are applied after the fixed fields, so they can overwrite the version, id, label or
    // register 170.
    for (const auto &set : config.registers)
        r.file[set.first] = set.second;
    r.ready = config.ready;
    r.echoDelay = config.echoDelay;
    r.infoReadable = config.firmwareInfoReadable;
    r.info = config.firmwareInfo;
    r.infoMarker = config.firmwareInfoMarker;
    box->m_xmega->setMemoryHandler(box->m_registers);
    return box;
}

std::uint8_t EmulatedMiniBox::reg(int number) const
{
    std::lock_guard<std::mutex> lock(m_registers->mutex);
    // Reads here go through value() but do not count toward the catch-up of register 168;
    // out-of-range numbers read 0.
    return number >= 0 && number < int(kRegisterCount) ? m_registers->value(static_cast<std::uint32_t>(number)) : 0;
}

void EmulatedMiniBox::setReg(int number, std::uint8_t value)
{
    std::lock_guard<std::mutex> lock(m_registers->mutex);
    // Writes go straight to the file, skipping the read-only check; for registers 167, 168, 169
    // and 175 the stored byte is hidden by value().
    if (number >= 0 && number < int(kRegisterCount))
        m_registers->file[static_cast<std::size_t>(number)] = value;
}

std::string EmulatedMiniBox::label() const
{
    std::lock_guard<std::mutex> lock(m_registers->mutex);
    std::string text;
    for (std::size_t i = 72; i < 135 && m_registers->file[i]; ++i)
        text += static_cast<char>(m_registers->file[i]);
    return text;
}

void EmulatedMiniBox::setReady(bool ready)
{
    std::lock_guard<std::mutex> lock(m_registers->mutex);
    m_registers->ready = ready;
}

void EmulatedMiniBox::setEchoDelay(int reads)
{
    std::lock_guard<std::mutex> lock(m_registers->mutex);
    m_registers->echoDelay = reads;
}

int EmulatedMiniBox::identifyCount() const
{
    std::lock_guard<std::mutex> lock(m_registers->mutex);
    return m_registers->identifies;
}

} // namespace UsbEmulation
