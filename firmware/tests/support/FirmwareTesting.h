#pragma once

// What the plug-ins' firmware tests share: packages written with tools/fwpack
// into a Resources folder of the test's own, and tools/update-emulator on a
// free loopback port (UpdateEmulatorProcess). The firmware_test_support
// target gives FWPACK_PATH and UPDATE_EMULATOR_PATH.

#include "MakerUsbVendor.h"
#ifdef UPDATE_EMULATOR_PATH
#include "UpdateEmulatorProcess.h"
#endif
#include "style/ResourceFile.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

namespace FirmwareTesting {

inline QByteArray pattern(int size, int seed)
{
    QByteArray data(size, '\0');
    for (int i = 0; i < size; ++i)
        data[i] = char((i * 31 + seed + (i >> 8)) & 0xFF);
    return data;
}

inline QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The development keys of firmware handling (shared with fwpack and the
// emulator), whatever the environment says.
inline void useDevelopmentKeys()
{
    for (const char *name : {"VORLANT_PACKAGE_DIGEST_KEY", "VORLANT_UPDATE_SIGNATURE_KEY", "VORLANT_FIRMWARE_KEYS"})
        unsetenv(name);
}

struct PackageItem
{
    QByteArray data;
    unsigned chip = 0;
    unsigned id = 0;
    unsigned address = 0;
    unsigned version = 0; // the block's value 20
    unsigned kind = 0;    // 2: the special item
    bool zlib = false;
    unsigned checksum = 0; // the block's value 4
};

// A temporary folder set as the plug-in's Resources folder while it lives.
class ResourceFolder
{
public:
    ResourceFolder() { setResourceDirectory(m_dir.path().toUtf8().constData()); }
    ~ResourceFolder() { setResourceDirectory(""); }
    QString path(const QString &name) const { return m_dir.filePath(name); }

    static QString packageName(uint16_t productId)
    {
        return QStringLiteral("data-%1.bin").arg(productId, 4, 16, QLatin1Char('0'));
    }

    // Writes the product's package ("data-<id>.bin") with fwpack; the items'
    // key is the maker's vendor id and this product id unless `key` is given.
    bool writePackage(uint16_t productId, const std::vector<PackageItem> &items, uint32_t key = 0)
    {
        if (key == 0)
            key = uint32_t(PlatformUsb::kMakerVendorId) << 16 | productId;
        QStringList arguments{"-o", path(packageName(productId))};
        for (size_t i = 0; i < items.size(); ++i) {
            const PackageItem &item = items[i];
            const QString file = path(QStringLiteral("item-%1-%2").arg(productId).arg(i));
            QFile f(file);
            if (!f.open(QIODevice::WriteOnly) || f.write(item.data) != item.data.size())
                return false;
            QString spec = QStringLiteral("%1:key=%2,chip=%3,id=%4,address=%5,value20=%6,kind=%7")
                               .arg(file)
                               .arg(key)
                               .arg(item.chip)
                               .arg(item.id)
                               .arg(item.address)
                               .arg(item.version)
                               .arg(item.kind);
            if (item.checksum)
                spec += QStringLiteral(",value4=%1").arg(item.checksum);
            if (item.zlib)
                spec += QStringLiteral(",zlib");
            arguments << spec;
        }
        QProcess fwpack;
        fwpack.start(QStringLiteral(FWPACK_PATH), arguments);
        if (!fwpack.waitForFinished(10000) || fwpack.exitCode() != 0) {
            ADD_FAILURE() << fwpack.readAllStandardError().constData();
            return false;
        }
        return true;
    }

    // Writes a file of these bytes under the name.
    bool writeFile(const QString &name, const QByteArray &bytes)
    {
        QFile f(path(name));
        return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
    }

private:
    QTemporaryDir m_dir;
};

// A test that writes firmware packages: the development keys, and a
// Resources folder of its own while it runs.
class PackageTest : public ::testing::Test
{
protected:
    void SetUp() override { useDevelopmentKeys(); }

    ResourceFolder resources;
};

// The package of an Xmega box that the update tests write: items A and B,
// with the special (checksum) item between them when asked for.
inline std::vector<PackageItem> xmegaUpdateItems(bool withChecksumItem)
{
    std::vector<PackageItem> items{{pattern(3000, 1), 1, 0x10, 0x1000, 3}};
    if (withChecksumItem)
        items.push_back({pattern(20, 9), 0, 0xEE, 0, 0, 2});
    items.push_back({pattern(700, 2), 2, 0x20, 0x40000, 7});
    return items;
}
// Items A and B as a device that runs them lists them in its versions
// text (id:chip:address:version), and an A one version older.
constexpr char xmegaItemA[] = "10:01:00001000:00000003";
constexpr char xmegaItemB[] = "20:02:00040000:00000007";
constexpr char xmegaOldItemA[] = "10:01:00001000:00000002";

#ifdef UPDATE_EMULATOR_PATH
using UpdateEmulator = UpdateEmulatorProcess;
#endif

} // namespace FirmwareTesting
