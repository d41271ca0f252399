// The 12-bit RGB converters compute in single-precision float. This executable links the library
// built for the machine's own instruction set (fused multiply-add where the machine has one) and
// checks that every converter from those sources still writes the reference's bytes. Only a few
// values in a million sit close enough to a rounding boundary for a fused operation to change
// their byte, so one frame holds about a million random pixels.
#include "support/ConverterRowList.h"
#include "support/Reference.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

TEST(NativeBuild, TwelveBitConvertersWriteTheReferenceBytes)
{
    std::mt19937 rng(12);
    int checked = 0;
    for (const ConverterRow *row : allConverterRows()) {
        if ((row->source != PixelFormat::kR12L && row->source != PixelFormat::kR12B) || !row->converter)
            continue;
        const ColorMatrix matrix = row->matrix == kAnyMatrix ? 0 : ColorMatrix(row->matrix);
        PixelConverterFn reference = referenceConverter(row->source, row->destination, matrix);
        ASSERT_NE(reference, nullptr) << row->converterName;
        struct Size
        {
            uint32_t width;
            int32_t height;
        };
        for (Size size : {Size{1, 3}, Size{7, 3}, Size{9, 3}, Size{24, 3}, Size{25, 3}, Size{47, 3}, Size{1920, 540}}) {
            const uint64_t srcLength = pixelRowBytes(row->source, size.width);
            const uint64_t dstLength = pixelRowBytes(row->destination, size.width);
            std::vector<uint8_t> src(srcLength * size.height);
            for (uint8_t &b : src)
                b = uint8_t(rng());
            std::vector<uint8_t> want(dstLength * size.height, 0x5A), got(dstLength * size.height, 0x5A);
            reference(size.width, size.height, want.data(), int32_t(dstLength), src.data(),
                      int32_t(srcLength));
            row->converter(size.width, size.height, got.data(), int32_t(dstLength), src.data(),
                           int32_t(srcLength));
            EXPECT_TRUE(got == want) << row->converterName << " width " << size.width;
        }
        ++checked;
    }
    EXPECT_GT(checked, 0);
}
