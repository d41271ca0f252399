// BGRA to the 12-bit RGB formats R12L and R12B: every component scaled on its own to 12 bits in
// single precision, c / 255 × 4095, clamped to 0..4095 and truncated (which is 16c + c / 17),
// and the 24 fields R0, G0, B0 ... B7 of a group of 8 pixels laid out as one little-endian bit
// stream over nine 32-bit words, stored little-endian (R12L) or big-endian (R12B).
#include "SimdConstants.h"
#include "rgb8/Rgb8Converters.h"
#include "rgb8/Rgb8Frame.h"

#include <cstring>

namespace rgb8 {
namespace {

// The single-precision steps of the scaling, rounding to nearest at each step: c / 255, times
// 4095, clamped to 0..4095, truncated.
constexpr uint16_t scaleTo12Bit(int c)
{
    float v = float(c) / kFloat255;
    v = v * kFloat4095;
    if (v < 0.0f)
        v = 0.0f;
    if (v > kFloat4095)
        v = kFloat4095;
    return uint16_t(v);
}

// The 256 results, made at compile time by the same steps.
struct Scale12Table
{
    uint16_t value[256];
};
constexpr Scale12Table makeScale12Table()
{
    Scale12Table t{};
    for (int c = 0; c < 256; ++c)
        t.value[c] = scaleTo12Bit(c);
    return t;
}
inline constexpr Scale12Table kScale12 = makeScale12Table();
static_assert(kScale12.value[1] == 16 && kScale12.value[128] == 2055 && kScale12.value[254] == 4078 &&
              kScale12.value[255] == 4095);

inline uint32_t byteSwap(uint32_t x)
{
    return __builtin_bswap32(x);
}

template <bool BigEndian> struct ToR12
{
    static constexpr uint32_t kBlock = 8;
    static constexpr size_t kSourceBytesPerPixel = 4;
    static constexpr size_t kSourceBlockBytes = 32;
    static constexpr size_t kDestinationBlockBytes = 36;
    static constexpr PixelFormatCode kDestination = BigEndian ? PixelFormat::kR12B : PixelFormat::kR12L;
    static constexpr size_t kPrefetch = 256;
    static constexpr bool kReplicateOddTail = false;
    struct State
    {};

    static void block(const uint8_t *source, uint8_t *destination, State &, bool)
    {
        uint32_t f[24]; // R0, G0, B0, ... B7
        for (size_t k = 0; k < 8; ++k) {
            const uint8_t *p = source + 4 * k;
            f[3 * k] = kScale12.value[p[2]];
            f[3 * k + 1] = kScale12.value[p[1]];
            f[3 * k + 2] = kScale12.value[p[0]];
        }
        // Eight fields fill three words exactly; the pattern repeats three times.
        uint32_t words[9];
        for (size_t g = 0; g < 3; ++g) {
            const uint32_t *x = f + 8 * g;
            words[3 * g] = x[0] | x[1] << 12 | x[2] << 24;
            words[3 * g + 1] = x[2] >> 8 | x[3] << 4 | x[4] << 16 | x[5] << 28;
            words[3 * g + 2] = x[5] >> 4 | x[6] << 8 | x[7] << 20;
        }
        if (BigEndian)
            for (uint32_t &w : words)
                w = byteSwap(w);
        std::memcpy(destination, words, sizeof words); // x86-64: little-endian
    }
};

} // namespace
} // namespace rgb8

PM_RGB8_CONVERTER(convert_BGRA_to_R12L, rgb8::ToR12<false>)
PM_RGB8_CONVERTER(convert_BGRA_to_R12B, rgb8::ToR12<true>)
