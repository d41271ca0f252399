/*
 * Converts between UTF-8 and UTF-16 one code point at a time. decodeUtf8 and decodeUtf16 each
 * return a char32_t and move a position on; appendUtf8, or the surrogate split in Utf8ToUtf16,
 * writes it out. Malformed input becomes U+FFFD instead of causing a failure. The BSTR functions
 * wrap these with allocation and out-of-memory results, and BstrToUtf8Buffer cuts the text at a
 * character boundary through Utf8PrefixLength.
 */
#include "TextConversion.h"

#include <cstring>
#include <new>

namespace QZN::Core {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

// The byte form follows the value: U+00E9 is below 0x800, so it becomes 0xC0|0x03 = 0xC3 followed
// by 0x80|0x29 = 0xA9.
void appendUtf8(std::string &out, char32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

bool isHighSurrogate(char16_t u)
{
    return u >= 0xD800 && u <= 0xDBFF;
}
bool isLowSurrogate(char16_t u)
{
    return u >= 0xDC00 && u <= 0xDFFF;
}

// Decodes one character at `pos` and advances past it; a malformed sequence
// (bad lead or continuation byte, overlong form, surrogate, beyond U+10FFFF,
// cut short) gives U+FFFD and advances by one byte.
char32_t decodeUtf8(std::string_view text, size_t &pos)
{
    const unsigned char lead = static_cast<unsigned char>(text[pos]);
    int extra = 0;
    char32_t c = 0;
    char32_t minimum = 0;
    if (lead < 0x80) {
        ++pos;
        return lead;
    } else if ((lead & 0xE0) == 0xC0) {
        extra = 1;
        c = lead & 0x1F;
        minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2;
        c = lead & 0x0F;
        minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3;
        c = lead & 0x07;
        minimum = 0x10000;
    } else {
        ++pos;
        return kReplacement;
    }
    // The last continuation byte sits at pos + extra, so that index must lie inside the text.
    if (pos + static_cast<size_t>(extra) >= text.size()) {
        ++pos;
        return kReplacement;
    }
    for (int i = 1; i <= extra; ++i) {
        const unsigned char b = static_cast<unsigned char>(text[pos + i]);
        if ((b & 0xC0) != 0x80) {
            ++pos;
            return kReplacement;
        }
        c = (c << 6) | (b & 0x3F);
    }
    // The minimum rejects overlong forms; for example, C0 80 decodes to 0, which is below 0x80.
    if (c < minimum || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
        // Only the lead byte is consumed on any failure. The following bytes are then tried
        // afresh, and each stray continuation byte gives its own U+FFFD.
        ++pos;
        return kReplacement;
    }
    pos += 1 + extra;
    return c;
}

// Decodes one character of UTF-16 at `pos` and advances past it.
char32_t decodeUtf16(const char16_t *text, size_t length, size_t &pos)
{
    const char16_t u = text[pos++];
    if (isHighSurrogate(u) && pos < length && isLowSurrogate(text[pos])) {
        const char16_t low = text[pos++];
        // For D83D DE00: (0x3D << 10) = 0xF400, plus 0x200, plus 0x10000 gives U+1F600.
        return 0x10000 + ((static_cast<char32_t>(u) - 0xD800) << 10) + (low - 0xDC00);
    }
    if (isHighSurrogate(u) || isLowSurrogate(u))
        return kReplacement;
    return u;
}

} // namespace

std::string Utf16ToUtf8(const char16_t *text, size_t length)
{
    std::string out;
    if (!text)
        return out;
    // Each UTF-16 unit yields at least one byte, so length is a lower bound on the output size.
    out.reserve(length);
    size_t pos = 0;
    while (pos < length)
        appendUtf8(out, decodeUtf16(text, length, pos));
    return out;
}

std::u16string Utf8ToUtf16(std::string_view text)
{
    std::u16string out;
    // No UTF-8 sequence gives more UTF-16 units than it has bytes, so this reserve is enough.
    out.reserve(text.size());
    size_t pos = 0;
    while (pos < text.size()) {
        const char32_t c = decodeUtf8(text, pos);
        if (c >= 0x10000) {
            // U+1F600 minus 0x10000 is 0xF600. Its top ten bits, 0x3D, give D83D, and its low ten
            // bits, 0x200, give DE00.
            out += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
            out += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            out += static_cast<char16_t>(c);
        }
    }
    return out;
}

size_t Utf8PrefixLength(std::string_view text, size_t maxBytes)
{
    if (text.size() <= maxBytes)
        return text.size();
    // text[end] is the first byte left out. If it continues a character, the steps back reach that
    // character's lead byte, which is left out too. For example, "aé" (61 C3 A9) with maxBytes 2
    // stops at end 1.
    size_t end = maxBytes;
    // Step back over continuation bytes to the start of the cut character.
    // A character has at most three of them.
    for (int i = 0; i < 3 && end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80; ++i)
        --end;
    return end;
}

HRESULT Utf8ToBstr(BSTR *out, std::string_view utf8)
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    try {
        const std::u16string wide = Utf8ToUtf16(utf8);
        // Longer results are refused before the narrowing cast to uint32_t.
        if (wide.size() > 0xFFFFFFF0u)
            return E_OUTOFMEMORY;
        *out = SysAllocStringLen(wide.data(), static_cast<uint32_t>(wide.size()));
    } catch (const std::bad_alloc &) {
        return E_OUTOFMEMORY;
    }
    // A null result from SysAllocStringLen is also reported as out of memory.
    return *out ? S_OK : E_OUTOFMEMORY;
}

HRESULT Utf8ToBstr(BSTR *out, const char *utf8)
{
    return Utf8ToBstr(out, utf8 ? std::string_view(utf8) : std::string_view());
}

HRESULT BstrToUtf8String(BSTR text, std::string &out)
{
    try {
        out = Utf16ToUtf8(text, SysStringLen(text));
    } catch (const std::bad_alloc &) {
        return E_OUTOFMEMORY;
    }
    return S_OK;
}

HRESULT BstrToUtf8Buffer(BSTR text, char *buffer, size_t size)
{
    // Nothing can be written here, not even a terminator, so this case is not treated as an error.
    if (!buffer || size == 0)
        return S_OK;
    std::string utf8;
    const HRESULT hr = BstrToUtf8String(text, utf8);
    if (FAILED(hr)) {
        buffer[0] = 0;
        return hr;
    }
    // One byte is kept back for the terminator, so size 3 with "aé" keeps only "a".
    const size_t length = Utf8PrefixLength(utf8, size - 1);
    std::memcpy(buffer, utf8.data(), length);
    buffer[length] = 0;
    return S_OK;
}

} // namespace QZN::Core
