// Texts from devices and callers go between UTF-8 and UTF-16. Conversion must
// never crash, must give valid text both ways, and shortening into a buffer
// must stay inside it and keep whole characters.
#include "TextConversion.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1 || size > 65536)
        return 0;
    const size_t bufferSize = data[0];
    const std::string text(reinterpret_cast<const char *>(data + 1), size - 1);

    // UTF-8 in: after one conversion the text is valid and converts back and
    // forth unchanged.
    const std::u16string wide = QZN::Core::Utf8ToUtf16(text);
    const std::string utf8 = QZN::Core::Utf16ToUtf8(wide.data(), wide.size());
    const std::u16string wideAgain = QZN::Core::Utf8ToUtf16(utf8);
    if (wideAgain != wide)
        std::abort();

    // The same bytes read as UTF-16 units (lone surrogates included).
    std::u16string units((size - 1) / 2, u'\0');
    std::memcpy(units.data(), data + 1, units.size() * 2);
    BSTR b = SysAllocStringLen(units.data(), static_cast<uint32_t>(units.size()));
    if (!b)
        return 0;
    std::string whole;
    QZN::Core::BstrToUtf8String(b, whole);
    if (QZN::Core::Utf16ToUtf8(QZN::Core::Utf8ToUtf16(whole).data(), QZN::Core::Utf8ToUtf16(whole).size()) !=
        whole)
        std::abort();

    // Exactly `bufferSize` bytes, so a write past them is caught.
    std::unique_ptr<char[]> buffer(new char[bufferSize ? bufferSize : 1]);
    QZN::Core::BstrToUtf8Buffer(b, buffer.get(), bufferSize);
    if (bufferSize > 0) {
        const size_t length = std::strlen(buffer.get());
        if (length >= bufferSize || whole.compare(0, length, buffer.get(), length) != 0)
            std::abort();
        // Whole characters only: the cut is where a character starts.
        if (length < whole.size() && (static_cast<unsigned char>(whole[length]) & 0xC0) == 0x80)
            std::abort();
    }
    SysFreeString(b);
    return 0;
}
