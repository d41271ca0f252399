// A network device found by real DNS-SD: in the namespace pair the device
// namespace's avahi-daemon announces a large-family device and the emulator
// plays it on the device's own address. The family claims the browsed record,
// and the entry's connection resolves the instance, looks up its host,
// remembers the address and connects through the control library. A device
// that cannot be resolved ends the attempt with an error. Skips unless root.
#include "AvahiNamespaces.h"
#include "VorlantTesting.h"

#include "connection/VorlantBonjourConnection.h"
#include "discovery/BonjourBrowser.h"
#include "discovery/BonjourQuery.h"
#include "family/VisibleVorlant.h"
#include "family/VorlantFamily.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>

#include <memory>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using QZN::VorlantAPI::Testing::EmulatorProcess;

constexpr int waitMs = 20000;

class DiscoveredDevice : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (::geteuid() != 0)
            GTEST_SKIP() << "network namespaces need root; DNS-SD connection test skipped";
        ASSERT_FALSE(netnsScript().isEmpty()) << "PM_AVAHI_NETNS is not set";
        bool skipped = false;
        const QString failure = namespaces.up({"--device", "Studio Vorlant", "--txt", "name=Vorlant Brisen", "--txt",
                                               "unique id=studio-7", "--txt", "release version=7.3"},
                                              &skipped);
        if (skipped)
            GTEST_SKIP() << failure.trimmed().toStdString();
        ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
        // The binding reaches the host namespace's daemon through its private bus.
        qputenv("DBUS_SYSTEM_BUS_ADDRESS", value("PM_NETNS_DBUS").toUtf8());
        ASSERT_TRUE(registry.valid());
        const std::string command = "'" REGSVR_PATH "' -s '" VORLANTAPI_PATH "'";
        ASSERT_EQ(std::system(command.c_str()), 0);
    }
    void TearDown() override { qunsetenv("DBUS_SYSTEM_BUS_ADDRESS"); }

    QString value(const char *key) const { return namespaces.values.value(QLatin1String(key)); }

    AvahiNamespaces namespaces;
    VorlantTesting::PrivateRegistry registry;
};

TEST_F(DiscoveredDevice, ResolvesLooksUpAndConnects)
{
    // The emulator is forked from inside the device's namespace.
    std::unique_ptr<EmulatorProcess> emulator;
    {
        InHostNamespace inDevice(value("PM_NETNS_DEVICE0_NS"));
        ASSERT_TRUE(inDevice.entered());
        emulator = std::make_unique<EmulatorProcess>(std::vector<std::string>{
            "--address", value("PM_NETNS_DEVICE0_ADDR").toStdString(), "--port", "9800", "--mode", "full"});
    }
    ASSERT_EQ(emulator->port(), 9800u);
    // The library's connection threads start from here, in the host's namespace.
    InHostNamespace inHost(value("PM_NETNS_HOST"));
    ASSERT_TRUE(inHost.entered());

    // What the host's discovery does: browse, then read the TXT record.
    BonjourBrowser browser;
    QSignalSpy found(&browser, &BonjourBrowser::found);
    ASSERT_TRUE(browser.browse("_pellomaris._tcp")) << "engine code " << browser.lastError();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !found.isEmpty(); }, waitMs)) << "the device was not browsed";
    const BonjourDevice device = found.at(0).at(0).value<BonjourDevice>();
    BonjourQuery query;
    QSignalSpy queried(&query, &BonjourQuery::queried);
    ASSERT_TRUE(query.query(device));
    ASSERT_TRUE(queried.wait(waitMs)) << "the TXT record was not read";
    BonjourInfo info(device, QString());
    const QByteArray txt = queried.at(0).at(2).toByteArray();
    info.parseTxtRecord(txt.constData(), txt.size());

    VorlantFamily family;
    ASSERT_TRUE(family.bonjourDeviceAdded(info));
    ASSERT_EQ(family.entries().size(), 1);
    VisibleVorlant *entry = family.entries().first();
    EXPECT_EQ(entry->displayName(), "Studio Vorlant");
    EXPECT_EQ(entry->modelName(), "Vorlant Brisen");
    EXPECT_EQ(entry->uniqueId(), "studio-7");
    EXPECT_TRUE(entry->addressText().isEmpty());

    std::unique_ptr<VorlantConnection> connection(entry->createConnection());
    EXPECT_TRUE(connection->isConnecting());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !connection->isConnecting(); }, waitMs));
    ASSERT_TRUE(connection->isConnected()) << "error " << connection->connectionError() << ": "
                                           << connection->connectionErrorDetail().toStdString();
    EXPECT_EQ(connection->addressText(), value("PM_NETNS_DEVICE0_ADDR"));
    EXPECT_EQ(connection->softwareVersionText(), "7.3");
    // The entry remembers the address, so the next connection needs no look-up.
    EXPECT_EQ(entry->addressText(), value("PM_NETNS_DEVICE0_ADDR"));
    QString name;
    ASSERT_TRUE(connection->getDeviceName(&name));
    EXPECT_EQ(name, "Vorlant Brisen");
    ASSERT_TRUE(connection->setNetworkFriendlyName("Found"));
    EXPECT_TRUE(emulator->waitForLog("NETWORK CONFIG:\nFriendly name: Found\n\n"));

    connection.reset();
    std::unique_ptr<VorlantConnection> again(entry->createConnection());
    ASSERT_TRUE(QTest::qWaitFor([&] { return again->isConnected(); }, waitMs));
}

TEST_F(DiscoveredDevice, AnInstanceThatCannotBeResolvedEndsTheAttempt)
{
    InHostNamespace inHost(value("PM_NETNS_HOST"));
    ASSERT_TRUE(inHost.entered());
    VisibleBonjourVorlant entry(BonjourInfo(BonjourDevice("Nobody Vorlant", "_pellomaris._tcp.", "local."), ""));
    VorlantBonjourConnection connection(&entry);
    connection.setAddressTimeout(3000);
    QSignalSpy changed(&connection, &VorlantConnection::connectionChangedSignal);
    connection.startResolve(entry.info());
    EXPECT_TRUE(connection.isConnecting());
    ASSERT_TRUE(QTest::qWaitFor([&] { return changed.count() == 1; }, waitMs));
    EXPECT_FALSE(changed.at(0).at(0).toBool());
    EXPECT_FALSE(connection.isConnecting());
    EXPECT_FALSE(connection.isConnected());
    EXPECT_EQ(connection.connectionError(), VorlantConnectionErrorAddressNotFound);
    EXPECT_FALSE(connection.connectionErrorDetail().isEmpty());
}

} // namespace
