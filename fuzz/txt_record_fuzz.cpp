#include "discovery/BonjourInfo.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > 65535)
        return 0;
    // A buffer of exactly the input's size, so any read past it is caught.
    std::unique_ptr<char[]> copy(new char[size ? size : 1]);
    if (size)
        std::memcpy(copy.get(), data, size);
    BonjourInfo info;
    info.parseTxtRecord(copy.get(), int(size));
    // Reading the well-known keys must work whatever was parsed.
    (void)info.deviceClass();
    (void)info.name();
    return 0;
}
