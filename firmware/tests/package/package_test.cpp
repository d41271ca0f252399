// Firmware package reader, and the version a product's package shows. Packages
// are built byte by byte here from the file format (big-endian headers, SHA-256
// over a 20-byte constant and the body), or written by the fwpack tool.

#include "MakerUsbVendor.h"
#include "package/FirmwarePackageFile.h"
#include "package/PackageWithRecord.h"

#include <QCryptographicHash>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdlib>

namespace {

// A digest constant set apart from the development one, so a file built here is accepted only by a
// reader given this key, and a file written by fwpack is refused by such a reader.
const FirmwareKeys::Key kTestKey = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20};

// Writes the most significant byte first, matching the big-endian headers; put16(b, 0xBDBD)
// appends BD BD.
void put16(QByteArray &b, uint32_t v)
{
    b.append(char(v >> 8)).append(char(v));
}
void put32(QByteArray &b, uint32_t v)
{
    b.append(char(v >> 24)).append(char(v >> 16)).append(char(v >> 8)).append(char(v));
}

// The item header fields in write order, after two zero bytes; a header length below 20 cuts
// fields off its tail.
struct ItemHeader
{
    // Gives four zero bytes of padding after the extra value.
    uint16_t length = 24;
    uint32_t address = 0;
    uint8_t chip = 0;
    uint8_t id = 0;
    uint16_t type = 1;
    // The key that load() asks for by default.
    uint32_t key = 0x1234BD5D;
    uint32_t extra = 0;
};

// headerLength counts the 24-byte block header plus every item header; the default 48 fits exactly
// one 24-byte item header.
struct Block
{
    uint16_t magic = 0xBDBD;
    uint32_t value4 = 0;
    int32_t blockLengthDelta = 0; // added to the real block length
    int headerLength = 48;
    uint8_t compression = 0;
    uint8_t flags = 0;
    int64_t unpackedSize = -1; // -1: the data's size (stored) or the raw size (zlib)
    uint32_t value20 = 0;
    // The default block has one matching item and seven stored bytes, so it is 48 + 7 = 55 bytes
    // long.
    std::vector<ItemHeader> items{ItemHeader{}};
    QByteArray data = "payload";
    QByteArray raw; // the uncompressed bytes of a zlib block
};

QByteArray zlibOf(const QByteArray &raw)
{
    // compressBound gives the worst-case size; compress2 overwrites cap with the real compressed
    // length, which the resize keeps.
    uLongf cap = compressBound(uLong(raw.size()));
    QByteArray out(int(cap), '\0');
    compress2(reinterpret_cast<Bytef *>(out.data()), &cap, reinterpret_cast<const Bytef *>(raw.constData()),
              uLong(raw.size()), 6);
    out.resize(int(cap));
    return out;
}

Block zlibBlock(const QByteArray &raw)
{
    Block b;
    b.compression = 1;
    b.raw = raw;
    b.data = zlibOf(raw);
    return b;
}

// Lays out the 24-byte block header as magic, two zero bytes, value4, block length, header length,
// compression, flags, unpacked size and value20, followed by the item headers and then the data.
QByteArray blockBytes(const Block &b)
{
    QByteArray out;
    put16(out, b.magic);
    put16(out, 0);
    put32(out, b.value4);
    // The block length covers header and data (55 for the default block), and the delta lets a
    // test make it wrong.
    put32(out, uint32_t(b.headerLength + b.data.size() + b.blockLengthDelta));
    put16(out, uint32_t(b.headerLength));
    out.append(char(b.compression)).append(char(b.flags));
    // An explicit unpacked size wins; otherwise a zlib block announces its raw size and a stored
    // block announces its data size.
    const int64_t unpacked = b.unpackedSize >= 0 ? b.unpackedSize
                             : b.compression     ? b.raw.size()
                                                 : b.data.size();
    put32(out, uint32_t(unpacked));
    put32(out, b.value20);
    for (const ItemHeader &h : b.items) {
        QByteArray ih;
        put16(ih, 0);
        put16(ih, h.length);
        put32(ih, h.address);
        ih.append(char(h.chip)).append(char(h.id));
        put16(ih, h.type);
        put32(ih, h.key);
        put32(ih, h.extra);
        // A length of 15 still writes 16 bytes, so only the length field is wrong; length 16 ends
        // after the key and drops the extra value, and 25 adds one zero byte.
        ih.resize(std::max<int>(h.length, 16));
        out.append(ih);
    }
    // Zero-pads up to headerLength; the truncate then cuts item headers that run past it, as with
    // the second header in the tail case, of which only 8 bytes remain.
    if (out.size() < b.headerLength)
        out.append(QByteArray(b.headerLength - out.size(), '\0'));
    out.truncate(b.headerLength);
    out.append(b.data);
    return out;
}

// SHA-256 over the 20 key bytes followed by the body, placed before the body, so a body of n bytes
// makes a file of n + 32.
QByteArray withDigest(const QByteArray &body, const FirmwareKeys::Key &key = kTestKey)
{
    QCryptographicHash h(QCryptographicHash::Sha256);
    h.addData(reinterpret_cast<const char *>(key.data()), 20);
    h.addData(body);
    return h.result() + body;
}

// Blocks follow each other with no gap, under one digest.
QByteArray package(const std::vector<Block> &blocks)
{
    QByteArray body;
    for (const Block &b : blocks)
        body.append(blockBytes(b));
    return withDigest(body);
}

class PackageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // Readers built without a key, such as the fwpack check and ReleasePackage, then take the
        // development constant.
        unsetenv("VORLANT_PACKAGE_DIGEST_KEY");
        unsetenv("VORLANT_FIRMWARE_KEYS");
    }
    QString write(const QByteArray &bytes, const QString &name = QStringLiteral("data-bd5d.bin"))
    {
        const QString path = dir.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
        return path;
    }
    // Every call writes the same file name and uses a fresh reader with the test key, so each load
    // reads and checks the file again.
    int load(const QByteArray &bytes, FirmwareItemList &list, uint16_t type = 1, uint32_t key = 0x1234BD5D)
    {
        FirmwarePackageFile file(kTestKey);
        file.setPath(write(bytes));
        return file.loadItems(type, key, list);
    }
    QTemporaryDir dir;
};

TEST_F(PackageTest, PackageWrittenByFwpackReadsBack)
{
    const QByteArray a = "first item, stored as it is";
    QByteArray b;
    for (int i = 0; i < 5000; ++i)
        b.append(char(i % 7));
    const QByteArray c = "other product";
    for (auto [name, bytes] : {std::pair{"a", a}, std::pair{"b", b}, std::pair{"c", c}}) {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    const QString out = dir.filePath("data-bd5d.bin");
    QProcess fwpack;
    // Input a is stored with every header field set; b is compressed, of kind 2, with an extra
    // value and value20; c carries another product's key.
    fwpack.start(FWPACK_PATH,
                 {"-o", out, dir.filePath("a") + ":type=1,key=0x1234BD5D,chip=3,id=7,address=0x1000",
                  dir.filePath("b") + ":key=0x1234BD5D,zlib,id=8,extra=42,kind=2,value20=0x01020304",
                  dir.filePath("c") + ":key=0x1234BD6C"});
    ASSERT_TRUE(fwpack.waitForFinished(10000));
    ASSERT_EQ(fwpack.exitCode(), 0) << fwpack.readAllStandardError().constData();

    // fwpack used the development constant, as does a reader without a setting.
    FirmwarePackageFile file;
    file.setPath(out);
    FirmwareItemList list;
    ASSERT_EQ(file.loadItems(1, 0x1234BD5D, list), 0);
    ASSERT_EQ(list.count(), 2);
    FirmwareItem *first = list.itemAt(0);
    EXPECT_EQ(first->chip(), 3);
    EXPECT_EQ(first->id(), 7);
    EXPECT_EQ(first->loadAddress(), 0x1000u);
    // No extra option was given for a, so its header has none and the reader reports 0xFFFFFFFF.
    EXPECT_EQ(first->extraValue(), 0xFFFFFFFFu);
    EXPECT_EQ(QByteArray(reinterpret_cast<const char *>(first->data()), int(first->size())), a);
    FirmwareItem *second = list.itemAt(1);
    EXPECT_EQ(second->compression(), 1);
    EXPECT_EQ(second->kind(), 2);
    EXPECT_EQ(second->extraValue(), 42u);
    EXPECT_EQ(second->blockValue20(), 0x01020304u);
    // Compressed data is unpacked on the first data() call; isUnpacked turns true only after that
    // call.
    EXPECT_FALSE(second->isUnpacked());
    EXPECT_EQ(QByteArray(reinterpret_cast<const char *>(second->data()), int(second->size())), b);
    EXPECT_TRUE(second->isUnpacked());
    EXPECT_EQ(list.itemAt(2), nullptr);
    EXPECT_EQ(list.itemAt(-1), nullptr);

    // The list is reused: loadItems replaces its contents, so the count is 1, not 3.
    ASSERT_EQ(file.loadItems(1, 0x1234BD6C, list), 0);
    ASSERT_EQ(list.count(), 1);
    // c is 13 bytes long.
    EXPECT_EQ(QByteArray(reinterpret_cast<const char *>(list.itemAt(0)->data()), 13), c);

    // A reader with another constant refuses the same file.
    FirmwarePackageFile other(kTestKey);
    other.setPath(out);
    // A refused load also leaves the caller's list empty.
    EXPECT_EQ(other.loadItems(1, 0x1234BD5D, list), FirmwarePackageFile::DigestMismatch);
    EXPECT_TRUE(list.isEmpty());
}

TEST_F(PackageTest, AnyTamperedByteFailsTheDigest)
{
    const QByteArray good = package({Block{}, zlibBlock(QByteArray(300, 'c'))});
    FirmwareItemList list;
    ASSERT_EQ(load(good, list), 0);
    ASSERT_EQ(list.count(), 2);
    // Positions 0 and 31 are the first and last digest bytes, 32 is the first body byte (the block
    // magic), and the last position lies in the compressed data.
    for (int pos : {0, 31, 32, 40, 60, good.size() - 1}) {
        QByteArray bad = good;
        bad[pos] = char(bad[pos] ^ 0x01);
        EXPECT_EQ(load(bad, list), FirmwarePackageFile::DigestMismatch) << pos;
        // The list is empty again even though the previous call filled it.
        EXPECT_TRUE(list.isEmpty());
    }
    // A block appended after the digest was made is caught too.
    EXPECT_EQ(load(good + blockBytes(Block{}), list), FirmwarePackageFile::DigestMismatch);
}

TEST_F(PackageTest, ShortAndTruncatedFiles)
{
    FirmwareItemList list;
    // Fewer than 73 bytes.
    EXPECT_EQ(load(withDigest(QByteArray(40, 'x')), list), FirmwarePackageFile::TooShort);
    // An empty file is also too short.
    EXPECT_EQ(load(QByteArray(), list), FirmwarePackageFile::TooShort);
    // 73 bytes with a correct digest but no complete block.
    EXPECT_EQ(load(withDigest(blockBytes(Block{}).left(41)), list), FirmwarePackageFile::InvalidBlockHeader);
    // A block cut short (digest matching the cut file).
    const QByteArray body = blockBytes(Block{}) + blockBytes(Block{});
    // Cutting 1, 10 or 30 bytes off the second 55-byte block leaves its announced length running
    // past the end of the file; the digest is recomputed, so only the block check can catch the
    // cut.
    for (int cut : {1, 10, 30}) {
        EXPECT_EQ(load(withDigest(body.left(body.size() - cut)), list),
                  FirmwarePackageFile::InvalidBlockHeader)
            << cut;
        EXPECT_TRUE(list.isEmpty());
    }
    // The second block's header cut in the middle.
    EXPECT_EQ(load(withDigest(body.left(blockBytes(Block{}).size() + 10)), list),
              FirmwarePackageFile::InvalidBlockHeader);

    // No path, a missing file.
    FirmwarePackageFile file(kTestKey);
    // A reader that was never given a path reports NoPath.
    EXPECT_EQ(file.loadItems(1, 0, list), FirmwarePackageFile::NoPath);
    file.setPath(dir.filePath("missing.bin"));
    EXPECT_EQ(file.loadItems(1, 0, list), FirmwarePackageFile::CannotRead);
    // The headers-only read needs the file too.
    EXPECT_EQ(file.readItemsUnchecked(1, 0, list), FirmwarePackageFile::CannotRead);
}

TEST_F(PackageTest, InvalidHeadersAreRefused)
{
    struct Case
    {
        const char *what;
        Block block;
        int expected;
    };
    std::vector<Case> cases;
    // Every case starts from a block with 64 data bytes, which the size cases below are built
    // around.
    auto add = [&](const char *what, auto change, int expected) {
        Block b;
        b.data = QByteArray(64, 'd');
        change(b);
        cases.push_back({what, b, expected});
    };
    add(
        "wrong magic", [](Block &b) { b.magic = 0xBDBC; }, 7);
    add(
        "header length 47", [](Block &b) { b.headerLength = 47; }, 7);
    add(
        "compression 2", [](Block &b) { b.compression = 2; }, 7);
    // A delta of -64 removes exactly the data, so the block length equals the header length, 48.
    add(
        "block no longer than its header", [](Block &b) { b.blockLengthDelta = -64; }, 7);
    add(
        "block runs past the file", [](Block &b) { b.blockLengthDelta = 1; }, 7);
    // 63 lies below the 64 stored bytes, and 65 in the next case lies above them.
    add(
        "unpacked size below the stored size", [](Block &b) { b.unpackedSize = 63; }, 7);
    // A stored item whose size field exceeds its data: callers would read past it.
    add(
        "stored size field beyond the data", [](Block &b) { b.unpackedSize = 65; }, 7);
    add(
        "unpacked size too large to allocate",
        [](Block &b) {
            b.compression = 1;
            // 0xFFFFFFF0 is far beyond kMaxUnpackedSize (64 MiB), so the block is refused while it
            // is read rather than when it is unpacked.
            b.unpackedSize = 0xFFFFFFF0;
        },
        7);
    // Lengths 16, 20 and 24 are accepted elsewhere in these tests; 15 and 25 are refused, with 6,
    // InvalidItemHeader.
    add(
        "item header length 15", [](Block &b) { b.items[0].length = 15; }, 6);
    add(
        "item header length 25", [](Block &b) { b.items[0].length = 25; }, 6);
    // Type 3 is an item header error, while types 0, 1 and 2 appear in accepted blocks here.
    add(
        "item type 3", [](Block &b) { b.items[0].type = 3; }, 6);
    add(
        "header length 48 is fine", [](Block &) {}, 0);
    for (const Case &c : cases) {
        FirmwareItemList list;
        EXPECT_EQ(load(package({c.block}), list), c.expected) << c.what;
        // In every refused case the list must come back empty.
        if (c.expected) {
            EXPECT_TRUE(list.isEmpty()) << c.what;
        }
    }

    // An item header needs 24 readable bytes even when it is shorter.
    Block tail;
    tail.headerLength = 48;
    // The first header is 16 bytes long, with type 2 and key 1, so it matches nothing, and the
    // second header starts right after it at block offset 24 + 16 = 40.
    tail.items = {ItemHeader{16, 0, 0, 0, 2, 1}, ItemHeader{}};
    tail.data = "x";
    QByteArray bytes = withDigest(blockBytes(tail));
    FirmwareItemList list;
    // The second item header starts at block offset 40; with one data byte only 9 bytes remain.
    EXPECT_EQ(load(bytes, list), FirmwarePackageFile::InvalidItemHeader);
}

TEST_F(PackageTest, ItemFieldsAndMatching)
{
    Block a;
    a.value4 = 0xA4;
    a.value20 = 0xA20;
    // Flags 3 set both bits, and the reader reports kind 1.
    a.flags = 3; // bit 0 wins
    ItemHeader other;
    other.key = 0x1234BD6C;
    other.length = 20; // a block may mix header lengths
    other.extra = 77;
    ItemHeader wanted;
    wanted.length = 20;
    wanted.extra = 5;
    wanted.chip = 9;
    wanted.id = 4;
    wanted.address = 0xDEADBEEF;
    ItemHeader duplicate = wanted;
    duplicate.chip = 1;
    // Both wanted and duplicate match type 1 and the default key; only the first of them becomes
    // the item, which the chip 9 check below shows.
    a.items = {other, wanted, duplicate};
    // The header length is 84: the block header plus three 20-byte item headers.
    a.headerLength = 24 + 20 + 20 + 20;
    Block b;
    b.flags = 2;
    b.data = "second";
    // Length 16 ends the header after the key, so this item has no extra value.
    b.items[0].length = 16;
    // A second, non-matching header of type 2 and key 1, making the header length 24 + 16 + 16 =
    // 56.
    b.items.push_back(ItemHeader{16, 0, 0, 0, 2, 1});
    b.headerLength = 24 + 32;
    Block none;
    none.items[0].key = 1;
    Block c;
    // Block c matches only when type 0 is asked for.
    c.items[0].type = 0;

    FirmwareItemList list;
    ASSERT_EQ(load(package({a, none, b, c}), list), 0);
    // The two items come from blocks a and b; blocks none and c give nothing for type 1.
    ASSERT_EQ(list.count(), 2); // one per block, file order
    FirmwareItem *first = list.itemAt(0);
    EXPECT_EQ(first->kind(), 1);
    EXPECT_EQ(first->blockValue4(), 0xA4u);
    EXPECT_EQ(first->blockValue20(), 0xA20u);
    EXPECT_EQ(first->chip(), 9);
    EXPECT_EQ(first->id(), 4);
    EXPECT_EQ(first->loadAddress(), 0xDEADBEEFu);
    EXPECT_EQ(first->extraValue(), 5u);
    EXPECT_EQ(first->size(), 7u);
    EXPECT_EQ(QByteArray(reinterpret_cast<const char *>(first->data()), 7), "payload");
    EXPECT_EQ(list.itemAt(1)->kind(), 2);
    EXPECT_EQ(list.itemAt(1)->extraValue(), 0xFFFFFFFFu);

    // The same file, another type; and blocks matching nothing.
    ASSERT_EQ(load(package({a, none, b, c}), list, 0), 0);
    EXPECT_EQ(list.count(), 1);
    // A file with no matching block is a success with an empty list.
    ASSERT_EQ(load(package({none}), list), 0);
    EXPECT_TRUE(list.isEmpty());
}

TEST_F(PackageTest, ZlibItemsUnpackOnDemandAndFailSafely)
{
    QByteArray raw;
    for (int i = 0; i < 10000; ++i)
        raw.append(char(i * 13));
    Block good = zlibBlock(raw);
    Block tooBig = zlibBlock(QByteArray(100, 'b'));
    // The header announces 1000 bytes and the stream yields 100; that mismatch counts as a failure
    // to unpack.
    tooBig.unpackedSize = 1000; // the stream gives only 100
    Block corrupt = zlibBlock(QByteArray(200, 'z'));
    // Byte 4 lies past the two-byte zlib header, inside the deflate data.
    corrupt.data[4] = char(corrupt.data[4] ^ 0xFF);

    FirmwareItemList list;
    ASSERT_EQ(load(package({good, tooBig, corrupt}), list), 0);
    ASSERT_EQ(list.count(), 3);
    EXPECT_EQ(list.itemAt(0)->size(), uint32_t(raw.size()));
    EXPECT_EQ(QByteArray(reinterpret_cast<const char *>(list.itemAt(0)->data()), raw.size()), raw);
    // A failed unpack gives null and 0, leaves isUnpacked false, and every later call tries again.
    for (int i : {1, 2}) {
        FirmwareItem *item = list.itemAt(i);
        EXPECT_EQ(item->data(), nullptr) << i;
        EXPECT_EQ(item->size(), 0u) << i;
        EXPECT_FALSE(item->isUnpacked());
        EXPECT_EQ(item->data(), nullptr) << "a later call tries again and fails again";
    }
}

TEST_F(PackageTest, HeadersOnlyReadingSkipsTheDigestAndTheData)
{
    Block z = zlibBlock(QByteArray(100, '9'));
    QByteArray bytes = package({Block{}, z});
    // The first digest byte is flipped.
    bytes[0] = char(bytes[0] ^ 0xFF); // the digest is not looked at
    FirmwarePackageFile file(kTestKey);
    file.setPath(write(bytes));
    FirmwareItemList list;
    ASSERT_EQ(file.readItemsUnchecked(1, 0x1234BD5D, list), 0);
    ASSERT_EQ(list.count(), 2);
    // Items read headers-only carry no data.
    EXPECT_FALSE(list.itemAt(0)->hasData());
    EXPECT_EQ(list.itemAt(0)->data(), nullptr);
    // size() of an item without data is the unpacked size from its header: 100.
    EXPECT_EQ(list.itemAt(1)->size(), 100u);
    // loadItems on the same reader checks the digest and refuses the file.
    EXPECT_EQ(file.loadItems(1, 0x1234BD5D, list), FirmwarePackageFile::DigestMismatch);

    // Malformed headers are still refused.
    Block bad;
    // A header length of 47 is refused even without the digest check.
    bad.headerLength = 47;
    file.setPath(write(package({bad}), "bad.bin"));
    EXPECT_EQ(file.readItemsUnchecked(1, 0x1234BD5D, list), FirmwarePackageFile::InvalidBlockHeader);
}

TEST_F(PackageTest, ChangingThePathVerifiesTheNewFile)
{
    FirmwarePackageFile file(kTestKey);
    FirmwareItemList list;
    file.setPath(write(package({Block{}}), "one.bin"));
    ASSERT_EQ(file.loadItems(1, 0x1234BD5D, list), 0);
    // The checked file stays in memory: changing it on disk changes nothing.
    write(QByteArray("garbage"), "one.bin");
    ASSERT_EQ(file.loadItems(1, 0x1234BD5D, list), 0);
    EXPECT_EQ(list.count(), 1);

    QByteArray second = package({Block{}});
    // Byte 50 is body offset 18, inside the block header's unpacked-size field, so only the digest
    // fails.
    second[50] = char(second[50] ^ 1);
    // setPath drops the accepted contents, so the new file is read and checked.
    file.setPath(write(second, "two.bin"));
    EXPECT_EQ(file.loadItems(1, 0x1234BD5D, list), FirmwarePackageFile::DigestMismatch);
    file.setPath(dir.filePath("one.bin"));
    // one.bin now holds the 7 bytes of "garbage", so reading it again after setPath gives TooShort
    // instead of the earlier success.
    EXPECT_EQ(file.loadItems(1, 0x1234BD5D, list), FirmwarePackageFile::TooShort);
}

// A product's package with the release text its family gives it.
class ReleasePackage : public PackageWithRecord
{
public:
    static constexpr uint16_t kProduct = 0xBD5D;
    // The record has the default five slots and stands at chip 0, address 0.
    ReleasePackage() : PackageWithRecord(kProduct) {}
    bool load(const QString &path, const std::string &releaseText)
    {
        // Goes through the digest-checked path, whose reader is built without a key.
        return loadFile(path, QStringLiteral("data-bd5d.bin"), releaseText);
    }
};

// The version a user reads from a package is its record's release text, as
// UTF-8: a byte that is not UTF-8, and each byte of a character cut by the
// record's 15 bytes, shows as U+FFFD.
TEST_F(PackageTest, TheVersionTextIsTheRecordsReleaseBytesAsUtf8)
{
    Block block;
    block.items[0].key = uint32_t(PlatformUsb::kMakerVendorId) << 16 | ReleasePackage::kProduct;
    // The file is digested with the development constant because loadPackageItems builds its
    // reader without a key, and SetUp removed the settings that could replace that constant.
    const QString path = write(withDigest(blockBytes(block), FirmwareKeys::developmentPackageDigestKey()));
    const struct
    {
        const char *release;
        const char *version; // UTF-8
    } cases[] = {
        {"6.1", "6.1"},
        {"6.1 \xce\xb2 \xff", "6.1 \u03b2 \ufffd"},                 // beta, then a byte that starts nothing
        {"6.1 release A\xe2\x80\x94", "6.1 release A\ufffd\ufffd"}, // an em dash cut at the 15th byte
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.release);
        // A fresh package per case, since each load builds a new record from the release text.
        ReleasePackage package;
        ASSERT_TRUE(package.load(path, c.release)) << package.problem().toStdString();
        // In the last case, "6.1 release A" is 13 bytes and the em dash adds three, making 16, so
        // the 15-byte record keeps two of the dash's bytes, and each one shows as U+FFFD.
        EXPECT_EQ(package.versionText().toStdString(), c.version);
    }
}

TEST(PackageFileName, IsLowerCaseHex)
{
    EXPECT_EQ(FirmwarePackageFile::packageFileName(0xBD5D), "data-bd5d.bin");
    // 0x0A is zero-padded to four hex digits.
    EXPECT_EQ(FirmwarePackageFile::packageFileName(0x0A), "data-000a.bin");
}

} // namespace
