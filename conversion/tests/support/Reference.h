// The scalar reference converters: written from the conversion arithmetic alone, one loop per
// pixel, sharing no code with the library. Each family registers its references in its own
// file under reference/ with PM_REFERENCE; the differential test runs every dispatcher row
// that has both a converter and a reference.
#pragma once

#include "conversion/PixelFormat.h"

#include <cstdint>

constexpr int64_t kReferenceAnyMatrix = -1;

void registerReference(PixelFormatCode source, PixelFormatCode destination, int64_t matrix,
                       PixelConverterFn reference);
// The reference for the triple (a reference registered for any matrix answers every matrix).
PixelConverterFn referenceConverter(PixelFormatCode source, PixelFormatCode destination, ColorMatrix matrix);

struct ReferenceRegistration
{
    ReferenceRegistration(PixelFormatCode source, PixelFormatCode destination, int64_t matrix,
                          PixelConverterFn reference)
    {
        registerReference(source, destination, matrix, reference);
    }
};

#define PM_REFERENCE_CAT2(a, b) a##b
#define PM_REFERENCE_CAT(a, b) PM_REFERENCE_CAT2(a, b)
#define PM_REFERENCE(src, dst, matrix, fn)                                                                   \
    static const ReferenceRegistration PM_REFERENCE_CAT(referenceRegistration_, __LINE__)(src, dst, matrix,  \
                                                                                          fn)

// Small scalar helpers for references.
namespace ref {
inline int clampInt(int x, int lo, int hi)
{
    return x < lo ? lo : (x > hi ? hi : x);
}
inline int avgUp(int a, int b)
{
    return (a + b + 1) >> 1;
}
inline uint32_t readBE32(const uint8_t *p)
{
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}
inline uint32_t readLE32(const uint8_t *p)
{
    return uint32_t(p[3]) << 24 | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | uint32_t(p[0]);
}
inline void writeBE32(uint8_t *p, uint32_t v)
{
    p[0] = uint8_t(v >> 24), p[1] = uint8_t(v >> 16), p[2] = uint8_t(v >> 8), p[3] = uint8_t(v);
}
inline void writeLE32(uint8_t *p, uint32_t v)
{
    p[0] = uint8_t(v), p[1] = uint8_t(v >> 8), p[2] = uint8_t(v >> 16), p[3] = uint8_t(v >> 24);
}
inline uint16_t readLE16(const uint8_t *p)
{
    return uint16_t(p[0] | p[1] << 8);
}
inline const uint8_t *rowOf(const uint8_t *base, int32_t rowBytes, int32_t r)
{
    return base + int64_t(r) * rowBytes;
}
inline uint8_t *rowOf(uint8_t *base, int32_t rowBytes, int32_t r)
{
    return base + int64_t(r) * rowBytes;
}
} // namespace ref
