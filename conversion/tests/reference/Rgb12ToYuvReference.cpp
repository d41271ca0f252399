// Scalar references of the converters from the 12-bit RGB sources to 2vuy and v210, one pixel at
// a time, with the pixels' components taken word by word and every float operation written out
// in its own step. A row of odd width continues with a copy of its last pixel (the right
// neighbour of its last chroma filter); every further position of a v210 row's last group is a
// pixel of zero components. A row writes 2 × width bytes of 2vuy or 16 × ceil(width / 6) bytes
// of v210.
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

// A float to a 10-bit sample: × 1023, + 0.5, truncated, limited to 0..1023.
int sample10(float v)
{
    const float p = v * 1023.0f;
    const float t = p + 0.5f;
    const int s = int(t);
    return s < 0 ? 0 : (s > 1023 ? 1023 : s);
}

// A chroma value as the left neighbour carried into a v210 group: × 1023, truncated.
int carry10(float v)
{
    const float p = v * 1023.0f;
    return int(p);
}

// [1 2 1] on the even pixel, each halving dropping its remainder.
int pairChroma(int left, int even, int odd)
{
    const int h = (left + odd) / 2;
    return (h + even) / 2;
}

template <bool BigEndian, int M>
void toV210(uint32_t width, int32_t height, uint8_t *dst, int32_t dstRowBytes, const uint8_t *src,
            int32_t srcRowBytes)
{
    const size_t groups = (size_t(width) + 5) / 6;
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
        px.resize(6 * groups, toYcc(0, 0, 0, M));
        uint8_t *d = rowOf(dst, dstRowBytes, row);
        for (size_t g = 0; g < groups; ++g) {
            uint32_t samples[12];
            for (size_t j = 0; j < 3; ++j) {
                const size_t e = 6 * g + 2 * j, o = e + 1;
                int leftCb, leftCr;
                if (j == 0) { // a group's first pair: the carried previous pixel, pixel 0 at the row start
                    const Ycc &l = e == 0 ? px[0] : px[e - 1];
                    leftCb = carry10(l.cb);
                    leftCr = carry10(l.cr);
                } else {
                    leftCb = sample10(px[e - 1].cb);
                    leftCr = sample10(px[e - 1].cr);
                }
                samples[4 * j] = uint32_t(pairChroma(leftCb, sample10(px[e].cb), sample10(px[o].cb)));
                samples[4 * j + 1] = uint32_t(sample10(px[e].y));
                samples[4 * j + 2] = uint32_t(pairChroma(leftCr, sample10(px[e].cr), sample10(px[o].cr)));
                samples[4 * j + 3] = uint32_t(sample10(px[o].y));
            }
            for (size_t k = 0; k < 4; ++k)
                writeLE32(d + 16 * g + 4 * k,
                          samples[3 * k] | samples[3 * k + 1] << 10 | samples[3 * k + 2] << 20);
        }
    }
}

PM_REFERENCE(kR12L, k2vuy, 0, (to2vuy<false, 0>));
PM_REFERENCE(kR12L, k2vuy, 1, (to2vuy<false, 1>));
PM_REFERENCE(kR12B, k2vuy, 0, (to2vuy<true, 0>));
PM_REFERENCE(kR12B, k2vuy, 1, (to2vuy<true, 1>));
PM_REFERENCE(kR12L, kv210, 0, (toV210<false, 0>));
PM_REFERENCE(kR12L, kv210, 1, (toV210<false, 1>));
PM_REFERENCE(kR12B, kv210, 0, (toV210<true, 0>));
PM_REFERENCE(kR12B, kv210, 1, (toV210<true, 1>));

} // namespace
