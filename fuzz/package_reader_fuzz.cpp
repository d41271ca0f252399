// Firmware package reader on untrusted files. The input is a wanted type (2
// bytes) and key (4 bytes) followed by the package body; the harness puts a
// valid digest (development constant) in front so the block walk is reached.

#include "PackageScratchFile.h"
#include "package/FirmwarePackageFile.h"

#include <cstddef>
#include <cstdint>

namespace {

QString scratchPath()
{
    static const QString path = scratchPackagePath("package_reader_fuzz");
    return path;
}

void touchItems(FirmwareItemList &list)
{
    volatile uint8_t sink = 0;
    for (int i = 0; i < list.count(); ++i) {
        FirmwareItem *item = list.itemAt(i);
        const uint8_t *data = item->data();
        const uint32_t size = item->size();
        if (data)
            for (uint32_t j = 0; j < size; j += 97)
                sink = sink ^ data[j];
        if (data && size)
            sink = sink ^ data[size - 1];
    }
    (void)sink;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 6 || size > 65536)
        return 0;
    const uint16_t type = uint16_t((data[0] << 8) | data[1]);
    const uint32_t key =
        (uint32_t(data[2]) << 24) | (uint32_t(data[3]) << 16) | (uint32_t(data[4]) << 8) | data[5];
    const QByteArray body(reinterpret_cast<const char *>(data + 6), int(size - 6));

    const FirmwareKeys::Key digestKey = FirmwareKeys::developmentPackageDigestKey();
    if (!writeScratchPackage(scratchPath(), digestKey, body))
        return 0;

    FirmwareItemList list;
    FirmwarePackageFile headers(digestKey);
    headers.setPath(scratchPath());
    headers.readItemsUnchecked(type, key, list); // from the file, header by header
    touchItems(list);

    FirmwarePackageFile file(digestKey);
    file.setPath(scratchPath());
    if (file.loadItems(type, key, list) == FirmwarePackageFile::Success)
        touchItems(list);
    file.readItemsUnchecked(type, key, list); // from memory
    touchItems(list);
    return 0;
}
