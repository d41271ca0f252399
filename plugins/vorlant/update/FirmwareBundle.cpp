#include "update/FirmwareBundle.h"

#include "MakerUsbVendor.h"
#include "style/ResourceFile.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QStringList>

#include <cstdio>
#include <cstring>

namespace {

constexpr uint16_t kProductIds[] = {0xBD5D, 0xBD6C, 0xBD8A, 0xBDD8};
constexpr uint16_t kItemType = 1;
constexpr char kReleaseVersion[] = "6.1";

void put16(uint8_t *p, uint16_t v)
{
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}

void put32(uint8_t *p, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = uint8_t(v >> (8 * i));
}

QString packageFolderText(const QString &path)
{
    if (!path.isEmpty())
        return QFileInfo(path).absolutePath();
    return QCoreApplication::applicationDirPath();
}

} // namespace

bool loadModelFirmwareItems(uint16_t productId, const QString &packagePath, FirmwareItemList &items,
                            QString *problem)
{
    items.clear();
    const QString name = FirmwareBundle::packageFileName(productId);
    QString why;
    if (name.isEmpty()) {
        why = QStringLiteral("No firmware package is known for product id 0x%1.")
                  .arg(productId, 4, 16, QLatin1Char('0'));
    } else if (packagePath.isEmpty() || !QFileInfo(packagePath).isFile()) {
        why = QStringLiteral("The firmware package \"%1\" is missing from %2.").arg(name, packageFolderText(packagePath));
    } else {
        FirmwarePackageFile file;
        file.setPath(packagePath);
        const uint32_t key = uint32_t(PlatformUsb::kMakerVendorId) << 16 | productId;
        const int result = file.loadItems(kItemType, key, items);
        if (result == FirmwarePackageFile::CannotRead)
            why = QStringLiteral("The firmware package \"%1\" cannot be read.").arg(name);
        else if (result == FirmwarePackageFile::DigestMismatch)
            why = QStringLiteral("The firmware package \"%1\" is damaged: its digest does not match.").arg(name);
        else if (result != FirmwarePackageFile::Success)
            why = QStringLiteral("The firmware package \"%1\" is damaged (error %2).").arg(name).arg(result);
        else if (items.isEmpty())
            why = QStringLiteral("The firmware package \"%1\" holds no firmware for this model.").arg(name);
    }
    if (!why.isEmpty()) {
        items.clear();
        if (problem)
            *problem = why;
        return false;
    }
    if (problem)
        problem->clear();
    return true;
}

// ---- version record ----------------------------------------------------------

void FirmwareVersionRecord::clear()
{
    m_magic = 0;
    m_count = 0;
    m_release.clear();
    m_entries = {};
    encode();
}

void FirmwareVersionRecord::start(const QString &releaseVersion)
{
    clear();
    m_magic = kMagic;
    m_release = releaseVersion.left(15);
    encode();
}

bool FirmwareVersionRecord::addEntry(const Entry &entry)
{
    if (m_count >= kMaxEntries)
        return false;
    m_entries[size_t(m_count++)] = entry;
    encode();
    return true;
}

void FirmwareVersionRecord::encode()
{
    m_bytes.fill(0);
    put32(&m_bytes[0], m_magic);
    m_bytes[4] = uint8_t(m_count);
    const QByteArray release = m_release.toLatin1().left(15);
    std::memcpy(&m_bytes[8], release.constData(), size_t(release.size()));
    for (int i = 0; i < m_count; ++i) {
        uint8_t *slot = &m_bytes[24 + size_t(i) * 12];
        slot[0] = m_entries[size_t(i)].id;
        slot[1] = m_entries[size_t(i)].chip;
        put16(slot + 2, 0);
        put32(slot + 4, m_entries[size_t(i)].address);
        put32(slot + 8, m_entries[size_t(i)].version);
    }
}

QString FirmwareVersionRecord::text() const
{
    if (!hasMagic())
        return QString();
    QString text;
    for (int i = 0; i < m_count; ++i) {
        const Entry &e = m_entries[size_t(i)];
        if (i > 0)
            text += QLatin1Char('-');
        text += QStringLiteral("%1:%2:%3:%4")
                    .arg(e.id, 2, 16, QLatin1Char('0'))
                    .arg(e.chip, 2, 16, QLatin1Char('0'))
                    .arg(e.address, 8, 16, QLatin1Char('0'))
                    .arg(e.version, 8, 16, QLatin1Char('0'))
                    .toUpper();
    }
    return text;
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
    m_record.start(QLatin1String(kReleaseVersion));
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
        FirmwareVersionRecord::Entry entry;
        entry.id = item->id();
        entry.chip = item->chip();
        entry.address = item->loadAddress();
        entry.version = item->blockValue20();
        if (!m_record.addEntry(entry)) {
            const QString name = packageFileName(m_productId);
            std::fprintf(stderr, "Firmware package %s holds more than %d items; it is not used.\n",
                         name.toLocal8Bit().constData(), FirmwareVersionRecord::kMaxEntries);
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
        return m_record.bytes().data();
    return nullptr;
}

uint32_t FirmwareBundle::itemSize(int index) const
{
    if (FirmwareItem *item = m_items.itemAt(index))
        return item->size();
    if (index == m_items.count() && index > 0)
        return FirmwareVersionRecord::kSize;
    return 0;
}

bool FirmwareBundle::formatVersions(char *buffer, size_t size) const
{
    if (!buffer || size < size_t(FirmwareVersionRecord::kMaxTextLength) + 1)
        return false;
    std::memset(buffer, 0, size);
    if (m_record.entryCount() == 0 || !m_record.hasMagic())
        return false;
    const QByteArray text = m_record.text().toLatin1();
    std::memcpy(buffer, text.constData(), size_t(text.size()));
    return true;
}

QString FirmwareBundle::versionText() const
{
    return m_record.hasMagic() ? m_record.releaseVersion().left(15) : QString();
}

bool FirmwareBundle::matchesItem(uint8_t id, uint32_t version, uint8_t chip, uint32_t address) const
{
    if (m_record.entryCount() == 0)
        return true;
    for (int i = 0; i < m_record.entryCount(); ++i) {
        const FirmwareVersionRecord::Entry &e = m_record.entry(i);
        if (e.id == id)
            return e.version == version && e.chip == chip && e.address == address;
    }
    return false;
}

void FirmwareBundle::removeItem(uint8_t id)
{
    for (int i = 0; i < m_items.count(); ++i) {
        if (m_items.itemAt(i)->id() == id) {
            delete m_items.takeAt(i);
            return;
        }
    }
}

// ---- a unit's versions ------------------------------------------------------------

bool parseUnitVersions(const QString &text, std::map<uint8_t, UnitItemVersion> *versions, int *groupCount)
{
    versions->clear();
    const QStringList groups = text.split(QLatin1Char('-'), Qt::SkipEmptyParts);
    if (groupCount)
        *groupCount = groups.size();
    for (const QString &group : groups) {
        const QStringList parts = group.split(QLatin1Char(':'), Qt::SkipEmptyParts);
        if (parts.size() != 4)
            return false;
        uint32_t values[4];
        for (int i = 0; i < 4; ++i) {
            bool ok = false;
            const qulonglong value = parts[i].trimmed().toULongLong(&ok, 16);
            if (!ok || value > 0xFFFFFFFFull)
                return false;
            values[i] = uint32_t(value);
        }
        if (values[0] > 0xFF || values[1] > 0xFF)
            return false;
        UnitItemVersion item;
        item.chip = uint8_t(values[1]);
        item.address = values[2];
        item.version = values[3];
        (*versions)[uint8_t(values[0])] = item;
    }
    return true;
}

bool compareUnitVersions(const QString &text, FirmwareBundle &bundle, bool removeMatching)
{
    std::map<uint8_t, UnitItemVersion> versions;
    int groups = 0;
    if (!parseUnitVersions(text, &versions, &groups) || groups < 2)
        return false;
    const size_t count = versions.size();
    if (count <= 1 || count != size_t(bundle.itemCount()))
        return false;
    bool current = true;
    for (const auto &[id, item] : versions) {
        const bool matches = bundle.matchesItem(id, item.version, item.chip, item.address);
        current = current && matches;
        if (matches && removeMatching)
            bundle.removeItem(id);
    }
    return current;
}
