// Scalar references of the converters from the 8-bit RGB sources, one pixel at a time.
// Policies where the arithmetic leaves a choice: a row of odd width continues with a copy of its
// last pixel (the right neighbour of its last chroma filter); every further pixel past the width
// (v210 padding samples, the R12 fields of a last partial group) is zero.
#include "support/Reference.h"

#include <vector>

using namespace PixelFormat;
using namespace ref;

namespace {
// Byte orders of the 8-bit sources. readPixel turns each into b, g, r, a. RGB3 has no alpha byte,
// and BGRX ignores its fourth byte; both report alpha 255.
enum class Layout { BGRA, ARGB, RGBA, RGB3, BGRX };

// Components are held as int so that weighted sums and chroma filters work past 8 bits. A default
// Pixel is all zero, and that is what fills positions past the width in paddedRow and toR12.
struct Pixel
{
    int b = 0, g = 0, r = 0, a = 0;
};

// RGB3 pixels are 3 bytes; every other layout is 4.
int bytesPerPixel(Layout l)
{
    return l == Layout::RGB3 ? 3 : 4;
}

// Every case returns the fields in the order b, g, r, a. For example, ARGB bytes (a, r, g, b)
// become {p[3], p[2], p[1], p[0]}.
Pixel readPixel(Layout l, const uint8_t *row, uint32_t i)
{
    const uint8_t *p = row + size_t(i) * bytesPerPixel(l);
    switch (l) {
    case Layout::BGRA:
        return {p[0], p[1], p[2], p[3]};
    case Layout::ARGB:
        return {p[3], p[2], p[1], p[0]};
    case Layout::RGBA:
        return {p[2], p[1], p[0], p[3]};
    case Layout::RGB3:
        return {p[2], p[1], p[0], 255};
    case Layout::BGRX:
        return {p[0], p[1], p[2], 255};
    }
    // Reached by no listed enumerator; it yields a zero pixel.
    return {};
}

// count must be at least width. Positions from width on stay zero pixels, except that an odd width
// copies its last pixel into position width when there is room. Width 7 with count 12 gives px[7]
// = px[6] and zero pixels at 8..11. Width 0 reads nothing.
std::vector<Pixel> paddedRow(Layout l, const uint8_t *row, uint32_t width, size_t count)
{
    std::vector<Pixel> px(count);
    for (uint32_t i = 0; i < width; ++i)
        px[i] = readPixel(l, row, i);
    if (width % 2 == 1 && width < count)
        px[width] = px[width - 1];
    return px;
}

// RGB to YCbCr weights (B, G, R) in 1/32768 of BT.601, BT.709, BT.2020.
constexpr int kWeights[3][3][3] = {
    {{3211, 16515, 8421}, {14385, -9535, -4849}, {-2326, -12058, 14385}},
    {{2031, 20119, 5996}, {14385, -11108, -3309}, {-1310, -13074, 14385}},
    {{1668, 19080, 7392}, {14392, -10373, -4019}, {-1157, -13234, 14392}},
};

// w holds weights in B, G, R order. Row 0 of a kWeights entry gives Y, row 1 Cb and row 2 Cr. The
// B and G products are summed before the shift and the R product is shifted on its own, so there
// are two truncations. For 601 white with shift 15, 5030130 >> 15 = 153 and 2147355 >> 15 = 65, so
// Y is 16 + 218 = 234.
int weighted(const Pixel &p, const int (&w)[3], int shift)
{
    return ((p.b * w[0] + p.g * w[1]) >> shift) + ((p.r * w[2]) >> shift);
}

// Applies the [1 2 1] chroma prefilter per component before weighting: avgUp of the two
// neighbours, then avgUp with the centre. At i == 0 the left neighbour is pixel 0 itself. The
// caller must provide px[i + 1], which an even i and an even px.size() guarantee. Alpha is
// filtered too, but weighted never reads it.
Pixel filtered(const std::vector<Pixel> &px, size_t i)
{
    const Pixel &l = i == 0 ? px[0] : px[i - 1];
    const Pixel &c = px[i], &n = px[i + 1];
    return {avgUp(avgUp(l.b, n.b), c.b), avgUp(avgUp(l.g, n.g), c.g), avgUp(avgUp(l.r, n.r), c.r),
            avgUp(avgUp(l.a, n.a), c.a)};
}

// Each pair of pixels yields Cb and Cr from the filtered even pixel plus the Y of each pixel, in
// the byte order Cb, Y0, Cr, Y1.
template <Layout L, int M>
void to2vuy(uint32_t width, int32_t height, uint8_t *dst, int32_t dstRowBytes, const uint8_t *src,
            int32_t srcRowBytes)
{
    // M selects the kWeights entry; only 0, 1 and 2 are registered, and 2 only for BGRA.
    const auto &w = kWeights[M];
    for (int32_t r = 0; r < height; ++r) {
        // The pixel count is rounded up to even, so every pair has a right pixel.
        const std::vector<Pixel> px = paddedRow(L, rowOf(src, srcRowBytes, r), width, (width + 1) / 2 * 2);
        std::vector<uint8_t> out;
        for (size_t i = 0; i < px.size(); i += 2) {
            const Pixel f = filtered(px, i);
            // Chroma is offset by 128 and luma by 16, and each is clamped to a byte.
            out.push_back(uint8_t(clampInt(128 + weighted(f, w[1], 15), 0, 255)));
            out.push_back(uint8_t(clampInt(16 + weighted(px[i], w[0], 15), 0, 255)));
            out.push_back(uint8_t(clampInt(128 + weighted(f, w[2], 15), 0, 255)));
            out.push_back(uint8_t(clampInt(16 + weighted(px[i + 1], w[0], 15), 0, 255)));
        }
        uint8_t *d = rowOf(dst, dstRowBytes, r);
        // Only 2 × width bytes are stored. For width 3, out holds 8 bytes and the row keeps Cb0 Y0
        // Cr0 Y1 Cb1 Y2, so the last pair's Cr and the copy's Y are dropped.
        for (size_t i = 0; i < 2 * size_t(width); ++i)
            d[i] = out[i];
    }
}

// Works on groups of 6 pixels, each written as 12 samples in four 32-bit words (16 bytes). Shift
// 13 instead of 15 scales the same weights by 4 to 10 bits, with offsets 512 and 64.
template <Layout L, int M>
void toV210(uint32_t width, int32_t height, uint8_t *dst, int32_t dstRowBytes, const uint8_t *src,
            int32_t srcRowBytes)
{
    const auto &w = kWeights[M];
    const size_t groups = (width + 5) / 6;
    for (int32_t r = 0; r < height; ++r) {
        // Zero pixels that fill the last group still get real samples (luma 64). Their chroma
        // filter can also read a real left neighbour.
        const std::vector<Pixel> px = paddedRow(L, rowOf(src, srcRowBytes, r), width, groups * 6);
        std::vector<int> s;
        for (size_t i = 0; i < px.size(); i += 2) {
            const Pixel f = filtered(px, i);
            s.push_back(clampInt(512 + weighted(f, w[1], 13), 0, 1023));
            s.push_back(clampInt(64 + weighted(px[i], w[0], 13), 0, 1023));
            s.push_back(clampInt(512 + weighted(f, w[2], 13), 0, 1023));
            s.push_back(clampInt(64 + weighted(px[i + 1], w[0], 13), 0, 1023));
        }
        uint8_t *d = rowOf(dst, dstRowBytes, r);
        // Word k packs samples 3k, 3k + 1 and 3k + 2 at bits 0, 10 and 20. s holds 12 × groups
        // samples, so the index 3k + 2 stays in range.
        for (size_t k = 0; k < groups * 4; ++k)
            writeLE32(d + 4 * k,
                      uint32_t(s[3 * k]) | uint32_t(s[3 * k + 1]) << 10 | uint32_t(s[3 * k + 2]) << 20);
    }
}

// Each pixel becomes one big-endian word with alpha at bit 20, chroma at bit 10 and luma at bit 0.
// Both pixels of a pair filter at the even index i & ~1. The even pixel carries Cb and the odd
// pixel Cr.
template <Layout L, int M>
void toAy10(uint32_t width, int32_t height, uint8_t *dst, int32_t dstRowBytes, const uint8_t *src,
            int32_t srcRowBytes)
{
    const auto &w = kWeights[M];
    for (int32_t r = 0; r < height; ++r) {
        const std::vector<Pixel> px = paddedRow(L, rowOf(src, srcRowBytes, r), width, (width + 1) / 2 * 2);
        uint8_t *d = rowOf(dst, dstRowBytes, r);
        for (uint32_t i = 0; i < width; ++i) {
            const Pixel f = filtered(px, i & ~1u);
            const int y = clampInt(64 + weighted(px[i], w[0], 13), 0, 1023);
            const int c = clampInt(512 + weighted(f, (i & 1) ? w[2] : w[1], 13), 0, 1023);
            // Alpha is scaled without clamping: a = 255 gives 1020 × 56119 >> 16 = 873, so 937,
            // and a = 0 gives 64. BGRX always reports 255, so its alpha is 937.
            const int a = 64 + ((4 * px[i].a * 56119) >> 16);
            writeBE32(d + 4 * i, uint32_t(a) << 20 | uint32_t(c) << 10 | uint32_t(y));
        }
    }
}

// Per-pixel conversions between 4-byte layouts and RGB3.
enum class Out { BGRA, ARGB, RGBA, RGB3 };
// Keep copies components, and Opaque forces alpha to 255. ToVideo and ToFull remap only b, g and
// r; alpha passes through.
enum class Map { Keep, Opaque, ToVideo, ToFull };

// Rounds x × 56284 / 65536 and adds 16. For example, 0 becomes 16, and 255 becomes 16 + (14385188
// >> 16) = 235.
int toVideo(int x)
{
    return 16 + ((x * 56284 + 32768) >> 16);
}
// Values at or below 16 give 0. Using 2d + 1 adds half a step before the truncating shift. For
// example, 235 gives d = 219 and 439 × 38155 >> 16 = 255; 255 gives 278, which clamps to 255.
int toFull(int v)
{
    const int d = v > 16 ? v - 16 : 0;
    return clampInt(((2 * d + 1) * 38155) >> 16, 0, 255);
}

template <Layout L, Map K, Out O>
void repack(uint32_t width, int32_t height, uint8_t *dst, int32_t dstRowBytes, const uint8_t *src,
            int32_t srcRowBytes)
{
    for (int32_t r = 0; r < height; ++r) {
        const uint8_t *s = rowOf(src, srcRowBytes, r);
        uint8_t *d = rowOf(dst, dstRowBytes, r);
        for (uint32_t i = 0; i < width; ++i) {
            Pixel p = readPixel(L, s, i);
            if (K == Map::Opaque)
                p.a = 255;
            if (K == Map::ToVideo)
                p = {toVideo(p.b), toVideo(p.g), toVideo(p.r), p.a};
            if (K == Map::ToFull)
                p = {toFull(p.b), toFull(p.g), toFull(p.r), p.a};
            // Each component already lies in 0..255 (toVideo tops out at 235 and toFull clamps),
            // so the casts keep the value.
            const uint8_t b = uint8_t(p.b), g = uint8_t(p.g), rr = uint8_t(p.r), a = uint8_t(p.a);
            switch (O) {
            case Out::BGRA:
                d[4 * i] = b, d[4 * i + 1] = g, d[4 * i + 2] = rr, d[4 * i + 3] = a;
                break;
            case Out::ARGB:
                d[4 * i] = a, d[4 * i + 1] = rr, d[4 * i + 2] = g, d[4 * i + 3] = b;
                break;
            case Out::RGBA:
                d[4 * i] = rr, d[4 * i + 1] = g, d[4 * i + 2] = b, d[4 * i + 3] = a;
                break;
            // RGB3 output writes 3 bytes per pixel and drops alpha.
            case Out::RGB3:
                d[3 * i] = rr, d[3 * i + 1] = g, d[3 * i + 2] = b;
                break;
            }
        }
    }
}

// 10-bit RGB words.
enum class Word { R10B, R10L, R210, R10A, R10b, R10l, r210 };

// Full-range words widen a component by × 4 (255 becomes 1020). The lowercase video words use 64 +
// (4c × 56119 >> 16), as toAy10 does for alpha (255 becomes 937).
template <Layout L, Word W>
void to10Bit(uint32_t width, int32_t height, uint8_t *dst, int32_t dstRowBytes, const uint8_t *src,
             int32_t srcRowBytes)
{
    const bool video = W == Word::R10b || W == Word::R10l || W == Word::r210;
    auto widen = [video](int c) { return clampInt(video ? 64 + ((4 * c * 56119) >> 16) : 4 * c, 0, 1023); };
    for (int32_t r = 0; r < height; ++r) {
        const uint8_t *s = rowOf(src, srcRowBytes, r);
        uint8_t *d = rowOf(dst, dstRowBytes, r);
        for (uint32_t i = 0; i < width; ++i) {
            const Pixel p = readPixel(L, s, i);
            const uint32_t vr = uint32_t(widen(p.r)), vg = uint32_t(widen(p.g)), vb = uint32_t(widen(p.b));
            // By default R, G and B sit at bits 22, 12 and 2. R210 and r210 replace this with bits
            // 20, 10 and 0. R10A sets the low two bits. Only R10L and R10l are stored
            // little-endian.
            uint32_t word = vr << 22 | vg << 12 | vb << 2;
            if (W == Word::R210 || W == Word::r210)
                word = vr << 20 | vg << 10 | vb;
            if (W == Word::R10A)
                word |= 3;
            if (W == Word::R10L || W == Word::R10l)
                writeLE32(d + 4 * i, word);
            else
                writeBE32(d + 4 * i, word);
        }
    }
}

// BGRA to R12L / R12B: 8 pixels a group, fields R, G, B of 12 bits as one little-endian bit stream.
template <bool BigEndian>
void toR12(uint32_t width, int32_t height, uint8_t *dst, int32_t dstRowBytes, const uint8_t *src,
           int32_t srcRowBytes)
{
    // A group of 8 pixels is 24 fields of 12 bits, 288 bits in nine words (36 bytes). Positions
    // past the width are zero pixels.
    const size_t groups = (width + 7) / 8;
    for (int32_t r = 0; r < height; ++r) {
        const uint8_t *s = rowOf(src, srcRowBytes, r);
        uint8_t *d = rowOf(dst, dstRowBytes, r);
        for (size_t g = 0; g < groups; ++g) {
            uint32_t words[9] = {};
            for (size_t k = 0; k < 8; ++k) {
                const size_t i = g * 8 + k;
                const Pixel p = i < width ? readPixel(Layout::BGRA, s, uint32_t(i)) : Pixel{};
                const int fields[3] = {p.r, p.g, p.b};
                for (int f = 0; f < 3; ++f) {
                    // For example, 255 becomes 4095 and 128 becomes 2055.
                    const uint32_t v = uint32_t(fields[f] * 4095 / 255); // floor(c × 4095 / 255)
                    for (int bit = 0; bit < 12; ++bit) {
                        // Field f of pixel k starts at stream bit (3k + f) × 12, and bit j lands
                        // in word j / 32 at bit j % 32. Pixel 2's G starts at bit 84, the top 12
                        // bits of word 2, which is where readPixel case 2 of the 12-bit reader
                        // takes it. Pixel 0's B starts at bit 24, so bits 24..31 of word 0 and
                        // 0..3 of word 1.
                        const size_t j = (3 * k + f) * 12 + bit;
                        words[j / 32] |= ((v >> bit) & 1u) << (j % 32);
                    }
                }
            }
            // The BigEndian flag changes only the byte order of each stored word, not the bit
            // stream within it.
            for (size_t k = 0; k < 9; ++k) {
                if (BigEndian)
                    writeBE32(d + 36 * g + 4 * k, words[k]);
                else
                    writeLE32(d + 36 * g + 4 * k, words[k]);
            }
        }
    }
}

// YCbCr.
PM_REFERENCE(kBGRA, k2vuy, 0, (to2vuy<Layout::BGRA, 0>));
PM_REFERENCE(kBGRA, k2vuy, 1, (to2vuy<Layout::BGRA, 1>));
PM_REFERENCE(kBGRA, k2vuy, 2, (to2vuy<Layout::BGRA, 2>));
PM_REFERENCE(kARGB32, k2vuy, 0, (to2vuy<Layout::ARGB, 0>));
PM_REFERENCE(kARGB32, k2vuy, 1, (to2vuy<Layout::ARGB, 1>));
PM_REFERENCE(kRGBA, k2vuy, 0, (to2vuy<Layout::RGBA, 0>));
PM_REFERENCE(kRGBA, k2vuy, 1, (to2vuy<Layout::RGBA, 1>));
PM_REFERENCE(kRGB3, k2vuy, 0, (to2vuy<Layout::RGB3, 0>));
PM_REFERENCE(kRGB3, k2vuy, 1, (to2vuy<Layout::RGB3, 1>));
PM_REFERENCE(kBGRA, kv210, 0, (toV210<Layout::BGRA, 0>));
PM_REFERENCE(kBGRA, kv210, 1, (toV210<Layout::BGRA, 1>));
PM_REFERENCE(kBGRA, kv210, 2, (toV210<Layout::BGRA, 2>));
PM_REFERENCE(kARGB32, kv210, 0, (toV210<Layout::ARGB, 0>));
PM_REFERENCE(kARGB32, kv210, 1, (toV210<Layout::ARGB, 1>));
PM_REFERENCE(kRGBA, kv210, 0, (toV210<Layout::RGBA, 0>));
PM_REFERENCE(kRGBA, kv210, 1, (toV210<Layout::RGBA, 1>));
PM_REFERENCE(kRGB3, kv210, 0, (toV210<Layout::RGB3, 0>));
PM_REFERENCE(kRGB3, kv210, 1, (toV210<Layout::RGB3, 1>));
// ay10 is registered only from BGRA and BGRX.
PM_REFERENCE(kBGRA, kay10, 0, (toAy10<Layout::BGRA, 0>));
PM_REFERENCE(kBGRA, kay10, 1, (toAy10<Layout::BGRA, 1>));
PM_REFERENCE(kBGRX, kay10, 0, (toAy10<Layout::BGRX, 0>));
PM_REFERENCE(kBGRX, kay10, 1, (toAy10<Layout::BGRX, 1>));

// Byte orders, video range and RGB3.
PM_REFERENCE(kARGB32, kBGRA, kReferenceAnyMatrix, (repack<Layout::ARGB, Map::Keep, Out::BGRA>));
PM_REFERENCE(kBGRA, kARGB32, kReferenceAnyMatrix, (repack<Layout::BGRA, Map::Keep, Out::ARGB>));
PM_REFERENCE(kARGB32, kRGBA, kReferenceAnyMatrix, (repack<Layout::ARGB, Map::Opaque, Out::RGBA>));
PM_REFERENCE(kBGRA, kRGBA, kReferenceAnyMatrix, (repack<Layout::BGRA, Map::Opaque, Out::RGBA>));
PM_REFERENCE(kRGBA, kBGRA, kReferenceAnyMatrix, (repack<Layout::RGBA, Map::Opaque, Out::BGRA>));
PM_REFERENCE(kRGBA, kARGB32, kReferenceAnyMatrix, (repack<Layout::RGBA, Map::Opaque, Out::ARGB>));
PM_REFERENCE(kBGRA, kBGRv, kReferenceAnyMatrix, (repack<Layout::BGRA, Map::ToVideo, Out::BGRA>));
PM_REFERENCE(kBGRA, kvRGB, kReferenceAnyMatrix, (repack<Layout::BGRA, Map::ToVideo, Out::ARGB>));
// kBGRv is read with the BGRA layout and kvRGB with the ARGB layout; only the value range differs.
PM_REFERENCE(kBGRv, kBGRA, kReferenceAnyMatrix, (repack<Layout::BGRA, Map::ToFull, Out::BGRA>));
PM_REFERENCE(kBGRv, kRGBA, kReferenceAnyMatrix, (repack<Layout::BGRA, Map::ToFull, Out::RGBA>));
PM_REFERENCE(kvRGB, kBGRA, kReferenceAnyMatrix, (repack<Layout::ARGB, Map::ToFull, Out::BGRA>));
PM_REFERENCE(kvRGB, kRGBA, kReferenceAnyMatrix, (repack<Layout::ARGB, Map::ToFull, Out::RGBA>));
PM_REFERENCE(kRGB3, kARGB32, kReferenceAnyMatrix, (repack<Layout::RGB3, Map::Keep, Out::ARGB>));
PM_REFERENCE(kRGB3, kBGRA, kReferenceAnyMatrix, (repack<Layout::RGB3, Map::Keep, Out::BGRA>));
PM_REFERENCE(kRGB3, kRGBA, kReferenceAnyMatrix, (repack<Layout::RGB3, Map::Keep, Out::RGBA>));
PM_REFERENCE(kRGBA, kRGB3, kReferenceAnyMatrix, (repack<Layout::RGBA, Map::Keep, Out::RGB3>));

// 10-bit and 12-bit RGB.
PM_REFERENCE(kARGB32, kR10B, kReferenceAnyMatrix, (to10Bit<Layout::ARGB, Word::R10B>));
PM_REFERENCE(kARGB32, kR10L, kReferenceAnyMatrix, (to10Bit<Layout::ARGB, Word::R10L>));
PM_REFERENCE(kARGB32, kR210, kReferenceAnyMatrix, (to10Bit<Layout::ARGB, Word::R210>));
PM_REFERENCE(kARGB32, kR10A, kReferenceAnyMatrix, (to10Bit<Layout::ARGB, Word::R10A>));
PM_REFERENCE(kARGB32, kR10b, kReferenceAnyMatrix, (to10Bit<Layout::ARGB, Word::R10b>));
PM_REFERENCE(kARGB32, kR10l, kReferenceAnyMatrix, (to10Bit<Layout::ARGB, Word::R10l>));
PM_REFERENCE(kARGB32, kr210, kReferenceAnyMatrix, (to10Bit<Layout::ARGB, Word::r210>));
PM_REFERENCE(kBGRA, kR10B, kReferenceAnyMatrix, (to10Bit<Layout::BGRA, Word::R10B>));
PM_REFERENCE(kBGRA, kR10L, kReferenceAnyMatrix, (to10Bit<Layout::BGRA, Word::R10L>));
PM_REFERENCE(kBGRA, kR210, kReferenceAnyMatrix, (to10Bit<Layout::BGRA, Word::R210>));
PM_REFERENCE(kBGRA, kR10A, kReferenceAnyMatrix, (to10Bit<Layout::BGRA, Word::R10A>));
PM_REFERENCE(kBGRA, kR10b, kReferenceAnyMatrix, (to10Bit<Layout::BGRA, Word::R10b>));
PM_REFERENCE(kBGRA, kR10l, kReferenceAnyMatrix, (to10Bit<Layout::BGRA, Word::R10l>));
PM_REFERENCE(kBGRA, kr210, kReferenceAnyMatrix, (to10Bit<Layout::BGRA, Word::r210>));
PM_REFERENCE(kRGBA, kR10B, kReferenceAnyMatrix, (to10Bit<Layout::RGBA, Word::R10B>));
PM_REFERENCE(kRGBA, kR10L, kReferenceAnyMatrix, (to10Bit<Layout::RGBA, Word::R10L>));
PM_REFERENCE(kRGBA, kR210, kReferenceAnyMatrix, (to10Bit<Layout::RGBA, Word::R210>));
PM_REFERENCE(kRGBA, kR10A, kReferenceAnyMatrix, (to10Bit<Layout::RGBA, Word::R10A>));
PM_REFERENCE(kRGBA, kR10b, kReferenceAnyMatrix, (to10Bit<Layout::RGBA, Word::R10b>));
PM_REFERENCE(kRGBA, kR10l, kReferenceAnyMatrix, (to10Bit<Layout::RGBA, Word::R10l>));
PM_REFERENCE(kRGBA, kr210, kReferenceAnyMatrix, (to10Bit<Layout::RGBA, Word::r210>));
PM_REFERENCE(kRGB3, kR10B, kReferenceAnyMatrix, (to10Bit<Layout::RGB3, Word::R10B>));
PM_REFERENCE(kRGB3, kR10L, kReferenceAnyMatrix, (to10Bit<Layout::RGB3, Word::R10L>));
PM_REFERENCE(kRGB3, kR210, kReferenceAnyMatrix, (to10Bit<Layout::RGB3, Word::R210>));
PM_REFERENCE(kRGB3, kR10A, kReferenceAnyMatrix, (to10Bit<Layout::RGB3, Word::R10A>));
PM_REFERENCE(kRGB3, kR10b, kReferenceAnyMatrix, (to10Bit<Layout::RGB3, Word::R10b>));
PM_REFERENCE(kRGB3, kR10l, kReferenceAnyMatrix, (to10Bit<Layout::RGB3, Word::R10l>));
PM_REFERENCE(kRGB3, kr210, kReferenceAnyMatrix, (to10Bit<Layout::RGB3, Word::r210>));
// 12-bit RGB is produced only from BGRA.
PM_REFERENCE(kBGRA, kR12L, kReferenceAnyMatrix, toR12<false>);
PM_REFERENCE(kBGRA, kR12B, kReferenceAnyMatrix, toR12<true>);
} // namespace
