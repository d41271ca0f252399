// Scalar references of the converters from the 10-bit RGB sources to 2vuy and v210, one pixel at
// a time, reading the components byte by byte. A row of odd width continues with a copy of its
// last pixel (the right neighbour of its last chroma filter); every further position of a v210
// row's last group is a pixel of zero components. A row writes 2 × width bytes of 2vuy or
// 16 × ceil(width / 6) bytes of v210.
#include "support/Reference.h"

#include <vector>

using namespace PixelFormat;
using namespace ref;

namespace {

struct Rgb
{
    int r, g, b;
};

Rgb readPixel(PixelFormatCode f, const uint8_t *p)
{
    if (f == kR210 || f == kr210) // S1 S0 R9-R4 | R3-R0 G9-G6 | G5-G0 B9 B8 | B7-B0
        return {(p[0] & 63) << 4 | p[1] >> 4, (p[1] & 15) << 6 | p[2] >> 2, (p[2] & 3) << 8 | p[3]};
    // R9-R2 | R1 R0 G9-G4 | G3-G0 B9-B6 | B5-B0 S1 S0, stored in reverse for the little-endian layout.
    const bool little = f == kR10L || f == kR10l;
    const int b0 = p[little ? 3 : 0], b1 = p[little ? 2 : 1], b2 = p[little ? 1 : 2], b3 = p[little ? 0 : 3];
    return {b0 << 2 | b1 >> 6, (b1 & 63) << 4 | b2 >> 4, (b2 & 15) << 6 | b3 >> 2};
}

// Weights (B, G, R) in 1/32768 of Y, Cb, Cr: full range and video range, BT.601 and BT.709.
constexpr int kFull[2][3][3] = {
    {{3211, 16515, 8421}, {14385, -9535, -4849}, {-2326, -12058, 14385}},
    {{2031, 20119, 5996}, {14385, -11108, -3309}, {-1310, -13074, 14385}},
};
constexpr int kVideo[2][3][3] = {
    {{3735, 19234, 9797}, {16757, -11101, -5655}, {-2726, -14031, 16757}},
    {{2365, 23435, 6966}, {16757, -12917, -3840}, {-1536, -15221, 16758}},
};

// x / 2^shift rounded towards minus infinity.
int floorDiv(int x, int shift)
{
    const int d = 1 << shift;
    return x >= 0 ? x / d : -((-x + d - 1) / d);
}

int weighted(const Rgb &p, const int (&w)[3], int shift = 17)
{
    return floorDiv(w[0] * p.b + w[1] * p.g, shift) + floorDiv(w[2] * p.r, shift);
}

Rgb filtered(const std::vector<Rgb> &px, size_t i)
{
    const Rgb &l = i == 0 ? px[0] : px[i - 1], &c = px[i], &n = px[i + 1];
    return {avgUp(avgUp(l.r, n.r), c.r), avgUp(avgUp(l.g, n.g), c.g), avgUp(avgUp(l.b, n.b), c.b)};
}

template <PixelFormatCode Src, int M>
void to2vuy(uint32_t width, int32_t height, uint8_t *dst, int32_t dstRowBytes, const uint8_t *src,
            int32_t srcRowBytes)
{
    const bool video = Src == kR10b || Src == kR10l || Src == kr210;
    const auto &w = video ? kVideo[M] : kFull[M];
    const int lumaOffset = video ? 0 : 16;
    for (int32_t row = 0; row < height; ++row) {
        const uint8_t *s = rowOf(src, srcRowBytes, row);
        std::vector<Rgb> px;
        for (uint32_t i = 0; i < width; ++i)
            px.push_back(readPixel(Src, s + 4 * size_t(i)));
        if (width % 2 == 1)
            px.push_back(px.back());
        std::vector<uint8_t> out;
        for (size_t i = 0; i < px.size(); i += 2) {
            const Rgb &c = px[i], &n = px[i + 1];
            const Rgb f = filtered(px, i);
            out.push_back(uint8_t(clampInt(128 + weighted(f, w[1]), 0, 255)));
            out.push_back(uint8_t(clampInt(lumaOffset + weighted(c, w[0]), 0, 255)));
            out.push_back(uint8_t(clampInt(128 + weighted(f, w[2]), 0, 255)));
            out.push_back(uint8_t(clampInt(lumaOffset + weighted(n, w[0]), 0, 255)));
        }
        uint8_t *d = rowOf(dst, dstRowBytes, row);
        for (size_t i = 0; i < 2 * size_t(width); ++i)
            d[i] = out[i];
    }
}

template <PixelFormatCode Src, int M>
void toV210(uint32_t width, int32_t height, uint8_t *dst, int32_t dstRowBytes, const uint8_t *src,
            int32_t srcRowBytes)
{
    const bool video = Src == kR10b || Src == kR10l || Src == kr210;
    const auto &w = video ? kVideo[M] : kFull[M];
    const int lumaOffset = video ? 0 : 64;
    const size_t groups = (size_t(width) + 5) / 6;
    for (int32_t row = 0; row < height; ++row) {
        const uint8_t *s = rowOf(src, srcRowBytes, row);
        std::vector<Rgb> px;
        for (uint32_t i = 0; i < width; ++i)
            px.push_back(readPixel(Src, s + 4 * size_t(i)));
        if (width % 2 == 1)
            px.push_back(px.back());
        px.resize(6 * groups, Rgb{0, 0, 0});
        std::vector<uint32_t> samples; // Cb, Y, Cr, Y per pair
        for (size_t i = 0; i < px.size(); i += 2) {
            const Rgb f = filtered(px, i);
            samples.push_back(uint32_t(clampInt(512 + weighted(f, w[1], 15), 0, 1023)));
            samples.push_back(uint32_t(clampInt(lumaOffset + weighted(px[i], w[0], 15), 0, 1023)));
            samples.push_back(uint32_t(clampInt(512 + weighted(f, w[2], 15), 0, 1023)));
            samples.push_back(uint32_t(clampInt(lumaOffset + weighted(px[i + 1], w[0], 15), 0, 1023)));
        }
        uint8_t *d = rowOf(dst, dstRowBytes, row);
        for (size_t k = 0; k < 4 * groups; ++k)
            writeLE32(d + 4 * k, samples[3 * k] | samples[3 * k + 1] << 10 | samples[3 * k + 2] << 20);
    }
}

PM_REFERENCE(kR10A, k2vuy, 0, (to2vuy<kR10B, 0>));
PM_REFERENCE(kR10A, k2vuy, 1, (to2vuy<kR10B, 1>));
PM_REFERENCE(kR10B, k2vuy, 0, (to2vuy<kR10B, 0>));
PM_REFERENCE(kR10B, k2vuy, 1, (to2vuy<kR10B, 1>));
PM_REFERENCE(kR10L, k2vuy, 0, (to2vuy<kR10L, 0>));
PM_REFERENCE(kR10L, k2vuy, 1, (to2vuy<kR10L, 1>));
PM_REFERENCE(kR210, k2vuy, 0, (to2vuy<kR210, 0>));
PM_REFERENCE(kR210, k2vuy, 1, (to2vuy<kR210, 1>));
PM_REFERENCE(kR10b, k2vuy, 0, (to2vuy<kR10b, 0>));
PM_REFERENCE(kR10b, k2vuy, 1, (to2vuy<kR10b, 1>));
PM_REFERENCE(kR10l, k2vuy, 0, (to2vuy<kR10l, 0>));
PM_REFERENCE(kR10l, k2vuy, 1, (to2vuy<kR10l, 1>));
PM_REFERENCE(kr210, k2vuy, 0, (to2vuy<kr210, 0>));
PM_REFERENCE(kr210, k2vuy, 1, (to2vuy<kr210, 1>));

PM_REFERENCE(kR10A, kv210, 0, (toV210<kR10B, 0>));
PM_REFERENCE(kR10A, kv210, 1, (toV210<kR10B, 1>));
PM_REFERENCE(kR10B, kv210, 0, (toV210<kR10B, 0>));
PM_REFERENCE(kR10B, kv210, 1, (toV210<kR10B, 1>));
PM_REFERENCE(kR10L, kv210, 0, (toV210<kR10L, 0>));
PM_REFERENCE(kR10L, kv210, 1, (toV210<kR10L, 1>));
PM_REFERENCE(kR210, kv210, 0, (toV210<kR210, 0>));
PM_REFERENCE(kR210, kv210, 1, (toV210<kR210, 1>));
PM_REFERENCE(kR10b, kv210, 0, (toV210<kR10b, 0>));
PM_REFERENCE(kR10b, kv210, 1, (toV210<kR10b, 1>));
PM_REFERENCE(kR10l, kv210, 0, (toV210<kR10l, 0>));
PM_REFERENCE(kR10l, kv210, 1, (toV210<kR10l, 1>));
PM_REFERENCE(kr210, kv210, 0, (toV210<kr210, 0>));
PM_REFERENCE(kr210, kv210, 1, (toV210<kr210, 1>));

} // namespace
