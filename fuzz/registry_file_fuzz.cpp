// The class registry file is read from disk and may have been edited or cut
// short. Parsing must never crash, and what it keeps must be written back in
// a form that reads back the same.
#include "RegistryFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > 65536)
        return 0;
    std::istringstream in(std::string(reinterpret_cast<const char *>(data), size));
    const std::string once = ComRegistry::render(ComRegistry::parse(in));
    std::istringstream again(once);
    const std::string twice = ComRegistry::render(ComRegistry::parse(again));
    if (once != twice)
        std::abort();
    return 0;
}
