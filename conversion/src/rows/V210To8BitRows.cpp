// Dispatcher rows of the v210 to 2vuy and the 8-bit RGB formats.
#include "ConverterRows.h"
#include "v210to8/V210To8Bit.h"

#include <iterator>

namespace {
// Only v210 to 2vuy uses kAnyMatrix. Each 8-bit RGB destination has a selector 0 row naming its
// _601 converter and a selector 1 row naming its _709 one.
const ConverterRow kRows[] = {
    PM_ROW(v210, 2vuy, kAnyMatrix, convert_v210_to_2vuy), PM_ROW(v210, ARGB32, 0, convert_v210_to_ARGB32_601),
    PM_ROW(v210, ARGB32, 1, convert_v210_to_ARGB32_709),  PM_ROW(v210, BGRA, 0, convert_v210_to_BGRA_601),
    PM_ROW(v210, BGRA, 1, convert_v210_to_BGRA_709),      PM_ROW(v210, RGBA, 0, convert_v210_to_RGBA_601),
    PM_ROW(v210, RGBA, 1, convert_v210_to_RGBA_709),      PM_ROW(v210, RGB3, 0, convert_v210_to_RGB3_601),
    PM_ROW(v210, RGB3, 1, convert_v210_to_RGB3_709),
};
} // namespace

// std::size counts the nine rows at compile time, so the table length follows the array.
const ConverterRowTable kV210To8BitRows = {kRows, std::size(kRows)};
