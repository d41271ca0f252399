#include "update/FirmwareBundle.h"

#include "MakerUsbVendor.h"
#include "style/ResourceFile.h"
#include "package/PackageItems.h"
#include "update/DeviceVersions.h"

#include <QFileInfo>
#include <QStringList>

#include <cstdio>
#include <cstring>

namespace {

constexpr uint16_t kProductIds[] = {0xBD5D, 0xBD6C, 0xBD8A, 0xBDD8};
constexpr uint16_t kItemType = 1;
constexpr char kReleaseVersion[] = "6.1";

} // namespace

bool loadModelFirmwareItems(uint16_t productId, const QString &packagePath, FirmwareItemList &items,
                            QString *problem)
{
    const QString name = FirmwareBundle::packageFileName(productId);
    if (name.isEmpty()) {
        items.clear();
        if (problem)
            *problem = QStringLiteral("No firmware package is known for product id 0x%1.")
                           .arg(productId, 4, 16, QLatin1Char('0'));
        return false;
    }
    const uint32_t key = uint32_t(PlatformUsb::kMakerVendorId) << 16 | productId;
    return loadPackageItems(packagePath, name, kItemType, key, items, problem);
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
    FirmwareItemList none;
    QString problem;
    loadModelFirmwareItems(productId, path, none, &problem);
    return problem;
}

FirmwareBundle::FirmwareBundle(uint16_t productId) : FirmwareBundle(productId, packagePath(productId)) {}

FirmwareBundle::FirmwareBundle(uint16_t productId, const QString &path)
    : m_productId(productId), m_key(uint32_t(PlatformUsb::kMakerVendorId) << 16 | productId)
{
    load(path);
}

FirmwareBundle::~FirmwareBundle() = default;

void FirmwareBundle::load(const QString &path)
{
    m_record.clear();
    if (!loadModelFirmwareItems(m_productId, path, m_items, &m_problem))
        return;
    m_record.start(kReleaseVersion);
    // The last special item (kind 2) is kept apart; every other item takes a
    // slot of the record. A package with more items than slots is refused as
    // a whole rather than sent in part.
    int special = -1;
    for (int i = 0; i < m_items.count(); ++i) {
        FirmwareItem *item = m_items.itemAt(i);
        if (item->kind() == 2) {
            special = i;
            continue;
        }
        if (!m_record.addEntry({item->id(), item->chip(), item->loadAddress(), item->blockValue20()})) {
            const QString name = packageFileName(m_productId);
            std::fprintf(stderr, "Firmware package %s holds more than %d items; it is not used.\n",
                         name.toLocal8Bit().constData(), m_record.maxEntries());
            m_problem = QStringLiteral("The firmware package \"%1\" holds more items than a unit can take.").arg(name);
            m_items.clear();
            m_record.clear();
            return;
        }
    }
    // Every item of kind 2 stays out of the list; the last one is the special item.
    for (int i = m_items.count() - 1; i >= 0; --i) {
        if (m_items.itemAt(i)->kind() != 2)
            continue;
        FirmwareItem *item = m_items.takeAt(i);
        if (i == special && !m_special)
            m_special.reset(item);
        else
            delete item;
    }
}

int FirmwareBundle::itemCount(bool withRecord) const
{
    const int count = m_items.count();
    if (count == 0)
        return 0;
    return withRecord ? count + 1 : count;
}

uint8_t FirmwareBundle::itemChip(int index) const
{
    const FirmwareItem *item = m_items.itemAt(index);
    return item ? item->chip() : 0;
}

uint32_t FirmwareBundle::itemAddress(int index) const
{
    const FirmwareItem *item = m_items.itemAt(index);
    return item ? item->loadAddress() : 0;
}

uint8_t FirmwareBundle::itemId(int index) const
{
    const FirmwareItem *item = m_items.itemAt(index);
    return item ? item->id() : 0;
}

const uint8_t *FirmwareBundle::itemData(int index) const
{
    if (FirmwareItem *item = m_items.itemAt(index))
        return item->data();
    if (index == m_items.count() && index > 0)
        return m_record.data();
    return nullptr;
}

uint32_t FirmwareBundle::itemSize(int index) const
{
    if (FirmwareItem *item = m_items.itemAt(index))
        return item->size();
    if (index == m_items.count() && index > 0)
        return uint32_t(m_record.size());
    return 0;
}

bool FirmwareBundle::formatVersions(char *buffer, size_t size) const
{
    return m_record.formatVersions(buffer, size);
}

QString FirmwareBundle::versionText() const
{
    return QString::fromStdString(m_record.releaseText());
}

bool FirmwareBundle::matchesItem(uint8_t id, uint32_t version, uint8_t chip, uint32_t address) const
{
    return m_record.containsItem(id, version, chip, address);
}

void FirmwareBundle::removeItem(uint8_t id)
{
    m_items.removeFirstWithId(id);
}

// ---- a unit's versions ------------------------------------------------------------

bool compareUnitVersions(const QString &text, FirmwareBundle &bundle, bool removeMatching)
{
    if (!removeMatching)
        return compareDeviceVersions(text, bundle.record(), bundle.itemCount());
    return compareDeviceVersions(text, bundle.record(), bundle.itemCount(),
                                 [&bundle](uint8_t id) { bundle.removeItem(id); });
}
