// Scalar references of the converters from v210 to 2vuy and to the 8-bit RGB formats: one loop
// per sample or pixel, from the arithmetic alone.
#include "support/Reference.h"

namespace {
using namespace PixelFormat;

// Sample k of a v210 row in stream order (Cb0 Y0 Cr0 Y1 Cb1 Y2 Cr1 Y3 ...).
int sample(const uint8_t *row, uint32_t k)
{
    return int((ref::readLE32(row + 4 * (k / 3)) >> (10 * (k % 3))) & 1023);
}

void v210To2vuy(uint32_t width, int32_t height, uint8_t *dst, int32_t dstRowBytes, const uint8_t *src,
                int32_t srcRowBytes)
{
    for (int32_t r = 0; r < height; ++r) {
        const uint8_t *s = ref::rowOf(src, srcRowBytes, r);
        uint8_t *d = ref::rowOf(dst, dstRowBytes, r);
        for (uint32_t k = 0; k < 2 * width; ++k)
            d[k] = uint8_t(ref::clampInt((sample(s, k) + 2) >> 2, 0, 255));
    }
}

struct Matrix
{
    int rCr, gCb, gCr, bCb;
};
constexpr Matrix k601 = {26148, -6422, -13320, 16523};
constexpr Matrix k709 = {29376, -3489, -8732, 17301};

// R, G, B of pixel x. An odd pixel averages its pair with the next one; the row's last pixel,
// when odd, has no next pair in the picture and keeps its own.
void pixelRgb(const uint8_t *row, uint32_t width, uint32_t x, const Matrix &m, int rgb[3])
{
    const uint32_t pair = x / 2;
    int cb = sample(row, 4 * pair), cr = sample(row, 4 * pair + 2);
    const bool odd = x % 2 == 1;
    if (odd && x + 1 < width) {
        cb = ref::avgUp(cb, sample(row, 4 * (pair + 1)));
        cr = ref::avgUp(cr, sample(row, 4 * (pair + 1) + 2));
    }
    const int y = sample(row, 2 * x + 1) - 64, b = cb - 512, r = cr - 512;
    int R, G, B;
    if (!odd) {
        R = ((19070 * y) >> 16) + ((m.rCr * r) >> 16);
        G = ((19070 * y + m.gCb * b) >> 16) + ((m.gCr * r) >> 16);
        B = (9535 * y + m.bCb * b) >> 15;
    } else {
        R = (19070 * y + m.rCr * r) >> 16;
        G = ((m.gCb * b) >> 16) + ((19070 * y + m.gCr * r) >> 16);
        B = ((m.bCb * b) >> 15) + ((9535 * y) >> 15);
    }
    rgb[0] = ref::clampInt(R, 0, 255);
    rgb[1] = ref::clampInt(G, 0, 255);
    rgb[2] = ref::clampInt(B, 0, 255);
}

// Byte positions of R, G, B and alpha (-1: none) in a pixel of `Bytes` bytes.
template <const Matrix &M, int Bytes, int R, int G, int B, int A>
void v210ToRgb(uint32_t width, int32_t height, uint8_t *dst, int32_t dstRowBytes, const uint8_t *src,
               int32_t srcRowBytes)
{
    for (int32_t r = 0; r < height; ++r) {
        const uint8_t *s = ref::rowOf(src, srcRowBytes, r);
        uint8_t *d = ref::rowOf(dst, dstRowBytes, r);
        for (uint32_t x = 0; x < width; ++x) {
            int rgb[3];
            pixelRgb(s, width, x, M, rgb);
            uint8_t *p = d + Bytes * x;
            p[R] = uint8_t(rgb[0]);
            p[G] = uint8_t(rgb[1]);
            p[B] = uint8_t(rgb[2]);
            if (A >= 0)
                p[A] = 255;
        }
    }
}

PM_REFERENCE(kv210, k2vuy, kReferenceAnyMatrix, v210To2vuy);
PM_REFERENCE(kv210, kARGB32, 0, (v210ToRgb<k601, 4, 1, 2, 3, 0>));
PM_REFERENCE(kv210, kARGB32, 1, (v210ToRgb<k709, 4, 1, 2, 3, 0>));
PM_REFERENCE(kv210, kBGRA, 0, (v210ToRgb<k601, 4, 2, 1, 0, 3>));
PM_REFERENCE(kv210, kBGRA, 1, (v210ToRgb<k709, 4, 2, 1, 0, 3>));
PM_REFERENCE(kv210, kRGBA, 0, (v210ToRgb<k601, 4, 0, 1, 2, 3>));
PM_REFERENCE(kv210, kRGBA, 1, (v210ToRgb<k709, 4, 0, 1, 2, 3>));
PM_REFERENCE(kv210, kRGB3, 0, (v210ToRgb<k601, 3, 0, 1, 2, -1>));
PM_REFERENCE(kv210, kRGB3, 1, (v210ToRgb<k709, 3, 0, 1, 2, -1>));
} // namespace
