// The DNS-SD connection: the address and port from a resolve and a host-name
// look-up (through the framework's fake DNS-SD engine), a known address, and
// once the whole road through real avahi-daemons in network namespaces.
#include "AvahiNamespaces.h"
#include "FakeBonjourEngine.h"
#include "MiniEmulatorTesting.h"

#include <QDeadlineTimer>
#include <QProcess>
#include <QSignalSpy>

#include <arpa/inet.h>

using namespace MiniTesting;

namespace {

// The service instance, type and domain shared by every test here; its instance name is what the
// first DNS-SD operation must ask for.
const BonjourDevice kDevice("Mini Studio", "_pellomaris._tcp.", "local.");

class BonjourConnectionTest : public ::testing::Test
{
protected:
    // Timing is set on the connection defaults before each test, so every connection made in the
    // test picks it up.
    void SetUp() override
    {
        app();
        VorlantMiniNetworkConnection::defaults().setTiming(testTiming());
    }
    void TearDown() override
    {
        // The defaults outlive each test, so the control port that the address-only test changes
        // is put back here.
        VorlantMiniNetworkConnection::defaults().setControlPort(NetworkConnection::defaultPort);
    }

    // Waits up to ms milliseconds, 5000 by default, for at least one connectionOpened from c after
    // the spy is made.
    static bool opens(VorlantMiniConnection &c, int ms = 5000)
    {
        QSignalSpy opened(&c, &VorlantMiniConnection::connectionOpened);
        return waitFor([&] { return opened.count() > 0; }, ms);
    }
};

// Gives the four network-order bytes of a dotted IPv4 address, the form in which the fake engine's
// record reply carries an address.
QByteArray ipv4(const char *text)
{
    in_addr a{};
    inet_pton(AF_INET, text, &a);
    return QByteArray(reinterpret_cast<const char *>(&a), 4);
}

} // namespace

// The first connection is driven step by step: resolve, then host-name look-up, then open. The
// second is given the address and port the first learned.
TEST_F(BonjourConnectionTest, AFoundDeviceIsReachedOnTheAnnouncedPortAndLaterThere)
{
    MiniEmulator emulator({"--model", "3"}, "127.0.0.41");
    const uint16_t port = static_cast<uint16_t>(emulator.port());
    FakeBonjourEngine engine;
    uint16_t knownPort = 0;
    {
        VorlantMiniBonjourConnection c(nullptr, 3);
        QSignalSpy resolved(c.link(), &BlockProtocol::DeviceLink::addressResolved);
        QSignalSpy opened(&c, &VorlantMiniConnection::connectionOpened);
        c.connectToBonjourDevice(BonjourInfo(kDevice, QString()));
        ASSERT_TRUE(waitFor([&] { return engine.operationCount() == 1; }));
        EXPECT_EQ(engine.operation(0).name, "Mini Studio");
        // The port goes through htons because a resolve reply carries it in network byte order.
        engine.replyResolve(0, kDNSServiceErr_NoError, "mini-studio.local.", htons(port));
        ASSERT_TRUE(waitFor([&] { return engine.operationCount() == 2; })) << "no host-name look-up";
        EXPECT_EQ(engine.operation(1).name, "mini-studio.local.");
        engine.replyRecord(1, kDNSServiceFlagsAdd, kDNSServiceErr_NoError, 1, ipv4("127.0.0.41"));
        ASSERT_TRUE(waitFor([&] { return opened.count() == 1; })) << "not connected to the resolved address";
        ASSERT_EQ(resolved.count(), 1);
        EXPECT_EQ(resolved.at(0).at(0).toString(), QStringLiteral("127.0.0.41"));
        // The port comes from the addressResolved signal, so the second connection uses what the
        // first one reported.
        knownPort = resolved.at(0).at(1).value<uint16_t>();
        EXPECT_EQ(knownPort, port);
        EXPECT_EQ(c.name(), "Camera 1");
    }
    // The entry keeps the address and the port: no DNS-SD question again.
    VorlantMiniBonjourConnection again(nullptr, 3);
    again.connectToBonjourDevice(BonjourInfo(kDevice, QStringLiteral("127.0.0.41")), knownPort);
    EXPECT_TRUE(opens(again));
    // Both operations came from the first connection; a third would mean the known address and
    // port were not used.
    EXPECT_EQ(engine.operationCount(), 2);
}

TEST_F(BonjourConnectionTest, ADeviceAddedByAddressIsReachedOnTheControlPort)
{
    MiniEmulator emulator({"--model", "14"}, "127.0.0.42");
    // An entry that gives only an address carries no port, so the emulator's port is put on the
    // defaults' control port for this test.
    VorlantMiniNetworkConnection::defaults().setControlPort(static_cast<uint16_t>(emulator.port()));
    FakeBonjourEngine engine;
    VorlantMiniBonjourConnection c(nullptr, 14);
    c.connectToBonjourDevice(BonjourInfo(kDevice, QStringLiteral("127.0.0.42")));
    EXPECT_TRUE(opens(c));
    // No operation at all: the given address skips DNS-SD.
    EXPECT_EQ(engine.operationCount(), 0);
    EXPECT_EQ(c.name(), "House Sync");
}

TEST_F(BonjourConnectionTest, AFailedResolveLeavesTheConnectionSilent)
{
    FakeBonjourEngine engine;
    VorlantMiniBonjourConnection c(nullptr, 3);
    QSignalSpy lost(&c, &VorlantMiniConnection::connectionLost);
    QSignalSpy opened(&c, &VorlantMiniConnection::connectionOpened);
    c.connectToBonjourDevice(BonjourInfo(kDevice, QString()));
    ASSERT_TRUE(waitFor([&] { return engine.operationCount() == 1; }));
    // A NoSuchName reply has no host name and port 0.
    engine.replyResolve(0, kDNSServiceErr_NoSuchName, nullptr, 0);
    // This gives a wrong host-name look-up or a connection signal time to show up before the
    // counts are checked.
    QTest::qWait(200);
    EXPECT_EQ(engine.operationCount(), 1);
    EXPECT_EQ(lost.count() + opened.count(), 0);
}

TEST_F(BonjourConnectionTest, RealDaemonsFindTheDeviceAndTheConnectionOpens)
{
    // Network namespaces need root, so without it the test is skipped, not failed.
    if (::geteuid() != 0)
        GTEST_SKIP() << "network namespaces need root; the real-daemon DNS-SD connection test is skipped";
    ASSERT_FALSE(netnsScript().isEmpty()) << "PM_AVAHI_NETNS is not set";
    AvahiNamespaces namespaces;
    bool skipped = false;
    // up returns failure text, which is empty on success, and sets skipped when the environment
    // cannot run the namespaces.
    const QString failure = namespaces.up({"--device", "Mini Studio", "--class", "VorlantMini", "--port", "9000",
                                           "--txt", "name=Vorlant Mini HDMI to SDI"},
                                          &skipped);
    if (skipped)
        GTEST_SKIP() << failure.trimmed().toStdString();
    ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
    // From here on the process uses the namespaces' system bus for D-Bus; it is unset at the end.
    qputenv("DBUS_SYSTEM_BUS_ADDRESS", namespaces.values.value("PM_NETNS_DBUS").toUtf8());

    // The device: the emulator in the device's namespace, on the port it announces.
    const QString deviceAddress = namespaces.values.value("PM_NETNS_DEVICE0_ADDR");
    QProcess device;
    // The emulator runs inside the device namespace through the script, on the same port 9000 that
    // the announcement gives.
    device.start(netnsScript(), {"exec-device", namespaces.id(), "0", MINI_EMULATOR_PATH, "--model", "3",
                                 "--address", deviceAddress, "--port", "9000"});
    // It is ready, listening on its port, once it says so.
    QByteArray said;
    QDeadlineTimer deadline(30000);
    // Reading stops at "listening on ", after 30 seconds, or when the process ends. Each read
    // waits at most one second.
    while (!said.contains("listening on ") && !deadline.hasExpired() && device.state() != QProcess::NotRunning) {
        device.waitForReadyRead(1000);
        said += device.readAllStandardOutput();
    }
    ASSERT_TRUE(said.contains("listening on ")) << "the emulator did not start in the device namespace: "
                                                << said.toStdString();

    {
        // The connection is made, checked and closed inside this block, while inHost is alive.
        InHostNamespace inHost(namespaces.values.value("PM_NETNS_HOST"));
        ASSERT_TRUE(inHost.entered()) << "cannot enter the host namespace";
        VorlantMiniBonjourConnection c(nullptr, 3);
        QSignalSpy resolved(c.link(), &BlockProtocol::DeviceLink::addressResolved);
        QSignalSpy opened(&c, &VorlantMiniConnection::connectionOpened);
        c.connectToBonjourDevice(BonjourInfo(kDevice, QString()));
        // The 20-second wait leaves room for real daemons to browse, resolve and look up the host.
        EXPECT_TRUE(waitFor([&] { return opened.count() == 1; }, 20000)) << "no prelude through real DNS-SD";
        ASSERT_EQ(resolved.count(), 1);
        EXPECT_EQ(resolved.at(0).at(0).toString(), deviceAddress);
        EXPECT_EQ(resolved.at(0).at(1).value<uint16_t>(), 9000);
        EXPECT_EQ(c.name(), "Camera 1");
        c.close();
    }
    // The emulator is killed and reaped so that it does not outlive the test.
    device.kill();
    device.waitForFinished(5000);
    qunsetenv("DBUS_SYSTEM_BUS_ADDRESS");
}
