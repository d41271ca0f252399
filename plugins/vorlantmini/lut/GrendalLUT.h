#pragma once

#include <QString>

#include <array>
#include <cstdint>
#include <vector>

namespace VorlantMini {

// A colour look-up table read from a .cube text file: an optional
// one-dimensional shaper, applied first, and a main table that is either
// three-dimensional (trilinear interpolation) or one-dimensional.
//
// Numbers are read without regard to the process locale. A file is refused,
// with a message in errorText(), when it is malformed, truncated, holds no
// usable table, a size outside the limits below, a number that is not finite
// or too large for a float (one too small for a float reads as 0), or an
// input range that is empty or inverted. A refused file leaves the object
// without tables.
class GrendalLUT
{
public:
    struct Table
    {
        int32_t size = 0; // entries per axis; 0 = no table
        // Input value mapped to the first and to the last entry, per channel
        // (red, green, blue).
        std::array<float, 3> minimum{{0.0f, 0.0f, 0.0f}};
        std::array<float, 3> maximum{{1.0f, 1.0f, 1.0f}};
        // Entries of three floats (red, green, blue): 3 × size of them in a 1D
        // table, 3 × size³ in a 3D one, where entry (r, g, b) is number
        // (b × size + g) × size + r. Empty = not loaded.
        std::vector<float> values;

        int32_t count() const { return int32_t(values.size()); }
        bool loaded() const { return !values.empty(); }
    };

    static constexpr int32_t kMinSize = 2;
    static constexpr int32_t kMax1DSize = 65536;
    static constexpr int32_t kMax3DSize = 256;
    // Longest line, without its line end, that can carry a keyword or an
    // entry. Longer lines are passed over whole where a title or comment may
    // stand and refused inside a table.
    static constexpr int kMaxLineBytes = 1023;

    GrendalLUT();
    virtual ~GrendalLUT();

    GrendalLUT(const GrendalLUT &) = delete;
    GrendalLUT &operator=(const GrendalLUT &) = delete;

    // Reads the file; true when it holds a usable table. The path must end in
    // ".cube" (any case).
    bool load(const QString &path);

    // Maps point / scale through the shaper and the main table and writes
    // the result × scale, truncated and limited to 0 .. scale − 1. Without
    // tables every point maps to itself. A scale of 0 or less gives zeros.
    void sample(const std::array<int32_t, 3> &point, std::array<int32_t, 3> &result,
                int32_t scale) const;

    // Every message of the last load, each ending in a line feed.
    const QString &errorText() const { return m_errorText; }

    const Table &shaper() const { return m_shaper; }
    const Table &mainTable() const { return m_main; }
    bool is3D() const { return m_is3D; }

private:
    class Reader;

    QString m_errorText;
    Table m_shaper;
    bool m_is3D = false;
    Table m_main;
};

// The device's LUT: a 33 × 33 × 33 grid of words, each holding three 10-bit
// outputs (first channel in bits 0-9, second in 10-19, third in 20-29). The
// word of the grid indexes (i, j, k), first coordinate fastest, is number
// (k × 33 + j) × 33 + i.
constexpr int kDeviceLutPoints = 33;
constexpr int kDeviceLutWords = kDeviceLutPoints * kDeviceLutPoints * kDeviceLutPoints;

// One device word from three outputs, each limited to 0 .. 1023.
uint32_t packDeviceLutWord(const std::array<int32_t, 3> &outputs);

// Samples the table at the grid points 0, 32, …, 1024 of each coordinate with
// the scale 1024 and returns the kDeviceLutWords words in device order.
std::vector<uint32_t> deviceLutWords(const GrendalLUT &lut);

} // namespace VorlantMini
