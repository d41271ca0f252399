// A product's firmware package with its firmware-info record, built from an
// untrusted package file, with what the package promises checked on every
// input: a package that loads holds between one item and as many as its
// record has slots, the regular items in file order, the special item kept
// apart, one record entry per item (its id, chip, address and version), and
// the record as the item after the last; a refused package tells why (naming
// the file) and holds nothing, not even a record. It refuses exactly when
// there is a reason: no firmware for the product, more items than slots, and
// for a checked load a wrong digest or an item that does not unpack.
//
// The input: the record's slot count (byte 0, modulo 8), how the file is read
// (byte 1: bit 0 headers only, bit 1 with a spoiled digest), the product id
// (bytes 2-3, big-endian), the release text (its length modulo 24 in byte 4,
// then its bytes), then the package body that follows the file's digest.

#include "FuzzCheck.h"
#include "MakerUsbVendor.h"
#include "PackageScratchFile.h"
#include "package/PackageWithRecord.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

class Package : public PackageWithRecord
{
public:
    using PackageWithRecord::loadFile;
    using PackageWithRecord::PackageWithRecord;
    using PackageWithRecord::regularItem;
    using PackageWithRecord::setRecordPlace;
    using PackageWithRecord::specialItem;
};

constexpr uint8_t kRecordChip = 0x0C;
constexpr uint32_t kRecordAddress = 0x00FE0000;

// The package file as the reader gives it, item header by item header: what
// the package is to be built from.
struct FileView
{
    bool readable = false; // the block walk succeeded
    std::vector<const FirmwareItem *> regular;
    const FirmwareItem *special = nullptr; // the last special item
    bool unpacks = false;                  // digest right and every item's data unpacked
    FirmwareItemList headers;
    FirmwareItemList loaded;
};

void readFile(const QString &path, uint32_t key, FileView &view)
{
    FirmwarePackageFile file(FirmwareKeys::developmentPackageDigestKey());
    file.setPath(path);
    view.readable = file.readItemsUnchecked(PackageWithRecord::itemType, key, view.headers) ==
                    FirmwarePackageFile::Success;
    for (int i = 0; i < view.headers.count(); ++i) {
        const FirmwareItem *item = view.headers.itemAt(i);
        if (item->kind() == PackageWithRecord::specialKind)
            view.special = item;
        else
            view.regular.push_back(item);
    }
    FirmwarePackageFile checked(FirmwareKeys::developmentPackageDigestKey());
    checked.setPath(path);
    view.unpacks =
        checked.loadItems(PackageWithRecord::itemType, key, view.loaded) == FirmwarePackageFile::Success;
    for (int i = 0; view.unpacks && i < view.loaded.count(); ++i) {
        FirmwareItem *item = view.loaded.itemAt(i);
        view.unpacks = item->data() && item->size() > 0;
    }
}

bool sameHeader(const FirmwareItem *a, const FirmwareItem *b)
{
    return a->id() == b->id() && a->chip() == b->chip() && a->loadAddress() == b->loadAddress() &&
           a->blockValue20() == b->blockValue20() && a->kind() == b->kind();
}

void checkRefused(const Package &package, const QString &fileName)
{
    FUZZ_CHECK(!package.problem().isEmpty());
    FUZZ_CHECK(package.problem().contains(fileName));
    FUZZ_CHECK(package.isEmpty());
    FUZZ_CHECK(package.itemCount(false) == 0 && package.itemCount(true) == 0);
    FUZZ_CHECK(package.itemData(0) == nullptr && package.itemSize(0) == 0 && package.itemId(0) == 0);
    FUZZ_CHECK(package.specialItem() == nullptr);
    FUZZ_CHECK(package.record().entryCount() == 0);
    FUZZ_CHECK(package.versionsText().isEmpty());
}

void checkLoaded(const Package &package, const FileView &view, bool unchecked, const std::string &releaseText)
{
    const FirmwareInfoRecord &record = package.record();
    const int count = package.itemCount(false);
    FUZZ_CHECK(package.problem().isEmpty());
    FUZZ_CHECK(count >= 1 && count <= record.maxEntries());
    FUZZ_CHECK(package.itemCount(true) == count + 1);
    FUZZ_CHECK(count == int(view.regular.size()));
    FUZZ_CHECK(record.hasMagic() && record.entryCount() == count);
    // The record holds the release text's bytes up to a NUL, at most 15 of
    // them, as they are: the device compares them. What a user reads as the
    // package's version is those bytes as UTF-8, where a byte that is not
    // UTF-8 (or a character cut at the 15th byte) shows as U+FFFD.
    const size_t releaseLength =
        std::min(releaseText.find('\0'), size_t(FirmwareInfoRecord::kReleaseTextLength));
    const std::string releaseBytes = releaseText.substr(0, releaseLength);
    FUZZ_CHECK(record.releaseText() == releaseBytes);
    FUZZ_CHECK(package.versionText() == QString::fromUtf8(releaseBytes.data(), int(releaseBytes.size())));
    for (int i = 0; i < count; ++i) {
        const FirmwareItem *item = package.regularItem(i);
        FUZZ_CHECK(item && sameHeader(item, view.regular[size_t(i)]));
        FUZZ_CHECK(item->kind() != PackageWithRecord::specialKind);
        const FirmwareInfoRecord::Entry entry = record.entry(i);
        FUZZ_CHECK(entry.id == package.itemId(i) && entry.chip == package.itemChip(i) &&
                   entry.address == package.itemAddress(i) && entry.version == item->blockValue20());
        const uint8_t *data = package.itemData(i);
        const uint32_t size = package.itemSize(i);
        if (unchecked) {
            FUZZ_CHECK(data == nullptr && size == 0); // headers only
        } else {
            FUZZ_CHECK(data != nullptr && size > 0);
            volatile uint8_t sink = data[0] ^ data[size - 1];
            (void)sink;
        }
    }
    FUZZ_CHECK((package.specialItem() != nullptr) == (view.special != nullptr));
    if (view.special)
        FUZZ_CHECK(sameHeader(package.specialItem(), view.special));
    // The record is the item after the last, at its own place; nothing lies beyond it.
    FUZZ_CHECK(package.itemData(count) == record.data() &&
               package.itemSize(count) == uint32_t(record.size()));
    FUZZ_CHECK(package.itemChip(count) == kRecordChip && package.itemAddress(count) == kRecordAddress);
    FUZZ_CHECK(package.itemId(count) == 0);
    FUZZ_CHECK(package.itemData(count + 1) == nullptr && package.itemSize(count + 1) == 0);
    std::vector<char> text(record.textBufferSize());
    FUZZ_CHECK(package.formatVersions(text.data(), text.size()));
    FUZZ_CHECK(package.versionsText() == QString::fromLatin1(text.data()));
    FUZZ_CHECK(!package.formatVersions(text.data(), text.size() - 1));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    // The package reads its file with the digest constant of the settings:
    // the development value here, as in the tests.
    for (const char *name :
         {"VORLANT_PACKAGE_DIGEST_KEY", "VORLANT_UPDATE_SIGNATURE_KEY", "VORLANT_FIRMWARE_KEYS"})
        unsetenv(name);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 5 || size > 65536)
        return 0;
    const int slotCount = data[0] % 8;
    const bool unchecked = data[1] & 1;
    const bool spoiled = data[1] & 2;
    const uint16_t productId = uint16_t(data[2] << 8 | data[3]);
    const size_t textLength = std::min<size_t>(data[4] % 24, size - 5);
    const std::string releaseText(reinterpret_cast<const char *>(data + 5), textLength);
    const size_t bodyAt = 5 + textLength;
    const QByteArray body(reinterpret_cast<const char *>(data + bodyAt), int(size - bodyAt));

    static const QString path = scratchPackagePath("package_record_fuzz");
    if (!writeScratchPackage(path, FirmwareKeys::developmentPackageDigestKey(), body, spoiled))
        return 0;
    const uint32_t key = uint32_t(PlatformUsb::kMakerVendorId) << 16 | productId;
    const QString fileName = QStringLiteral("data-%1.bin").arg(productId, 4, 16, QLatin1Char('0'));
    FileView view;
    readFile(path, key, view);

    Package package(productId, slotCount);
    FUZZ_CHECK(package.itemKey() == key);
    package.setRecordPlace(kRecordChip, kRecordAddress);
    const bool loaded = package.loadFile(path, fileName, releaseText, unchecked);

    const int regular = int(view.regular.size());
    const bool fits = view.readable && regular >= 1 && regular <= package.record().maxEntries();
    FUZZ_CHECK(loaded == (fits && (unchecked || view.unpacks)));
    if (!loaded) {
        checkRefused(package, fileName);
        return 0;
    }
    checkLoaded(package, view, unchecked, releaseText);

    // Loading again replaces what the package held.
    const std::vector<uint8_t> recordBytes(package.record().data(),
                                           package.record().data() + package.record().size());
    FUZZ_CHECK(package.loadFile(path, fileName, releaseText, unchecked));
    checkLoaded(package, view, unchecked, releaseText);
    FUZZ_CHECK(std::memcmp(recordBytes.data(), package.record().data(), recordBytes.size()) == 0);

    // An item the device has leaves the items to send; the record still
    // describes the whole package.
    const int count = package.itemCount(false);
    package.removeItem(package.itemId(0));
    FUZZ_CHECK(package.itemCount(false) == count - 1);
    FUZZ_CHECK(package.record().entryCount() == count);
    if (count == 1)
        FUZZ_CHECK(package.itemCount(true) == 0 && package.itemData(0) == nullptr);
    else
        FUZZ_CHECK(package.itemData(count - 1) == package.record().data());
    return 0;
}
