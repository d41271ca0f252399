/*
 * Converts GUIDs to and from the braced registry form. GuidToString prints Data1, Data2 and Data3
 * as 8, 4 and 4 upper-case hex digits and Data4 as sixteen. GuidFromString reads the same layout
 * back digit by digit, and it writes the output GUID only after every field has parsed.
 */
#include "Com.h"

#include <cstdio>

std::string GuidToString(REFGUID guid)
{
    // The 38 characters and the terminator fit in 40.
    char text[40];
    std::snprintf(text, sizeof text, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}",
                  static_cast<unsigned>(guid.Data1), static_cast<unsigned>(guid.Data2),
                  static_cast<unsigned>(guid.Data3), guid.Data4[0], guid.Data4[1], guid.Data4[2],
                  guid.Data4[3], guid.Data4[4], guid.Data4[5], guid.Data4[6], guid.Data4[7]);
    return text;
}

namespace {

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Reads `digits` hexadecimal digits at `pos`.
bool readHex(std::string_view text, size_t pos, int digits, uint32_t *value)
{
    uint32_t v = 0;
    for (int i = 0; i < digits; ++i) {
        const int d = hexDigit(text[pos + i]);
        if (d < 0)
            return false;
        v = (v << 4) | static_cast<uint32_t>(d);
    }
    *value = v;
    return true;
}

} // namespace

bool GuidFromString(std::string_view text, GUID *guid)
{
    if (!guid)
        return false;
    // A 38-character text must be braced; stripping the braces leaves the 36-character form that
    // the checks below share.
    if (text.size() == 38) {
        if (text.front() != '{' || text.back() != '}')
            return false;
        text = text.substr(1, 36);
    }
    if (text.size() != 36 || text[8] != '-' || text[13] != '-' || text[18] != '-' || text[23] != '-')
        return false;
    GUID g{};
    uint32_t v = 0;
    if (!readHex(text, 0, 8, &v))
        return false;
    g.Data1 = v;
    if (!readHex(text, 9, 4, &v))
        return false;
    g.Data2 = static_cast<uint16_t>(v);
    if (!readHex(text, 14, 4, &v))
        return false;
    g.Data3 = static_cast<uint16_t>(v);
    // The Data4 pairs are two after the hyphen at 18 and six after the hyphen at 23, which gives
    // 19, 21 and then 24 through 34.
    static const size_t bytePos[8] = {19, 21, 24, 26, 28, 30, 32, 34};
    for (int i = 0; i < 8; ++i) {
        if (!readHex(text, bytePos[i], 2, &v))
            return false;
        g.Data4[i] = static_cast<uint8_t>(v);
    }
    *guid = g;
    return true;
}
