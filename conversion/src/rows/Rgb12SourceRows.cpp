// Dispatcher rows of the 12-bit RGB sources (R12B, R12L).
// A row names its converter; PM_PENDING rows answer nullptr until the converter is built.
#include "ConverterRows.h"
#include "rgb12/Rgb12Converters.h"
#include "rgb12/Rgb12To2vuy.h"
#include "rgb12/Rgb12ToV210.h"

#include <iterator>

namespace {
const ConverterRow kRows[] = {
    PM_ROW(R12B, ARGB32, kAnyMatrix, convert_R12B_to_ARGB32),
    PM_ROW(R12B, BGRA, kAnyMatrix, convert_R12B_to_BGRA),
    PM_ROW(R12B, RGBA, kAnyMatrix, convert_R12B_to_RGBA),
    PM_ROW(R12B, 2vuy, 0, convert_R12B_to_2vuy_601),
    PM_ROW(R12B, 2vuy, 1, convert_R12B_to_2vuy_709),
    PM_ROW(R12B, v210, 0, convert_R12B_to_v210_601),
    PM_ROW(R12B, v210, 1, convert_R12B_to_v210_709),
    PM_ROW(R12L, ARGB32, kAnyMatrix, convert_R12L_to_ARGB32),
    PM_ROW(R12L, BGRA, kAnyMatrix, convert_R12L_to_BGRA),
    PM_ROW(R12L, RGBA, kAnyMatrix, convert_R12L_to_RGBA),
    PM_ROW(R12L, 2vuy, 0, convert_R12L_to_2vuy_601),
    PM_ROW(R12L, 2vuy, 1, convert_R12L_to_2vuy_709),
    PM_ROW(R12L, v210, 0, convert_R12L_to_v210_601),
    PM_ROW(R12L, v210, 1, convert_R12L_to_v210_709),
};
} // namespace

const ConverterRowTable kRgb12SourceRows = {kRows, std::size(kRows)};
