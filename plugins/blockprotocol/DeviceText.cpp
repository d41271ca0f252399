/*
 * Cuts a device text at its first zero byte or at maxBytes, whichever comes first, then drops a
 * trailing incomplete UTF-8 character before converting it to a QString.
 */
#include "DeviceText.h"

#include <algorithm>

QString boundedDeviceText(const std::string &text, size_t maxBytes)
{
    std::string bounded = text.substr(0, std::min(text.find('\0'), maxBytes));
    // Not cut inside a character: drop a trailing partial UTF-8 sequence.
    size_t end = bounded.size();
    size_t start = end;
    while (start > 0 && (static_cast<unsigned char>(bounded[start - 1]) & 0xC0) == 0x80)
        --start;
    if (start > 0) {
        const unsigned char lead = static_cast<unsigned char>(bounded[start - 1]);
        const size_t need = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
        // Example: a cut leaving E2 82 steps back to lead E2, which needs 3 bytes but has only 2,
        // so both are dropped.
        if (need > 1 && end - (start - 1) < need)
            bounded.resize(start - 1);
    }
    return QString::fromUtf8(bounded.data(), static_cast<int>(bounded.size()));
}
