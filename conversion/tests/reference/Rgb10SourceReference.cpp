// Scalar references of the converters from the 10-bit RGB sources to the other 10-bit RGB
// formats, l64a and the 8-bit RGB formats, one pixel at a time.
#include "support/Reference.h"

using namespace PixelFormat;
using namespace ref;

namespace {

struct Rgb10
{
    int r, g, b;
};

// R10b, R10l and r210 carry video-range components; R10A, R10B, R10L and R210 are read as full
// range.
bool isVideoRange(PixelFormatCode f)
{
    return f == kR10b || f == kR10l || f == kr210;
}

bool isR210Layout(PixelFormatCode f)
{
    return f == kR210 || f == kr210;
}

bool isLittleEndian(PixelFormatCode f)
{
    return f == kR10L || f == kR10l;
}

// One 32-bit word per pixel, little-endian only for R10L and R10l. The R210 layouts hold R, G and
// B at bits 20, 10 and 0; the others hold them at bits 22, 12 and 2, so R needs no mask there.
Rgb10 readPixel(PixelFormatCode f, const uint8_t *p)
{
    const uint32_t w = isLittleEndian(f) ? readLE32(p) : readBE32(p);
    if (isR210Layout(f))
        return {int(w >> 20 & 1023), int(w >> 10 & 1023), int(w & 1023)};
    return {int(w >> 22), int(w >> 12 & 1023), int(w >> 2 & 1023)};
}

// Video range onto full range, truncated, before the limit at 1023.
int stretchedVideo(int x)
{
    const int d = x > 64 ? x - 64 : 0;
    return d * 38267 / 32768;
}

// Full onto video scales by 56119 / 65536 and adds 64, so 1023 becomes 64 + 876 = 940 and 0
// becomes 64. Between two formats of the same range the value passes unchanged.
int toRange(int x, bool fromVideo, bool toVideo)
{
    if (fromVideo && !toVideo)
        return stretchedVideo(x) > 1023 ? 1023 : stretchedVideo(x);
    if (!fromVideo && toVideo)
        return 64 + x * 56119 / 65536;
    return x;
}

// Adding 2 before dividing by 4 rounds to the nearest 8-bit value; 1022 and 1023 give 256, hence
// the clamp. Video input is stretched first, so 940 ends at 255.
int to8Bit(int x, bool video)
{
    const int full = video ? stretchedVideo(x) : x;
    return clampInt((full + 2) / 4, 0, 255);
}

// The R210 layouts are written big-endian even for r210, and only R10A sets the two spare bits.
void writeWord(PixelFormatCode f, uint8_t *p, Rgb10 c)
{
    if (isR210Layout(f)) {
        writeBE32(p, uint32_t(c.r) << 20 | uint32_t(c.g) << 10 | uint32_t(c.b));
        return;
    }
    const uint32_t spare = f == kR10A ? 3 : 0;
    const uint32_t w = uint32_t(c.r) << 22 | uint32_t(c.g) << 12 | uint32_t(c.b) << 2 | spare;
    if (isLittleEndian(f))
        writeLE32(p, w);
    else
        writeBE32(p, w);
}

void writeLE16(uint8_t *p, int v)
{
    p[0] = uint8_t(v), p[1] = uint8_t(v >> 8);
}

// Src and Dst are template arguments, so each registered pair gets its own function. The branches
// pick the destination kind: l64a, 8-bit RGB, or another 10-bit RGB format.
template <PixelFormatCode Src, PixelFormatCode Dst>
void reference(uint32_t width, int32_t height, uint8_t *destination, int32_t destinationRowBytes,
               const uint8_t *source, int32_t sourceRowBytes)
{
    for (int32_t row = 0; row < height; ++row) {
        const uint8_t *s = rowOf(source, sourceRowBytes, row);
        uint8_t *d = rowOf(destination, destinationRowBytes, row);
        for (uint32_t i = 0; i < width; ++i) {
            const Rgb10 c = readPixel(Src, s + 4 * size_t(i));
            const bool video = isVideoRange(Src);
            // l64a gets alpha 1023 and the components as read, each moved up six bits into a
            // little-endian 16-bit field, with no range change.
            if (Dst == kl64a) {
                uint8_t *o = d + 8 * size_t(i);
                writeLE16(o, 1023 << 6), writeLE16(o + 2, c.r << 6), writeLE16(o + 4, c.g << 6),
                    writeLE16(o + 6, c.b << 6);
            } else if (Dst == kARGB32 || Dst == kBGRA || Dst == kRGBA || Dst == kRGB3) {
                const uint8_t r = uint8_t(to8Bit(c.r, video)), g = uint8_t(to8Bit(c.g, video)),
                              b = uint8_t(to8Bit(c.b, video));
                // RGB3 takes three bytes per pixel; the other layouts take four, with alpha 255.
                uint8_t *o = d + (Dst == kRGB3 ? 3 : 4) * size_t(i);
                if (Dst == kARGB32)
                    o[0] = 255, o[1] = r, o[2] = g, o[3] = b;
                else if (Dst == kBGRA)
                    o[0] = b, o[1] = g, o[2] = r, o[3] = 255;
                else if (Dst == kRGBA)
                    o[0] = r, o[1] = g, o[2] = b, o[3] = 255;
                else
                    o[0] = r, o[1] = g, o[2] = b;
            } else {
                // The range conversion depends only on the source and destination ranges, not on
                // their layout or byte order.
                const bool toVideo = isVideoRange(Dst);
                writeWord(Dst, d + 4 * size_t(i),
                          {toRange(c.r, video, toVideo), toRange(c.g, video, toVideo),
                           toRange(c.b, video, toVideo)});
            }
        }
    }
}

// Registers reference<src, dst> for any matrix; the parentheses keep the template's comma inside
// one macro argument.
#define PM_RGB10_REFERENCE(src, dst)                                                                         \
    PM_REFERENCE(k##src, k##dst, kReferenceAnyMatrix, (reference<k##src, k##dst>))

} // namespace

PM_RGB10_REFERENCE(R10A, ARGB32);
PM_RGB10_REFERENCE(R10A, BGRA);
PM_RGB10_REFERENCE(R10A, RGBA);
PM_RGB10_REFERENCE(R10A, RGB3);
PM_RGB10_REFERENCE(R10B, ARGB32);
PM_RGB10_REFERENCE(R10B, BGRA);
PM_RGB10_REFERENCE(R10B, RGBA);
PM_RGB10_REFERENCE(R10B, RGB3);
PM_RGB10_REFERENCE(R10L, ARGB32);
PM_RGB10_REFERENCE(R10L, BGRA);
PM_RGB10_REFERENCE(R10L, RGBA);
PM_RGB10_REFERENCE(R10L, RGB3);
PM_RGB10_REFERENCE(R10b, ARGB32);
PM_RGB10_REFERENCE(R10b, BGRA);
PM_RGB10_REFERENCE(R10b, RGBA);
PM_RGB10_REFERENCE(R10b, RGB3);
PM_RGB10_REFERENCE(R10l, ARGB32);
PM_RGB10_REFERENCE(R10l, BGRA);
PM_RGB10_REFERENCE(R10l, RGBA);
PM_RGB10_REFERENCE(R10l, RGB3);
PM_RGB10_REFERENCE(R210, ARGB32);
PM_RGB10_REFERENCE(R210, BGRA);
PM_RGB10_REFERENCE(R210, RGBA);
PM_RGB10_REFERENCE(R210, RGB3);
PM_RGB10_REFERENCE(r210, ARGB32);
PM_RGB10_REFERENCE(r210, BGRA);
PM_RGB10_REFERENCE(r210, RGBA);
PM_RGB10_REFERENCE(r210, RGB3);

PM_RGB10_REFERENCE(R10A, R10A);
PM_RGB10_REFERENCE(R10A, R10L);
PM_RGB10_REFERENCE(R10A, R10b);
PM_RGB10_REFERENCE(R10A, R10l);
PM_RGB10_REFERENCE(R10A, R210);
PM_RGB10_REFERENCE(R10A, r210);
PM_RGB10_REFERENCE(R10B, R10A);
PM_RGB10_REFERENCE(R10B, R10L);
PM_RGB10_REFERENCE(R10B, R10b);
PM_RGB10_REFERENCE(R10B, R10l);
PM_RGB10_REFERENCE(R10B, R210);
PM_RGB10_REFERENCE(R10B, r210);
PM_RGB10_REFERENCE(R10L, R10A);
PM_RGB10_REFERENCE(R10L, R10B);
PM_RGB10_REFERENCE(R10L, R10b);
PM_RGB10_REFERENCE(R10L, R10l);
PM_RGB10_REFERENCE(R10L, R210);
PM_RGB10_REFERENCE(R10L, r210);
PM_RGB10_REFERENCE(R10b, R10A);
PM_RGB10_REFERENCE(R10b, R10B);
PM_RGB10_REFERENCE(R10b, R10L);
PM_RGB10_REFERENCE(R10b, R10l);
PM_RGB10_REFERENCE(R10b, R210);
PM_RGB10_REFERENCE(R10b, r210);
PM_RGB10_REFERENCE(R10l, R10A);
PM_RGB10_REFERENCE(R10l, R10B);
PM_RGB10_REFERENCE(R10l, R10L);
PM_RGB10_REFERENCE(R10l, R10b);
PM_RGB10_REFERENCE(R10l, R210);
PM_RGB10_REFERENCE(R10l, r210);
PM_RGB10_REFERENCE(R210, R10A);
PM_RGB10_REFERENCE(R210, R10B);
PM_RGB10_REFERENCE(R210, R10L);
PM_RGB10_REFERENCE(R210, R10b);
PM_RGB10_REFERENCE(R210, R10l);
PM_RGB10_REFERENCE(R210, r210);
PM_RGB10_REFERENCE(r210, R10A);
PM_RGB10_REFERENCE(r210, R10B);
PM_RGB10_REFERENCE(r210, R10L);
PM_RGB10_REFERENCE(r210, R10b);
PM_RGB10_REFERENCE(r210, R10l);
PM_RGB10_REFERENCE(r210, R210);
// This is the only l64a reference here, and its source is r210.
PM_RGB10_REFERENCE(r210, l64a);
