// The dispatcher answers exactly the supported (source, destination, matrix) triples, each with
// the converter of the expected name, and nothing else.
#include "conversion/PixelConverter.h"
#include "support/ConverterRowList.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

using namespace PixelFormat;

namespace {
// One source format with its destinations, grouped by how a row's matrix is matched: expectedRows
// keys each anyMatrix destination with -1, each matrix01 destination once per matrix 0 and 1, and
// each matrix012 destination once per matrix 0, 1 and 2.
struct SourceRow
{
    const char *source;
    // Destinations whose single row answers every matrix value, 3 and 0xFFFFFFFF included.
    std::vector<const char *> anyMatrix;
    // Destinations with one row for matrix 0 and one for matrix 1, so matrix 2 finds nothing for
    // them.
    std::vector<const char *> matrix01;
    // Destinations with rows for matrices 0, 1 and 2; only the BGRA source fills this list.
    std::vector<const char *> matrix012;
};

// Expands to 234 rows over 181 (source, destination) pairs, the counts the table test asserts; for
// example 2vuy gives 2 any-matrix rows plus 11 destinations times 2 matrices, 24 rows in all.
const std::vector<SourceRow> kSupported = {
    {"2vuy",
     {"v210", "ay10"},
     {"ARGB32", "BGRA", "RGBA", "RGB3", "R10A", "R10B", "R10L", "R10b", "R10l", "R210", "r210"},
     {}},
    {"v210",
     {"2vuy"},
     {"ARGB32", "BGRA", "RGBA", "RGB3", "R10A", "R10B", "R10L", "R10b", "R10l", "R210", "r210"},
     {}},
    {"v212", {"v210", "v216"}, {}, {}},
    {"v216", {"v210", "v212"}, {}, {}},
    {"ay10", {}, {"BGRA"}, {}},
    {"ARGB32",
     {"BGRA", "RGBA", "R10A", "R10B", "R10L", "R10b", "R10l", "R210", "r210"},
     {"2vuy", "v210"},
     {}},
    {"BGRA",
     {"ARGB32", "RGBA", "BGRv", "vRGB", "R10A", "R10B", "R10L", "R10b", "R10l", "R210", "r210", "R12B",
      "R12L"},
     {"ay10"},
     {"2vuy", "v210"}},
    {"RGBA",
     {"ARGB32", "BGRA", "RGB3", "R10A", "R10B", "R10L", "R10b", "R10l", "R210", "r210"},
     {"2vuy", "v210"},
     {}},
    {"RGB3",
     {"ARGB32", "BGRA", "RGBA", "R10A", "R10B", "R10L", "R10b", "R10l", "R210", "r210"},
     {"2vuy", "v210"},
     {}},
    {"BGRX", {}, {"ay10"}, {}},
    {"BGRv", {"BGRA", "RGBA"}, {}, {}},
    {"vRGB", {"BGRA", "RGBA"}, {}, {}},
    {"R10A",
     {"ARGB32", "BGRA", "RGBA", "RGB3", "R10A", "R10L", "R10b", "R10l", "R210", "r210"},
     {"2vuy", "v210"},
     {}},
    {"R10B",
     {"ARGB32", "BGRA", "RGBA", "RGB3", "R10A", "R10L", "R10b", "R10l", "R210", "r210"},
     {"2vuy", "v210"},
     {}},
    {"R10L",
     {"ARGB32", "BGRA", "RGBA", "RGB3", "R10A", "R10B", "R10b", "R10l", "R210", "r210"},
     {"2vuy", "v210"},
     {}},
    {"R10b",
     {"ARGB32", "BGRA", "RGBA", "RGB3", "R10A", "R10B", "R10L", "R10l", "R210", "r210"},
     {"2vuy", "v210"},
     {}},
    {"R10l",
     {"ARGB32", "BGRA", "RGBA", "RGB3", "R10A", "R10B", "R10L", "R10b", "R210", "r210"},
     {"2vuy", "v210"},
     {}},
    {"R210",
     {"ARGB32", "BGRA", "RGBA", "RGB3", "R10A", "R10B", "R10L", "R10b", "R10l", "r210"},
     {"2vuy", "v210"},
     {}},
    {"r210",
     {"ARGB32", "BGRA", "RGBA", "RGB3", "R10A", "R10B", "R10L", "R10b", "R10l", "R210", "l64a"},
     {"2vuy", "v210"},
     {}},
    {"R12B", {"ARGB32", "BGRA", "RGBA"}, {"2vuy", "v210"}, {}},
    {"R12L", {"ARGB32", "BGRA", "RGBA"}, {"2vuy", "v210"}, {}},
};

// Every name kSupported uses must be here, because expectedRows looks names up with at(), which
// throws on an unknown one; these codes are also the ones the exhaustive lookup test crosses with
// each other.
const std::map<std::string, PixelFormatCode> kCodes = {
    {"2vuy", k2vuy}, {"v210", kv210}, {"v216", kv216}, {"v212", kv212}, {"ay10", kay10}, {"ARGB32", kARGB32},
    {"BGRA", kBGRA}, {"RGBA", kRGBA}, {"RGB3", kRGB3}, {"BGRX", kBGRX}, {"BGRv", kBGRv}, {"vRGB", kvRGB},
    {"R10B", kR10B}, {"R10L", kR10L}, {"R10A", kR10A}, {"R10b", kR10b}, {"R10l", kR10l}, {"R210", kR210},
    {"r210", kr210}, {"R12L", kR12L}, {"R12B", kR12B}, {"l64a", kl64a}};

// The converter that serves a pair, from the naming scheme and the shared-converter rules.
std::string expectedName(std::string src, const std::string &dst, int matrix)
{
    // Pairs served by a converter named after another pair, with no matrix suffix: the ARGB32/BGRA
    // swap and the v212/v216 copy serve both directions, and the video-range repacks among R10b,
    // R10l and r210 expect the full-range converter of the matching layouts.
    static const std::map<std::pair<std::string, std::string>, std::string> shared = {
        {{"ARGB32", "BGRA"}, "swap_ARGB32_BGRA"},   {{"BGRA", "ARGB32"}, "swap_ARGB32_BGRA"},
        {{"v212", "v216"}, "copy_v212_v216"},       {{"v216", "v212"}, "copy_v212_v216"},
        {{"R10b", "R10l"}, "convert_R10B_to_R10L"}, {{"R10b", "r210"}, "convert_R10B_to_R210"},
        {{"R10l", "R10b"}, "convert_R10L_to_R10B"}, {{"R10l", "r210"}, "convert_R10L_to_R210"},
        {{"r210", "R10b"}, "convert_R210_to_R10B"}, {{"r210", "R10l"}, "convert_R210_to_R10L"}};
    // An R10A source is named as R10B, so R10A to R10L expects convert_R10B_to_R10L and R10A to
    // R10A expects convert_R10B_to_R10A; the rename comes before the shared lookup, which holds no
    // R10A keys.
    if (src == "R10A")
        src = "R10B";
    auto it = shared.find({src, dst});
    if (it != shared.end())
        return it->second;
    // Otherwise the name follows the scheme: BGRA to 2vuy with matrix 2 gives
    // convert_BGRA_to_2vuy_2020, and matrix -1 leaves the suffix off.
    std::string name = "convert_" + src + "_to_" + dst;
    if (matrix >= 0)
        name += matrix == 0 ? "_601" : matrix == 1 ? "_709" : "_2020";
    return name;
}

// (source, destination, matrix or -1) → converter name.
std::map<std::tuple<PixelFormatCode, PixelFormatCode, int64_t>, std::string> expectedRows()
{
    // The matrix is int64_t so the any-matrix key -1 sits apart from every ColorMatrix value a row
    // can be asked with.
    std::map<std::tuple<PixelFormatCode, PixelFormatCode, int64_t>, std::string> rows;
    for (const SourceRow &s : kSupported) {
        const PixelFormatCode src = kCodes.at(s.source);
        for (const char *d : s.anyMatrix)
            rows[{src, kCodes.at(d), -1}] = expectedName(s.source, d, -1);
        for (const char *d : s.matrix01)
            for (int m = 0; m < 2; ++m)
                rows[{src, kCodes.at(d), m}] = expectedName(s.source, d, m);
        for (const char *d : s.matrix012)
            for (int m = 0; m < 3; ++m)
                rows[{src, kCodes.at(d), m}] = expectedName(s.source, d, m);
    }
    return rows;
}

} // namespace

TEST(Dispatcher, TableHoldsExactlyTheSupportedRowsWithTheirConverters)
{
    const auto expected = expectedRows();
    const auto rows = allConverterRows();
    std::set<std::pair<PixelFormatCode, PixelFormatCode>> pairs;
    std::set<std::string> names;
    std::map<std::string, PixelConverterFn> byName;
    // The exact count comes first, so a row added to or dropped from the table fails here even
    // when every remaining row matches.
    ASSERT_EQ(rows.size(), 234u);
    for (const ConverterRow *row : rows) {
        // The row's matrix is converted to int64_t for the key, so an any-matrix row is found only
        // if its matrix value converts to -1.
        auto it = expected.find({row->source, row->destination, row->matrix});
        ASSERT_NE(it, expected.end()) << pixelFormatName(row->source) << " to "
                                      << pixelFormatName(row->destination) << " matrix " << row->matrix;
        // The row must carry the name the scheme predicts, e.g. R10A to R10A carries
        // convert_R10B_to_R10A.
        EXPECT_EQ(it->second, row->converterName);
        pairs.insert({row->source, row->destination});
        names.insert(row->converterName);
        // A converter that serves several rows is one function.
        auto [known, inserted] = byName.emplace(row->converterName, row->converter);
        // Compared only when both pointers are set; rows still without a converter are reported by
        // EveryRowHasAConverter instead.
        if (!inserted && known->second && row->converter) {
            EXPECT_EQ(known->second, row->converter) << row->converterName;
        }
    }
    // Every one of the 234 rows was found in the expected map and the map also holds 234 entries,
    // so with no two rows sharing a key the tables match one for one.
    EXPECT_EQ(expected.size(), 234u);
    // 234 rows on 181 pairs: each matrix-specific destination adds a row for every further matrix.
    EXPECT_EQ(pairs.size(), 181u);
    // 212 names for 234 rows: the 22 rows beyond that reuse a name, and the byName check above
    // requires such rows to hold one function.
    EXPECT_EQ(names.size(), 212u);
}

TEST(Dispatcher, EveryCodeAndMatrixGivesTheRowOrNothing)
{
    const auto expected = expectedRows();
    // Every known code is tried as source and as destination against every other, itself included.
    std::vector<PixelFormatCode> codes;
    for (const auto &c : kCodes)
        codes.push_back(c.second);
    codes.push_back(fourCharCode("ARGB")); // not a format: 8-bit ARGB is code 32
    // Zero and a lowercase "r10b" code are further values outside the table that must find
    // nothing.
    codes.push_back(0);
    codes.push_back(fourCharCode("r10b"));
    for (PixelFormatCode src : codes) {
        for (PixelFormatCode dst : codes) {
            // Matrices 3 and 0xFFFFFFFF match no matrix-specific row, so only any-matrix rows may
            // answer them.
            for (ColorMatrix m : {0u, 1u, 2u, 3u, 0xFFFFFFFFu}) {
                const ConverterRow *row = findConverterRow(src, dst, m);
                std::string want;
                // An any-matrix entry answers whatever m is; otherwise only the exact matrix does,
                // so BGRA to 2vuy with m 3 expects nothing.
                if (auto it = expected.find({src, dst, -1}); it != expected.end())
                    want = it->second;
                else if (auto it2 = expected.find({src, dst, int64_t(m)}); it2 != expected.end())
                    want = it2->second;
                // No expected row: the table lookup and getPixelConverter must both answer null
                // for this triple.
                if (want.empty()) {
                    EXPECT_EQ(row, nullptr) << src << " " << dst << " " << m;
                    EXPECT_EQ(getPixelConverter(src, dst, m), nullptr);
                } else {
                    ASSERT_NE(row, nullptr)
                        << pixelFormatName(src) << " to " << pixelFormatName(dst) << " " << m;
                    EXPECT_EQ(want, row->converterName);
                    // getPixelConverter must hand out exactly the function the found row holds.
                    EXPECT_EQ(getPixelConverter(src, dst, m), row->converter);
                }
            }
        }
    }
}

TEST(Dispatcher, EveryRowHasAConverter)
{
    // No row answers nullptr: every supported triple reaches a converter. A failure lists the rows
    // still without one.
    std::string missing;
    size_t rows = 0;
    for (const ConverterRow *row : allConverterRows()) {
        ++rows;
        // Collects every row without a converter, so one failure lists them all instead of
        // stopping at the first.
        if (!row->converter)
            missing += std::string(" ") + pixelFormatName(row->source) + "->" + pixelFormatName(row->destination) +
                       " matrix " + std::to_string(row->matrix) + " (" + row->converterName + ")";
    }
    EXPECT_EQ(rows, 234u);
    EXPECT_TRUE(missing.empty()) << "rows without a converter:" << missing;
    for (const ConverterRow *row : allConverterRows()) {
        // An any-matrix row is asked with matrix 0, which it accepts like any other value.
        const ColorMatrix matrix = row->matrix == kAnyMatrix ? 0 : ColorMatrix(row->matrix);
        EXPECT_EQ(getPixelConverter(row->source, row->destination, matrix), row->converter)
            << row->converterName;
    }
}

TEST(Dispatcher, NamedCases)
{
    // Looks the triple up in the table and gives "none" when no row matches, so the checks below
    // read as names.
    auto name = [](PixelFormatCode s, PixelFormatCode d, ColorMatrix m) -> std::string {
        const ConverterRow *row = findConverterRow(s, d, m);
        return row ? row->converterName : "none";
    };
    EXPECT_EQ(name(kBGRA, k2vuy, 2), "convert_BGRA_to_2vuy_2020");
    // Only BGRA has a matrix-2 row to 2vuy; RGBA stops at matrix 1.
    EXPECT_EQ(name(kRGBA, k2vuy, 2), "none");
    // Matrix 3 lies past the three rows BGRA has to 2vuy.
    EXPECT_EQ(name(kBGRA, k2vuy, 3), "none");
    // An any-matrix row answers 0xFFFFFFFF as well.
    EXPECT_EQ(name(k2vuy, kv210, 0xFFFFFFFF), "convert_2vuy_to_v210");
    // Same format on both sides, yet R10A to R10A has a row, named from R10B by the R10A rule and
    // reached with matrix 7.
    EXPECT_EQ(name(kR10A, kR10A, 7), "convert_R10B_to_R10A");
    EXPECT_EQ(name(kR10A, kR10B, 0), "none");
    // Other same-format pairs have no row.
    EXPECT_EQ(name(kR10B, kR10B, 0), "none");
    EXPECT_EQ(name(kBGRA, kBGRA, 0), "none");
    EXPECT_EQ(name(k2vuy, k2vuy, 0), "none");
    EXPECT_EQ(name(kv210, kv210, 0), "none");
    EXPECT_EQ(name(kay10, kRGBA, 0), "none");
    EXPECT_EQ(name(kBGRX, kay10, 1), "convert_BGRX_to_ay10_709");
    EXPECT_EQ(name(kBGRA, kRGB3, 0), "none");
    EXPECT_EQ(name(kARGB32, kRGB3, 0), "none");
    EXPECT_EQ(name(kRGBA, kRGB3, 5), "convert_RGBA_to_RGB3");
    // r210 reaches l64a, and l64a is never a source.
    EXPECT_EQ(name(kr210, kl64a, 9), "convert_r210_to_l64a");
    EXPECT_EQ(name(kl64a, kr210, 0), "none");
    EXPECT_EQ(name(kBGRA, kBGRX, 0), "none");
    EXPECT_EQ(name(kRGBA, kR12B, 0), "none");
    // A four-character "ARGB" code is not the ARGB32 format.
    EXPECT_EQ(name(kBGRA, fourCharCode("ARGB"), 0), "none");
    EXPECT_EQ(name(kBGRA, kARGB32, 0), "swap_ARGB32_BGRA");
    // Video-range R10b to r210 is served by the full-range R10B to R210 converter.
    EXPECT_EQ(name(kR10b, kr210, 0), "convert_R10B_to_R210");
}

TEST(PixelFormats, CodesAndRowLengths)
{
    EXPECT_EQ(k2vuy, 0x32767579u);
    EXPECT_EQ(kv210, 0x76323130u);
    EXPECT_EQ(kv216, 0x76323136u);
    EXPECT_EQ(kv212, 0x76323132u);
    EXPECT_EQ(kay10, 0x61793130u);
    EXPECT_EQ(kARGB32, 32u);
    EXPECT_EQ(kBGRA, 0x42475241u);
    EXPECT_EQ(kRGBA, 0x52474241u);
    EXPECT_EQ(kRGB3, 0x52474233u);
    EXPECT_EQ(kBGRX, 0x42475258u);
    EXPECT_EQ(kBGRv, 0x42475276u);
    EXPECT_EQ(kvRGB, 0x76524742u);
    EXPECT_EQ(kR10B, 0x52313042u);
    EXPECT_EQ(kR10L, 0x5231304Cu);
    EXPECT_EQ(kR10A, 0x52313041u);
    EXPECT_EQ(kR10b, 0x52313062u);
    EXPECT_EQ(kR10l, 0x5231306Cu);
    EXPECT_EQ(kR210, 0x52323130u);
    EXPECT_EQ(kr210, 0x72323130u);
    EXPECT_EQ(kR12L, 0x5231324Cu);
    EXPECT_EQ(kR12B, 0x52313242u);
    EXPECT_EQ(kl64a, 0x6C363461u);

    // A format, a width in pixels and the bytes a row of that width must take.
    struct Case
    {
        PixelFormatCode format;
        uint32_t width;
        uint64_t bytes;
    };
    // v210 packs six pixels into 16 bytes and rounds up to whole groups: widths 1 to 6 take 16
    // bytes, 7 takes 32 and 1280 takes 214 groups, 3424 bytes; R12L at width 1 takes a whole
    // 36-byte block and R12B at width 9 two blocks.
    const Case cases[] = {{k2vuy, 1, 2},
                          {k2vuy, 7, 14},
                          {kv210, 1, 16},
                          {kv210, 6, 16},
                          {kv210, 7, 32},
                          {kv210, 1280, 3424},
                          {kv210, 4096, 10928},
                          {kv216, 3, 12},
                          {kv212, 3, 12},
                          {kay10, 5, 20},
                          {kARGB32, 3, 12},
                          {kBGRA, 3, 12},
                          {kRGBA, 3, 12},
                          {kBGRX, 3, 12},
                          {kBGRv, 3, 12},
                          {kvRGB, 3, 12},
                          {kRGB3, 5, 15},
                          {kR10B, 3, 12},
                          {kR10L, 3, 12},
                          {kR10A, 3, 12},
                          {kR10b, 3, 12},
                          {kR10l, 3, 12},
                          {kR210, 3, 12},
                          {kr210, 3, 12},
                          {kR12L, 1, 36},
                          {kR12B, 9, 72},
                          {kl64a, 3, 24},
                          {fourCharCode("ARGB"), 3, 0},
                          {kBGRA, 0xFFFFFFFFu, 4ull * 0xFFFFFFFFu}};
    // An unknown code must give 0 bytes, and BGRA at width 0xFFFFFFFF must give 4 × 0xFFFFFFFF, a
    // value that needs more than 32 bits.
    for (const Case &c : cases)
        EXPECT_EQ(pixelRowBytes(c.format, c.width), c.bytes) << c.format << " " << c.width;
    EXPECT_STREQ(pixelFormatName(kARGB32), "ARGB32");
    EXPECT_STREQ(pixelFormatName(kr210), "r210");
    // The name lookup gives null for a code it does not know.
    EXPECT_EQ(pixelFormatName(fourCharCode("ARGB")), nullptr);
}
