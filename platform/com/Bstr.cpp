/*
 * Allocates length-prefixed UTF-16 strings as one malloc block holding a 32-bit byte count, then
 * the characters, then a zero character. The returned pointer points just past the count, so
 * prefixOf steps back one uint32_t to reach it. SysStringLen divides the stored byte count by the
 * character size, and SysFreeString frees from the prefix, so any string passed to them must come
 * from these allocators.
 */
#include "Com.h"

#include <cstdlib>
#include <cstring>

namespace {

// Longest text whose byte length, prefix and terminator fit the 32-bit prefix.
constexpr uint32_t kMaxLength = (0xFFFFFFFFu - sizeof(uint32_t) - sizeof(OLECHAR)) / sizeof(OLECHAR);

uint32_t *prefixOf(BSTR text)
{
    return reinterpret_cast<uint32_t *>(text) - 1;
}

} // namespace

BSTR SysAllocStringLen(const OLECHAR *text, uint32_t length)
{
    if (length > kMaxLength)
        return nullptr;
    const size_t bytes = static_cast<size_t>(length) * sizeof(OLECHAR);
    void *block = std::malloc(sizeof(uint32_t) + bytes + sizeof(OLECHAR));
    if (!block)
        return nullptr;
    *static_cast<uint32_t *>(block) = static_cast<uint32_t>(bytes);
    BSTR result = reinterpret_cast<BSTR>(static_cast<uint32_t *>(block) + 1);
    if (text)
        std::memcpy(result, text, bytes);
    else
        std::memset(result, 0, bytes);
    // The terminator sits after the counted text, so a length of 3 writes result[3].
    result[length] = 0;
    return result;
}

BSTR SysAllocString(const OLECHAR *text)
{
    if (!text)
        return nullptr;
    size_t length = 0;
    while (text[length])
        ++length;
    if (length > kMaxLength)
        return nullptr;
    return SysAllocStringLen(text, static_cast<uint32_t>(length));
}

void SysFreeString(BSTR text)
{
    if (text)
        std::free(prefixOf(text));
}

uint32_t SysStringLen(BSTR text)
{
    return text ? *prefixOf(text) / sizeof(OLECHAR) : 0;
}
