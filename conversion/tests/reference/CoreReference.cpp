// Scalar references of the converters from 2vuy, ay10, v212 and v216, one pixel at a time.
// Policies where the arithmetic leaves a choice: the missing Cr of a row's last half pair is the
// Cr of the pair before it (neutral for a one-pixel row); missing samples and padding of v210
// groups are 0.
#include "support/Reference.h"

#include <vector>

using namespace PixelFormat;
using namespace ref;

namespace {
// Fixed-point constants of one YCbCr to RGB conversion: the offsets taken from Y and from both
// chroma samples, the luma gains a (for R and G, shifted by s) and b (for B, shifted by sB), the
// four chroma weights, and the top of the clamp. b with sB gives the same gain as a with s at one
// bit less precision: 19070 / 2^14 equals 9535 / 2^13.
struct Stage
{
    int lumaOffset, chromaOffset, a, b, cR, gU, gV, bU, s, sB, limit;
};

// Chroma weights in the order cR, gU, gV, bU that stage() unpacks. The kFull tables go with stages
// that subtract a luma offset, and the kVideo tables with PM_10VIDEO, which subtracts none.
constexpr int kFull601[4] = {26148, -6422, -13320, 16523};
constexpr int kFull709[4] = {29376, -3489, -8732, 17301};
constexpr int kVideo601[4] = {22459, -5513, -11439, 14192};
constexpr int kVideo709[4] = {25226, -3001, -7498, 14861};

// Copies c in order, so reordering a table's four entries changes which colour term each weight
// feeds.
Stage stage(int lumaOffset, int chromaOffset, int a, int b, const int (&c)[4], int s, int sB, int limit)
{
    return {lumaOffset, chromaOffset, a, b, c[0], c[1], c[2], c[3], s, sB, limit};
}

struct Rgb
{
    int r, g, b;
};

// Even and odd pixels group the same terms differently before shifting, and each shift drops low
// bits. With s = 14, a·y = 16383 and cR·v = 1, an even pixel's R is 0 + 0 = 0 but an odd pixel's
// is 16384 >> 14 = 1. Each component is then clamped to 0..limit.
Rgb decodePixel(const Stage &k, int Y, int Cb, int Cr, bool odd)
{
    // y, u and v can be negative once the offsets are taken off, so the products and shifts below
    // work on signed values.
    const int y = Y - k.lumaOffset, u = Cb - k.chromaOffset, v = Cr - k.chromaOffset;
    Rgb o;
    if (!odd) {
        o.r = ((k.a * y) >> k.s) + ((k.cR * v) >> k.s);
        o.g = ((k.a * y + k.gU * u) >> k.s) + ((k.gV * v) >> k.s);
        o.b = (k.b * y + k.bU * u) >> k.sB;
    } else {
        o.r = (k.a * y + k.cR * v) >> k.s;
        o.g = ((k.gU * u) >> k.s) + ((k.a * y + k.gV * v) >> k.s);
        o.b = ((k.bU * u) >> k.sB) + ((k.b * y) >> k.sB);
    }
    o.r = clampInt(o.r, 0, k.limit);
    o.g = clampInt(o.g, 0, k.limit);
    o.b = clampInt(o.b, 0, k.limit);
    return o;
}

// The chroma of every pixel of a 4:2:2 row from its pairs' Cb and Cr (cr of the half pair given).
template <class Decode>
void decodeRow(uint32_t width, const std::vector<int> &cb, const std::vector<int> &cr, Decode decode)
{
    // Index of the pair holding the last pixel. Width 4 gives 1, so pixel 3 keeps pair 1's chroma
    // rather than averaging with a pair 2 that does not exist. Width 5 gives 2, so pixel 3
    // averages pairs 1 and 2, and pixel 4, which is even, takes pair 2's own chroma.
    const uint32_t lastPair = (width - 1) / 2;
    for (uint32_t p = 0; p < width; ++p) {
        const uint32_t j = p / 2;
        const bool odd = p & 1;
        // Even pixels take their pair's chroma as stored; odd pixels inside the row take avgUp of
        // their pair and the next.
        if (!odd || j == lastPair)
            decode(p, cb[j], cr[j], odd);
        else
            decode(p, avgUp(cb[j], cb[j + 1]), avgUp(cr[j], cr[j + 1]), odd);
    }
}

enum class Out { ARGB32, BGRA, RGBA, RGB3, R10B, R10L, R10A, R210 };

// The 8-bit layouts keep only the low byte of each component, so their stage's limit must be 255.
// R10B, R10L and R10A put R, G and B at bits 22, 12 and 2, leaving the two low bits 0 (3 for
// R10A). R210 packs them at bits 20, 10 and 0, with the two top bits 0. alpha reaches only ARGB32,
// BGRA and RGBA.
void writePixel(uint8_t *d, Out f, Rgb c, int alpha)
{
    switch (f) {
    case Out::ARGB32:
        d[0] = uint8_t(alpha), d[1] = uint8_t(c.r), d[2] = uint8_t(c.g), d[3] = uint8_t(c.b);
        break;
    case Out::BGRA:
        d[0] = uint8_t(c.b), d[1] = uint8_t(c.g), d[2] = uint8_t(c.r), d[3] = uint8_t(alpha);
        break;
    case Out::RGBA:
        d[0] = uint8_t(c.r), d[1] = uint8_t(c.g), d[2] = uint8_t(c.b), d[3] = uint8_t(alpha);
        break;
    case Out::RGB3:
        d[0] = uint8_t(c.r), d[1] = uint8_t(c.g), d[2] = uint8_t(c.b);
        break;
    case Out::R10B:
        writeBE32(d, uint32_t(c.r) << 22 | uint32_t(c.g) << 12 | uint32_t(c.b) << 2);
        break;
    case Out::R10L:
        writeLE32(d, uint32_t(c.r) << 22 | uint32_t(c.g) << 12 | uint32_t(c.b) << 2);
        break;
    case Out::R10A:
        writeBE32(d, uint32_t(c.r) << 22 | uint32_t(c.g) << 12 | uint32_t(c.b) << 2 | 3);
        break;
    case Out::R210:
        writeBE32(d, uint32_t(c.r) << 20 | uint32_t(c.g) << 10 | uint32_t(c.b));
        break;
    }
}

int bytesPerPixel(Out f)
{
    return f == Out::RGB3 ? 3 : 4;
}

// 2vuy stores each pair as Cb, Y0, Cr, Y1, so pair j starts at byte 4j and pixel p's Y is byte 2p
// + 1. The row's chroma is gathered before any pixel is decoded, because odd pixels need the next
// pair's chroma.
void from2vuy(const Stage &k, Out f, uint32_t w, int32_t h, uint8_t *dst, int32_t dstRowBytes,
              const uint8_t *src, int32_t srcRowBytes)
{
    for (int32_t r = 0; r < h; ++r) {
        const uint8_t *s = rowOf(src, srcRowBytes, r);
        uint8_t *d = rowOf(dst, dstRowBytes, r);
        const uint32_t pairs = (w + 1) / 2;
        std::vector<int> cb(pairs), cr(pairs);
        for (uint32_t j = 0; j < pairs; ++j) {
            cb[j] = s[4 * j];
            // A last half pair has no Cr of its own, so it reuses byte 4j − 2, the previous pair's
            // Cr; width 3 takes byte 2. Width 1 has no previous pair and gets 128.
            cr[j] = 2 * j + 1 < w ? s[4 * j + 2] : (w >= 3 ? s[4 * j - 2] : 128);
        }
        decodeRow(w, cb, cr, [&](uint32_t p, int Cb, int Cr, bool odd) {
            // 2vuy carries no alpha, so every pixel is written opaque.
            writePixel(d + bytesPerPixel(f) * p, f, decodePixel(k, s[2 * p + 1], Cb, Cr, odd), 255);
        });
    }
}

// Each ay10 pixel is one big-endian word: A in bits 20–29, the pixel's chroma sample in bits 10–19
// (Cb for even pixels, Cr for odd) and Y in bits 0–9. The output is always BGRA.
void fromAy10(const Stage &k, uint32_t w, int32_t h, uint8_t *dst, int32_t dstRowBytes, const uint8_t *src,
              int32_t srcRowBytes)
{
    for (int32_t r = 0; r < h; ++r) {
        const uint8_t *s = rowOf(src, srcRowBytes, r);
        uint8_t *d = rowOf(dst, dstRowBytes, r);
        auto field = [&](uint32_t p, int shift) { return int(readBE32(s + 4 * p) >> shift) & 0x3FF; };
        const uint32_t pairs = (w + 1) / 2;
        std::vector<int> cb(pairs), cr(pairs);
        for (uint32_t j = 0; j < pairs; ++j) {
            cb[j] = field(2 * j, 10);
            // 512 plays the role for 10-bit chroma that 128 plays in from2vuy.
            cr[j] = 2 * j + 1 < w ? field(2 * j + 1, 10) : (w >= 3 ? field(2 * j - 1, 10) : 512);
        }
        decodeRow(w, cb, cr, [&](uint32_t p, int Cb, int Cr, bool odd) {
            const int A = field(p, 20);
            // A at or below 64 gives 0. A = 940 gives 876 × 76534 >> 16 = 1023, then >> 2 = 255.
            const int alpha = clampInt((((A > 64 ? A - 64 : 0) * 2 * 38267) >> 16) >> 2, 0, 255);
            writePixel(d + 4 * p, Out::BGRA, decodePixel(k, field(p, 0), Cb, Cr, odd), alpha);
        });
    }
}

// v210 groups from a stream of 10-bit samples (missing ones 0).
void writeV210(uint8_t *d, uint32_t width, const std::vector<int> &samples)
{
    // Four words for each started group of six pixels, with three 10-bit samples per word. Width 7
    // gives 2 groups, 8 words and 24 slots; 14 of them hold samples and 10 stay zero.
    const uint32_t words = (width + 5) / 6 * 4;
    for (uint32_t k = 0; k < words; ++k) {
        auto at = [&](uint32_t i) { return i < samples.size() ? uint32_t(samples[i]) : 0u; };
        writeLE32(d + 4 * k, at(3 * k) | at(3 * k + 1) << 10 | at(3 * k + 2) << 20);
    }
}

// 2vuy bytes already run Cb, Y, Cr, Y as v210 samples do, so each byte is only scaled by 4 (255
// becomes 1020).
void twoVuyToV210(uint32_t w, int32_t h, uint8_t *dst, int32_t dstRowBytes, const uint8_t *src,
                  int32_t srcRowBytes)
{
    for (int32_t r = 0; r < h; ++r) {
        const uint8_t *s = rowOf(src, srcRowBytes, r);
        std::vector<int> samples(2 * w);
        for (uint32_t i = 0; i < 2 * w; ++i)
            samples[i] = s[i] * 4;
        writeV210(rowOf(dst, dstRowBytes, r), w, samples);
    }
}

// The alpha field is set to 1023. Each pixel's chroma byte and Y byte, times 4, go to the fields
// that fromAy10 reads at bits 10 and 0.
void twoVuyToAy10(uint32_t w, int32_t h, uint8_t *dst, int32_t dstRowBytes, const uint8_t *src,
                  int32_t srcRowBytes)
{
    for (int32_t r = 0; r < h; ++r) {
        const uint8_t *s = rowOf(src, srcRowBytes, r);
        uint8_t *d = rowOf(dst, dstRowBytes, r);
        for (uint32_t p = 0; p < w; ++p)
            writeBE32(d + 4 * p, 1023u << 20 | uint32_t(s[2 * p] * 4) << 10 | uint32_t(s[2 * p + 1] * 4));
    }
}

// Each 16-bit sample is rounded to 10 bits by adding 32 before dropping six bits. The clamp
// matters only at the top, where 65535 would give 1024.
void sixteenToV210(uint32_t w, int32_t h, uint8_t *dst, int32_t dstRowBytes, const uint8_t *src,
                   int32_t srcRowBytes)
{
    for (int32_t r = 0; r < h; ++r) {
        const uint8_t *s = rowOf(src, srcRowBytes, r);
        std::vector<int> samples(2 * w);
        for (uint32_t i = 0; i < 2 * w; ++i)
            samples[i] = clampInt((readLE16(s + 2 * i) + 32) >> 6, 0, 1023);
        writeV210(rowOf(dst, dstRowBytes, r), w, samples);
    }
}

// Copies 4·w bytes per row unchanged, two 16-bit samples per pixel.
void copy16(uint32_t w, int32_t h, uint8_t *dst, int32_t dstRowBytes, const uint8_t *src, int32_t srcRowBytes)
{
    for (int32_t r = 0; r < h; ++r)
        for (uint32_t i = 0; i < 4 * w; ++i)
            rowOf(dst, dstRowBytes, r)[i] = rowOf(src, srcRowBytes, r)[i];
}

// Defines a named wrapper for one output layout and matrix and registers it with PM_REFERENCE,
// with k2vuy as the source.
#define PM_2VUY_REF(fmt, matrix, stageExpr, out)                                                             \
    void ref2vuy_##fmt##_##matrix(uint32_t w, int32_t h, uint8_t *d, int32_t dr, const uint8_t *s,           \
                                  int32_t sr)                                                                \
    {                                                                                                        \
        from2vuy(stageExpr, out, w, h, d, dr, s, sr);                                                        \
    }                                                                                                        \
    PM_REFERENCE(k2vuy, k##fmt, matrix, ref2vuy_##fmt##_##matrix)

#define PM_8BIT(c) stage(16, 128, 19070, 9535, c, 14, 13, 255)
// Uses the PM_8BIT gains with two bits less shift, so 8-bit inputs come out as 10-bit values up to
// 1023.
#define PM_10FULL(c) stage(16, 128, 19070, 9535, c, 12, 11, 1023)
// Subtracts no luma offset and has luma gain 16384 >> 12 = 4. With neutral chroma, Y = 16 becomes
// 64 and Y = 235 becomes 940.
#define PM_10VIDEO(c) stage(0, 128, 16384, 8192, c, 12, 11, 1023)

PM_2VUY_REF(ARGB32, 0, PM_8BIT(kFull601), Out::ARGB32);
PM_2VUY_REF(ARGB32, 1, PM_8BIT(kFull709), Out::ARGB32);
PM_2VUY_REF(BGRA, 0, PM_8BIT(kFull601), Out::BGRA);
PM_2VUY_REF(BGRA, 1, PM_8BIT(kFull709), Out::BGRA);
PM_2VUY_REF(RGBA, 0, PM_8BIT(kFull601), Out::RGBA);
PM_2VUY_REF(RGBA, 1, PM_8BIT(kFull709), Out::RGBA);
PM_2VUY_REF(RGB3, 0, PM_8BIT(kFull601), Out::RGB3);
PM_2VUY_REF(RGB3, 1, PM_8BIT(kFull709), Out::RGB3);
PM_2VUY_REF(R10B, 0, PM_10FULL(kFull601), Out::R10B);
PM_2VUY_REF(R10B, 1, PM_10FULL(kFull709), Out::R10B);
PM_2VUY_REF(R10L, 0, PM_10FULL(kFull601), Out::R10L);
PM_2VUY_REF(R10L, 1, PM_10FULL(kFull709), Out::R10L);
PM_2VUY_REF(R10A, 0, PM_10FULL(kFull601), Out::R10A);
PM_2VUY_REF(R10A, 1, PM_10FULL(kFull709), Out::R10A);
PM_2VUY_REF(R210, 0, PM_10FULL(kFull601), Out::R210);
PM_2VUY_REF(R210, 1, PM_10FULL(kFull709), Out::R210);
PM_2VUY_REF(R10b, 0, PM_10VIDEO(kVideo601), Out::R10B);
PM_2VUY_REF(R10b, 1, PM_10VIDEO(kVideo709), Out::R10B);
PM_2VUY_REF(R10l, 0, PM_10VIDEO(kVideo601), Out::R10L);
PM_2VUY_REF(R10l, 1, PM_10VIDEO(kVideo709), Out::R10L);
PM_2VUY_REF(r210, 0, PM_10VIDEO(kVideo601), Out::R210);
PM_2VUY_REF(r210, 1, PM_10VIDEO(kVideo709), Out::R210);

void refAy10_601(uint32_t w, int32_t h, uint8_t *d, int32_t dr, const uint8_t *s, int32_t sr)
{
    // Two more bits of shift than PM_8BIT bring the 10-bit ay10 samples to 8-bit output, with 64
    // and 512 as the 10-bit offsets.
    fromAy10(stage(64, 512, 19070, 9535, kFull601, 16, 15, 255), w, h, d, dr, s, sr);
}
void refAy10_709(uint32_t w, int32_t h, uint8_t *d, int32_t dr, const uint8_t *s, int32_t sr)
{
    fromAy10(stage(64, 512, 19070, 9535, kFull709, 16, 15, 255), w, h, d, dr, s, sr);
}
} // namespace

// Matrix 0 and 1 select the kFull601 and kFull709 variants; the kReferenceAnyMatrix entries below
// do no colour arithmetic.
PM_REFERENCE(kay10, kBGRA, 0, refAy10_601);
PM_REFERENCE(kay10, kBGRA, 1, refAy10_709);
PM_REFERENCE(k2vuy, kv210, kReferenceAnyMatrix, twoVuyToV210);
PM_REFERENCE(k2vuy, kay10, kReferenceAnyMatrix, twoVuyToAy10);
// v216 and v212 sources share sixteenToV210 and copy16, so these references read both as the same
// 16-bit little-endian samples.
PM_REFERENCE(kv216, kv210, kReferenceAnyMatrix, sixteenToV210);
PM_REFERENCE(kv212, kv210, kReferenceAnyMatrix, sixteenToV210);
PM_REFERENCE(kv216, kv212, kReferenceAnyMatrix, copy16);
PM_REFERENCE(kv212, kv216, kReferenceAnyMatrix, copy16);
