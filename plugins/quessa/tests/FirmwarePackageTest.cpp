// The Quessa firmware package made with tools/fwpack: its 96-byte record,
// the checksum word of each item, an id of another product, the longest
// versions text, and the version report over the package.

#include "FirmwareTesting.h"

#include "family/QuessaFamily.h"
#include "update/QuessaXmegaFirmware.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using FirmwareTesting::PackageItem;
using FirmwareTesting::pattern;

// The product id the package is written for and opened with; later tests expect the written file
// to be named data-bdd6.bin for it.
constexpr uint16_t kProduct = 0xBDD6;

class QuessaPackageTest : public FirmwareTesting::PackageTest
{
protected:
    // Three regular items and the special item (between them).
    bool writeThreeItems()
    {
        // The third, second, fourth and fifth values reappear in this item's record entry: 0x10,
        // 0, 0x1000 and 3 become the bytes 10 00 00 00, 00 10 00 00 and 03 00 00 00.
        PackageItem a{pattern(3000, 1), 0, 0x10, 0x1000, 3};
        a.checksum = 0x1111AAAA;
        // Written between a and b, yet not counted: itemCount(false) is 3, and the record lists
        // only a, b and c.
        PackageItem special{pattern(20, 9), 0, 0xEE, 0, 0, 2};
        special.checksum = 0xC0FFEE;
        PackageItem b{pattern(700, 2), 1, 0x20, 0x40000, 7, 0, true};
        b.checksum = 0x2222BBBB;
        PackageItem c{pattern(64, 3), 0, 0x30, 0x80000, 9};
        c.checksum = 0x3333CCCC;
        // Returns false when the package cannot be written; every test asserts on it.
        return resources.writePackage(kProduct, {a, special, b, c});
    }
};

TEST_F(QuessaPackageTest, ThreeItemsAndTheNinetySixByteRecord)
{
    ASSERT_TRUE(writeThreeItems());
    QuessaXmegaFirmware package(kProduct);
    ASSERT_TRUE(package.problem().isEmpty()) << package.problem().toStdString();
    // The record counts as one more item only when asked for, at index 3 after the regular ones.
    EXPECT_EQ(package.itemCount(false), 3);
    EXPECT_EQ(package.itemCount(true), 4);
    EXPECT_EQ(package.itemSize(3), 96u);
    EXPECT_EQ(package.itemAddress(3), 0x710000u);
    EXPECT_EQ(package.itemChip(3), 0);
    // Index 4 lies past the record, so it has no size.
    EXPECT_EQ(package.itemSize(4), 0u);

    // The record, written out from its layout.
    uint8_t expected[96] = {0xED, 0xAB, 0xED, 0xAB, 3, 0, 0, 0, '6', '.', '1'};
    // Twelve bytes per entry in item order, starting at offset 24: id, chip, two zero bytes, then
    // address and version as little-endian words.
    const uint8_t entries[] = {0x10, 0, 0, 0, 0x00, 0x10, 0x00, 0x00, 3, 0, 0, 0,  //
                               0x20, 1, 0, 0, 0x00, 0x00, 0x04, 0x00, 7, 0, 0, 0,  //
                               0x30, 0, 0, 0, 0x00, 0x00, 0x08, 0x00, 9, 0, 0, 0};
    // Bytes 11 to 23 and 60 to 95 stay zero.
    std::memcpy(expected + 24, entries, sizeof entries);
    ASSERT_NE(package.itemData(3), nullptr);
    EXPECT_EQ(QByteArray(reinterpret_cast<const char *>(package.itemData(3)), 96),
              QByteArray(reinterpret_cast<const char *>(expected), 96));

    const struct
    {
        int index;
        uint32_t checksum;
    } checksums[] = {{0, 0x1111AAAA}, {1, 0x2222BBBB}, {2, 0x3333CCCC}, {3, 0}, {4, 0}, {-1, 0}};
    for (const auto &c : checksums) {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(package.itemChecksum(c.index), c.checksum);
    }

    char buffer[256];
    ASSERT_TRUE(package.formatVersions(buffer, sizeof buffer));
    // Each regular item is written as id:chip:address:version in 2, 2, 8 and 8 hex digits, joined
    // by '-'.
    EXPECT_STREQ(buffer, "10:00:00001000:00000003-20:01:00040000:00000007-30:00:00080000:00000009");
    // Matches the text at offset 8 of the record.
    EXPECT_EQ(package.versionText(), "6.1");
}

TEST_F(QuessaPackageTest, AnotherProductsIdGivesAnEmptyPackage)
{
    ASSERT_TRUE(writeThreeItems());
    // A package for 0xBDAC exists too, but opening with it, with 0 or with the neighbouring 0xBDD7
    // still gives no items and sets a problem.
    ASSERT_TRUE(resources.writePackage(0xBDAC, {{pattern(100, 1), 0, 0x10, 0x1000, 3}}));
    for (uint16_t id : {uint16_t(0xBDAC), uint16_t(0x0000), uint16_t(0xBDD7)}) {
        SCOPED_TRACE(id);
        QuessaXmegaFirmware package(id);
        EXPECT_EQ(package.itemCount(false), 0);
        EXPECT_EQ(package.itemCount(true), 0);
        EXPECT_EQ(package.itemData(0), nullptr);
        EXPECT_EQ(package.itemChecksum(0), 0u);
        EXPECT_FALSE(package.problem().isEmpty());
    }
}

TEST_F(QuessaPackageTest, SixEntriesFitSevenAreRefused)
{
    std::vector<PackageItem> items;
    for (unsigned i = 0; i < 6; ++i)
        items.push_back({pattern(32, int(i)), 0, 0xA0 + i, 0x10000 * (i + 1), 0x01020304 + i});
    ASSERT_TRUE(resources.writePackage(kProduct, items));
    {
        QuessaXmegaFirmware package(kProduct);
        ASSERT_EQ(package.itemCount(false), 6);
        // Six groups of 23 characters and five separators; a buffer without
        // room for the longest text (144 bytes) is left as it was.
        char buffer[256];
        ASSERT_TRUE(package.formatVersions(buffer, sizeof buffer));
        EXPECT_EQ(std::strlen(buffer), 143u);
        char small[143];
        std::memset(small, 'x', sizeof small);
        EXPECT_FALSE(package.formatVersions(small, sizeof small));
        EXPECT_EQ(small[0], 'x');
    }
    // A seventh item makes the whole package refused rather than cut to six.
    items.push_back({pattern(32, 7), 0, 0xA7, 0x70000, 1});
    ASSERT_TRUE(resources.writePackage(kProduct, items));
    QuessaXmegaFirmware tooMany(kProduct);
    EXPECT_EQ(tooMany.itemCount(true), 0);
    EXPECT_TRUE(tooMany.problem().contains("data-bdd6.bin")) << tooMany.problem().toStdString();
}

TEST_F(QuessaPackageTest, ADamagedPackageIsRefused)
{
    ASSERT_TRUE(writeThreeItems());
    QByteArray bytes = FirmwareTesting::readFile(resources.path("data-bdd6.bin"));
    ASSERT_GT(bytes.size(), 100);
    // XOR with 0x55 changes the last byte, so the file no longer matches what was written.
    bytes[bytes.size() - 1] = char(bytes[bytes.size() - 1] ^ 0x55);
    ASSERT_TRUE(resources.writeFile("data-bdd6.bin", bytes));
    QuessaXmegaFirmware package(kProduct);
    EXPECT_EQ(package.itemCount(true), 0);
    EXPECT_EQ(package.itemChecksum(0), 0u);
}

TEST_F(QuessaPackageTest, TheVersionReportShowsTheFirstItemsChecksumAndThePackage)
{
    ASSERT_TRUE(writeThreeItems());
    QuessaFamily family;
    const QString report = family.versionReport();
    // The id is shown in lowercase hex, and Rev is item a's checksum word 0x1111AAAA.
    const QString head = "\nQuessa 12G [Id: 0xbdd6] [Rev: 0x1111aaaa]";
    ASSERT_TRUE(report.startsWith(head)) << report.toStdString();
    EXPECT_EQ(report.mid(head.size()), QuessaXmegaFirmware(kProduct).describe() + "\n");
    // Item c has id 0x30, which is 48, and version 9.
    EXPECT_TRUE(report.contains("Firmware-48:\t= 0x9\n")) << report.toStdString();
}

} // namespace
