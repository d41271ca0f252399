#pragma once

// What the update tests share: firmware packages written with fwpack into a
// Resources folder of the test's own, and the update emulator on a free
// loopback port (the firmware tests' own runner of it).

#include "MakerUsbVendor.h"
#include "UpdateEmulatorProcess.h"
#include "family/VorlantModels.h"
#include "style/ResourceFile.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <utility>
#include <vector>

namespace VorlantUpdateTesting {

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

// `size` bytes of an emulated chip from `offset`, or empty when it has fewer.
inline QByteArray bytesAt(const std::vector<uint8_t> &chip, size_t offset, int size)
{
    if (offset + size_t(size) > chip.size())
        return QByteArray();
    return QByteArray(reinterpret_cast<const char *>(chip.data() + offset), size);
}

// A unit's version registers (register, value): FPGA 1, aux 2, checksum 3 to
// 6 and engine 7 and 8, most significant first.
inline std::vector<std::pair<uint8_t, uint8_t>> versionRegisters(uint32_t fpga, uint32_t checksum, uint32_t engine)
{
    return {{1, uint8_t(fpga)},           {2, 0},
            {3, uint8_t(checksum >> 24)}, {4, uint8_t(checksum >> 16)},
            {5, uint8_t(checksum >> 8)},  {6, uint8_t(checksum)},
            {7, uint8_t(engine >> 8)},    {8, uint8_t(engine)}};
}

// The registers of a unit of the model that runs this plug-in's firmware
// (current), or an older one (another checksum).
inline std::vector<std::pair<uint8_t, uint8_t>> modelVersionRegisters(int modelIndex, bool current)
{
    const VorlantModelInfo *m = vorlantModelInfo(modelIndex);
    if (!m)
        return versionRegisters(0, 0, 0);
    return versionRegisters(m->expectedFpgaVersion, current ? m->expectedChecksum : 0x01020304,
                            m->expectedEngineVersion);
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
    unsigned kind = 0;
    bool zlib = false;
};

// A temporary folder set as the plug-in's Resources folder while it lives.
class ResourceFolder
{
public:
    ResourceFolder() { setResourceDirectory(m_dir.path().toUtf8().constData()); }
    ~ResourceFolder() { setResourceDirectory(""); }
    QString path(const QString &name) const { return m_dir.filePath(name); }

    // Writes the model's package ("data-<id>.bin") with fwpack; the items'
    // key is the maker's vendor id and this product id unless `key` is given.
    bool writePackage(uint16_t productId, const std::vector<PackageItem> &items, uint32_t key = 0)
    {
        if (key == 0)
            key = uint32_t(PlatformUsb::kMakerVendorId) << 16 | productId;
        QStringList arguments{"-o", path(QStringLiteral("data-%1.bin").arg(productId, 4, 16, QLatin1Char('0')))};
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

private:
    QTemporaryDir m_dir;
};

using UpdateEmulator = UpdateEmulatorProcess;

} // namespace VorlantUpdateTesting
