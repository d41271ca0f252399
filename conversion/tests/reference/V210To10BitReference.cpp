// Scalar references of the converters from v210 to the 10-bit RGB formats, one pixel at a time.
// Sample t of a row's stream (Cb, Y, Cr, Y, ...) sits in field t mod 3 of little-endian word
// t / 3. An odd pixel takes the rounded mean of its pair's and the next pair's chroma, except a
// row's last pixel, which keeps its own pair.
#include "support/Reference.h"

using namespace PixelFormat;
using namespace ref;

namespace {
// lumaOffset is subtracted from each Y sample. yR weights luma for R and G at >> 14, and yB
// weights luma for B at >> 13. kR and kGr take Cr, and kGb and kB take Cb. In the video tables, yR
// = 16384 and yB = 8192 give y unchanged, keeping its offset. In the full tables, a gray Y of 940
// gives y = 876 and 19070 × 876 >> 14 = 1019.
struct Matrix10
{
    int lumaOffset, yR, kR, kGb, kGr, yB, kB;
};

constexpr Matrix10 kFull601 = {64, 19070, 26148, -6422, -13320, 9535, 16523};
constexpr Matrix10 kFull709 = {64, 19070, 29376, -3489, -8732, 9535, 17301};
constexpr Matrix10 kVideo601 = {0, 16384, 22459, -5513, -11439, 8192, 14192};
constexpr Matrix10 kVideo709 = {0, 16384, 25226, -3001, -7498, 8192, 14861};

enum class Word { R10B, R10A, R10L, R210 };

// Within pair j, Cb is sample 4j, Y0 is 4j + 1, Cr is 4j + 2 and Y1 is 4j + 3, so pixel p's Y is
// sample 2p + 1.
int sample(const uint8_t *row, uint32_t t)
{
    return int(readLE32(row + 4 * (t / 3)) >> (10 * (t % 3))) & 1023;
}

template <const Matrix10 &M, Word W>
void v210To10Bit(uint32_t width, int32_t height, uint8_t *dst, int32_t dstRowBytes, const uint8_t *src,
                 int32_t srcRowBytes)
{
    for (int32_t r = 0; r < height; ++r) {
        const uint8_t *s = rowOf(src, srcRowBytes, r);
        uint8_t *d = rowOf(dst, dstRowBytes, r);
        for (uint32_t p = 0; p < width; ++p) {
            const uint32_t j = p / 2;
            const int y = sample(s, 2 * p + 1) - M.lumaOffset;
            int cb = sample(s, 4 * j), cr = sample(s, 4 * j + 2);
            const bool odd = p % 2 == 1;
            // When the width is even, the last pixel is odd with p + 1 == width, so it keeps its
            // own pair. When the width is odd, the last pixel is even and takes no average anyway.
            if (odd && p + 1 < width) {
                cb = avgUp(cb, sample(s, 4 * j + 4));
                cr = avgUp(cr, sample(s, 4 * j + 6));
            }
            const int u = cb - 512, v = cr - 512;
            int R, G, B;
            // The two branches place the truncating shifts differently, splitting or merging the
            // luma and chroma products, so the same inputs can differ by one between an even and
            // an odd pixel.
            if (odd) {
                R = (M.yR * y + M.kR * v) >> 14;
                G = ((M.kGb * u) >> 14) + ((M.yR * y + M.kGr * v) >> 14);
                B = ((M.kB * u) >> 13) + ((M.yB * y) >> 13);
            } else {
                R = ((M.yR * y) >> 14) + ((M.kR * v) >> 14);
                G = ((M.yR * y + M.kGb * u) >> 14) + ((M.kGr * v) >> 14);
                B = (M.yB * y + M.kB * u) >> 13;
            }
            const uint32_t cR = uint32_t(clampInt(R, 0, 1023)), cG = uint32_t(clampInt(G, 0, 1023)),
                           cB = uint32_t(clampInt(B, 0, 1023));
            uint8_t *o = d + 4 * p;
            // R10B and R10L share the bits 22, 12 and 2 and differ only in byte order. R10A also
            // sets the low two bits, and R210 is big-endian at bits 20, 10 and 0.
            switch (W) {
            case Word::R10B:
                writeBE32(o, cR << 22 | cG << 12 | cB << 2);
                break;
            case Word::R10A:
                writeBE32(o, cR << 22 | cG << 12 | cB << 2 | 3u);
                break;
            case Word::R10L:
                writeLE32(o, cR << 22 | cG << 12 | cB << 2);
                break;
            case Word::R210:
                writeBE32(o, cR << 20 | cG << 10 | cB);
                break;
            }
        }
    }
}
} // namespace

// Matrix 0 selects the 601 table and 1 the 709 table. The video words kR10b, kR10l and kr210 reuse
// the R10B, R10L and R210 layouts with the video tables.
PM_REFERENCE(kv210, kR10A, 0, (v210To10Bit<kFull601, Word::R10A>));
PM_REFERENCE(kv210, kR10A, 1, (v210To10Bit<kFull709, Word::R10A>));
PM_REFERENCE(kv210, kR10B, 0, (v210To10Bit<kFull601, Word::R10B>));
PM_REFERENCE(kv210, kR10B, 1, (v210To10Bit<kFull709, Word::R10B>));
PM_REFERENCE(kv210, kR10L, 0, (v210To10Bit<kFull601, Word::R10L>));
PM_REFERENCE(kv210, kR10L, 1, (v210To10Bit<kFull709, Word::R10L>));
PM_REFERENCE(kv210, kR210, 0, (v210To10Bit<kFull601, Word::R210>));
PM_REFERENCE(kv210, kR210, 1, (v210To10Bit<kFull709, Word::R210>));
PM_REFERENCE(kv210, kR10b, 0, (v210To10Bit<kVideo601, Word::R10B>));
PM_REFERENCE(kv210, kR10b, 1, (v210To10Bit<kVideo709, Word::R10B>));
PM_REFERENCE(kv210, kR10l, 0, (v210To10Bit<kVideo601, Word::R10L>));
PM_REFERENCE(kv210, kR10l, 1, (v210To10Bit<kVideo709, Word::R10L>));
PM_REFERENCE(kv210, kr210, 0, (v210To10Bit<kVideo601, Word::R210>));
PM_REFERENCE(kv210, kr210, 1, (v210To10Bit<kVideo709, Word::R210>));
