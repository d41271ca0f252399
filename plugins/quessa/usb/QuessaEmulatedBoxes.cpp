/*
 * Lists the registers an emulated box is plugged in with. It bundles them with the firmware-info
 * marker and size into the family's kind for the emulated USB bus. The settings start from the
 * shared network defaults and then add this family's registers as register-value pairs.
 */
#include "QuessaEmulatedBoxes.h"

#include "IQuessa.h"
#include "QuessaImpl.h"

namespace Quessa {

// The product id is ignored, so every box gets the same registers.
UsbEmulation::EmulatedMiniBox::Settings emulatedBoxSettings(std::uint16_t)
{
    UsbEmulation::EmulatedMiniBox::Settings s = XmegaBox::emulatedNetworkSettings(192, 168, 20);
    s.emplace_back(Register::ptpPriority, 128);
    s.emplace_back(Register::direction, DirectionDestination);
    s.emplace_back(Register::streamFlags, 0x06); // receiving with low latency, not transmitting
    s.emplace_back(Register::txCompression, 7);  // 4:1
    const struct
    {
        std::uint8_t first;
        std::uint8_t bytes[4];
    } addresses[] = {{Register::rxAddress, {239, 10, 0, 2}}, {Register::txAddress, {239, 10, 0, 1}}};
    for (const auto &address : addresses)
        for (std::uint8_t i = 0; i < 4; ++i)
            s.emplace_back(std::uint8_t(address.first + i), address.bytes[i]);
    // Two registers each, the high byte first.
    const struct
    {
        std::uint8_t first;
        std::uint16_t value;
    } numbers[] = {{Register::vlanId, 0}, {Register::rxPort, 20100}, {Register::txPort, 20000}};
    for (const auto &number : numbers) {
        s.emplace_back(number.first, std::uint8_t(number.value >> 8));
        // For example, 20100 is 0x4E84, so the first register gets 78 and the next gets 132.
        s.emplace_back(std::uint8_t(number.first + 1), std::uint8_t(number.value & 0xFF));
    }
    return s;
}

XmegaBox::EmulatedBoxKind emulatedBoxKind()
{
    return {"QUESSA_EMULATED_USB", firmwareInfoReadyValue, firmwareInfoSize, emulatedBoxSettings};
}

} // namespace Quessa
