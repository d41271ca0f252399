// Shared constants and the block routines: exact byte counts read and written.
#include "BlockRoutines.h"
#include "SimdConstants.h"
#include "V210Constants.h"
#include "support/GuardedFrame.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

namespace {
using LoadFn = uint8_t *(*)(uint8_t *, const uint8_t *, size_t);
using StoreFn = void (*)(const uint8_t *, uint8_t *, size_t);

struct LoadCase
{
    LoadFn fn;
    size_t n;
};
struct StoreCase
{
    StoreFn fn;
    size_t n;
};

// Sizes run from 16 to 144, so the 160-byte scratch block in the load test always leaves at least
// 16 bytes past n to catch a write beyond the block.
const LoadCase kLoads[] = {{loadTailBlock16, 16},   {loadTailBlock32, 32},  {loadTailBlock36, 36},
                           {loadTailBlock48, 48},   {loadTailBlock64, 64},  {loadTailBlock96, 96},
                           {loadTailBlock128, 128}, {loadTailBlock144, 144}};
const StoreCase kStores[] = {{storeTailBlock32, 32}, {storeTailBlock36, 36},   {storeTailBlock48, 48},
                             {storeTailBlock64, 64}, {storeTailBlock128, 128}, {storeTailBlock144, 144}};
} // namespace

TEST(BlockRoutines, TailLoadReadsExactlyTheLengthAndZeroFillsTheRest)
{
    std::mt19937 rng(1);
    for (const LoadCase &c : kLoads) {
        // Length 0 stands for a whole block and n - 1 is the longest partial tail; 1 and 3 are
        // short tails of odd length.
        for (size_t length : {size_t(0), size_t(1), size_t(3), c.n - 1}) {
            // Length 0 must read all n bytes, so the guarded source is n bytes long; otherwise it
            // holds exactly length bytes, e.g. 3 for n 36, leaving bytes 3..35 of the block to be
            // zero-filled.
            const size_t readable = length == 0 ? c.n : length;
            // The source ends at a guard page: one byte more would fault.
            GuardedFrame src(readable, 1, false);
            src.fillRandom(rng);
            alignas(16) uint8_t block[160];
            // 0xEE differs from the zero fill, so both a missing zero below n and a write at or
            // past n show up.
            std::memset(block, 0xEE, sizeof block);
            // The routine must return the block it was given.
            EXPECT_EQ(c.fn(block, src.base(), length), block);
            EXPECT_EQ(std::memcmp(block, src.base(), readable), 0) << c.n << " " << length;
            for (size_t i = readable; i < c.n; ++i)
                ASSERT_EQ(block[i], 0) << c.n << " " << length << " byte " << i;
            for (size_t i = c.n; i < sizeof block; ++i)
                ASSERT_EQ(block[i], 0xEE) << "written past the block";
        }
    }
}

TEST(BlockRoutines, TailStoreWritesExactlyTheLength)
{
    for (const StoreCase &c : kStores) {
        for (size_t length : {size_t(0), size_t(1), size_t(3), c.n - 1}) {
            // As with loads, 0 means the whole n-byte block is stored; the guarded destination is
            // exactly that long, so a wider store faults or disturbs the slack.
            const size_t written = length == 0 ? c.n : length;
            alignas(16) uint8_t block[144];
            // Each byte differs from its neighbours, so a copy shifted by a few bytes fails the
            // comparison.
            for (size_t i = 0; i < sizeof block; ++i)
                block[i] = uint8_t(i + 1);
            GuardedFrame dst(written, 1, false);
            dst.fill(0x77);
            c.fn(block, dst.base(), length);
            EXPECT_EQ(std::memcmp(dst.base(), block, written), 0) << c.n << " " << length;
            EXPECT_TRUE(dst.slackIntact());
        }
    }
}

TEST(BlockRoutines, WholeBlockCopies)
{
    std::vector<uint8_t> src(144), dst(160, 0);
    for (size_t i = 0; i < src.size(); ++i)
        src[i] = uint8_t(3 * i + 1);
    // Destination offset by one byte: the copy must work unaligned, and dst[0] and dst[49] show it
    // stayed inside bytes 1..48.
    copyBlock48(dst.data() + 1, src.data());
    EXPECT_EQ(std::memcmp(dst.data() + 1, src.data(), 48), 0);
    EXPECT_EQ(dst[0], 0);
    EXPECT_EQ(dst[49], 0);
    std::fill(dst.begin(), dst.end(), 0);
    // Source offset by three bytes for an unaligned read; dst[128] shows nothing was written past
    // the 128 bytes.
    copyBlock128(dst.data(), src.data() + 3);
    EXPECT_EQ(std::memcmp(dst.data(), src.data() + 3, 128), 0);
    EXPECT_EQ(dst[128], 0);
    alignas(16) uint8_t aligned[160] = {};
    copyBlock144(aligned, src.data());
    EXPECT_EQ(std::memcmp(aligned, src.data(), 144), 0);
    EXPECT_EQ(aligned[144], 0);
}

TEST(SimdConstants, LaneValues)
{
    // Reads lane `lane` as 32 bits in host byte order from the vector's bytes.
    auto u32 = [](const Vec128 &v, int lane) {
        uint32_t x;
        std::memcpy(&x, v.bytes + 4 * lane, 4);
        return x;
    };
    auto i16 = [](const Vec128 &v, int lane) {
        int16_t x;
        std::memcpy(&x, v.bytes + 2 * lane, 2);
        return int(x);
    };
    EXPECT_EQ(u32(kAlpha16383Hi, 2), 0x3FFF0000u);
    EXPECT_EQ(u32(kR10ASpareBits, 0), 0x03000000u);
    EXPECT_EQ(u32(kMaskQwordTop16, 1), 0xFFFF0000u);
    EXPECT_EQ(u32(kMaskQwordTop16, 0), 0u);
    EXPECT_EQ(u32(kMaskLane3Bytes2, 2), 0x00FFFFFFu);
    EXPECT_EQ(u32(kMaskRun3Bytes1, 0), 0xFF000000u);
    EXPECT_EQ(u32(kMaskRun3Bytes1, 1), 0x0000FFFFu);
    EXPECT_EQ(std::memcmp(&kMaskRun3Bytes0, &kMaskLane3Bytes0, 16), 0);
    EXPECT_EQ(i16(kYuvToRgbFull709.g, 2), -8732);
    EXPECT_EQ(i16(kVideoRgbToYuv709.cr, 2), 16758);
    EXPECT_EQ(i16(kRgbToYuv2020.y, 5), 19080);
    EXPECT_EQ(i16(kRgbToYuv601.cb, 7), 0);
    // 56119 is outside int16_t's range, so the lane is read signed and converted back to uint16_t
    // before comparing.
    EXPECT_EQ(uint16_t(i16(kWord56119, 3)), 56119);
}

TEST(V210Constants, FillsEveryMemberOfTheNamedBlock)
{
    V210ToRgbConstants block;
    // 0xCD in every byte marks members that no fill function has written.
    std::memset(&block, 0xCD, sizeof block);
    EXPECT_EQ(fillV210ToRgbConstants_709(&block), &block);
    int16_t lanes[8];
    std::memcpy(lanes, &block.coeffR, 16);
    EXPECT_EQ(lanes[2], 29376);
    std::memcpy(lanes, &block.inputOffsets, 16);
    EXPECT_EQ(lanes[0], 512);
    EXPECT_EQ(lanes[1], 64);
    std::memcpy(lanes, &block.midFieldMask, 16);
    EXPECT_EQ(lanes[0], 1023);
    EXPECT_EQ(lanes[1], 0);
    fillV210ToRgbConstants_601(&block);
    std::memcpy(lanes, &block.coeffB, 16);
    EXPECT_EQ(lanes[0], 16523);
    // The video-range fill writes 0 in lane 1 of inputOffsets, where the BT.709 fill put 64.
    fillV210ToVideoRgbConstants_601(&block);
    std::memcpy(lanes, &block.inputOffsets, 16);
    EXPECT_EQ(lanes[1], 0);
    // No member keeps the fill pattern.
    const auto *bytes = reinterpret_cast<const uint8_t *>(&block);
    // Steps through the block as 16-byte members; after the three fills each must differ from 0xCD
    // in at least one byte. Bytes past the last whole 16 are not checked.
    for (size_t member = 0; member < sizeof block / 16; ++member) {
        bool untouched = true;
        for (int i = 0; i < 16; ++i)
            untouched = untouched && bytes[16 * member + i] == 0xCD;
        EXPECT_FALSE(untouched) << "member " << member;
    }
}
