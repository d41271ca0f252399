// Read-only 16-byte constants shared by every converter family. They are constant-initialised
// data, in place before any converter runs; load them with load().
#pragma once

#include "SimdLevel.h"

#include <immintrin.h>

#include <cstddef>
#include <cstdint>

struct alignas(16) Vec128
{
    uint8_t bytes[16];
};

inline __m128i load(const Vec128 &v)
{
    return _mm_load_si128(reinterpret_cast<const __m128i *>(v.bytes));
}

// A 16-byte constant in both halves of a 256-bit vector (AVX2 kernels only).
PM_AVX2_INLINE __m256i broadcast(const Vec128 &v)
{
    return _mm256_broadcastsi128_si256(load(v));
}

// A 32-byte constant whose halves differ (AVX2 kernels only), read with one load.
struct alignas(32) Vec256
{
    uint8_t bytes[32];
};

constexpr Vec256 joinHalves(const Vec128 &low, const Vec128 &high)
{
    Vec256 v{};
    for (int i = 0; i < 16; ++i) {
        v.bytes[i] = low.bytes[i];
        v.bytes[16 + i] = high.bytes[i];
    }
    return v;
}

PM_AVX2_INLINE __m256i load(const Vec256 &v)
{
    return _mm256_load_si256(reinterpret_cast<const __m256i *>(v.bytes));
}

namespace simd_detail {
constexpr Vec128 fromU32(uint32_t a, uint32_t b, uint32_t c, uint32_t d)
{
    Vec128 v{};
    const uint32_t lanes[4] = {a, b, c, d};
    for (int i = 0; i < 4; ++i)
        for (int k = 0; k < 4; ++k)
            v.bytes[4 * i + k] = uint8_t(lanes[i] >> (8 * k));
    return v;
}
constexpr Vec128 fromI16(int a, int b, int c, int d, int e, int f, int g, int h)
{
    Vec128 v{};
    const int lanes[8] = {a, b, c, d, e, f, g, h};
    for (int i = 0; i < 8; ++i) {
        const uint16_t x = uint16_t(lanes[i]);
        v.bytes[2 * i] = uint8_t(x);
        v.bytes[2 * i + 1] = uint8_t(x >> 8);
    }
    return v;
}
constexpr Vec128 fromU64(uint64_t a, uint64_t b)
{
    return fromU32(uint32_t(a), uint32_t(a >> 32), uint32_t(b), uint32_t(b >> 32));
}
constexpr Vec128 byteRun(int first, int count)
{
    Vec128 v{};
    for (int i = first; i < first + count; ++i)
        v.bytes[i] = 0xFF;
    return v;
}
constexpr Vec128 words(int x)
{
    return fromI16(x, x, x, x, x, x, x, x);
}
constexpr Vec128 dwords(uint32_t x)
{
    return fromU32(x, x, x, x);
}
} // namespace simd_detail

// Named vector constants.
inline constexpr Vec128 kZero = simd_detail::dwords(0);
inline constexpr Vec128 kOnes16 = simd_detail::words(1);
inline constexpr Vec128 kWord255 = simd_detail::words(255);
inline constexpr Vec128 kWord1023 = simd_detail::words(1023);
inline constexpr Vec128 kMaskLow16 = simd_detail::dwords(0x0000FFFF);
inline constexpr Vec128 kMaskHigh16 = simd_detail::dwords(0xFFFF0000);
inline constexpr Vec128 kMaskByte0 = simd_detail::dwords(0x000000FF);
inline constexpr Vec128 kMaskByte1 = simd_detail::dwords(0x0000FF00);
inline constexpr Vec128 kMaskByte2 = simd_detail::dwords(0x00FF0000);
inline constexpr Vec128 kMaskByte3 = simd_detail::dwords(0xFF000000);
inline constexpr Vec128 kMask10 = simd_detail::dwords(0x000003FF);
inline constexpr Vec128 kDword16383 = simd_detail::dwords(0x00003FFF);
inline constexpr Vec128 kAlpha16383Hi = simd_detail::dwords(0x3FFF0000); // saturates to alpha 255 when packed
inline constexpr Vec128 kAlpha16383Lo = simd_detail::dwords(0x00003FFF);
inline constexpr Vec128 kR10ASpareBits =
    simd_detail::dwords(0x03000000); // last byte of a big-endian R10A word
inline constexpr Vec128 kMaskQwordTop16 = simd_detail::fromU64(0xFFFF000000000000ull, 0xFFFF000000000000ull);
inline constexpr Vec128 kMaskQwordLow48 = simd_detail::fromU64(0x0000FFFFFFFFFFFFull, 0x0000FFFFFFFFFFFFull);
// The four 3-byte pixels of a packed RGB3 vector.
inline constexpr Vec128 kMaskRun3Bytes0 = simd_detail::byteRun(0, 3);
inline constexpr Vec128 kMaskRun3Bytes1 = simd_detail::byteRun(3, 3);
inline constexpr Vec128 kMaskRun3Bytes2 = simd_detail::byteRun(6, 3);
inline constexpr Vec128 kMaskRun3Bytes3 = simd_detail::byteRun(9, 3);
// The three colour bytes of the pixel in 32-bit lane 0 to 3.
inline constexpr Vec128 kMaskLane3Bytes0 = simd_detail::byteRun(0, 3);
inline constexpr Vec128 kMaskLane3Bytes1 = simd_detail::byteRun(4, 3);
inline constexpr Vec128 kMaskLane3Bytes2 = simd_detail::byteRun(8, 3);
inline constexpr Vec128 kMaskLane3Bytes3 = simd_detail::byteRun(12, 3);

// Offsets, rounding terms and range factors.
inline constexpr Vec128 kOffsets8Bit =
    simd_detail::fromI16(128, 16, 128, 16, 128, 16, 128, 16); // (chroma, luma)
inline constexpr Vec128 kOffsets10Bit =
    simd_detail::fromI16(512, 64, 512, 64, 512, 64, 512, 64); // (chroma, luma)
inline constexpr Vec128 kWord16 = simd_detail::words(16);
inline constexpr Vec128 kWord64 = simd_detail::words(64);
inline constexpr Vec128 kWord128 = simd_detail::words(128);
inline constexpr Vec128 kWord512 = simd_detail::words(512);
inline constexpr Vec128 kDword16 = simd_detail::dwords(16);
inline constexpr Vec128 kDword64 = simd_detail::dwords(64);
inline constexpr Vec128 kDword128 = simd_detail::dwords(128);
inline constexpr Vec128 kDword512 = simd_detail::dwords(512);
inline constexpr Vec128 kWord2 = simd_detail::words(2);
inline constexpr Vec128 kDword2 = simd_detail::dwords(2);
inline constexpr Vec128 kWord56119 =
    simd_detail::words(56119); // 876/1023 in 1/65536: 10-bit full to video range
inline constexpr Vec128 kDword56119 = simd_detail::dwords(56119);
inline constexpr Vec128 kWord38267 =
    simd_detail::words(38267); // 1023/876 in 1/32768: 10-bit video to full range
inline constexpr Vec128 kDword38267 = simd_detail::dwords(38267);
inline constexpr Vec128 kWord56284 =
    simd_detail::words(56284); // 219/255 in 1/65536: 8-bit full to video range
inline constexpr Vec128 kWord38155 =
    simd_detail::words(38155); // 255/219 in 1/32768: 8-bit video to full range
// Samples of one position within groups of three when v210 words are unpacked to 16-bit lanes.
inline constexpr Vec128 kV210FieldMask0 = simd_detail::fromI16(1023, 0, 0, 1023, 0, 0, 1023, 0);
inline constexpr Vec128 kV210FieldMask2 = simd_detail::fromI16(0, 0, 1023, 0, 0, 1023, 0, 0);
inline constexpr Vec128 kV210FieldMask1 = simd_detail::fromI16(0, 1023, 0, 0, 1023, 0, 0, 1023);

// Colour matrices from YCbCr to RGB: per output channel eight signed 16-bit coefficients that
// a 16-bit multiply-add pairs with (chroma, luma) lanes. R and G in units of 1/16384, B in 1/8192.
struct YuvToRgbCoefficients
{
    Vec128 r, g, b;
};

inline constexpr YuvToRgbCoefficients kYuvToRgbFull601 = {
    simd_detail::fromI16(0, 19070, 26148, 0, 0, 0, 26148, 19070),
    simd_detail::fromI16(-6422, 19070, -13320, 0, -6422, 0, -13320, 19070),
    simd_detail::fromI16(16523, 9535, 0, 0, 16523, 0, 0, 9535)};
inline constexpr YuvToRgbCoefficients kYuvToRgbFull709 = {
    simd_detail::fromI16(0, 19070, 29376, 0, 0, 0, 29376, 19070),
    simd_detail::fromI16(-3489, 19070, -8732, 0, -3489, 0, -8732, 19070),
    simd_detail::fromI16(17301, 9535, 0, 0, 17301, 0, 0, 9535)};
inline constexpr YuvToRgbCoefficients kYuvToRgbVideo601 = {
    simd_detail::fromI16(0, 16384, 22459, 0, 0, 0, 22459, 16384),
    simd_detail::fromI16(-5513, 16384, -11439, 0, -5513, 0, -11439, 16384),
    simd_detail::fromI16(14192, 8192, 0, 0, 14192, 0, 0, 8192)};
inline constexpr YuvToRgbCoefficients kYuvToRgbVideo709 = {
    simd_detail::fromI16(0, 16384, 25226, 0, 0, 0, 25226, 16384),
    simd_detail::fromI16(-3001, 16384, -7498, 0, -3001, 0, -7498, 16384),
    simd_detail::fromI16(14861, 8192, 0, 0, 14861, 0, 0, 8192)};

// Colour matrices from RGB to YCbCr: lanes B, G, R, 0, B, G, R, 0 in units of 1/32768.
struct RgbToYuvCoefficients
{
    Vec128 y, cb, cr;
};

namespace simd_detail {
constexpr RgbToYuvCoefficients bgr(int yb, int yg, int yr, int bb, int bg, int br, int rb, int rg, int rr)
{
    return {fromI16(yb, yg, yr, 0, yb, yg, yr, 0), fromI16(bb, bg, br, 0, bb, bg, br, 0),
            fromI16(rb, rg, rr, 0, rb, rg, rr, 0)};
}
} // namespace simd_detail

inline constexpr RgbToYuvCoefficients kRgbToYuv601 =
    simd_detail::bgr(3211, 16515, 8421, 14385, -9535, -4849, -2326, -12058, 14385);
inline constexpr RgbToYuvCoefficients kRgbToYuv709 =
    simd_detail::bgr(2031, 20119, 5996, 14385, -11108, -3309, -1310, -13074, 14385);
inline constexpr RgbToYuvCoefficients kRgbToYuv2020 =
    simd_detail::bgr(1668, 19080, 7392, 14392, -10373, -4019, -1157, -13234, 14392);
inline constexpr RgbToYuvCoefficients kVideoRgbToYuv601 =
    simd_detail::bgr(3735, 19234, 9797, 16757, -11101, -5655, -2726, -14031, 16757);
inline constexpr RgbToYuvCoefficients kVideoRgbToYuv709 =
    simd_detail::bgr(2365, 23435, 6966, 16757, -12917, -3840, -1536, -15221, 16758);

// Scalar constants of the 12-bit converters (single precision).
inline constexpr float kFloatHalf = 0.5f;
inline constexpr float kFloat255 = 255.0f;
inline constexpr float kFloat1023 = 1023.0f;
inline constexpr float kFloat4095 = 4095.0f;
inline constexpr float kFloatInv4095 = 0.00024420026f; // 1/4095
