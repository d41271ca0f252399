// The DNS-SD connection of a video-over-IP device: a device added by address
// is reached on the control port (9996), a device found by DNS-SD first on
// the port it announces (through the framework's fake DNS-SD engine).
#include "FakeBonjourEngine.h"
#include "QuessaEmulatorTesting.h"

#include <QSignalSpy>

#include <arpa/inet.h>

using namespace QuessaTesting;

namespace {

// Both tests use this service; the test checks only its name against what the fake engine is asked
// to resolve.
const BonjourDevice kDevice("Quessa Stage", "_pellomaris._tcp.", "local.");

class QuessaBonjourTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        app();
        // These defaults are shared by every connection created afterwards, so they are set before
        // each test builds one.
        QuessaNetworkConnection::defaults().setTiming(testTiming());
    }
    void TearDown() override
    {
        // The first test points the shared control port at its emulator, so it is restored here
        // for later tests.
        QuessaNetworkConnection::defaults().setControlPort(QuessaProtocolClient::defaultPort);
    }

    static bool opens(QuessaConnection &c)
    {
        QSignalSpy opened(&c, &QuessaConnection::connectionOpened);
        // Counts emissions only from the moment the spy is attached.
        return waitFor([&] { return opened.count() > 0; });
    }
};

QByteArray ipv4(const char *text)
{
    // Four address bytes in network order, the form an A record's data takes.
    in_addr a{};
    inet_pton(AF_INET, text, &a);
    return QByteArray(reinterpret_cast<const char *>(&a), 4);
}

} // namespace

TEST_F(QuessaBonjourTest, ADeviceAddedByAddressIsReachedOnTheControlPort)
{
    // 9996 is the default; the test then redirects it to the emulator's port.
    EXPECT_EQ(QuessaNetworkConnection::defaults().controlPort(), 9996);
    auto emulator = quessaEmulator(0, {}, "127.0.0.51");
    QuessaNetworkConnection::defaults().setControlPort(static_cast<uint16_t>(emulator->port()));
    FakeBonjourEngine engine;
    QuessaBonjourConnection c(nullptr, 0);
    c.connectToBonjourDevice(BonjourInfo(kDevice, QStringLiteral("127.0.0.51")));
    EXPECT_TRUE(opens(c));
    // A device given by address is reached without any DNS-SD operation.
    EXPECT_EQ(engine.operationCount(), 0);
    EXPECT_EQ(c.link()->port(), emulator->port());
    EXPECT_EQ(c.name(), "Stage Left");
}

TEST_F(QuessaBonjourTest, AFoundDeviceIsReachedOnTheAnnouncedPort)
{
    auto emulator = quessaEmulator(2, {}, "127.0.0.52");
    const uint16_t port = static_cast<uint16_t>(emulator->port());
    FakeBonjourEngine engine;
    QuessaBonjourConnection c(nullptr, 0);
    QSignalSpy resolved(c.link(), &BlockProtocol::DeviceLink::addressResolved);
    // An empty address makes the connection resolve the service first. Operation 0 is that resolve
    // by service name; its reply carries the host name and the port in network order. Operation 1
    // is the address look-up for that host.
    c.connectToBonjourDevice(BonjourInfo(kDevice, QString()));
    ASSERT_TRUE(waitFor([&] { return engine.operationCount() == 1; }));
    EXPECT_EQ(engine.operation(0).name, "Quessa Stage");
    engine.replyResolve(0, kDNSServiceErr_NoError, "quessa-stage.local.", htons(port));
    ASSERT_TRUE(waitFor([&] { return engine.operationCount() == 2; })) << "no host-name look-up";
    // The record supplies the emulator's address, so addressResolved reports it together with the
    // announced port.
    engine.replyRecord(1, kDNSServiceFlagsAdd, kDNSServiceErr_NoError, 1, ipv4("127.0.0.52"));
    EXPECT_TRUE(opens(c));
    ASSERT_EQ(resolved.count(), 1);
    EXPECT_EQ(resolved.at(0).at(0).toString(), QStringLiteral("127.0.0.52"));
    EXPECT_EQ(resolved.at(0).at(1).value<uint16_t>(), port);
    EXPECT_EQ(c.name(), "Truck Feed");
}
