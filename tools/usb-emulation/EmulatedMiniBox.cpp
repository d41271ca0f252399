#include "EmulatedMiniBox.h"

#include <algorithm>

namespace UsbEmulation {

using namespace PlatformUsb;

namespace {

constexpr std::uint32_t kRegisterCount = 256;
constexpr std::uint32_t kInfoIndex = 168, kInfoEcho = 169, kInfoStatus = 167, kControl = 170, kReady = 175;

using Settings = EmulatedMiniBox::Settings;

// Register 135 (bit 0 dynamic address: off) and the static and current
// address, subnet and gateway (136-159) of a box at host .60 of the
// network a.b.c.0/24.
Settings networkSettings(std::uint8_t a, std::uint8_t b, std::uint8_t c)
{
    Settings s{{135, 0}};
    const std::uint8_t configured[12] = {a, b, c, 60, 255, 255, 255, 0, a, b, c, 1};
    for (std::uint8_t i = 0; i < 12; ++i) {
        s.emplace_back(static_cast<std::uint8_t>(136 + i), configured[i]);
        s.emplace_back(static_cast<std::uint8_t>(148 + i), configured[i]);
    }
    return s;
}

// The mini models whose routing registers are the SDI groups' (fourteen
// registers; models 1, 3, 5, 7, 9, 11 and 13) rather than the connectors'
// (seven; the others).
bool wideRouting(std::uint16_t productId)
{
    for (std::uint16_t wide : {0xBDAD, 0xBDAF, 0xBDB1, 0xBDB3, 0xBDB5, 0xBDB7, 0xBDC1})
        if (productId == wide)
            return true;
    return false;
}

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
        if (address + length > kRegisterCount)
            return kStall;
        for (std::uint16_t i = 0; i < length; ++i)
            data[i] = value(address + i);
        if (address <= kInfoIndex && address + length > kInfoIndex)
            ++readsSinceIndex;
        return kSuccess;
    }

    int write(std::uint32_t address, const std::uint8_t *data, std::uint16_t length) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (address + length > kRegisterCount)
            return kStall;
        for (std::uint16_t i = 0; i < length; ++i)
            if (readOnly(address + i))
                return kStall;
        for (std::uint16_t i = 0; i < length; ++i) {
            const std::uint32_t reg = address + i;
            if (reg == kInfoIndex) {
                previousIndex = index;
                index = data[i];
                readsSinceIndex = 0;
            } else if (reg == kControl && (data[i] & 2)) {
                ++identifies;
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
    const std::string label = config.label.substr(0, 63);
    std::copy(label.begin(), label.end(), r.file.begin() + 72);
    r.file[kControl] = config.smartPanel ? 1 : 0;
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

EmulatedMiniBox::Settings EmulatedMiniBox::miniSettings(std::uint16_t productId)
{
    Settings s = networkSettings(192, 168, 10);
    const Settings video = {
        {177, 0},    // analog: Component
        {178, 1},    // down conversion: Anamorphic
        {179, 0},    // up conversion: Auto
        {180, 128},  // luma gain
        {181, 128},  // chroma B-Y gain
        {182, 128},  // chroma R-Y gain
        {183, 0x10}, // HDMI clamping on, the other video flags off
        {184, 0},    // no forced dual or quad link, multiplex bit off
        {185, 1},    // HDMI resync
        {186, 0},    // digital input: SDI
        {190, 0x02}, // XLR analog, no timecode, no sample rate conversion
        {191, 0},    // nothing bypassed
    };
    s.insert(s.end(), video.begin(), video.end());
    for (std::uint8_t gain = 0xE0; gain <= 0xEA; ++gain)
        s.emplace_back(gain, 64);
    // Audio sources by their number: 0 SDI oct 1-8, 2 HDMI oct, 3 SDI quad
    // 1-4, 7 XLR AES/EBU quad, 8 SDI stereo 1-2, 9 SDI stereo 3-4, 16 and 17
    // the XLR AES/EBU stereo pairs, 18 XLR analog, 19 RCA, 20 optical. A
    // source routed to itself goes nowhere.
    const Settings assign = {{0xC0, 8}, {0xC1, 3}, {0xC2, 8}, {0xC3, 8}, {0xC4, 0}, {0xC5, 8}, {0xC6, 9}};
    s.insert(s.end(), assign.begin(), assign.end());
    if (wideRouting(productId)) {
        // The SDI groups' own registers: stereo 1-16 (0xD0-0xD7), quad 1-16
        // (0xD8-0xDB), oct 1-16 (0xDC-0xDD); stereo 1-2 embeds the analog
        // input, quad 1-4 the AES/EBU input, oct 1-8 the HDMI input.
        const std::uint8_t sources[14] = {18, 9, 10, 11, 12, 13, 14, 15, 7, 4, 5, 6, 2, 1};
        for (std::uint8_t i = 0; i < 14; ++i)
            s.emplace_back(static_cast<std::uint8_t>(0xD0 + i), sources[i]);
    } else {
        // The connectors' registers: analog, AES/EBU quad, RCA, optical,
        // HDMI, the AES/EBU pairs.
        const Settings routing = {{0xD0, 8}, {0xD1, 3}, {0xD2, 8}, {0xD3, 8},
                                  {0xD4, 0}, {0xD5, 8}, {0xD6, 9}};
        s.insert(s.end(), routing.begin(), routing.end());
    }
    return s;
}

EmulatedMiniBox::Settings EmulatedMiniBox::videoOverIpSettings(std::uint16_t)
{
    Settings s = networkSettings(192, 168, 20);
    const Settings streams = {
        {171, 0},    {172, 0},                        // VLAN ID
        {173, 128},                                   // PTP priority
        {205, 1},                                     // direction: Destination
        {208, 239},  {209, 10},   {210, 0}, {211, 2}, // received stream
        {212, 0x4E}, {213, 0x84},                     // its base port, 20100
        {214, 239},  {215, 10},   {216, 0}, {217, 1}, // transmitted stream
        {218, 0x4E}, {219, 0x20},                     // its base port, 20000
        {220, 0x06},                                  // receiving, low latency
        {221, 7},                                     // compression 4:1
    };
    s.insert(s.end(), streams.begin(), streams.end());
    return s;
}

std::uint8_t EmulatedMiniBox::reg(int number) const
{
    std::lock_guard<std::mutex> lock(m_registers->mutex);
    return number >= 0 && number < int(kRegisterCount) ? m_registers->value(static_cast<std::uint32_t>(number)) : 0;
}

void EmulatedMiniBox::setReg(int number, std::uint8_t value)
{
    std::lock_guard<std::mutex> lock(m_registers->mutex);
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
