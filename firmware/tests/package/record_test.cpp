// The firmware-info record and the versions text a device reports. Expected
// bytes and texts are written out by hand from the record's layout.

#include "package/FirmwareInfoRecord.h"
#include "update/DeviceVersions.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

TEST(FirmwareInfoRecord, BytesOfARecordWithTwoEntries)
{
    FirmwareInfoRecord record;
    ASSERT_EQ(record.size(), 84);
    EXPECT_FALSE(record.hasMagic());
    EXPECT_FALSE(record.addEntry({1, 2, 3, 4})); // no magic yet

    record.start("6.1");
    ASSERT_TRUE(record.addEntry({0x05, 0x01, 0x00710000, 0x01020304}));
    ASSERT_TRUE(record.addEntry({0xA0, 0x00, 0x12345678, 0xCAFEBABE}));
    std::vector<uint8_t> expected(84, 0);
    const uint8_t head[] = {0xED, 0xAB, 0xED, 0xAB, 2, 0, 0, 0, '6', '.', '1'};
    std::memcpy(expected.data(), head, sizeof head);
    const uint8_t entries[] = {0x05, 0x01, 0, 0, 0x00, 0x00, 0x71, 0x00, 0x04, 0x03, 0x02, 0x01,
                               0xA0, 0x00, 0, 0, 0x78, 0x56, 0x34, 0x12, 0xBE, 0xBA, 0xFE, 0xCA};
    std::memcpy(expected.data() + 24, entries, sizeof entries);
    EXPECT_EQ(std::vector<uint8_t>(record.data(), record.data() + record.size()), expected);
    EXPECT_EQ(record.releaseText(), "6.1");
    EXPECT_EQ(record.versionsText(), "05:01:00710000:01020304-A0:00:12345678:CAFEBABE");

    // The release text keeps at most 15 characters.
    record.start("0123456789abcdefgh");
    EXPECT_EQ(record.releaseText(), "0123456789abcde");
    EXPECT_EQ(record.data()[8 + 15], 0);
}

TEST(FirmwareInfoRecord, SlotsAndTextBufferFollowTheEntryCount)
{
    struct Case
    {
        int slotCount;
        int size;
        size_t buffer; // the smallest buffer that receives the text
    };
    for (const Case c : {Case{5, 84, 120}, Case{6, 96, 144}}) {
        SCOPED_TRACE(c.slotCount);
        FirmwareInfoRecord record(c.slotCount);
        EXPECT_EQ(record.size(), c.size);
        record.start("6.1");
        char buffer[256];
        std::memset(buffer, 'x', sizeof buffer);
        EXPECT_FALSE(record.formatVersions(buffer, sizeof buffer)); // no entries
        EXPECT_EQ(buffer[0], 'x');
        for (int i = 0; i < c.slotCount; ++i)
            ASSERT_TRUE(record.addEntry({uint8_t(0xF0 + i), 0xFF, 0xFFFFFFFF, 0xFFFFFFFF}));
        EXPECT_FALSE(record.addEntry({0x01, 0, 0, 0})); // full
        EXPECT_EQ(record.entryCount(), c.slotCount);

        EXPECT_FALSE(record.formatVersions(buffer, c.buffer - 1));
        EXPECT_EQ(buffer[0], 'x');
        ASSERT_TRUE(record.formatVersions(buffer, c.buffer));
        EXPECT_EQ(std::strlen(buffer), c.buffer - 1); // the longest text fills it
        EXPECT_EQ(std::string(buffer).substr(0, 24), "F0:FF:FFFFFFFF:FFFFFFFF-");
    }
}

TEST(FirmwareInfoRecord, ContainsItemMatchesTheFirstEntryOfAnId)
{
    FirmwareInfoRecord record;
    record.start("6.1");
    EXPECT_TRUE(record.containsItem(9, 9, 9, 9)); // no entries: anything
    record.addEntry({1, 0, 0x1000, 7});
    record.addEntry({1, 0, 0x1000, 8}); // a second entry of the same id is never looked at
    record.addEntry({2, 3, 0x2000, 9});
    EXPECT_TRUE(record.containsItem(1, 7, 0, 0x1000));
    EXPECT_FALSE(record.containsItem(1, 8, 0, 0x1000));
    EXPECT_FALSE(record.containsItem(2, 9, 0, 0x2000)); // chip differs
    EXPECT_FALSE(record.containsItem(2, 9, 3, 0x2001)); // address differs
    EXPECT_TRUE(record.containsItem(2, 9, 3, 0x2000));
    EXPECT_FALSE(record.containsItem(4, 9, 3, 0x2000)); // no such id
}

TEST(DeviceVersions, ParsesGroupsOrStopsAtTheFirstBadOne)
{
    struct Case
    {
        const char *text;
        bool ok;
        int groups;
        size_t ids;
    };
    const Case cases[] = {
        {"", true, 0, 0},
        {"01:00:00010000:00000003", true, 1, 1},
        {"01:00:00010000:00000003-02:01:00020000:0000000a", true, 2, 2},
        {"-01:00:10000:3--02:1:20000:A-", true, 2, 2}, // empty parts dropped
        {"01::00:00010000:00000003", true, 1, 1},      // an empty part between colons too
        {"01:00:00010000:3-01:00:00010000:4", true, 2, 1}, // a repeated id counts as a group
        {"01:00:00010000-02:01:00020000:0000000a", false, 0, 0},   // three parts
        {"01:00:00010000:00000003:09", false, 0, 0},               // five parts
        {"01:00:00010000:00000003-02:01:0002000G:1", false, 1, 1}, // not hexadecimal
        {"100:00:00010000:00000003", false, 0, 0},                 // id beyond 8 bits
        {"01:00:100000000:00000003", false, 0, 0},                 // address beyond 32 bits
        {"01:00:+1000:00000003", false, 0, 0},                     // a sign
        {"01:00:0x1000:00000003", false, 0, 0},                    // a prefix
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        DeviceItemVersions versions;
        versions[0x77] = DeviceItemVersion{}; // cleared by the parse
        int groups = -1;
        EXPECT_EQ(parseDeviceVersions(QString::fromLatin1(c.text), &versions, &groups), c.ok);
        EXPECT_EQ(groups, c.groups);
        EXPECT_EQ(versions.size(), c.ids);
        EXPECT_EQ(versions.count(0x77), 0u);
    }
    DeviceItemVersions versions;
    int groups = 0;
    ASSERT_TRUE(parseDeviceVersions(QStringLiteral("a0:0f:00710000:CAFEbabe"), &versions, &groups));
    const DeviceItemVersion v = versions.at(0xA0);
    EXPECT_EQ(v.chip, 0x0F);
    EXPECT_EQ(v.address, 0x00710000u);
    EXPECT_EQ(v.version, 0xCAFEBABEu);
}

} // namespace
