// Whole-block copies and the routines that move a row's partial last block into and out of a
// kernel's 16-byte-aligned staging block. A tail load zero-fills the staging block past the
// bytes it copies, so nothing uninitialised can reach a destination.
#pragma once

#include <emmintrin.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

template <size_t N> inline void copyBlock(void *destination, const void *source)
{
    static_assert(N % 4 == 0, "blocks are whole 32-bit words");
    auto *d = static_cast<uint8_t *>(destination);
    auto *s = static_cast<const uint8_t *>(source);
    size_t i = 0;
    for (; i + 16 <= N; i += 16)
        _mm_storeu_si128(reinterpret_cast<__m128i *>(d + i),
                         _mm_loadu_si128(reinterpret_cast<const __m128i *>(s + i)));
    if (i < N)
        std::memcpy(d + i, s + i, N - i);
}

// Length 0 (or N and more) copies the whole block; 1 to N - 1 copy exactly that many source
// bytes to the front of the block and set the rest to zero. Reads nothing past the length.
template <size_t N> inline uint8_t *loadTailBlock(uint8_t *block, const uint8_t *source, size_t length)
{
    if (length == 0 || length >= N) {
        copyBlock<N>(block, source);
    } else {
        std::memset(block, 0, N);
        std::memcpy(block, source, length);
    }
    return block;
}

// Length 0 (or N and more) writes the whole block; 1 to N - 1 write exactly that many bytes.
template <size_t N> inline void storeTailBlock(const uint8_t *block, uint8_t *destination, size_t length)
{
    if (length == 0 || length >= N)
        copyBlock<N>(destination, block);
    else
        std::memcpy(destination, block, length);
}

inline void copyBlock48(void *destination, const void *source)
{
    copyBlock<48>(destination, source);
}
inline void copyBlock128(void *destination, const void *source)
{
    copyBlock<128>(destination, source);
}
inline void copyBlock144(void *destination, const void *source)
{
    copyBlock<144>(destination, source);
}
inline void copyBlock144Unaligned(void *destination, const void *source)
{
    copyBlock<144>(destination, source);
}

inline uint8_t *loadTailBlock16(uint8_t *b, const uint8_t *s, size_t n)
{
    return loadTailBlock<16>(b, s, n);
}
inline uint8_t *loadTailBlock32(uint8_t *b, const uint8_t *s, size_t n)
{
    return loadTailBlock<32>(b, s, n);
}
inline uint8_t *loadTailBlock36(uint8_t *b, const uint8_t *s, size_t n)
{
    return loadTailBlock<36>(b, s, n);
}
inline uint8_t *loadTailBlock48(uint8_t *b, const uint8_t *s, size_t n)
{
    return loadTailBlock<48>(b, s, n);
}
inline uint8_t *loadTailBlock64(uint8_t *b, const uint8_t *s, size_t n)
{
    return loadTailBlock<64>(b, s, n);
}
inline uint8_t *loadTailBlock96(uint8_t *b, const uint8_t *s, size_t n)
{
    return loadTailBlock<96>(b, s, n);
}
inline uint8_t *loadTailBlock128(uint8_t *b, const uint8_t *s, size_t n)
{
    return loadTailBlock<128>(b, s, n);
}
inline uint8_t *loadTailBlock144(uint8_t *b, const uint8_t *s, size_t n)
{
    return loadTailBlock<144>(b, s, n);
}

inline void storeTailBlock32(const uint8_t *b, uint8_t *d, size_t n)
{
    storeTailBlock<32>(b, d, n);
}
inline void storeTailBlock36(const uint8_t *b, uint8_t *d, size_t n)
{
    storeTailBlock<36>(b, d, n);
}
inline void storeTailBlock48(const uint8_t *b, uint8_t *d, size_t n)
{
    storeTailBlock<48>(b, d, n);
}
inline void storeTailBlock64(const uint8_t *b, uint8_t *d, size_t n)
{
    storeTailBlock<64>(b, d, n);
}
inline void storeTailBlock128(const uint8_t *b, uint8_t *d, size_t n)
{
    storeTailBlock<128>(b, d, n);
}
inline void storeTailBlock144(const uint8_t *b, uint8_t *d, size_t n)
{
    storeTailBlock<144>(b, d, n);
}

// Pointer to row `row` of a frame, with 64-bit arithmetic so that no product of a row index
// and the signed row bytes can overflow.
inline uint8_t *rowPointer(uint8_t *base, int32_t rowBytes, int64_t row)
{
    return base + static_cast<ptrdiff_t>(row) * rowBytes;
}
inline const uint8_t *rowPointer(const uint8_t *base, int32_t rowBytes, int64_t row)
{
    return base + static_cast<ptrdiff_t>(row) * rowBytes;
}

// Non-temporal prefetch of a source position a few hundred bytes ahead. Prefetches never fault,
// even past the frame.
inline void prefetchSource(const uint8_t *p)
{
    _mm_prefetch(reinterpret_cast<const char *>(p), _MM_HINT_NTA);
}
