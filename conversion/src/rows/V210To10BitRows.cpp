// Dispatcher rows of the v210 to the 10-bit RGB formats.
// A row names its converter; PM_PENDING rows answer nullptr until the converter is built.
#include "ConverterRows.h"
#include "v210to10/V210To10BitConverters.h"

#include <iterator>

namespace {
const ConverterRow kRows[] = {
    PM_ROW(v210, R10A, 0, convert_v210_to_R10A_601), PM_ROW(v210, R10A, 1, convert_v210_to_R10A_709),
    PM_ROW(v210, R10B, 0, convert_v210_to_R10B_601), PM_ROW(v210, R10B, 1, convert_v210_to_R10B_709),
    PM_ROW(v210, R10L, 0, convert_v210_to_R10L_601), PM_ROW(v210, R10L, 1, convert_v210_to_R10L_709),
    PM_ROW(v210, R10b, 0, convert_v210_to_R10b_601), PM_ROW(v210, R10b, 1, convert_v210_to_R10b_709),
    PM_ROW(v210, R10l, 0, convert_v210_to_R10l_601), PM_ROW(v210, R10l, 1, convert_v210_to_R10l_709),
    PM_ROW(v210, R210, 0, convert_v210_to_R210_601), PM_ROW(v210, R210, 1, convert_v210_to_R210_709),
    PM_ROW(v210, r210, 0, convert_v210_to_r210_601), PM_ROW(v210, r210, 1, convert_v210_to_r210_709),
};
} // namespace

const ConverterRowTable kV210To10BitRows = {kRows, std::size(kRows)};
