// Dispatcher rows of the v210 to 2vuy and the 8-bit RGB formats.
// A row names its converter; PM_PENDING rows answer nullptr until the converter is built.
#include "ConverterRows.h"

#include <iterator>

namespace {
const ConverterRow kRows[] = {
    PM_PENDING(v210, 2vuy, kAnyMatrix, convert_v210_to_2vuy),
    PM_PENDING(v210, ARGB32, 0, convert_v210_to_ARGB32_601),
    PM_PENDING(v210, ARGB32, 1, convert_v210_to_ARGB32_709),
    PM_PENDING(v210, BGRA, 0, convert_v210_to_BGRA_601),
    PM_PENDING(v210, BGRA, 1, convert_v210_to_BGRA_709),
    PM_PENDING(v210, RGBA, 0, convert_v210_to_RGBA_601),
    PM_PENDING(v210, RGBA, 1, convert_v210_to_RGBA_709),
    PM_PENDING(v210, RGB3, 0, convert_v210_to_RGB3_601),
    PM_PENDING(v210, RGB3, 1, convert_v210_to_RGB3_709),
};
} // namespace

const ConverterRowTable kV210To8BitRows = {kRows, std::size(kRows)};
