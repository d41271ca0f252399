#pragma once

// What the large family's update tests share: the shared firmware test
// support (packages written with fwpack into a Resources folder of the test's
// own, the update emulator on a free loopback port) and the version registers
// of a unit.

#include "FirmwareTesting.h"

#include "family/VorlantModels.h"

#include <QByteArray>

#include <utility>
#include <vector>

namespace VorlantUpdateTesting {

using FirmwareTesting::PackageItem;
using FirmwareTesting::ResourceFolder;
using FirmwareTesting::UpdateEmulator;
using FirmwareTesting::pattern;
using FirmwareTesting::readFile;
using FirmwareTesting::useDevelopmentKeys;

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

} // namespace VorlantUpdateTesting
