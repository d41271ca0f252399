// Converters from v210 to ARGB32, BGRA, RGBA and RGB3 under BT.601 and BT.709: entries, width
// selectors and kernels. The kernels of one destination share one body and differ only in the
// routine that fills their constant block; the fixed-width and width-4096 kernels are the same
// body with the width they are given.
#include "v210to8/V210To8Bit.h"

#include "v210to8/V210ToRgb8Kernels.h"

using namespace v210to8;

namespace {
// Out picks the destination layout and its block size, Fill writes the matrix's constant block,
// and K is the coefficient table that convertRowAvx2 hands to the AVX2 loop. Every kernel of one
// layout and matrix instantiates this with the same arguments, so the whole, tail, width-4096 and
// fixed kernels all write the same bytes for the same input.
template <class Out, V210ToRgbConstants *(*Fill)(V210ToRgbConstants *), const DecodeCoefficients16 &K>
void runKernel(PM_V210_KERNEL_ARGS)
{
    // The constant block is built on the stack on every call. It stays uninitialised until Fill
    // writes it, so Fill must run before any conversion reads it.
    V210ToRgbConstants constants;
    // The pointer Fill returns is ignored. The conversion reads the input offsets, the three
    // coefficient vectors and the field mask from this object.
    Fill(&constants);
    // The body returns at once when height <= 0 or width == 0. The SSE2 loop works from the
    // constant block, while K is used only on the AVX2 path.
    convertV210ToRgb8<Out, K>(constants, source, sourceRowBytes, destination, destinationRowBytes, width,
                           height);
}

// The converter sends rows of exactly 1280 or 2048 pixels to the _fixed kernel. That kernel still
// receives the width as an argument and does the same work as the others. For example, 1280 = 106
// × 12 + 8, so a 4-byte layout row has 106 whole blocks and an 8-pixel tail.
constexpr uint32_t kFixedWidth1280 = 1280;
// 2048 = 170 × 12 + 8 for the 4-byte layouts and 42 × 48 + 32 for RGB3, so these rows also end
// with a partial block.
constexpr uint32_t kFixedWidth2048 = 2048;
// 4096 = 341 × 12 + 4 and also 85 × 48 + 16. The width-4096 selector's whole-block test therefore
// fails for both block widths, and it always reaches the _w4096_tail kernel.
constexpr uint32_t kWidth4096 = 4096;
} // namespace

// One kernel: the shared body with the matrix's constant block.
#define PM_DEFINE_V210_TO_RGB8_KERNEL(NAME, OUT, MATRIX)                                                     \
    void NAME(PM_V210_KERNEL_ARGS)                                                                           \
    {                                                                                                        \
        runKernel<OUT, fillV210ToRgbConstants_##MATRIX, kDecode16Full##MATRIX>(                              \
            source, sourceRowBytes, destination, destinationRowBytes, width, height);                        \
    }

// BLOCK is the selectors' block width in pixels; OUT the kernel body's output type.
#define PM_DEFINE_V210_TO_RGB8(LAYOUT, MATRIX, OUT, BLOCK)                                                   \
    PM_DEFINE_V210_TO_RGB8_KERNEL(convert_v210_to_##LAYOUT##_##MATRIX##_whole, OUT, MATRIX)                  \
    PM_DEFINE_V210_TO_RGB8_KERNEL(convert_v210_to_##LAYOUT##_##MATRIX##_tail, OUT, MATRIX)                   \
    PM_DEFINE_V210_TO_RGB8_KERNEL(convert_v210_to_##LAYOUT##_##MATRIX##_w4096_tail, OUT, MATRIX)             \
    PM_DEFINE_V210_TO_RGB8_KERNEL(convert_v210_to_##LAYOUT##_##MATRIX##_fixed, OUT, MATRIX)                  \
    void select_v210_to_##LAYOUT##_##MATRIX(PM_V210_KERNEL_ARGS)                                             \
    {                                                                                                        \
        if (width % BLOCK == 0)                                                                              \
            convert_v210_to_##LAYOUT##_##MATRIX##_whole(source, sourceRowBytes, destination,                 \
                                                        destinationRowBytes, width, height);                 \
        else                                                                                                 \
            convert_v210_to_##LAYOUT##_##MATRIX##_tail(source, sourceRowBytes, destination,                  \
                                                       destinationRowBytes, width, height);                  \
    }                                                                                                        \
    void select_v210_to_##LAYOUT##_##MATRIX##_w4096(PM_V210_KERNEL_ARGS)                                     \
    {                                                                                                        \
        /* 4096 is no whole number of blocks: a whole row goes to the general whole-block kernel. */         \
        if (width % BLOCK == 0)                                                                              \
            convert_v210_to_##LAYOUT##_##MATRIX##_whole(source, sourceRowBytes, destination,                 \
                                                        destinationRowBytes, width, height);                 \
        else                                                                                                 \
            convert_v210_to_##LAYOUT##_##MATRIX##_w4096_tail(source, sourceRowBytes, destination,            \
                                                             destinationRowBytes, width, height);            \
    }                                                                                                        \
    void convert_v210_to_##LAYOUT##_##MATRIX(PM_V210_CONVERTER_ARGS)                                         \
    {                                                                                                        \
        if (width == kFixedWidth1280 || width == kFixedWidth2048)                                            \
            convert_v210_to_##LAYOUT##_##MATRIX##_fixed(source, sourceRowBytes, destination,                 \
                                                        destinationRowBytes, width, height);                 \
        else if (width == kWidth4096)                                                                        \
            select_v210_to_##LAYOUT##_##MATRIX##_w4096(source, sourceRowBytes, destination,                  \
                                                       destinationRowBytes, width, height);                  \
        else                                                                                                 \
            select_v210_to_##LAYOUT##_##MATRIX(source, sourceRowBytes, destination, destinationRowBytes,     \
                                               width, height);                                               \
    }

// Each line defines the four kernels, the two selectors and the converter for one layout and
// matrix. BLOCK is 12 for the 4-byte layouts, which use one group and 48 bytes per block, and 48
// for RGB3, which uses four groups and 144 bytes. The whole-block and tail kernels run the same
// body, so the selector's choice changes only which function is called, not the bytes it writes.
PM_DEFINE_V210_TO_RGB8(ARGB32, 601, FourByteOutput<Rgb8Layout::ARGB32>, 12)
PM_DEFINE_V210_TO_RGB8(ARGB32, 709, FourByteOutput<Rgb8Layout::ARGB32>, 12)
PM_DEFINE_V210_TO_RGB8(BGRA, 601, FourByteOutput<Rgb8Layout::BGRA>, 12)
PM_DEFINE_V210_TO_RGB8(BGRA, 709, FourByteOutput<Rgb8Layout::BGRA>, 12)
PM_DEFINE_V210_TO_RGB8(RGBA, 601, FourByteOutput<Rgb8Layout::RGBA>, 12)
PM_DEFINE_V210_TO_RGB8(RGBA, 709, FourByteOutput<Rgb8Layout::RGBA>, 12)
PM_DEFINE_V210_TO_RGB8(RGB3, 601, Rgb3Output, 48)
PM_DEFINE_V210_TO_RGB8(RGB3, 709, Rgb3Output, 48)
