/*
 * Maps a large-family product id to its firmware package file and loads that package's items,
 * either into a plain list keyed by vendor and product id or into a FirmwareBundle stamped with
 * release kReleaseVersion. An id outside kProductIds gives an empty file name, which becomes an
 * unknown-product problem. compareUnitVersions checks a unit's reported versions against a bundle
 * and can prune the items the unit already has.
 */
#include "update/FirmwareBundle.h"

#include "MakerUsbVendor.h"
#include "style/ResourceFile.h"
#include "package/PackageItems.h"
#include "update/DeviceVersions.h"

#include <QFileInfo>
#include <QStringList>


namespace {

// packageFileName returns an empty name for any id not listed here.
constexpr uint16_t kProductIds[] = {0xBD5D, 0xBD6C, 0xBD8A, 0xBDD8};
constexpr char kReleaseVersion[] = "6.1";

} // namespace

bool loadModelFirmwareItems(uint16_t productId, const QString &packagePath, FirmwareItemList &items,
                            QString *problem)
{
    const QString name = FirmwareBundle::packageFileName(productId);
    if (name.isEmpty()) {
        // Clears items so a caller never sees items left from an earlier load next to the false
        // result.
        items.clear();
        if (problem)
            *problem = PackageWithRecord::unknownProductProblem(productId);
        return false;
    }
    // Vendor id in the upper 16 bits, product id in the lower 16.
    const uint32_t key = uint32_t(PlatformUsb::kMakerVendorId) << 16 | productId;
    return loadPackageItems(packagePath, name, PackageWithRecord::itemType, key, items, problem);
}

// ---- bundle --------------------------------------------------------------------

QString FirmwareBundle::packageFileName(uint16_t productId)
{
    for (uint16_t id : kProductIds) {
        if (id == productId)
            return FirmwarePackageFile::packageFileName(productId);
    }
    return QString();
}

QString FirmwareBundle::packagePath(uint16_t productId)
{
    const QString name = packageFileName(productId);
    if (name.isEmpty())
        return QString();
    return QString::fromStdString(resourcePath(name.toStdString()));
}

QString FirmwareBundle::missingPackageProblem(uint16_t productId)
{
    const QString path = packagePath(productId);
    if (!path.isEmpty() && QFileInfo(path).isFile())
        return QString();
    // The file is absent, so the loader runs on the missing path only to get its problem text,
    // which then matches what loading would report; for an unknown id the empty path gives the
    // unknown-product text.
    FirmwareItemList none;
    QString problem;
    loadModelFirmwareItems(productId, path, none, &problem);
    return problem;
}

FirmwareBundle::FirmwareBundle(uint16_t productId) : FirmwareBundle(productId, packagePath(productId)) {}

// For an unknown id, the delegating constructor passes an empty path, and the problem is set here
// without any file being read.
FirmwareBundle::FirmwareBundle(uint16_t productId, const QString &path) : NetworkUpdatePackage(productId)
{
    const QString name = packageFileName(productId);
    if (name.isEmpty())
        setProblem(unknownProductProblem(productId));
    else
        loadFile(path, name, kReleaseVersion);
}

FirmwareBundle::~FirmwareBundle() = default;

bool FirmwareBundle::matchesItem(uint8_t id, uint32_t version, uint8_t chip, uint32_t address) const
{
    return record().containsItem(id, version, chip, address);
}

// ---- a unit's versions ------------------------------------------------------------

bool compareUnitVersions(const QString &text, FirmwareBundle &bundle, bool removeMatching)
{
    // Without removeMatching no callback is passed, so the bundle keeps all its items.
    if (!removeMatching)
        return compareDeviceVersions(text, bundle.record(), bundle.itemCount());
    return compareDeviceVersions(text, bundle.record(), bundle.itemCount(),
                                 [&bundle](uint8_t id) { bundle.removeItem(id); });
}
