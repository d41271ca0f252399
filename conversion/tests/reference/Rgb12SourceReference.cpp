// Scalar references of the converters from the 12-bit RGB sources, one pixel at a time, reading
// the components byte by byte (R12B keeps each 4-byte word of R12L in reverse byte order).
#include "support/Reference.h"

using namespace PixelFormat;
using namespace ref;

namespace {

struct Rgb12
{
    int r, g, b;
};

// Byte i of the R12L form of the group at `group`.
uint8_t byteAt(const uint8_t *group, bool bigEndian, int i)
{
    return bigEndian ? group[(i & ~3) + 3 - (i & 3)] : group[i];
}

Rgb12 readPixel(const uint8_t *row, bool bigEndian, uint32_t x)
{
    const uint8_t *group = row + size_t(x / 8) * 36;
    const int k = int(x % 8);
    auto b = [&](int i) { return int(byteAt(group, bigEndian, i)); };
    const int o = 9 * (k / 2) + (k % 2) * 4;
    if (k % 2 == 0)
        return {b(o) | (b(o + 1) & 0xF) << 8, b(o + 1) >> 4 | b(o + 2) << 4,
                b(o + 3) | (b(o + 4) & 0xF) << 8};
    return {b(o) >> 4 | b(o + 1) << 4, b(o + 2) | (b(o + 3) & 0xF) << 8, b(o + 3) >> 4 | b(o + 4) << 4};
}

// The nearest integer to c × 255 / 4095 (no 12-bit value falls on a half).
int to8(int c)
{
    return (c * 510 + 4095) / 8190;
}

enum class Rgb8 { ARGB32, BGRA, RGBA };

template <bool BigEndian, Rgb8 Layout>
void toRgb8(uint32_t w, int32_t h, uint8_t *dst, int32_t dr, const uint8_t *src, int32_t sr)
{
    for (int32_t y = 0; y < h; ++y) {
        const uint8_t *s = rowOf(src, sr, y);
        uint8_t *d = rowOf(dst, dr, y);
        for (uint32_t x = 0; x < w; ++x, d += 4) {
            const Rgb12 p = readPixel(s, BigEndian, x);
            const uint8_t r = uint8_t(to8(p.r)), g = uint8_t(to8(p.g)), b = uint8_t(to8(p.b));
            switch (Layout) {
            case Rgb8::ARGB32:
                d[0] = 255, d[1] = r, d[2] = g, d[3] = b;
                break;
            case Rgb8::BGRA:
                d[0] = b, d[1] = g, d[2] = r, d[3] = 255;
                break;
            case Rgb8::RGBA:
                d[0] = r, d[1] = g, d[2] = b, d[3] = 255;
                break;
            }
        }
    }
}

PM_REFERENCE(kR12L, kARGB32, kReferenceAnyMatrix, (toRgb8<false, Rgb8::ARGB32>));
PM_REFERENCE(kR12L, kBGRA, kReferenceAnyMatrix, (toRgb8<false, Rgb8::BGRA>));
PM_REFERENCE(kR12L, kRGBA, kReferenceAnyMatrix, (toRgb8<false, Rgb8::RGBA>));
PM_REFERENCE(kR12B, kARGB32, kReferenceAnyMatrix, (toRgb8<true, Rgb8::ARGB32>));
PM_REFERENCE(kR12B, kBGRA, kReferenceAnyMatrix, (toRgb8<true, Rgb8::BGRA>));
PM_REFERENCE(kR12B, kRGBA, kReferenceAnyMatrix, (toRgb8<true, Rgb8::RGBA>));

} // namespace
