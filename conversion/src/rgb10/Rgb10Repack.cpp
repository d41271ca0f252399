// Converters from the 10-bit RGB sources to the other 10-bit RGB layouts, l64a and the 8-bit RGB
// formats. Every pixel is converted by itself, four pixels to a 16-byte vector with each
// component in a 32-bit lane whose upper 16 bits stay 0, so that the 16-bit saturating and
// multiply-high operations give the exact per-component arithmetic.
#include "Rgb10Converters.h"

#include <emmintrin.h>

#include <cstring>

namespace {

enum class Layout { B, L, R210 };
enum class Range { Keep, VideoToFull, FullToVideo };
enum class Destination { WordB, WordL, WordR210, WordA, SetSpare, L64a, ARGB, BGRA, RGBA, RGB3 };

inline __m128i lanes(int v)
{
    return _mm_set1_epi32(v);
}

// Reverses the bytes of every 32-bit word.
inline __m128i swapWords(__m128i v)
{
    v = _mm_or_si128(_mm_slli_epi16(v, 8), _mm_srli_epi16(v, 8));
    v = _mm_shufflelo_epi16(v, _MM_SHUFFLE(2, 3, 0, 1));
    return _mm_shufflehi_epi16(v, _MM_SHUFFLE(2, 3, 0, 1));
}

struct Components
{
    __m128i r, g, b;
};

template <Layout L> inline Components unpack(__m128i bytes)
{
    const __m128i mask = lanes(1023);
    const __m128i w = L == Layout::L ? bytes : swapWords(bytes);
    if (L == Layout::R210)
        return {_mm_and_si128(_mm_srli_epi32(w, 20), mask), _mm_and_si128(_mm_srli_epi32(w, 10), mask),
                _mm_and_si128(w, mask)};
    return {_mm_srli_epi32(w, 22), _mm_and_si128(_mm_srli_epi32(w, 12), mask),
            _mm_and_si128(_mm_srli_epi32(w, 2), mask)};
}

// Video range stretched onto 0..1023 without the limit: (max(x - 64, 0) * 38267) >> 15.
inline __m128i stretch(__m128i x)
{
    const __m128i d = _mm_subs_epu16(x, lanes(64));
    return _mm_mulhi_epu16(_mm_slli_epi16(d, 1), lanes(38267));
}

inline __m128i videoToFull(__m128i x)
{
    return _mm_min_epi16(stretch(x), lanes(1023));
}

inline __m128i fullToVideo(__m128i x)
{
    return _mm_add_epi16(_mm_mulhi_epu16(x, lanes(56119)), lanes(64));
}

// 10 bits to 8: (x + 2) >> 2 limited to 255.
inline __m128i reduce(__m128i x)
{
    return _mm_min_epi16(_mm_srli_epi32(_mm_add_epi32(x, lanes(2)), 2), lanes(255));
}

template <Range G> inline __m128i rangeStep(__m128i x)
{
    if (G == Range::VideoToFull)
        return videoToFull(x);
    if (G == Range::FullToVideo)
        return fullToVideo(x);
    return x;
}

template <Destination D> constexpr int outputBytesPerPixel()
{
    return D == Destination::L64a ? 8 : (D == Destination::RGB3 ? 3 : 4);
}

// Converts four pixels (16 source bytes) into 4 x outputBytesPerPixel bytes at out.
template <Layout L, Range G, Destination D> inline void convertQuad(const uint8_t *in, uint8_t *out)
{
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i *>(in));
    if (D == Destination::SetSpare) {
        _mm_storeu_si128(reinterpret_cast<__m128i *>(out), _mm_or_si128(bytes, lanes(0x03000000)));
        return;
    }
    Components c = unpack<L>(bytes);
    if (D == Destination::WordB || D == Destination::WordL || D == Destination::WordA ||
        D == Destination::WordR210) {
        c = {rangeStep<G>(c.r), rangeStep<G>(c.g), rangeStep<G>(c.b)};
        __m128i w;
        if (D == Destination::WordR210)
            w = _mm_or_si128(_mm_or_si128(_mm_slli_epi32(c.r, 20), _mm_slli_epi32(c.g, 10)), c.b);
        else
            w = _mm_or_si128(_mm_or_si128(_mm_slli_epi32(c.r, 22), _mm_slli_epi32(c.g, 12)),
                             _mm_slli_epi32(c.b, 2));
        if (D == Destination::WordA)
            w = _mm_or_si128(w, lanes(3));
        if (D != Destination::WordL)
            w = swapWords(w);
        _mm_storeu_si128(reinterpret_cast<__m128i *>(out), w);
        return;
    }
    if (D == Destination::L64a) {
        const __m128i ar = _mm_or_si128(lanes(65472), _mm_slli_epi32(c.r, 22));
        const __m128i gb = _mm_or_si128(_mm_slli_epi32(c.g, 6), _mm_slli_epi32(c.b, 22));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(out), _mm_unpacklo_epi32(ar, gb));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(out + 16), _mm_unpackhi_epi32(ar, gb));
        return;
    }
    // 8-bit RGB: video range is stretched without the 1023 limit, then reduced.
    if (G == Range::VideoToFull)
        c = {stretch(c.r), stretch(c.g), stretch(c.b)};
    const __m128i r = reduce(c.r), g = reduce(c.g), b = reduce(c.b);
    const __m128i alpha = lanes(255);
    __m128i p;
    if (D == Destination::ARGB)
        p = _mm_or_si128(_mm_or_si128(alpha, _mm_slli_epi32(r, 8)),
                         _mm_or_si128(_mm_slli_epi32(g, 16), _mm_slli_epi32(b, 24)));
    else if (D == Destination::BGRA)
        p = _mm_or_si128(_mm_or_si128(b, _mm_slli_epi32(g, 8)),
                         _mm_or_si128(_mm_slli_epi32(r, 16), _mm_slli_epi32(alpha, 24)));
    else
        p = _mm_or_si128(_mm_or_si128(r, _mm_slli_epi32(g, 8)),
                         _mm_or_si128(_mm_slli_epi32(b, 16), _mm_slli_epi32(alpha, 24)));
    if (D == Destination::RGB3) {
        // Squeeze the filler byte out of each pixel: 12 bytes of R, G, B.
        alignas(16) uint8_t rgbx[16];
        _mm_store_si128(reinterpret_cast<__m128i *>(rgbx), p);
        for (int i = 0; i < 4; ++i)
            std::memcpy(out + 3 * i, rgbx + 4 * i, 3);
        return;
    }
    _mm_storeu_si128(reinterpret_cast<__m128i *>(out), p);
}

// The row loop: whole 4-pixel blocks straight from the frame, the last partial block through a
// zero-filled stack buffer of which exactly the row's remaining bytes are copied out.
template <Layout L, Range G, Destination D>
void convertFrame(uint32_t width, int32_t height, uint8_t *destination, int32_t destinationRowBytes,
                  const uint8_t *source, int32_t sourceRowBytes)
{
    constexpr int out = outputBytesPerPixel<D>();
    if (height <= 0 || width == 0)
        return;
    const uint32_t blocks = width / 4, rest = width % 4;
    for (int32_t row = 0; row < height; ++row) {
        const uint8_t *s = source + int64_t(row) * sourceRowBytes;
        uint8_t *d = destination + int64_t(row) * destinationRowBytes;
        for (uint32_t i = 0; i < blocks; ++i) {
            _mm_prefetch(reinterpret_cast<const char *>(s + 128), _MM_HINT_NTA);
            convertQuad<L, G, D>(s, d);
            s += 16;
            d += 4 * out;
        }
        if (rest != 0) {
            alignas(16) uint8_t in[16] = {};
            alignas(16) uint8_t converted[4 * out] = {};
            std::memcpy(in, s, 4 * rest);
            convertQuad<L, G, D>(in, converted);
            std::memcpy(d, converted, out * rest);
        }
    }
}

} // namespace

#define PM_DEFINE_RGB10_CONVERTER(name, layout, range, dst)                                                  \
    void name(uint32_t width, int32_t height, uint8_t *destination, int32_t destinationRowBytes,             \
              const uint8_t *source, int32_t sourceRowBytes)                                                 \
    {                                                                                                        \
        convertFrame<Layout::layout, Range::range, Destination::dst>(                                        \
            width, height, destination, destinationRowBytes, source, sourceRowBytes);                        \
    }

PM_RGB10_CONVERTERS(PM_DEFINE_RGB10_CONVERTER)
