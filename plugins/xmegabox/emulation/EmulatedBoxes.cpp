/*
 * Turns a family's environment-variable list into emulated-box configurations and, on the first
 * successful call of a process, installs an in-memory USB bus that plugs the listed boxes in.
 * parseEmulatedBoxes checks and converts the text. installEmulatedBoxesFromEnvironment gives the
 * bus installer a callback that parses one item and returns a plugger that creates the box, adds
 * its flash chip and plugs it. emulatedNetworkSettings builds register values that a family's
 * settings callback can return.
 */
#include "EmulatedBoxes.h"

#include "EmulatedBusFromEnvironment.h"
#include "RegisterBox.h"

#include <QStringList>

namespace XmegaBox {

namespace {

// The boxes' flash (chip 0): room for the firmware items and for the
// firmware-info record, which both families program at 0x710000, so that a
// USB update of an emulated box runs to its end.
constexpr std::size_t boxFlashSize = 0x710000 + 0x1000;

// Accepts exactly count ASCII hexadecimal digits in either case: for count 4, "0A1b" passes, while
// "0A1" and "0A1g" fail.
bool hexDigits(const QString &text, int count)
{
    if (text.size() != count)
        return false;
    for (QChar c : text) {
        const char l = c.toLatin1();
        if (c.unicode() > 127 || !((l >= '0' && l <= '9') || (l >= 'a' && l <= 'f') || (l >= 'A' && l <= 'F')))
            return false;
    }
    return true;
}

} // namespace

bool parseEmulatedBoxes(const QString &text, const EmulatedBoxKind &kind,
                        std::vector<UsbEmulation::EmulatedMiniBox::Config> *boxes, QString *error)
{
    boxes->clear();
    // SkipEmptyParts lets a trailing or doubled ';' through, and an empty text yields no boxes and
    // true.
    for (const QString &item : text.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QStringList fields = item.split(QLatin1Char(','));
        // Every rejected item also clears what was parsed before it, so on false the caller never
        // sees a partial list.
        if (fields.size() != 3) {
            *error = QStringLiteral("\"%1\" is not PID,UNIQUEID,LABEL").arg(item);
            boxes->clear();
            return false;
        }
        if (!hexDigits(fields[0], 4) || !hexDigits(fields[1], 12)) {
            *error = QStringLiteral("\"%1\": the product id needs 4 and the unique id 12 hexadecimal digits").arg(item);
            boxes->clear();
            return false;
        }
        // The limit counts UTF-8 bytes, not characters, so 32 two-byte characters make 64 bytes
        // and are refused.
        const QByteArray label = fields[2].toUtf8();
        if (label.isEmpty() || label.size() > 63) {
            *error = QStringLiteral("\"%1\": the label needs 1 to 63 bytes").arg(item);
            boxes->clear();
            return false;
        }
        UsbEmulation::EmulatedMiniBox::Config config;
        config.productId = static_cast<std::uint16_t>(fields[0].toUInt(nullptr, 16));
        // Each pair of digits is one byte, most significant first: "0a1b2c3d4e5f" gives 0x0a,
        // 0x1b, 0x2c, 0x3d, 0x4e, 0x5f.
        for (int i = 0; i < 6; ++i)
            config.uniqueId[i] = static_cast<std::uint8_t>(fields[1].mid(2 * i, 2).toUInt(nullptr, 16));
        config.label = label.toStdString();
        config.firmwareInfoMarker = kind.firmwareInfoMarker;
        config.firmwareInfo.assign(static_cast<size_t>(kind.firmwareInfoSize), 0);
        if (kind.settings)
            config.registers = kind.settings(config.productId);
        boxes->push_back(config);
    }
    return true;
}

UsbEmulation::EmulatedMiniBox::Settings emulatedNetworkSettings(std::uint8_t a, std::uint8_t b,
                                                                std::uint8_t c)
{
    UsbEmulation::EmulatedMiniBox::Settings s{{Register::network, 0}}; // bit 0, dynamic address: off
    const struct
    {
        std::uint8_t configured, current; // the first of four registers each
        std::uint8_t bytes[4];
    } fields[] = {{Register::staticAddress, Register::currentAddress, {a, b, c, 60}},
                  {Register::staticSubnet, Register::currentSubnet, {255, 255, 255, 0}},
                  {Register::staticGateway, Register::currentGateway, {a, b, c, 1}}};
    // Each field's four bytes go to both its configured and its current registers, one byte per
    // register. For 192.168.1, both address runs get 192, 168, 1, 60, which makes 24 pairs after
    // the network one.
    for (const auto &field : fields)
        for (const std::uint8_t first : {field.configured, field.current})
            for (std::uint8_t i = 0; i < 4; ++i)
                s.emplace_back(std::uint8_t(first + i), field.bytes[i]);
    return s;
}

bool installEmulatedBoxesFromEnvironment(const EmulatedBoxKind &kind)
{
    // A plug-in initialised twice must not get a second bus with its boxes
    // plugged in again.
    static bool installed = false;
    // The flag is set only from the installer's result, so a call that installed nothing leaves
    // later calls free to try again.
    if (installed)
        return false;
    installed = UsbEmulation::installEmulatedBusFromEnvironment(
        kind.variable, [&kind](const QString &item, QString *error) -> UsbEmulation::Plugger {
            std::vector<UsbEmulation::EmulatedMiniBox::Config> box;
            if (!parseEmulatedBoxes(item, kind, &box, error) || box.size() != 1)
                return {};
            // The config is copied into the plugger, and the chip is added before plug() so that
            // the box arrives with its flash in place.
            return [config = box.front()](PlatformUsb::FakeUsbBus &bus) -> std::shared_ptr<void> {
                auto emulated = UsbEmulation::EmulatedMiniBox::create(bus, config);
                emulated->xmega().addChip(0, boxFlashSize, 4096, 256);
                emulated->plug();
                return emulated;
            };
        });
    return installed;
}

} // namespace XmegaBox
