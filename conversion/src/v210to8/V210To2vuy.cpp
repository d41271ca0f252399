// v210 to 2vuy: every 10-bit sample becomes the 8-bit sample (x + 2) >> 2, saturated to 255
// (1022 and 1023 give 255). The two formats keep their samples in the same order, so the k-th
// sample of a v210 row becomes the k-th byte of the 2vuy row. A block is 24 pixels: 64 source
// bytes, 48 destination bytes. With AVX2 the whole blocks of a row go through an AVX2 loop; the
// partial last block always takes the SSE2 code (both give the same bytes).
#include "v210to8/V210To8Bit.h"

#include "BlockRoutines.h"
#include "SimdConstants.h"
#include "SimdLevel.h"
#include "V210Unpack.h"

#include <immintrin.h>

namespace {
constexpr uint32_t kBlockPixels = 24;
constexpr size_t kSourceBlockBytes = 64;
constexpr size_t kDestinationBlockBytes = 48;

// 64 source bytes to 48 destination bytes; neither address needs alignment.
inline void convertBlock(const uint8_t *source, uint8_t *destination, __m128i mask10, __m128i two)
{
    const V210Group a = unpackV210Group(source, mask10);
    const V210Group b = unpackV210Group(source + 32, mask10);
    const __m128i samples[6] = {a.v[0], a.v[1], a.v[2], b.v[0], b.v[1], b.v[2]};
    for (int i = 0; i < 3; ++i) {
        const __m128i lo = _mm_srli_epi16(_mm_adds_epi16(samples[2 * i], two), 2);
        const __m128i hi = _mm_srli_epi16(_mm_adds_epi16(samples[2 * i + 1], two), 2);
        _mm_storeu_si128(reinterpret_cast<__m128i *>(destination + 16 * i), _mm_packus_epi16(lo, hi));
    }
}

// The eight words at p (32 bytes, 24 samples) as 24 bytes: per 128-bit half, the 12 bytes of its
// four words in bytes 0-11 (bytes 12-15 zero). Fields 0 and 1 of a word go to its two 16-bit
// halves, field 2 to the low half of a second vector; (x + 2) >> 2 on 16-bit lanes and the
// unsigned saturating pack (256 becomes 255) give the bytes, which a byte shuffle orders.
inline constexpr Vec128 kField0 = simd_detail::dwords(0x000003FF);
inline constexpr Vec128 kField1At16 = simd_detail::dwords(0x03FF0000);
inline constexpr Vec128 kStreamOrder = simd_detail::fromU32(0x02080100, 0x05040A03, 0x0E07060C, 0x80808080);
PM_AVX2_INLINE __m256i convertWords8(const uint8_t *p)
{
    const __m256i w = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(p));
    const __m256i two = _mm256_set1_epi16(2);
    const __m256i f01 = _mm256_or_si256(_mm256_and_si256(w, broadcast(kField0)),
                                        _mm256_and_si256(_mm256_slli_epi32(w, 6), broadcast(kField1At16)));
    const __m256i f2 = _mm256_and_si256(_mm256_srli_epi32(w, 20), broadcast(kField0));
    const __m256i bytes = _mm256_packus_epi16(_mm256_srli_epi16(_mm256_add_epi16(f01, two), 2),
                                              _mm256_srli_epi16(_mm256_add_epi16(f2, two), 2));
    return _mm256_shuffle_epi8(bytes, broadcast(kStreamOrder));
}

// `blocks` whole blocks of a row with AVX2: two loads of eight words give 48 bytes, joined by
// one lane permutation each and stored as 32 + 16 bytes.
PM_AVX2 void convertBlocksAvx2(const uint8_t *s, uint8_t *d, uint32_t blocks)
{
    const __m256i firstOrder = _mm256_setr_epi32(0, 1, 2, 4, 5, 6, 7, 7);
    const __m256i secondOrder = _mm256_setr_epi32(2, 4, 5, 6, 3, 3, 0, 1);
    for (uint32_t block = 0; block < blocks; ++block) {
        const __m256i a = _mm256_permutevar8x32_epi32(convertWords8(s), firstOrder);
        const __m256i b = _mm256_permutevar8x32_epi32(convertWords8(s + 32), secondOrder);
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(d), _mm256_blend_epi32(a, b, 0xC0));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(d + 32), _mm256_castsi256_si128(b));
        s += kSourceBlockBytes;
        d += kDestinationBlockBytes;
    }
}

// Whole blocks in place; the partial last block through zero-filled staging blocks, so each row
// reads exactly its v210 data and writes exactly its 2vuy bytes (2 × width: an odd width ends
// with the Cb and Y of its last pixel).
void convertFrame(PM_V210_KERNEL_ARGS)
{
    if (height <= 0 || width == 0)
        return;
    const uint32_t blocks = width / kBlockPixels;
    const uint32_t rest = width % kBlockPixels;
    const size_t restSourceBytes = size_t((uint64_t(width) + 5) / 6 * 16 - kSourceBlockBytes * blocks);
    const size_t restDestinationBytes = size_t(2 * uint64_t(width) - kDestinationBlockBytes * blocks);
    const __m128i mask10 = load(kMask10);
    const __m128i two = load(kWord2);
    const bool avx2 = simd_level::useAvx2();
    for (int32_t row = 0; row < height; ++row) {
        const uint8_t *s = rowPointer(source, sourceRowBytes, row);
        uint8_t *d = rowPointer(destination, destinationRowBytes, row);
        if (avx2) {
            convertBlocksAvx2(s, d, blocks);
        } else {
            for (uint32_t block = 0; block < blocks; ++block) {
                prefetchSource(s + kSourceBlockBytes * block + 512);
                convertBlock(s + kSourceBlockBytes * block, d + kDestinationBlockBytes * block, mask10, two);
            }
        }
        if (rest) {
            alignas(16) uint8_t restSource[kSourceBlockBytes];
            alignas(16) uint8_t restDestination[kDestinationBlockBytes];
            loadTailBlock64(restSource, s + kSourceBlockBytes * blocks, restSourceBytes);
            convertBlock(restSource, restDestination, mask10, two);
            storeTailBlock48(restDestination, d + kDestinationBlockBytes * blocks, restDestinationBytes);
        }
    }
}
} // namespace

void convert_v210_to_2vuy_whole(PM_V210_KERNEL_ARGS)
{
    convertFrame(source, sourceRowBytes, destination, destinationRowBytes, width, height);
}

void convert_v210_to_2vuy_tail(PM_V210_KERNEL_ARGS)
{
    convertFrame(source, sourceRowBytes, destination, destinationRowBytes, width, height);
}

void convert_v210_to_2vuy(PM_V210_CONVERTER_ARGS)
{
    if (width % kBlockPixels == 0)
        convert_v210_to_2vuy_whole(source, sourceRowBytes, destination, destinationRowBytes, width, height);
    else
        convert_v210_to_2vuy_tail(source, sourceRowBytes, destination, destinationRowBytes, width, height);
}
