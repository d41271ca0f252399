/*
 * Gives two facts per format: the byte length of one row of a given width, and the short name of a
 * format code. A code that the switch or the table lacks yields 0 or nullptr.
 */
#include "conversion/PixelFormat.h"

namespace {
struct FormatInfo
{
    PixelFormatCode code;
    const char *name;
};

constexpr FormatInfo kFormats[] = {
    {PixelFormat::k2vuy, "2vuy"}, {PixelFormat::kv210, "v210"}, {PixelFormat::kv216, "v216"},
    {PixelFormat::kv212, "v212"}, {PixelFormat::kay10, "ay10"}, {PixelFormat::kARGB32, "ARGB32"},
    {PixelFormat::kBGRA, "BGRA"}, {PixelFormat::kRGBA, "RGBA"}, {PixelFormat::kRGB3, "RGB3"},
    {PixelFormat::kBGRX, "BGRX"}, {PixelFormat::kBGRv, "BGRv"}, {PixelFormat::kvRGB, "vRGB"},
    {PixelFormat::kR10B, "R10B"}, {PixelFormat::kR10L, "R10L"}, {PixelFormat::kR10A, "R10A"},
    {PixelFormat::kR10b, "R10b"}, {PixelFormat::kR10l, "R10l"}, {PixelFormat::kR210, "R210"},
    {PixelFormat::kr210, "r210"}, {PixelFormat::kR12L, "R12L"}, {PixelFormat::kR12B, "R12B"},
    {PixelFormat::kl64a, "l64a"},
};
} // namespace

uint64_t pixelRowBytes(PixelFormatCode format, uint32_t width)
{
    // Widening to 64 bits first keeps the products below from overflowing at any 32-bit width.
    const uint64_t w = width;
    switch (format) {
    case PixelFormat::k2vuy:
        return 2 * w;
    case PixelFormat::kv210:
        // Six pixels share 16 bytes and a partial group takes a whole one: width 7 gives 12 / 6 =
        // 2 groups, so 32 bytes.
        return (w + 5) / 6 * 16;
    case PixelFormat::kRGB3:
        return 3 * w;
    case PixelFormat::kR12L:
    case PixelFormat::kR12B:
        // Eight pixels share 36 bytes, rounded up the same way: width 9 gives 16 / 8 = 2 groups,
        // so 72 bytes.
        return (w + 7) / 8 * 36;
    case PixelFormat::kl64a:
        return 8 * w;
    case PixelFormat::kv216:
    case PixelFormat::kv212:
    case PixelFormat::kay10:
    case PixelFormat::kARGB32:
    case PixelFormat::kBGRA:
    case PixelFormat::kRGBA:
    case PixelFormat::kBGRX:
    case PixelFormat::kBGRv:
    case PixelFormat::kvRGB:
    case PixelFormat::kR10B:
    case PixelFormat::kR10L:
    case PixelFormat::kR10A:
    case PixelFormat::kR10b:
    case PixelFormat::kR10l:
    case PixelFormat::kR210:
    case PixelFormat::kr210:
        return 4 * w;
    default:
        return 0;
    }
}

const char *pixelFormatName(PixelFormatCode format)
{
    for (const FormatInfo &f : kFormats) {
        if (f.code == format)
            return f.name;
    }
    return nullptr;
}
