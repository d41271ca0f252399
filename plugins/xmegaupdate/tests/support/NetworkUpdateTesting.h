#pragma once

// What the network update tests of the plug-ins that share this library use
// against tools/update-emulator: a package test with the update's two items,
// the settings that reach the emulator, and the wait for a silenced session
// to get as far as its fault.

#include "FirmwareTesting.h"

#include "update/UpdateProtocolNetworkConnection.h"

#include <QByteArray>
#include <QTest>

#include <cstdint>

namespace UpdateTesting {

// Writes the product's package of items A and B (with the checksum item
// between them when asked for) as the test starts.
class NetworkUpdatePackageTest : public FirmwareTesting::PackageTest
{
protected:
    NetworkUpdatePackageTest(uint16_t productId, bool withChecksumItem)
        : m_productId(productId), m_withChecksumItem(withChecksumItem)
    {
    }

    void SetUp() override
    {
        PackageTest::SetUp();
        ASSERT_TRUE(resources.writePackage(m_productId, FirmwareTesting::xmegaUpdateItems(m_withChecksumItem)));
    }

private:
    const uint16_t m_productId;
    const bool m_withChecksumItem;
};

// The family's connection settings on the emulator's port; a reply
// time-out in ms when given.
inline UpdateProtocolConnectionSettings emulatorSettings(const FirmwareTesting::UpdateEmulator &device,
                                                         int replyTimeoutMs = 0)
{
    UpdateProtocolConnectionSettings settings = UpdateProtocolConnectionSettings::compactFamily();
    settings.port = device.port();
    if (replyTimeoutMs > 0)
        settings.replyTimeoutMs = replyTimeoutMs;
    return settings;
}

// Pumps the event loop (for at most about six seconds) until the emulator,
// started with this "silence-..." fault, has got as far as it: false when
// it did not.
inline bool waitForSilence(const FirmwareTesting::UpdateEmulator &device, const char *fault)
{
    const QByteArray name(fault);
    const QByteArray mark = name == "silence-deviceinfo" ? "deviceInfo"
                            : name == "silence-commit"  ? "commit"
                                                         : "prepare";
    for (int i = 0; i < 300 && !device.sessionLog().contains(mark); ++i)
        QTest::qWait(20);
    return device.sessionLog().contains(mark);
}

} // namespace UpdateTesting
