// Every dispatcher row whose converter is built runs on random frames at every test width, with
// top-down and bottom-up rows, inside guard pages, and must give the reference's bytes exactly:
// once limited to the SSE2 kernels and once with the AVX2 kernels where the processor has them.
#include "SimdLevel.h"
#include "support/ConverterRowList.h"
#include "support/GuardedFrame.h"
#include "support/Reference.h"
#include "support/TestFrames.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {
// Only rows that have a converter become test parameters, so every test below may call
// row.converter.
std::vector<const ConverterRow *> builtRows()
{
    std::vector<const ConverterRow *> rows;
    for (const ConverterRow *row : allConverterRows())
        if (row->converter)
            rows.push_back(row);
    return rows;
}

// gtest needs one unique name per parameter; a row that accepts every matrix is named with any
// instead of a number.
std::string rowName(const testing::TestParamInfo<const ConverterRow *> &info)
{
    const ConverterRow *r = info.param;
    return std::string(pixelFormatName(r->source)) + "_to_" + pixelFormatName(r->destination) + "_" +
           (r->matrix == kAnyMatrix ? std::string("any") : std::to_string(r->matrix));
}

class ConverterMatchesReference : public testing::TestWithParam<const ConverterRow *>
{
protected:
    // Runs even after a failed assertion, so a test that stops early cannot leave later tests
    // limited to SSE2.
    void TearDown() override { simd_level::limitToSse2(false); }
};

void checkAgainstReference(const ConverterRow &row)
{
    // A row that accepts any matrix is checked against the reference for matrix 0.
    const ColorMatrix matrix = row.matrix == kAnyMatrix ? 0 : ColorMatrix(row.matrix);
    PixelConverterFn reference = referenceConverter(row.source, row.destination, matrix);
    ASSERT_NE(reference, nullptr) << "no reference for " << row.converterName;
    // Seeded from the row's formats and matrix, so a failure reproduces with the same frames.
    std::mt19937 rng(uint32_t(row.source ^ row.destination ^ uint32_t(row.matrix)));

    for (uint32_t width : kTestWidths) {
        // Wide rows use two rows instead of three, which still gives a row step to check.
        const int32_t height = width >= 2048 ? 2 : 3;
        const uint64_t srcLength = pixelRowBytes(row.source, width);
        const uint64_t dstLength = pixelRowBytes(row.destination, width);
        for (bool bottomUp : {false, true}) {
            for (GuardPlacement placement :
                 {GuardPlacement::RowEndsAtGuard, GuardPlacement::RowStartsAfterGuard}) {
                SCOPED_TRACE("width " + std::to_string(width) + (bottomUp ? " bottom-up" : " top-down") +
                             (placement == GuardPlacement::RowEndsAtGuard ? " rows end at guard"
                                                                          : " rows start after guard"));
                GuardedFrame src(srcLength, height, bottomUp, placement);
                src.fillRandom(rng);
                // A write into the source faults.
                src.makeReadOnly();
                // The destination takes the other row order, so every pass mixes a top-down frame
                // with a bottom-up one.
                GuardedFrame dst(dstLength, height, !bottomUp, placement);
                // Real and expected destinations both start as 0x5A, so bytes inside a row that
                // neither side writes compare equal.
                dst.fill(0x5A);

                // The reference reads tightly packed rows with positive strides, independent of
                // the guarded layout and row step the converter is given.
                const std::vector<uint8_t> srcRows = src.tightRows();
                std::vector<uint8_t> want(dstLength * height, 0x5A);
                reference(width, height, want.data(), int32_t(dstLength), srcRows.data(), int32_t(srcLength));

                row.converter(width, height, dst.base(), dst.rowBytes(), src.base(), src.rowBytes());

                const std::vector<uint8_t> got = dst.tightRows();
                // The first mismatch stops the test with its row and byte.
                for (int32_t r = 0; r < height; ++r) {
                    for (uint64_t i = 0; i < dstLength; ++i) {
                        const uint64_t k = r * dstLength + i;
                        ASSERT_EQ(int(got[k]), int(want[k])) << "row " << r << " byte " << i;
                    }
                }
                ASSERT_TRUE(dst.slackIntact()) << "wrote outside a row";
            }
        }
    }
}
} // namespace

// Keeps the suite from failing as uninstantiated when builtRows returns no rows.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(ConverterMatchesReference);

TEST_P(ConverterMatchesReference, Sse2KernelsAtEveryWidthBothRowOrdersInsideGuardPages)
{
    // Confirms the limit took effect before any conversion runs.
    simd_level::limitToSse2(true);
    ASSERT_FALSE(simd_level::useAvx2());
    checkAgainstReference(*GetParam());
}

TEST_P(ConverterMatchesReference, Avx2KernelsAtEveryWidthBothRowOrdersInsideGuardPages)
{
    if (!simd_level::processorHasAvx2())
        GTEST_SKIP() << "this processor has no AVX2";
    // Clears any limit left behind before requiring AVX2 to be in use.
    simd_level::limitToSse2(false);
    ASSERT_TRUE(simd_level::useAvx2());
    checkAgainstReference(*GetParam());
}

TEST_P(ConverterMatchesReference, HeightZeroOrNegativeTouchesNothing)
{
    // Heights 0 and -3 must return without reading or writing, so the strides are never applied to
    // the null frames.
    const ConverterRow &row = *GetParam();
    // Null frames: any access would fault.
    row.converter(16, 0, nullptr, 64, nullptr, 64);
    row.converter(16, -3, nullptr, 64, nullptr, 64);
}

INSTANTIATE_TEST_SUITE_P(BuiltRows, ConverterMatchesReference, testing::ValuesIn(builtRows()), rowName);
