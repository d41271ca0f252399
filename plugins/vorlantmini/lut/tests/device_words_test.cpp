// The 35,937 device LUT words sampled from a loaded table: grid points 0, 32,
// …, 1024 per coordinate at the scale 1024, the first coordinate fastest,
// outputs in bits 0-9, 10-19 and 20-29.

#include "CubeFiles.h"
#include "GrendalLUT.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

using VorlantMini::GrendalLUT;

namespace {

using Outputs = std::array<uint32_t, 3>;

// Compares every word with the outputs expected at the grid indexes (i, j, k).
void expectWords(const GrendalLUT &lut, const std::function<Outputs(int, int, int)> &expected)
{
    const std::vector<uint32_t> words = VorlantMini::deviceLutWords(lut);
    ASSERT_EQ(words.size(), size_t(VorlantMini::kDeviceLutWords));
    for (int k = 0; k < 33; ++k)
        for (int j = 0; j < 33; ++j)
            for (int i = 0; i < 33; ++i) {
                const Outputs o = expected(i, j, k);
                const uint32_t want = (o[2] << 20) | (o[1] << 10) | o[0];
                const uint32_t got = words[size_t((k * 33 + j) * 33 + i)];
                ASSERT_EQ(got, want) << "grid point " << i << ", " << j << ", " << k << ": got ("
                                     << (got & 1023) << ", " << (got >> 10 & 1023) << ", "
                                     << (got >> 20) << ")";
            }
}

uint32_t limited(int v)
{
    return uint32_t(std::clamp(v, 0, 1023));
}

Outputs identity(int i, int j, int k)
{
    return {limited(32 * i), limited(32 * j), limited(32 * k)};
}

TEST(DeviceLutWords, IdentityTableAndNoTableGiveTheIdentityWords)
{
    GrendalLUT cube;
    ASSERT_TRUE(cube.load(CubeFiles::fixture("identity-2.cube")));
    expectWords(cube, identity);
    expectWords(GrendalLUT(), identity);
}

// Red out = green in, green out = 1 - blue in, blue out = red in / 2.
TEST(DeviceLutWords, RampMovesChannelsToTheirBits)
{
    GrendalLUT lut;
    ASSERT_TRUE(lut.load(CubeFiles::fixture("ramp-2.cube")));
    expectWords(lut, [](int i, int j, int k) -> Outputs {
        return {limited(32 * j), limited(1024 - 32 * k), limited(16 * i)};
    });
}

// Red out = 2 r - 0.5 and green out = 1.5 - 2 g leave 0 to 1 at both ends.
TEST(DeviceLutWords, ClippedOutputsStayWithinTenBits)
{
    GrendalLUT lut;
    ASSERT_TRUE(lut.load(CubeFiles::fixture("clip-2.cube")));
    expectWords(lut, [](int i, int j, int k) -> Outputs {
        return {limited(64 * i - 512), limited(1536 - 64 * j), limited(32 * k)};
    });
    EXPECT_EQ(VorlantMini::packDeviceLutWord({-1, 1024, 5}), (5u << 20) | (1023u << 10));
}

} // namespace
