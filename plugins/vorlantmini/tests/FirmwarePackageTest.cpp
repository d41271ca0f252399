// The mini family's firmware packages, made with tools/fwpack: the
// firmware-info record built from the items, item look-up with the record as
// the last item, refused packages (missing, empty, damaged, too many items)
// and the texts of the version report.

#include "FirmwareTesting.h"

#include "update/VorlantMiniXmegaFirmware.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using FirmwareTesting::PackageItem;
using FirmwareTesting::ResourceFolder;
using FirmwareTesting::pattern;

constexpr uint16_t kProduct = 0xBDB1;

using MiniPackageTest = FirmwareTesting::PackageTest;

uint32_t le32(const uint8_t *p)
{
    return p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24;
}

TEST_F(MiniPackageTest, ThreeItemsAndTheChecksumGiveARecordAsTheLastItem)
{
    ASSERT_TRUE(resources.writePackage(kProduct, {
                                                     {pattern(300, 1), 1, 0x10, 0x1000, 0x00010203},
                                                     {pattern(40, 2), 0, 0xEE, 0, 0xDEAD, 2}, // checksum item
                                                     {pattern(5000, 3), 2, 0x20, 0x40000, 7, 0, true},
                                                     {pattern(17, 4), 0, 0x30, 0x700000, 0xA0B0C0D0},
                                                 }));
    VorlantMiniXmegaFirmware package(kProduct);
    ASSERT_TRUE(package.problem().isEmpty()) << package.problem().toStdString();
    EXPECT_EQ(package.itemCount(false), 3);
    ASSERT_EQ(package.itemCount(true), 4);

    // The regular items in file order, the checksum item taken out.
    const struct
    {
        int size, seed;
        uint8_t chip, id;
        uint32_t address;
    } items[] = {{300, 1, 1, 0x10, 0x1000}, {5000, 3, 2, 0x20, 0x40000}, {17, 4, 0, 0x30, 0x700000}};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        ASSERT_EQ(package.itemSize(i), uint32_t(items[i].size));
        EXPECT_EQ(QByteArray(reinterpret_cast<const char *>(package.itemData(i)), items[i].size),
                  pattern(items[i].size, items[i].seed));
        EXPECT_EQ(package.itemChip(i), items[i].chip);
        EXPECT_EQ(package.itemId(i), items[i].id);
        EXPECT_EQ(package.itemAddress(i), items[i].address);
    }

    // Index 3 is the record: 84 bytes at chip 0, 0x710000.
    ASSERT_EQ(package.itemSize(3), 84u);
    EXPECT_EQ(package.itemChip(3), 0);
    EXPECT_EQ(package.itemAddress(3), 0x710000u);
    EXPECT_EQ(package.itemId(3), 0);
    const uint8_t *record = package.itemData(3);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(le32(record), 0xABEDABEDu);
    EXPECT_EQ(record[4], 3);
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(record + 8)), "6.1");
    const uint8_t entry1[12] = {0x20, 2, 0, 0, 0x00, 0x00, 0x04, 0x00, 7, 0, 0, 0};
    EXPECT_EQ(std::memcmp(record + 24 + 12, entry1, 12), 0);
    for (int i = 24 + 3 * 12; i < 84; ++i)
        ASSERT_EQ(record[i], 0) << i;
    // Past the record: nothing.
    EXPECT_EQ(package.itemData(4), nullptr);
    EXPECT_EQ(package.itemSize(4), 0u);
    EXPECT_EQ(package.itemData(-1), nullptr);

    EXPECT_EQ(package.versionText(), "6.1");
    char text[120];
    ASSERT_TRUE(package.formatVersions(text, sizeof text));
    EXPECT_STREQ(text, "10:01:00001000:00010203-20:02:00040000:00000007-30:00:00700000:A0B0C0D0");
    EXPECT_FALSE(package.formatVersions(text, 119));

    // The version report: the checksum item's first word, then each item.
    const uint32_t checksum = le32(reinterpret_cast<const uint8_t *>(pattern(40, 2).constData()));
    EXPECT_EQ(package.describe(), QStringLiteral("\n\tXMega checksum\t= 0x%1\n"
                                                 "\tFirmware-16:\t= 0x10203\n"
                                                 "\tFirmware-32:\t= 0x7\n"
                                                 "\tFirmware-48:\t= 0xA0B0C0D0\n")
                                      .arg(QString::number(checksum, 16).toUpper()));

    // The box comparison and the network updater's removal.
    EXPECT_TRUE(package.containsItem(2, 7, 0x20, 0x40000));
    EXPECT_FALSE(package.containsItem(2, 8, 0x20, 0x40000));
    package.removeItem(0x20);
    EXPECT_EQ(package.itemCount(false), 2);
    EXPECT_EQ(package.itemId(1), 0x30);
    EXPECT_EQ(package.itemAddress(2), 0x710000u); // the record follows the items left
    EXPECT_EQ(le32(package.itemData(2) + 4) & 0xFF, 3u); // its entries stay
}

TEST_F(MiniPackageTest, UnusablePackagesAreEmptyAndSayWhyByFileName)
{
    // Six regular items: one more than the record has room for.
    std::vector<PackageItem> six;
    for (unsigned i = 0; i < 6; ++i)
        six.push_back({pattern(10, int(i)), 0, i + 1, 0x1000 * i, i});
    ASSERT_TRUE(resources.writePackage(0xBDAC, six));
    // Only a checksum item.
    ASSERT_TRUE(resources.writePackage(0xBDAD, {{pattern(8, 1), 0, 1, 0, 0, 2}}));
    // Items of another product's key.
    ASSERT_TRUE(resources.writePackage(0xBDAE, {{pattern(8, 1), 0, 1, 0, 0}}, 0x12340001));
    // A damaged file: bytes changed after the digest.
    ASSERT_TRUE(resources.writePackage(0xBDAF, {{pattern(64, 1), 0, 1, 0, 0}}));
    {
        QFile f(resources.path(ResourceFolder::packageName(0xBDAF)));
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        QByteArray bytes = f.readAll();
        bytes[bytes.size() - 3] = char(bytes[bytes.size() - 3] ^ 0x40);
        f.seek(0);
        f.write(bytes);
    }
    // An empty file.
    ASSERT_TRUE(resources.writeFile(ResourceFolder::packageName(0xBDB0), QByteArray()));

    const struct
    {
        uint16_t productId;
        const char *problem;
    } cases[] = {
        {0xBDAC, "\"data-bdac.bin\" holds 6 items; at most 5"},
        {0xBDAD, "\"data-bdad.bin\" holds no firmware"},
        {0xBDAE, "\"data-bdae.bin\" holds no firmware"},
        {0xBDAF, "\"data-bdaf.bin\" is damaged"},
        {0xBDB0, "\"data-bdb0.bin\""},
        {0xBDB2, "\"data-bdb2.bin\" is missing"},
        {0xBDD6, "product id 0xbdd6"}, // another family's id
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.productId);
        VorlantMiniXmegaFirmware package(c.productId);
        EXPECT_EQ(package.itemCount(false), 0);
        EXPECT_EQ(package.itemCount(true), 0);
        EXPECT_EQ(package.itemData(0), nullptr);
        EXPECT_TRUE(package.versionText().isEmpty());
        char text[120] = "untouched";
        EXPECT_FALSE(package.formatVersions(text, sizeof text));
        EXPECT_STREQ(text, "untouched");
        EXPECT_TRUE(package.problem().contains(QLatin1String(c.problem))) << package.problem().toStdString();
        EXPECT_TRUE(package.containsItem(1, 1, 1, 1)); // no entries: anything
        // The report says that there is nothing rather than reading it.
        const QString report = package.describe();
        EXPECT_TRUE(report.contains(QLatin1String("XMega checksum\t= none")));
        EXPECT_TRUE(report.contains(QLatin1String("\t- No more firmware for this device\n")));
    }
}

TEST_F(MiniPackageTest, ReloadingReplacesWhatThePackageHeld)
{
    ASSERT_TRUE(resources.writePackage(kProduct, {{pattern(10, 1), 0, 1, 0x10, 1}, {pattern(10, 2), 0, 2, 0x20, 2}}));
    VorlantMiniXmegaFirmware package(kProduct);
    ASSERT_EQ(package.itemCount(true), 3);
    ASSERT_TRUE(resources.writePackage(kProduct, {{pattern(10, 3), 0, 9, 0x90, 9}}));
    ASSERT_TRUE(package.load(ResourceFolder::packageName(kProduct)));
    EXPECT_EQ(package.itemCount(true), 2);
    EXPECT_EQ(package.itemId(0), 9);
    EXPECT_EQ(package.itemData(1)[4], 1); // one entry
    QFile::remove(resources.path(ResourceFolder::packageName(kProduct)));
    EXPECT_FALSE(package.load(ResourceFolder::packageName(kProduct)));
    EXPECT_EQ(package.itemCount(true), 0);
}

} // namespace
