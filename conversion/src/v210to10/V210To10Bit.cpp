// v210 to 10-bit RGB: twelve pixels (one 32-byte group) at a time. The samples of a group are
// laid out as three vectors of (Cb, Y, Cr, Y) pairs; every odd pixel averages its pair's chroma
// with the next pair's, except the row's last pixel, which keeps its own pair. The matrix runs
// as 16-bit multiply-adds whose partial sums are shifted apart, so even and odd pixels round as
// the arithmetic prescribes. A row reads only its own v210 data and writes exactly 4 x width
// bytes; the last, partial group goes through zero-filled staging blocks. With AVX2, the leading
// groups of a row whose following chroma pair lies in the row go through an AVX2 loop of 24-pixel
// units (V210Rgb256.h) and the SSE2 loop does the rest.
#include "v210to10/V210To10BitConverters.h"

#include "BlockRoutines.h"
#include "PixelPackers.h"
#include "SimdConstants.h"
#include "SimdLevel.h"
#include "V210Constants.h"
#include "V210Rgb256.h"
#include "V210Unpack.h"
#include "YuvDecodeStage.h"

#include <cstring>
#include <immintrin.h>

namespace {

enum class Layout {
    R10B, // R << 22 | G << 12 | B << 2, big-endian
    R10A, // the R10B word with bits 1-0 set
    R10L, // the R10B word, little-endian
    R210, // R << 20 | G << 10 | B, big-endian
};

using FillFn = V210ToRgbConstants *(*)(V210ToRgbConstants *);

// The chroma lanes (even 16-bit lanes) and the luma lanes (odd) of a sample vector.
constexpr Vec128 kChromaLanes = simd_detail::dwords(0x0000FFFF);
constexpr Vec128 kLumaLanes = simd_detail::dwords(0xFFFF0000);

inline __m128i byteSwap32(__m128i w)
{
    const __m128i swapped16 = _mm_or_si128(_mm_slli_epi16(w, 8), _mm_srli_epi16(w, 8));
    return _mm_shufflehi_epi16(_mm_shufflelo_epi16(swapped16, 0xB1), 0xB1);
}

template <Layout L> inline __m128i packWords(__m128i r, __m128i g, __m128i b)
{
    __m128i w;
    if (L == Layout::R210)
        w = _mm_or_si128(_mm_or_si128(_mm_slli_epi32(r, 20), _mm_slli_epi32(g, 10)), b);
    else
        w = _mm_or_si128(_mm_or_si128(_mm_slli_epi32(r, 22), _mm_slli_epi32(g, 12)), _mm_slli_epi32(b, 2));
    if (L == Layout::R10A)
        w = _mm_or_si128(w, _mm_set1_epi32(3));
    if (L != Layout::R10L)
        w = byteSwap32(w);
    return w;
}

// One component of four pixels from the operands of pixels (0, 1) and (2, 3): each pixel's two
// pair sums are shifted on their own and then added.
template <int Shift> inline __m128i component(__m128i e, __m128i f, __m128i coeff, __m128i ones)
{
    const __m128i se = _mm_srai_epi32(_mm_madd_epi16(e, coeff), Shift);
    const __m128i sf = _mm_srai_epi32(_mm_madd_epi16(f, coeff), Shift);
    return _mm_madd_epi16(_mm_packs_epi32(se, sf), ones);
}

// Clamp 32-bit components that fit in 16 bits to 0..1023 with 16-bit min/max: the upper halves
// are 0 (positive) or -1 (negative), which the maximum with zero clears.
inline __m128i clamp10(__m128i x, __m128i max10, __m128i zero)
{
    return _mm_max_epi16(_mm_min_epi16(x, max10), zero);
}

// Samples of one group in stream order (Cb, Y, Cr, Y, ...), 24 of them, then the chroma pair
// that follows the group (lanes 24 and 26) for the look-ahead of pixel 11.
struct alignas(16) GroupSamples
{
    uint16_t s[32];
};

inline uint32_t loadWord(const uint8_t *p)
{
    uint32_t w;
    std::memcpy(&w, p, 4);
    return w;
}

inline void unpackGroup(const uint8_t *group, GroupSamples &g, __m128i mask10)
{
    const V210Group v = unpackV210Group(group, mask10);
    for (int i = 0; i < 3; ++i)
        _mm_store_si128(reinterpret_cast<__m128i *>(g.s + 8 * i), v.v[i]);
}

inline void setNextPair(GroupSamples &g, uint16_t cb, uint16_t cr)
{
    g.s[24] = cb;
    g.s[25] = 0;
    g.s[26] = cr;
    g.s[27] = 0;
}

// Converts the 12 pixels of a group into 48 bytes at out.
template <Layout L> inline void convertGroup(const V210ToRgbConstants &k, const GroupSamples &g, uint8_t *out)
{
    const __m128i chroma = load(kChromaLanes), luma = load(kLumaLanes), ones = load(kOnes16);
    const __m128i max10 = load(kWord1023), zero = _mm_setzero_si128();
    for (int i = 0; i < 3; ++i) {
        const __m128i v = _mm_load_si128(reinterpret_cast<const __m128i *>(g.s + 8 * i));
        // Lanes 4-7 of this vector followed by lanes 0-3 of the next: each pair's right neighbour.
        const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i *>(g.s + 8 * i + 4));
        const __m128i avg = _mm_avg_epu16(v, next);
        const __m128i m = _mm_or_si128(_mm_and_si128(avg, chroma), _mm_and_si128(v, luma));
        const __m128i e = _mm_sub_epi16(_mm_unpacklo_epi64(v, m), k.inputOffsets);
        const __m128i f = _mm_sub_epi16(_mm_unpackhi_epi64(v, m), k.inputOffsets);
        const __m128i r = clamp10(component<14>(e, f, k.coeffR, ones), max10, zero);
        const __m128i gr = clamp10(component<14>(e, f, k.coeffG, ones), max10, zero);
        const __m128i b = clamp10(component<13>(e, f, k.coeffB, ones), max10, zero);
        _mm_storeu_si128(reinterpret_cast<__m128i *>(out + 16 * i), packWords<L>(r, gr, b));
    }
}

// The packer of the AVX2 loop for each layout.
template <Layout L> struct Avx2Packer;
template <> struct Avx2Packer<Layout::R10B> : Pack10BitRgb<Word10::R10B> {};
template <> struct Avx2Packer<Layout::R10A> : Pack10BitRgb<Word10::R10A> {};
template <> struct Avx2Packer<Layout::R10L> : Pack10BitRgb<Word10::R10L> {};
template <> struct Avx2Packer<Layout::R210> : Pack10BitRgb<Word10::R210> {};

// The leading groups of a row with AVX2, in 48-pixel units of three sets of sixteen through the
// decoding stage of the 2vuy converters (which with the 10-bit samples and a shift of 14 is this
// arithmetic), while the pair after a unit lies in the row; returns the number of groups done.
template <Layout L, const DecodeCoefficients16 &K, int LumaOffset>
PM_AVX2 uint32_t convertRowAvx2(const uint8_t *s, uint8_t *d, uint32_t width)
{
    const uint32_t pixels = v210rgb::unitPixels(width);
    v210rgb::convertUnits<14, LumaOffset, Avx2Packer<L>, 4, K>(s, d, pixels);
    return pixels / 12;
}

template <Layout L, const DecodeCoefficients16 &K, int LumaOffset>
void convertFrame(FillFn fill, const uint8_t *source, int32_t sourceRowBytes, uint8_t *destination,
                  int32_t destinationRowBytes, uint32_t width, int32_t height)
{
    if (height <= 0 || width == 0)
        return;
    V210ToRgbConstants k;
    fill(&k);
    const uint32_t q = width / 12, r = width % 12;
    const size_t rowData = 16 * ((size_t(width) + 5) / 6);
    GroupSamples g;
    const bool avx2 = simd_level::useAvx2();
    for (int32_t row = 0; row < height; ++row) {
        const uint8_t *src = source + ptrdiff_t(row) * sourceRowBytes;
        uint8_t *dst = destination + ptrdiff_t(row) * destinationRowBytes;
        for (uint32_t n = avx2 ? convertRowAvx2<L, K, LumaOffset>(src, dst, width) : 0; n < q; ++n) {
            const uint8_t *group = src + 32 * size_t(n);
            unpackGroup(group, g, k.midFieldMask);
            if (n + 1 < q || r > 0) {
                const uint32_t w = loadWord(group + 32);
                setNextPair(g, uint16_t(w & 1023), uint16_t((w >> 20) & 1023));
            } else {
                setNextPair(g, g.s[20], g.s[22]); // the row's last pixel keeps pair 5
            }
            _mm_prefetch(reinterpret_cast<const char *>(group + 256), _MM_HINT_NTA);
            convertGroup<L>(k, g, dst + 48 * size_t(n));
        }
        if (r == 0)
            continue;
        // The partial group: only the row's own data is read, the rest of the block is zero.
        alignas(16) uint8_t in[32] = {};
        std::memcpy(in, src + 32 * size_t(q), rowData - 32 * size_t(q));
        unpackGroup(in, g, k.midFieldMask);
        setNextPair(g, 0, 0);
        if (r % 2 == 0) {
            // The last pixel is odd: its right neighbour pair is its own.
            const uint32_t last = r / 2 - 1;
            g.s[4 * (last + 1)] = g.s[4 * last];
            g.s[4 * (last + 1) + 2] = g.s[4 * last + 2];
        }
        alignas(16) uint8_t out[48];
        convertGroup<L>(k, g, out);
        storeTailBlock48(out, dst + 48 * size_t(q), 4 * r);
    }
}

} // namespace

// Every kernel of a target runs the one group pipeline, which takes any width: the whole-group,
// tail, width-4096 and fixed-width kernels differ only in the widths they are handed.
#define PM_DEFINE_V210_TO_10BIT(stem, layout, fill, coefficients, lumaOffset)                                                          \
    PM_V210_TO_10BIT_KERNEL(convert_v210_to_##stem##_whole)                                                  \
    {                                                                                                        \
        convertFrame<layout, coefficients, lumaOffset>(fill, source, sourceRowBytes, destination, destinationRowBytes, width, height); \
    }                                                                                                        \
    PM_V210_TO_10BIT_KERNEL(convert_v210_to_##stem##_tail)                                                   \
    {                                                                                                        \
        convertFrame<layout, coefficients, lumaOffset>(fill, source, sourceRowBytes, destination, destinationRowBytes, width, height); \
    }                                                                                                        \
    PM_V210_TO_10BIT_KERNEL(convert_v210_to_##stem##_w4096_tail)                                             \
    {                                                                                                        \
        convertFrame<layout, coefficients, lumaOffset>(fill, source, sourceRowBytes, destination, destinationRowBytes, width, height); \
    }                                                                                                        \
    PM_V210_TO_10BIT_KERNEL(convert_v210_to_##stem##_fixed)                                                  \
    {                                                                                                        \
        convertFrame<layout, coefficients, lumaOffset>(fill, source, sourceRowBytes, destination, destinationRowBytes, width, height); \
    }                                                                                                        \
    PM_V210_TO_10BIT_KERNEL(select_v210_to_##stem)                                                           \
    {                                                                                                        \
        (width % 12 == 0 ? convert_v210_to_##stem##_whole : convert_v210_to_##stem##_tail)(                  \
            source, sourceRowBytes, destination, destinationRowBytes, width, height);                        \
    }                                                                                                        \
    PM_V210_TO_10BIT_KERNEL(select_v210_to_##stem##_w4096)                                                   \
    {                                                                                                        \
        convert_v210_to_##stem##_w4096_tail(source, sourceRowBytes, destination, destinationRowBytes, width, \
                                            height);                                                         \
    }                                                                                                        \
    PM_V210_TO_10BIT_CONVERTER(convert_v210_to_##stem)                                                       \
    {                                                                                                        \
        if (width == 1280 || width == 2048)                                                                  \
            convert_v210_to_##stem##_fixed(source, sourceRowBytes, destination, destinationRowBytes, width,  \
                                           height);                                                          \
        else if (width == 4096)                                                                              \
            select_v210_to_##stem##_w4096(source, sourceRowBytes, destination, destinationRowBytes, width,   \
                                          height);                                                           \
        else                                                                                                 \
            select_v210_to_##stem(source, sourceRowBytes, destination, destinationRowBytes, width, height);  \
    }

PM_DEFINE_V210_TO_10BIT(R10A_601, Layout::R10A, fillV210ToRgbConstants_601, kDecode16Full601, 64)
PM_DEFINE_V210_TO_10BIT(R10A_709, Layout::R10A, fillV210ToRgbConstants_709, kDecode16Full709, 64)
PM_DEFINE_V210_TO_10BIT(R10B_601, Layout::R10B, fillV210ToRgbConstants_601, kDecode16Full601, 64)
PM_DEFINE_V210_TO_10BIT(R10B_709, Layout::R10B, fillV210ToRgbConstants_709, kDecode16Full709, 64)
PM_DEFINE_V210_TO_10BIT(R10L_601, Layout::R10L, fillV210ToRgbConstants_601, kDecode16Full601, 64)
PM_DEFINE_V210_TO_10BIT(R10L_709, Layout::R10L, fillV210ToRgbConstants_709, kDecode16Full709, 64)
PM_DEFINE_V210_TO_10BIT(R210_601, Layout::R210, fillV210ToRgbConstants_601, kDecode16Full601, 64)
PM_DEFINE_V210_TO_10BIT(R210_709, Layout::R210, fillV210ToRgbConstants_709, kDecode16Full709, 64)
PM_DEFINE_V210_TO_10BIT(R10b_601, Layout::R10B, fillV210ToVideoRgbConstants_601, kDecode16Video601, 0)
PM_DEFINE_V210_TO_10BIT(R10b_709, Layout::R10B, fillV210ToVideoRgbConstants_709, kDecode16Video709, 0)
PM_DEFINE_V210_TO_10BIT(R10l_601, Layout::R10L, fillV210ToVideoRgbConstants_601, kDecode16Video601, 0)
PM_DEFINE_V210_TO_10BIT(R10l_709, Layout::R10L, fillV210ToVideoRgbConstants_709, kDecode16Video709, 0)
PM_DEFINE_V210_TO_10BIT(r210_601, Layout::R210, fillV210ToVideoRgbConstants_601, kDecode16Video601, 0)
PM_DEFINE_V210_TO_10BIT(r210_709, Layout::R210, fillV210ToVideoRgbConstants_709, kDecode16Video709, 0)
