#pragma once

#include "EmulatedXmega.h"

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace UsbEmulation {

// A mini converter box as its registers show it over USB: an Xmega unit
// whose device memory from address 0 to 255 is the box's register file.
//
// Where the box's side is left open, the strictest reading is taken:
// - A transfer must stay within registers 0 to 255; one that crosses 255 is
//   stalled.
// - Registers that only report the box's state are read-only: the version
//   (0-1), the unique id (2-7), the current address, subnet and gateway
//   (148-159), the firmware-info status (167) and echo (169) and the ready
//   register (175). A write to any of them is stalled.
// - The firmware-info record is read one byte at a time: writing an index
//   to register 168 selects the byte; a two-byte read of 168 and 169 gives
//   the byte and the index it belongs to. The box needs a few reads to
//   catch up: the first `echoDelay` reads after each index show the
//   previous index in 169 (and a byte that is not the record's).
// - Register 167 reads its marker (0x54) only while the record is readable.
// - Writing bit 1 of register 170 (identify) is counted; the box clears
//   the bit again at once.
class EmulatedMiniBox
{
public:
    struct Config
    {
        std::uint16_t productId = 0xBDAC;
        std::array<std::uint8_t, 6> uniqueId{{0x00, 0x11, 0x22, 0x33, 0x44, 0x55}};
        std::string label = "Mini";
        bool ready = true;
        bool smartPanel = false;
        int echoDelay = 0;
        bool firmwareInfoReadable = true;
        // Register 167 while the record is readable (0x54 on a mini box;
        // a video-over-IP box reads 96 and carries a 96-byte record).
        std::uint8_t firmwareInfoMarker = 0x54;
        std::vector<std::uint8_t> firmwareInfo = std::vector<std::uint8_t>(84, 0);
        // Further registers and their values at the start (the box's
        // settings, each family's own); the others read 0.
        std::vector<std::pair<std::uint8_t, std::uint8_t>> registers;
    };

    // Registers and their values, in the order they are set.
    using Settings = std::vector<std::pair<std::uint8_t, std::uint8_t>>;

    static std::shared_ptr<EmulatedMiniBox> create(PlatformUsb::FakeUsbBus &bus, Config config);

    std::shared_ptr<PlatformUsb::FakeUsbDevice> plug() { return m_xmega->plug(); }
    void unplug() { m_xmega->unplug(); }
    std::string path() const { return m_xmega->path(); }
    EmulatedXmega &xmega() { return *m_xmega; }

    std::uint8_t reg(int number) const;
    void setReg(int number, std::uint8_t value);
    std::string label() const;
    void setReady(bool ready);
    void setEchoDelay(int reads);
    int identifyCount() const;

private:
    class Registers;
    EmulatedMiniBox() = default;
    std::shared_ptr<EmulatedXmega> m_xmega;
    std::shared_ptr<Registers> m_registers;
};

} // namespace UsbEmulation
