#include "usb/VorlantDevices.h"

#include <vector>

namespace QZN::Vorlant {

using namespace QZN::USB;

VorlantUSBInstance::VorlantUSBInstance(IUSBDevice *device, const Fx2ProductEntry *entry)
    : AbstractUSBDevice(device, entry), m_nor(this), m_at25(this), m_lpc(this)
{}

VorlantUSBInstance::~VorlantUSBInstance() = default;

bool VorlantUSBInstance::GetTransactionValue(std::uint8_t *value)
{
    static const std::uint8_t values[] = {1, 2, 1, 4, 5, 6, 7};
    if (!value)
        return false;
    if (chip() >= sizeof values) {
        *value = 0;
        return false;
    }
    *value = values[chip()];
    return true;
}

namespace {

AbstractUSBDevice *makeInstance(IUSBDevice *device, const Fx2ProductEntry *entry)
{
    return new VorlantUSBInstance(device, entry);
}

// The FX2's RAM firmware of a model, in the download's record format
// (length, address high, address low, type 0, data, check byte; a type-1
// record ends it), `size` bytes long. These are development images: an idle
// loop at the reset vector and zero-filled records. The images of a real
// firmware release replace them.
std::vector<std::uint8_t> makeImage(std::uint32_t size)
{
    std::vector<std::uint8_t> image;
    image.reserve(size);
    std::uint16_t address = 0;
    auto record = [&](std::uint8_t length, std::uint8_t type, const std::uint8_t *data) {
        const std::size_t start = image.size();
        image.push_back(length);
        image.push_back(std::uint8_t(address >> 8));
        image.push_back(std::uint8_t(address));
        image.push_back(type);
        for (std::uint8_t i = 0; i < length; ++i)
            image.push_back(data ? data[i] : 0);
        std::uint8_t sum = 0;
        for (std::size_t i = start; i < image.size(); ++i)
            sum = std::uint8_t(sum + image[i]);
        image.push_back(std::uint8_t(0x100 - sum));
        address = std::uint16_t(address + length);
    };
    // Five bytes for the end record; the rest in records of 16 data bytes
    // (21 bytes each), the last one longer or shorter to hit the size.
    const std::uint32_t body = size - 5;
    std::uint32_t full = body / 21;
    std::uint32_t rest = body % 21;
    if (rest > 0 && rest < 6) {
        --full;
        rest += 21;
    }
    static const std::uint8_t idleLoop[16] = {0x80, 0xFE}; // SJMP $
    for (std::uint32_t i = 0; i < full; ++i)
        record(16, 0, i == 0 ? idleLoop : nullptr);
    if (rest > 0)
        record(std::uint8_t(rest - 5), 0, nullptr);
    record(0, 1, nullptr);
    return image;
}

const std::vector<std::uint8_t> &tovelImage()
{
    static const std::vector<std::uint8_t> image = makeImage(12713);
    return image;
}

const std::vector<std::uint8_t> &brisenImage()
{
    static const std::vector<std::uint8_t> image = makeImage(12792);
    return image;
}

} // namespace

const Fx2ProductEntry *vorlantFx2Product(std::uint32_t productId)
{
    static const Fx2ProductEntry entries[] = {
        {0xBD5D, &makeInstance, tovelImage().data(), std::uint32_t(tovelImage().size()), 0},
        {0xBD6C, &makeInstance, brisenImage().data(), std::uint32_t(brisenImage().size()), 0},
    };
    for (const Fx2ProductEntry &entry : entries) {
        if (entry.productId == productId)
            return &entry;
    }
    return nullptr;
}

} // namespace QZN::Vorlant
