// Dispatcher rows of the 2vuy, v212, v216 and ay10 sources.
// A row names its converter; PM_ROW rows answer nullptr until the converter is built.
#include "ConverterRows.h"
#include "CoreConverters.h"

#include <iterator>

namespace {
// Each row joins a source format, a destination format, a matrix selector and a converter. A
// destination reached through the matrix gets two rows: selector 0 names the _601 converter and
// selector 1 the _709 one. A kAnyMatrix row names a single converter. copy_v212_v216 serves both
// the v212 to v216 row and the v216 to v212 row.
const ConverterRow kRows[] = {
    PM_ROW(2vuy, v210, kAnyMatrix, convert_2vuy_to_v210),
    PM_ROW(2vuy, ay10, kAnyMatrix, convert_2vuy_to_ay10),
    PM_ROW(2vuy, ARGB32, 0, convert_2vuy_to_ARGB32_601),
    PM_ROW(2vuy, ARGB32, 1, convert_2vuy_to_ARGB32_709),
    PM_ROW(2vuy, BGRA, 0, convert_2vuy_to_BGRA_601),
    PM_ROW(2vuy, BGRA, 1, convert_2vuy_to_BGRA_709),
    PM_ROW(2vuy, RGBA, 0, convert_2vuy_to_RGBA_601),
    PM_ROW(2vuy, RGBA, 1, convert_2vuy_to_RGBA_709),
    PM_ROW(2vuy, RGB3, 0, convert_2vuy_to_RGB3_601),
    PM_ROW(2vuy, RGB3, 1, convert_2vuy_to_RGB3_709),
    PM_ROW(2vuy, R10A, 0, convert_2vuy_to_R10A_601),
    PM_ROW(2vuy, R10A, 1, convert_2vuy_to_R10A_709),
    PM_ROW(2vuy, R10B, 0, convert_2vuy_to_R10B_601),
    PM_ROW(2vuy, R10B, 1, convert_2vuy_to_R10B_709),
    PM_ROW(2vuy, R10L, 0, convert_2vuy_to_R10L_601),
    PM_ROW(2vuy, R10L, 1, convert_2vuy_to_R10L_709),
    PM_ROW(2vuy, R10b, 0, convert_2vuy_to_R10b_601),
    PM_ROW(2vuy, R10b, 1, convert_2vuy_to_R10b_709),
    PM_ROW(2vuy, R10l, 0, convert_2vuy_to_R10l_601),
    PM_ROW(2vuy, R10l, 1, convert_2vuy_to_R10l_709),
    PM_ROW(2vuy, R210, 0, convert_2vuy_to_R210_601),
    PM_ROW(2vuy, R210, 1, convert_2vuy_to_R210_709),
    PM_ROW(2vuy, r210, 0, convert_2vuy_to_r210_601),
    PM_ROW(2vuy, r210, 1, convert_2vuy_to_r210_709),
    PM_ROW(v212, v210, kAnyMatrix, convert_v212_to_v210),
    PM_ROW(v212, v216, kAnyMatrix, copy_v212_v216),
    PM_ROW(v216, v210, kAnyMatrix, convert_v216_to_v210),
    PM_ROW(v216, v212, kAnyMatrix, copy_v212_v216),
    PM_ROW(ay10, BGRA, 0, convert_ay10_to_BGRA_601),
    PM_ROW(ay10, BGRA, 1, convert_ay10_to_BGRA_709),
};
} // namespace

// The table holds the array and its length. std::size takes the length from the array at compile
// time (30 rows here), so adding or removing a row needs no count kept by hand. kRows stays
// internal to this file, so other row files can reuse the name.
const ConverterRowTable kCoreRows = {kRows, std::size(kRows)};
