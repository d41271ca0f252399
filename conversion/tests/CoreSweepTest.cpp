// Every (Cb, Cr, Y) byte combination through the 2vuy decoders, on even and odd pixels, against
// the reference: a row per (Cb, Cr), its pairs sweeping Y from 0 to 255. The 10-bit decoders
// share the 8-bit code with other constants and take every fifth Cb.
#include "conversion/PixelConverter.h"
#include "support/Reference.h"

#include <gtest/gtest.h>

#include <vector>

using namespace PixelFormat;

TEST(TwoVuySweep, EveryByteCombinationMatchesTheReference)
{
    const uint32_t width = 512;
    const int32_t height = 256;
    std::vector<uint8_t> src(2 * width * height);
    for (PixelFormatCode dst : {kBGRA, kR10B, kR10b}) {
        for (ColorMatrix m : {0u, 1u}) {
            PixelConverterFn fn = getPixelConverter(k2vuy, dst, m);
            PixelConverterFn reference = referenceConverter(k2vuy, dst, m);
            ASSERT_TRUE(fn && reference);
            const uint32_t rowLength = uint32_t(pixelRowBytes(dst, width));
            std::vector<uint8_t> got(rowLength * height), want(rowLength * height);
            const int cbStep = dst == kBGRA ? 1 : 5;
            for (int cb = 0; cb < 256; cb += cbStep) {
                for (int cr = 0; cr < 256; ++cr)
                    for (uint32_t j = 0; j < width / 2; ++j) {
                        uint8_t *p = &src[2 * width * cr + 4 * j];
                        p[0] = uint8_t(cb), p[1] = uint8_t(j), p[2] = uint8_t(cr), p[3] = uint8_t(j);
                    }
                fn(width, height, got.data(), int32_t(rowLength), src.data(), int32_t(2 * width));
                reference(width, height, want.data(), int32_t(rowLength), src.data(), int32_t(2 * width));
                ASSERT_EQ(got, want) << pixelFormatName(dst) << " matrix " << m << " Cb " << cb;
            }
        }
    }
}
