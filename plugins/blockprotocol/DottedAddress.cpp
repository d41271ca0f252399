/*
 * Parses dotted IPv4 text into a local buffer and copies it to out only after the whole text
 * matched, so a failure leaves out untouched; formats four bytes back as decimal parts.
 */
#include "DottedAddress.h"

namespace BlockProtocol {

bool parseDottedAddress(const std::string &text, uint8_t out[4])
{
    uint8_t bytes[4];
    size_t at = 0;
    for (int part = 0; part < 4; ++part) {
        if (part > 0) {
            if (at >= text.size() || text[at] != '.')
                return false;
            ++at;
        }
        int value = 0;
        int digits = 0;
        while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
            // A fourth digit fails, so 0001 is refused even though its value fits.
            if (++digits > 3)
                return false;
            value = value * 10 + (text[at] - '0');
            ++at;
        }
        if (digits == 0 || value > 255)
            return false;
        bytes[part] = static_cast<uint8_t>(value);
    }
    // Text after the fourth part, as in 1.2.3.4.5, fails.
    if (at != text.size())
        return false;
    for (int i = 0; i < 4; ++i)
        out[i] = bytes[i];
    return true;
}

std::string dottedAddress(const uint8_t bytes[4])
{
    std::string text;
    for (int i = 0; i < 4; ++i) {
        if (i > 0)
            text += '.';
        text += std::to_string(bytes[i]);
    }
    return text;
}

} // namespace BlockProtocol
