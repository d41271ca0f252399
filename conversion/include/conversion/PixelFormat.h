// Pixel formats, colour matrices and the converter type of the pixel conversion library.
#pragma once

#include <cstddef>
#include <cstdint>

// A pixel format: its four-character code read as a big-endian number (first character in the
// most significant byte). 8-bit ARGB is the one exception and is the plain number 32.
using PixelFormatCode = uint32_t;

// The YCbCr matrix of a conversion between YCbCr and RGB: 0 BT.601, 1 BT.709, 2 BT.2020.
using ColorMatrix = uint32_t;

constexpr ColorMatrix kColorMatrix601 = 0;
constexpr ColorMatrix kColorMatrix709 = 1;
constexpr ColorMatrix kColorMatrix2020 = 2;

// A converter: (width, height, destination, destination row bytes, source, source row bytes).
// It converts `height` rows of `width` pixels; row i of each frame starts at its pointer plus
// i × its row bytes (signed, so a negative value walks a bottom-up frame). It reads exactly
// pixelRowBytes(source format, width) bytes of every source row and writes exactly
// pixelRowBytes(destination format, width) bytes of every destination row, for every width >= 1.
// A height of 0 or less touches no memory.
using PixelConverterFn = void (*)(uint32_t width, int32_t height, uint8_t *destination,
                                  int32_t destinationRowBytes, const uint8_t *source, int32_t sourceRowBytes);

constexpr PixelFormatCode fourCharCode(const char (&code)[5])
{
    return (PixelFormatCode(uint8_t(code[0])) << 24) | (PixelFormatCode(uint8_t(code[1])) << 16) |
           (PixelFormatCode(uint8_t(code[2])) << 8) | PixelFormatCode(uint8_t(code[3]));
}

namespace PixelFormat {
constexpr PixelFormatCode k2vuy = fourCharCode("2vuy");
constexpr PixelFormatCode kv210 = fourCharCode("v210");
constexpr PixelFormatCode kv216 = fourCharCode("v216");
constexpr PixelFormatCode kv212 = fourCharCode("v212");
constexpr PixelFormatCode kay10 = fourCharCode("ay10");
constexpr PixelFormatCode kARGB32 = 32;
constexpr PixelFormatCode kBGRA = fourCharCode("BGRA");
constexpr PixelFormatCode kRGBA = fourCharCode("RGBA");
constexpr PixelFormatCode kRGB3 = fourCharCode("RGB3");
constexpr PixelFormatCode kBGRX = fourCharCode("BGRX");
constexpr PixelFormatCode kBGRv = fourCharCode("BGRv");
constexpr PixelFormatCode kvRGB = fourCharCode("vRGB");
constexpr PixelFormatCode kR10B = fourCharCode("R10B");
constexpr PixelFormatCode kR10L = fourCharCode("R10L");
constexpr PixelFormatCode kR10A = fourCharCode("R10A");
constexpr PixelFormatCode kR10b = fourCharCode("R10b");
constexpr PixelFormatCode kR10l = fourCharCode("R10l");
constexpr PixelFormatCode kR210 = fourCharCode("R210");
constexpr PixelFormatCode kr210 = fourCharCode("r210");
constexpr PixelFormatCode kR12L = fourCharCode("R12L");
constexpr PixelFormatCode kR12B = fourCharCode("R12B");
constexpr PixelFormatCode kl64a = fourCharCode("l64a");

static_assert(k2vuy == 0x32767579 && kv210 == 0x76323130 && kR10B == 0x52313042 && kr210 == 0x72323130);
} // namespace PixelFormat

// The number of bytes one row of `width` pixels occupies in `format`: 2W (2vuy; an odd width
// ends with half a pair), ceil(W / 6) × 16 (v210), 4W (v216, v212, ay10, the 4-byte 8-bit RGB
// formats and the 10-bit RGB formats), 3W (RGB3), ceil(W / 8) × 36 (R12L, R12B), 8W (l64a).
// 0 for an unknown format. This is the one definition of a row's length: converters read and
// write exactly this much of every row, and callers size their rows by it.
uint64_t pixelRowBytes(PixelFormatCode format, uint32_t width);

// The printable name of a format ("2vuy", "ARGB32", ...), or nullptr for an unknown code.
const char *pixelFormatName(PixelFormatCode format);
