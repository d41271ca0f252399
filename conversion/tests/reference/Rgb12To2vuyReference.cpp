// Scalar references of the converters from the 12-bit RGB sources to 2vuy, one pixel at a time,
// with the pixels' components taken word by word and every float operation written out in its
// own step. A row of odd width continues with a copy of its last pixel (the right neighbour of
// its last chroma filter); a row writes 2 × width bytes.
#include "support/Reference.h"

#include <vector>

using namespace PixelFormat;
using namespace ref;

namespace {

struct Ycc
{
    float y, cb, cr;
};

// Pixel x of a row: the nine words of its group (little-endian for R12L, big-endian for R12B)
// and the component positions of the pixel within them.
void readPixel(const uint8_t *row, bool bigEndian, uint32_t x, int &r, int &g, int &b)
{
    const uint8_t *group = row + size_t(x / 8) * 36;
    uint32_t w[9];
    for (int i = 0; i < 9; ++i)
        w[i] = bigEndian ? readBE32(group + 4 * i) : readLE32(group + 4 * i);
    switch (x % 8) {
    case 0:
        r = w[0] & 0xFFF, g = (w[0] >> 12) & 0xFFF, b = (w[0] >> 24) | ((w[1] & 0xF) << 8);
        break;
    case 1:
        r = (w[1] >> 4) & 0xFFF, g = (w[1] >> 16) & 0xFFF, b = (w[1] >> 28) | ((w[2] & 0xFF) << 4);
        break;
    case 2:
        r = (w[2] >> 8) & 0xFFF, g = w[2] >> 20, b = w[3] & 0xFFF;
        break;
    case 3:
        r = (w[3] >> 12) & 0xFFF, g = (w[3] >> 24) | ((w[4] & 0xF) << 8), b = (w[4] >> 4) & 0xFFF;
        break;
    case 4:
        r = (w[4] >> 16) & 0xFFF, g = (w[4] >> 28) | ((w[5] & 0xFF) << 4), b = (w[5] >> 8) & 0xFFF;
        break;
    case 5:
        r = w[5] >> 20, g = w[6] & 0xFFF, b = (w[6] >> 12) & 0xFFF;
        break;
    case 6:
        r = (w[6] >> 24) | ((w[7] & 0xF) << 8), g = (w[7] >> 4) & 0xFFF, b = (w[7] >> 16) & 0xFFF;
        break;
    default:
        r = (w[7] >> 28) | ((w[8] & 0xFF) << 4), g = (w[8] >> 8) & 0xFFF, b = w[8] >> 20;
        break;
    }
}

Ycc toYcc(int r12, int g12, int b12, int matrix)
{
    const float unit = 0.000244200259f; // the float nearest to 1/4095
    const float r = float(r12) * unit, g = float(g12) * unit, b = float(b12) * unit;
    // Y from R, G, B; Cb from R and G (subtracted) and B; Cr from R, G and B (both subtracted).
    const float c601[9] = {0.257f, 0.504f, 0.098f, 0.148f, 0.291f, 0.439f, 0.439f, 0.368f, 0.071f};
    const float c709[9] = {0.183f, 0.614f, 0.062f, 0.101f, 0.339f, 0.439f, 0.439f, 0.399f, 0.040f};
    const float *c = matrix == 0 ? c601 : c709;
    float t1 = c[0] * r, t2 = c[1] * g, t3 = c[2] * b;
    float s = t1 + t2;
    s = s + t3;
    const float y = s + 0.0625f;
    t1 = c[3] * r, t2 = c[4] * g, t3 = c[5] * b;
    s = t1 + t2;
    s = t3 - s;
    const float cb = s + 0.5f;
    t1 = c[6] * r, t2 = c[7] * g, t3 = c[8] * b;
    s = t1 - t2;
    s = s - t3;
    const float cr = s + 0.5f;
    return {y, cb, cr};
}

float scaled(float v)
{
    return float(double(v) * 255.0);
}

uint8_t toByte(float v)
{
    const float clamped = v < 0.0f ? 0.0f : (v > 255.0f ? 255.0f : v);
    const float t = clamped + 0.5f;
    return uint8_t(int(t));
}

float filter(float left, float centre, float right)
{
    float h = scaled(left) + scaled(right);
    h = h * 0.5f;
    h = h + scaled(centre);
    return h * 0.5f;
}

template <bool BigEndian, int M>
void to2vuy(uint32_t width, int32_t height, uint8_t *dst, int32_t dstRowBytes, const uint8_t *src,
            int32_t srcRowBytes)
{
    for (int32_t row = 0; row < height; ++row) {
        const uint8_t *s = rowOf(src, srcRowBytes, row);
        std::vector<Ycc> px;
        for (uint32_t x = 0; x < width; ++x) {
            int r, g, b;
            readPixel(s, BigEndian, x, r, g, b);
            px.push_back(toYcc(r, g, b, M));
        }
        if (width % 2 == 1)
            px.push_back(px.back());
        std::vector<uint8_t> out;
        for (size_t i = 0; i < px.size(); i += 2) {
            const Ycc &l = i == 0 ? px[0] : px[i - 1], &e = px[i], &o = px[i + 1];
            out.push_back(toByte(filter(l.cb, e.cb, o.cb)));
            out.push_back(toByte(scaled(e.y)));
            out.push_back(toByte(filter(l.cr, e.cr, o.cr)));
            out.push_back(toByte(scaled(o.y)));
        }
        uint8_t *d = rowOf(dst, dstRowBytes, row);
        for (size_t i = 0; i < 2 * size_t(width); ++i)
            d[i] = out[i];
    }
}

PM_REFERENCE(kR12L, k2vuy, 0, (to2vuy<false, 0>));
PM_REFERENCE(kR12L, k2vuy, 1, (to2vuy<false, 1>));
PM_REFERENCE(kR12B, k2vuy, 0, (to2vuy<true, 0>));
PM_REFERENCE(kR12B, k2vuy, 1, (to2vuy<true, 1>));

} // namespace
