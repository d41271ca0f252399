/*
 * Formats into a 256-byte stack buffer first and allocates only when the text is longer. For
 * example, a 300-character text takes a second vsnprintf into a 301-byte vector.
 */
#include "ChangeSet.h"

#include <cstdio>
#include <vector>

namespace QZN::VorlantAPI {

void IMessageSender::Printf(const char *format, ...)
{
    char small[256];
    va_list args;
    va_start(args, format);
    va_list copy;
    // The first vsnprintf uses up args, so a copy is kept for the second pass.
    va_copy(copy, args);
    const int needed = std::vsnprintf(small, sizeof(small), format, args);
    va_end(args);
    // An encoding error or an empty result writes nothing.
    if (needed <= 0) {
        va_end(copy);
        return;
    }
    if (static_cast<size_t>(needed) < sizeof(small)) {
        va_end(copy);
        Write(small, static_cast<size_t>(needed));
        return;
    }
    std::vector<char> large(static_cast<size_t>(needed) + 1);
    std::vsnprintf(large.data(), large.size(), format, copy);
    va_end(copy);
    Write(large.data(), static_cast<size_t>(needed));
}

} // namespace QZN::VorlantAPI
