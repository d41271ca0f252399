// The firmware bundle of a model (its package's items and their version
// record) and the comparison with the versions a unit reports.

#include "VorlantUpdateTesting.h"
#include "update/FirmwareBundle.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace VorlantUpdateTesting;

namespace {

// Each test writes a package into its own ResourceFolder before building a FirmwareBundle, because
// the bundle reads its package when it is constructed; SetUp switches to the development keys
// before any package is written or read.
class Bundles : public ::testing::Test
{
protected:
    void SetUp() override { useDevelopmentKeys(); }

    // Three items (ids 1, 2, 3) and one special item of kind 2.
    std::vector<PackageItem> threeItems() const
    {
        // The fields run data, chip, id, address, version, kind, then a flag, so the first item
        // becomes the group "01:00:00010000:00000105"; the kind-2 item (id 7) is kept out of the
        // version record and out of the version text.
        return {{pattern(300, 1), 0, 1, 0x10000, 0x0105, 0, false},
                {pattern(5000, 2), 5, 2, 0x20000, 0x2A, 0, true},
                {pattern(40, 9), 1, 7, 0, 0, 2, false},
                {pattern(70, 3), 6, 3, 0x1000000, 0xDEADBEEF, 0, false}};
    }

    ResourceFolder resources;
};

TEST_F(Bundles, RecordListsEveryItemButTheSpecialOne)
{
    ASSERT_TRUE(resources.writePackage(0xBD5D, threeItems()));
    FirmwareBundle bundle(0xBD5D);
    EXPECT_TRUE(bundle.problem().isEmpty()) << bundle.problem().toStdString();
    // itemCount() counts only the three sendable items, while itemCount(true) also counts the
    // version record as a fourth item at index 3.
    ASSERT_EQ(bundle.itemCount(), 3);
    EXPECT_EQ(bundle.itemCount(true), 4);
    // Each group is id:chip:address:version in 2, 2, 8 and 8 hex digits, groups are joined by '-'
    // in package order, and the kind-2 item is absent.
    EXPECT_EQ(bundle.versionsText(),
              QStringLiteral("01:00:00010000:00000105-02:05:00020000:0000002A-03:06:01000000:DEADBEEF"));
    EXPECT_EQ(bundle.versionText(), QStringLiteral("6.1"));
    EXPECT_EQ(bundle.itemChip(1), 5);
    EXPECT_EQ(bundle.itemAddress(2), 0x1000000u);
    ASSERT_EQ(bundle.itemSize(1), 5000u);
    EXPECT_EQ(QByteArray(reinterpret_cast<const char *>(bundle.itemData(1)), 5000), pattern(5000, 2));

    // One past the last item is the record itself; further on is nothing.
    const uint8_t expected[24] = {0xED, 0xAB, 0xED, 0xAB, 3, 0, 0, 0, '6', '.', '1', 0, 0, 0, 0, 0,
                                  0,    0,    0,    0,    0, 0, 0, 0};
    // The first entry starts with id 1, then holds address 0x00010000 and version 0x105 as
    // little-endian bytes.
    const uint8_t firstEntry[12] = {1, 0, 0, 0, 0x00, 0x00, 0x01, 0x00, 0x05, 0x01, 0, 0};
    // 84 bytes is the 24-byte header plus five 12-byte slots (24 + 5 × 12), whatever the number of
    // items used; the header holds the count 3 as a little-endian word and "6.1" padded with
    // zeros.
    ASSERT_EQ(bundle.itemSize(3), 84u);
    EXPECT_EQ(bundle.itemChip(3), 0);
    EXPECT_EQ(bundle.itemAddress(3), 0u);
    EXPECT_EQ(memcmp(bundle.itemData(3), expected, 24), 0);
    EXPECT_EQ(memcmp(bundle.itemData(3) + 24, firstEntry, 12), 0);
    // Offset 24 + 3 × 12 = 60 is the start of the fourth slot, which stays zero because only three
    // entries are written.
    EXPECT_EQ(bundle.itemData(3)[24 + 3 * 12], 0); // the fourth slot stays empty
    // Index 4 lies past the record and -1 lies before the first item, so both give a null pointer
    // and a size of 0.
    EXPECT_EQ(bundle.itemData(4), nullptr);
    EXPECT_EQ(bundle.itemSize(4), 0u);
    EXPECT_EQ(bundle.itemData(-1), nullptr);
}

TEST_F(Bundles, VersionsTextNeedsABufferForTheLongestText)
{
    std::vector<PackageItem> five;
    for (unsigned id = 1; id <= 5; ++id)
        five.push_back({pattern(10, int(id)), id, id, id * 0x100000, 0xFFFFFFF0u + id, 0, false});
    ASSERT_TRUE(resources.writePackage(0xBD8A, five));
    FirmwareBundle bundle(0xBD8A);
    const QByteArray text = bundle.versionsText().toLatin1();
    ASSERT_EQ(text.size(), 119);
    char buffer[200];
    memset(buffer, 'x', sizeof buffer);
    // formatVersions counts the terminating zero, so 119 bytes are one too few; it then writes
    // nothing at all, and buffer[0] keeps its 'x'.
    EXPECT_FALSE(bundle.formatVersions(buffer, 119));
    EXPECT_EQ(buffer[0], 'x');
    EXPECT_TRUE(bundle.formatVersions(buffer, 120));
    // QByteArray(buffer) reads up to the first zero, so this comparison also checks that the text
    // was terminated right after its 119 characters.
    EXPECT_EQ(QByteArray(buffer), text);
}

TEST_F(Bundles, MatchingAnItemNeedsItsIdVersionChipAndAddress)
{
    ASSERT_TRUE(resources.writePackage(0xBD5D, threeItems()));
    FirmwareBundle bundle(0xBD5D);
    // The arguments are id, version, chip and address; a mismatch in any one of them, or an
    // unknown id such as 9, fails the match.
    EXPECT_TRUE(bundle.matchesItem(2, 0x2A, 5, 0x20000));
    EXPECT_FALSE(bundle.matchesItem(2, 0x2B, 5, 0x20000));
    EXPECT_FALSE(bundle.matchesItem(2, 0x2A, 6, 0x20000));
    EXPECT_FALSE(bundle.matchesItem(2, 0x2A, 5, 0x20001));
    EXPECT_FALSE(bundle.matchesItem(9, 0x2A, 5, 0x20000));
    // removeItem takes an id, not an index: removing id 2 shifts the chip-6 item (id 3) down to
    // index 1.
    bundle.removeItem(2);
    EXPECT_EQ(bundle.itemCount(), 2);
    EXPECT_EQ(bundle.itemChip(1), 6);
    // Without a record every item matches.
    FirmwareBundle empty(0xBD6C);
    EXPECT_TRUE(empty.matchesItem(9, 1, 2, 3));
    EXPECT_EQ(empty.itemCount(true), 0);
    EXPECT_TRUE(empty.versionText().isEmpty());
}

TEST_F(Bundles, UnusablePackagesGiveAnEmptyBundleThatSaysWhy)
{
    // Six items do not fit the record's five slots: the package is refused whole.
    std::vector<PackageItem> six;
    for (unsigned id = 1; id <= 6; ++id)
        six.push_back({pattern(10, int(id)), 0, id, 0, id, 0, false});
    // writePackage accepts six items; only FirmwareBundle refuses them.
    ASSERT_TRUE(resources.writePackage(0xBD8A, six));
    // A package whose bytes were changed after it was made.
    ASSERT_TRUE(resources.writePackage(0xBDD8, threeItems()));
    // Package files are named "data-" followed by the product id in lower-case hex and ".bin".
    QFile damaged(resources.path("data-bdd8.bin"));
    ASSERT_TRUE(damaged.open(QIODevice::ReadWrite));
    // Overwriting one byte after the package was written is enough to make it count as damaged.
    damaged.seek(100);
    damaged.write("!");
    damaged.close();
    // A package for another vendor's key.
    ASSERT_TRUE(resources.writePackage(0xBD6C, threeItems(), 0x1111BD6C));

    struct Case
    {
        uint16_t productId;
        const char *text;
    } cases[] = {{0xBD8A, "\"data-bd8a.bin\" holds 6 items; at most 5"},
                 {0xBDD8, "\"data-bdd8.bin\" is damaged"},
                 {0xBD6C, "\"data-bd6c.bin\" holds no firmware"},
                 {0xBD5D, "\"data-bd5d.bin\" is missing"},
                 {0x1234, "No firmware package is known"}};
    // In every case the bundle ends up empty but not silent: it has no items and no version text,
    // and problem() names the reason.
    for (const Case &c : cases) {
        FirmwareBundle bundle(c.productId);
        EXPECT_EQ(bundle.itemCount(), 0) << c.text;
        EXPECT_TRUE(bundle.versionsText().isEmpty()) << c.text;
        EXPECT_TRUE(bundle.problem().contains(QLatin1String(c.text))) << bundle.problem().toStdString();
    }
    // missingPackageProblem is empty for 0xBD8A because its file exists, even though that package
    // is unusable.
    EXPECT_TRUE(FirmwareBundle::missingPackageProblem(0xBD5D).contains(QLatin1String("data-bd5d.bin")));
    EXPECT_TRUE(FirmwareBundle::missingPackageProblem(0xBD8A).isEmpty());

    // A package whose only item is the special one has nothing to send.
    ASSERT_TRUE(resources.writePackage(0xBD5D, {threeItems().at(2)}));
    FirmwareBundle onlySpecial(0xBD5D);
    EXPECT_EQ(onlySpecial.itemCount(true), 0);
    EXPECT_TRUE(onlySpecial.versionsText().isEmpty());
    EXPECT_TRUE(onlySpecial.problem().contains(QLatin1String("\"data-bd5d.bin\" holds no firmware")))
        << onlySpecial.problem().toStdString();
}

TEST_F(Bundles, UnitVersionsDecideWhatIsSent)
{
    ASSERT_TRUE(resources.writePackage(0xBD5D, threeItems()));
    const QString all = QStringLiteral("01:00:00010000:00000105-02:05:00020000:0000002A-03:06:01000000:DEADBEEF");
    struct Case
    {
        const char *name;
        QString text;
        bool current;
        int leftToSend;
    } cases[] = {
        {"every item current", all, true, 0},
        {"empty groups are dropped", QStringLiteral("-") + all + QStringLiteral("--"), true, 0},
        {"one item older",
         QStringLiteral("01:00:00010000:00000104-02:05:00020000:0000002A-03:06:01000000:DEADBEEF"), false, 1},
        {"a group that is not four numbers",
         QStringLiteral("01:00:00010000-02:05:00020000:0000002A-03:06:01000000:DEADBEEF"), false, 3},
        {"a number that is not hexadecimal",
         QStringLiteral("01:00:0001000G:00000105-02:05:00020000:0000002A-03:06:01000000:DEADBEEF"), false, 3},
        {"fewer items than the package", QStringLiteral("01:00:00010000:00000105-02:05:00020000:0000002A"), false,
         3},
        {"one group only", QStringLiteral("01:00:00010000:00000105"), false, 3},
        {"nothing", QString(), false, 3},
    };
    for (const Case &c : cases) {
        FirmwareBundle check(0xBD5D);
        // With its last argument false, compareUnitVersions only reports whether the unit is
        // current and leaves all three items in the bundle.
        EXPECT_EQ(compareUnitVersions(c.text, check, false), c.current) << c.name;
        EXPECT_EQ(check.itemCount(), 3) << c.name;
        FirmwareBundle send(0xBD5D);
        EXPECT_EQ(compareUnitVersions(c.text, send, true), c.current) << c.name;
        // With true, it removes the items the unit already has. A malformed group, or a text that
        // lists fewer items than the package, leaves every item to send rather than only the
        // missing ones.
        EXPECT_EQ(send.itemCount(), c.leftToSend) << c.name;
    }
    // The item left to send is the older one.
    FirmwareBundle send(0xBD5D);
    compareUnitVersions(cases[2].text, send, true);
    // Only the first group's version differs (0x104 against 0x105), so item id 1 is the one left
    // to send.
    EXPECT_EQ(send.itemId(0), 1);
}

} // namespace
