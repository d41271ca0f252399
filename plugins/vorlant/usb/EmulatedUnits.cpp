/*
 * Builds the emulated units listed in the environment variable. Each list item is parsed into a
 * plugger: a function that, given the fake bus, creates an FX2 or Xmega emulation for the model,
 * fills in the version registers that the model's mapper expects, and plugs the unit in. The
 * values come from the same mapper the device objects compare against, so a plain unit reads as
 * current and an ",older" one does not.
 */
#include "usb/EmulatedUnits.h"

#include "EmulatedFx2.h"
#include "EmulatedXmega.h"
#include "usb/VorlantRegisterMapper.h"

#include <QStringList>

namespace {

// The version registers of a unit that runs the firmware this plug-in
// carries for its model (register, value; most significant byte first).
std::vector<std::pair<uint8_t, uint8_t>> currentVersionRegisters(const QZN::VorlantAPI::VorlantRegisterMapper &m)
{
    // FPGA and aux take one byte each, and the Lumaro version is split over two registers, high
    // byte first.
    std::vector<std::pair<uint8_t, uint8_t>> registers = {
        {m.FpgaVersionRegister(), uint8_t(m.ExpectedFpgaVersion())},
        {m.AuxVersionRegister(), uint8_t(m.ExpectedAuxVersion())},
        {uint8_t(m.LumaroVersionRegister()), uint8_t(m.ExpectedLumaroVersion() >> 8)},
        {uint8_t(m.LumaroVersionRegister() + 1), uint8_t(m.ExpectedLumaroVersion())}};
    // Example: a checksum of 0x11223344 puts 0x11 at ChecksumRegister and 0x44 at ChecksumRegister
    // + 3.
    for (int i = 0; i < 4; ++i)
        registers.emplace_back(uint8_t(m.ChecksumRegister() + i), uint8_t(m.ExpectedChecksum() >> (24 - 8 * i)));
    return registers;
}

} // namespace

UsbEmulation::Plugger readEmulatedVorlantUnit(const QString &item, QString *error)
{
    // An empty item gives one empty field, which fails the hexadecimal parse and so takes the
    // error path.
    const QStringList fields = item.trimmed().split(QLatin1Char(','));
    bool hex = false;
    const uint productId = fields[0].toUInt(&hex, 16);
    // Exactly four characters are required, so "0bd5d" is refused even though it parses to a known
    // id; the mapper lookup returns null for any other id.
    const QZN::VorlantAPI::VorlantRegisterMapper *mapper =
        hex && fields[0].size() == 4 ? QZN::VorlantAPI::vorlantMapperForProductId(productId) : nullptr;
    const bool older = fields.size() == 2 && fields[1] == QLatin1String("older");
    if (!mapper || fields.size() > 2 || (fields.size() == 2 && !older)) {
        *error = QStringLiteral("\"%1\" is not the product id of a Vorlant model (bd5d, bd6c, bd8a or bdd8), "
                                "with \",older\" or without")
                     .arg(item);
        return {};
    }
    auto registers = currentVersionRegisters(*mapper);
    if (older) {
        // Another software checksum than the plug-in's: the unit needs the update.
        for (auto &[reg, value] : registers) {
            // Flipping the lowest bit of the last checksum byte makes the unit's checksum differ
            // from the expected one, so IsFirmwareCurrent answers false.
            if (reg == mapper->ChecksumRegister() + 3)
                value = uint8_t(value ^ 0x01);
        }
    }
    if (productId == 0xBD5D || productId == 0xBD6C) {
        // The id and the registers are captured by value, so the plugger can run after this call
        // has returned.
        return [productId, registers](PlatformUsb::FakeUsbBus &bus) -> std::shared_ptr<void> {
            UsbEmulation::EmulatedFx2::Config config;
            config.productId = uint16_t(productId);
            config.firmwareLoaded = true;
            auto unit = UsbEmulation::EmulatedFx2::create(bus, config);
            // The FX2-side flash and the two NOR flashes.
            unit->addChip(1, UsbEmulation::EmulatedFx2::flashChip(0x40000));
            unit->addChip(6, UsbEmulation::EmulatedFx2::norChip(0x100000));
            unit->addChip(7, UsbEmulation::EmulatedFx2::norChip(0x100000));
            for (const auto &[reg, value] : registers)
                unit->setRegister(reg, value);
            unit->plug();
            return unit;
        };
    }
    return [productId, registers](PlatformUsb::FakeUsbBus &bus) -> std::shared_ptr<void> {
        UsbEmulation::EmulatedXmega::Config config;
        config.productId = uint16_t(productId);
        auto unit = UsbEmulation::EmulatedXmega::create(bus, config);
        unit->addChip(1, 0x40000, 4096, 256);
        for (const auto &[reg, value] : registers)
            unit->setMemory(reg, value);
        unit->plug();
        return unit;
    };
}

bool installEmulatedUnitsFromEnvironment()
{
    return UsbEmulation::installEmulatedBusFromEnvironment("VORLANT_EMULATED_USB", readEmulatedVorlantUnit);
}
