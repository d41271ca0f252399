#pragma once

// Conversions between the library's UTF-8 texts and BSTRs (UTF-16). Surrogate
// pairs become one four-byte UTF-8 character and back; a lone surrogate or a
// malformed UTF-8 sequence becomes U+FFFD. Shortening never splits a
// character.

#include "Com.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace QZN::Core {

// A new BSTR holding `utf8` (a null text gives an empty one). E_OUTOFMEMORY,
// with *out null, when it cannot be allocated; E_POINTER for a null out.
HRESULT Utf8ToBstr(BSTR *out, const char *utf8);
HRESULT Utf8ToBstr(BSTR *out, std::string_view utf8);
// The whole BSTR as UTF-8; a null BSTR gives an empty text.
HRESULT BstrToUtf8String(BSTR text, std::string &out);
// The BSTR as UTF-8 in `buffer`, always zero-terminated. When the text does not
// fit in size - 1 bytes, the longest run of whole characters from its start
// that fits is kept. A null BSTR gives an empty text; a zero size writes
// nothing.
HRESULT BstrToUtf8Buffer(BSTR text, char *buffer, size_t size);

// UTF-8 from UTF-16 units and back.
std::string Utf16ToUtf8(const char16_t *text, size_t length);
std::u16string Utf8ToUtf16(std::string_view text);

// The length of the longest start of `text` that holds at most `maxBytes`
// bytes and ends on a character boundary.
size_t Utf8PrefixLength(std::string_view text, size_t maxBytes);

} // namespace QZN::Core
