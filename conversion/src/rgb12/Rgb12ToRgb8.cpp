// 12-bit RGB (R12L, R12B) to the 8-bit RGB formats with alpha (ARGB32, BGRA, RGBA): every
// component becomes the nearest 8-bit value of c × 255 / 4095, alpha is 255.
#include "BlockRoutines.h"
#include "rgb12/Rgb12Converters.h"
#include "rgb12/Rgb12Unpack.h"

namespace rgb12 {
namespace {

// n × 255, clamped to 0..255, plus 0.5, truncated: each step in single precision.
inline uint8_t to8Bit(float n)
{
    float v = n * 255.0f;
    if (v < 0.0f)
        v = 0.0f;
    else if (v > 255.0f)
        v = 255.0f;
    const float t = v + 0.5f;
    return static_cast<uint8_t>(static_cast<int>(t));
}

// Positions of A, R, G, B within a destination pixel.
struct LayoutARGB32
{
    static constexpr int a = 0, r = 1, g = 2, b = 3;
};
struct LayoutBGRA
{
    static constexpr int a = 3, r = 2, g = 1, b = 0;
};
struct LayoutRGBA
{
    static constexpr int a = 3, r = 0, g = 1, b = 2;
};

template <typename Layout> inline void writePixel(const NormalisedGroup &g, int k, uint8_t *out)
{
    out[Layout::a] = 255;
    out[Layout::r] = to8Bit(g.c[3 * k]);
    out[Layout::g] = to8Bit(g.c[3 * k + 1]);
    out[Layout::b] = to8Bit(g.c[3 * k + 2]);
}

template <ByteOrder Order, typename Layout> inline void convertGroup(const uint8_t *source, uint8_t *block)
{
    const NormalisedGroup g = unpackR12Group<Order>(source);
    for (int k = 0; k < kGroupPixels; ++k)
        writePixel<Layout>(g, k, block + 4 * k);
}

template <ByteOrder Order, typename Layout>
void convertRows(const uint8_t *src, int32_t srcRowBytes, uint8_t *dst, int32_t dstRowBytes, uint32_t width,
                 int32_t height)
{
    const uint32_t groups = width / kGroupPixels;
    const uint32_t rest = width % kGroupPixels;
    for (int32_t y = 0; y < height; ++y) {
        const uint8_t *s = rowPointer(src, srcRowBytes, y);
        uint8_t *d = rowPointer(dst, dstRowBytes, y);
        for (uint32_t i = 0; i < groups; ++i) {
            prefetchSource(s + 8 * kGroupBytes);
            alignas(16) uint8_t block[32];
            convertGroup<Order, Layout>(s, block);
            copyBlock<32>(d, block);
            s += kGroupBytes;
            d += 32;
        }
        if (rest != 0) {
            // The last group is read in full (the row holds it whole); only its first
            // 4 × rest bytes are written.
            alignas(16) uint8_t in[kGroupBytes];
            alignas(16) uint8_t block[32];
            convertGroup<Order, Layout>(loadTailBlock36(in, s, 0), block);
            storeTailBlock32(block, d, 4 * rest);
        }
    }
}

} // namespace
} // namespace rgb12

#define PM_RGB12_TO_RGB8(name, order, layout)                                                                \
    void name(uint32_t w, int32_t h, uint8_t *d, int32_t dr, const uint8_t *s, int32_t sr)                   \
    {                                                                                                        \
        rgb12::convertRows<rgb12::ByteOrder::order, rgb12::layout>(s, sr, d, dr, w, h);                      \
    }

PM_RGB12_TO_RGB8(convert_R12L_to_ARGB32, Little, LayoutARGB32)
PM_RGB12_TO_RGB8(convert_R12L_to_BGRA, Little, LayoutBGRA)
PM_RGB12_TO_RGB8(convert_R12L_to_RGBA, Little, LayoutRGBA)
PM_RGB12_TO_RGB8(convert_R12B_to_ARGB32, Big, LayoutARGB32)
PM_RGB12_TO_RGB8(convert_R12B_to_BGRA, Big, LayoutBGRA)
PM_RGB12_TO_RGB8(convert_R12B_to_RGBA, Big, LayoutRGBA)
