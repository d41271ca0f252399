// Rows of the 12-bit RGB formats written bit by bit for tests.
#pragma once

#include "conversion/PixelFormat.h"
#include "support/WorkedColours.h"

#include <cstdint>
#include <utility>
#include <vector>

// A row of R12L (or, with each 4-byte word reversed, R12B): component i of a group in bits
// 12i .. 12i + 11 of its 288-bit string, the pixels past the last one zero.
inline std::vector<uint8_t> encode(PixelFormatCode format, const std::vector<Px> &px)
{
    std::vector<uint8_t> out((px.size() + 7) / 8 * 36, 0);
    for (size_t x = 0; x < px.size(); ++x) {
        const int values[3] = {px[x].r, px[x].g, px[x].b};
        for (int c = 0; c < 3; ++c)
            for (int bit = 0; bit < 12; ++bit)
                if (values[c] >> bit & 1) {
                    const size_t pos = (x / 8) * 288 + (x % 8) * 36 + size_t(c) * 12 + size_t(bit);
                    out[pos / 8] |= uint8_t(1u << (pos % 8));
                }
    }
    if (format == PixelFormat::kR12B)
        for (size_t i = 0; i < out.size(); i += 4)
            std::swap(out[i], out[i + 3]), std::swap(out[i + 1], out[i + 2]);
    return out;
}
