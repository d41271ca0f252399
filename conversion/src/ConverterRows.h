// The dispatcher's table, split by source family: each family keeps its rows in its own file
// under rows/ and fills in a converter there once it exists (PM_ROW in place of PM_PENDING).
#pragma once

#include "conversion/PixelFormat.h"

#include <cstddef>
#include <cstdint>

// A row's matrix: a ColorMatrix value, or kAnyMatrix for a pair that needs none.
constexpr int64_t kAnyMatrix = -1;

struct ConverterRow
{
    PixelFormatCode source;
    PixelFormatCode destination;
    int64_t matrix;
    const char *converterName;  // the converter that serves the row, also while it is not built
    PixelConverterFn converter; // nullptr while not built
};

struct ConverterRowTable
{
    const ConverterRow *rows;
    size_t count;
};

#define PM_ROW(src, dst, matrix, fn)                                                                         \
    {                                                                                                        \
        PixelFormat::k##src, PixelFormat::k##dst, matrix, #fn, fn                                            \
    }
#define PM_PENDING(src, dst, matrix, fn)                                                                     \
    {                                                                                                        \
        PixelFormat::k##src, PixelFormat::k##dst, matrix, #fn, nullptr                                       \
    }

// One table per source family (rows/*.cpp).
extern const ConverterRowTable kCoreRows;        // 2vuy, v212, v216, ay10 sources
extern const ConverterRowTable kV210To8BitRows;  // v210 to 2vuy and the 8-bit RGB formats
extern const ConverterRowTable kV210To10BitRows; // v210 to the 10-bit RGB formats
extern const ConverterRowTable kRgb8SourceRows;  // ARGB32, BGRA, RGBA, RGB3, BGRX, BGRv, vRGB sources
extern const ConverterRowTable kRgb10SourceRows; // R10A, R10B, R10L, R10b, R10l, R210, r210 sources
extern const ConverterRowTable kRgb12SourceRows; // R12B, R12L sources

// The row that answers (source, destination, matrix), or nullptr; getPixelConverter returns its
// converter.
const ConverterRow *findConverterRow(PixelFormatCode source, PixelFormatCode destination, ColorMatrix matrix);

// Every table, for the dispatcher and for tests that walk all rows.
const ConverterRowTable *const *converterRowTables(size_t *count);
