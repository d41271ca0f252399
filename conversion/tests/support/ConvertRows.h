#pragma once

#include "conversion/PixelConverter.h"
#include "support/GuardedFrame.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

// Converts `height` copies of one encoded source row inside guard pages and returns the first
// destination row; checks that the slack around the picture is untouched and that every row
// came out alike.
inline std::vector<uint8_t> convertRepeatedRow(PixelFormatCode source, PixelFormatCode destination,
                                               ColorMatrix matrix, const std::vector<uint8_t> &row,
                                               uint32_t width, int32_t height)
{
    using Bytes = std::vector<uint8_t>;
    PixelConverterFn fn = getPixelConverter(source, destination, matrix);
    EXPECT_NE(fn, nullptr);
    if (!fn)
        return {};
    GuardedFrame src(row.size(), height, false);
    Bytes rows;
    for (int32_t i = 0; i < height; ++i)
        rows.insert(rows.end(), row.begin(), row.end());
    src.setRows(rows);
    src.makeReadOnly();
    GuardedFrame dst(pixelRowBytes(destination, width), height, false);
    dst.fill(0x5A);
    fn(width, height, dst.base(), dst.rowBytes(), src.base(), src.rowBytes());
    EXPECT_TRUE(dst.slackIntact());
    const Bytes all = dst.tightRows();
    const Bytes first(all.begin(), all.begin() + long(dst.rowLength()));
    for (int32_t i = 1; i < height; ++i)
        EXPECT_EQ(
            Bytes(all.begin() + long(i * dst.rowLength()), all.begin() + long((i + 1) * dst.rowLength())),
            first);
    return first;
}
