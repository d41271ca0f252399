// The shared ground of the 12-bit RGB converters: a group of 8 pixels in 36 bytes (nine 32-bit
// words, little-endian for R12L, big-endian for R12B) unpacked into 24 normalised floats, and the
// per-pixel conversion of normalised RGB to YCbCr. Every product and sum is its own
// single-precision operation (the library builds with -ffp-contract=off), so results do not
// depend on the compiler's choice of fused operations.
#pragma once

#include <cstdint>
#include <cstring>

namespace rgb12 {

enum class ByteOrder { Little, Big };

constexpr int kGroupPixels = 8;
constexpr int kGroupBytes = 36;

// The float nearest to 1/4095: 0 maps to 0.0, 4095 to exactly 1.0.
constexpr float kInverse4095 = 1.0f / 4095.0f;

// R0, G0, B0, R1, ... B7 of one group, each component c as c × kInverse4095.
struct NormalisedGroup
{
    float c[24];
};

template <ByteOrder Order> inline uint32_t readWord(const uint8_t *p)
{
    uint32_t w;
    std::memcpy(&w, p, 4);
    return Order == ByteOrder::Big ? __builtin_bswap32(w) : w;
}

// The 24 components of a group: component i occupies bits 12i .. 12i + 11 of the 288-bit string
// of the nine words.
template <ByteOrder Order> inline void unpackR12Components(const uint8_t *group, uint32_t (&components)[24])
{
    uint32_t w[9];
    for (int i = 0; i < 9; ++i)
        w[i] = readWord<Order>(group + 4 * i);
        // Unrolled, every shift and word index is a constant.
#pragma GCC unroll 24
    for (int i = 0; i < 24; ++i) {
        const int bit = 12 * i;
        const int word = bit >> 5;
        const int shift = bit & 31;
        uint32_t v = w[word] >> shift;
        if (shift > 20)
            v |= w[word + 1] << (32 - shift);
        components[i] = v & 0xFFF;
    }
}

template <ByteOrder Order> inline NormalisedGroup unpackR12Group(const uint8_t *group)
{
    uint32_t components[24];
    unpackR12Components<Order>(group, components);
    NormalisedGroup g;
    for (int i = 0; i < 24; ++i)
        g.c[i] = static_cast<float>(components[i]) * kInverse4095;
    return g;
}

struct YCbCr
{
    float y, cb, cr;
};

// Coefficients of Y, Cb and Cr (the Cb ones on R and G and the Cr ones on G and B subtracted).
struct Matrix
{
    float yr, yg, yb;
    float cbr, cbg, cbb;
    float crr, crg, crb;
};
constexpr Matrix kBt601 = {0.257f, 0.504f, 0.098f, 0.148f, 0.291f, 0.439f, 0.439f, 0.368f, 0.071f};
constexpr Matrix kBt709 = {0.183f, 0.614f, 0.062f, 0.101f, 0.339f, 0.439f, 0.439f, 0.399f, 0.040f};

inline YCbCr pixelToYCbCr(const Matrix &m, const NormalisedGroup &g, int k)
{
    const float r = g.c[3 * k], gr = g.c[3 * k + 1], b = g.c[3 * k + 2];
    YCbCr out;
    out.y = ((m.yr * r + m.yg * gr) + m.yb * b) + 0.0625f;
    out.cb = (m.cbb * b - (m.cbr * r + m.cbg * gr)) + 0.5f;
    out.cr = ((m.crr * r - m.crg * gr) - m.crb * b) + 0.5f;
    return out;
}
inline YCbCr pixelToYCbCr601(const NormalisedGroup &g, int k)
{
    return pixelToYCbCr(kBt601, g, k);
}
inline YCbCr pixelToYCbCr709(const NormalisedGroup &g, int k)
{
    return pixelToYCbCr(kBt709, g, k);
}

} // namespace rgb12
