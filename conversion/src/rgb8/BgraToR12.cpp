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

inline uint32_t scaleTo12Bit(uint8_t c)
{
    float v = float(c) / 255.0f;
    v = v * kFloat4095;
    if (v < 0.0f)
        v = 0.0f;
    if (v > kFloat4095)
        v = kFloat4095;
    return uint32_t(v);
}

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
        uint32_t words[9] = {};
        for (size_t k = 0; k < 8; ++k) {
            const uint8_t *p = source + 4 * k;
            const uint32_t fields[3] = {scaleTo12Bit(p[2]), scaleTo12Bit(p[1]), scaleTo12Bit(p[0])};
            for (size_t f = 0; f < 3; ++f) {
                const size_t bit = (3 * k + f) * 12;
                const size_t word = bit / 32, shift = bit % 32;
                words[word] |= fields[f] << shift;
                if (shift > 20)
                    words[word + 1] |= fields[f] >> (32 - shift);
            }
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
