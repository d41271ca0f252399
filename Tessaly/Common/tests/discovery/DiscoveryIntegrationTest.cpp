// Discovery against a real avahi-daemon: a device namespace publishes the
// device service, the host namespace's daemon (on its own system bus) serves
// the binding; the add-by-address question goes to the device's port 5353.
// Skips where network namespaces cannot be made (not root).
#include "AvahiNamespaces.h"
#include "discovery/BonjourBrowser.h"
#include "discovery/BonjourHostnameLookup.h"
#include "discovery/BonjourInfo.h"
#include "discovery/BonjourInfoQuery.h"
#include "discovery/BonjourQuery.h"
#include "discovery/BonjourResolver.h"

#include <QCoreApplication>
#include <QMap>
#include <QProcess>
#include <QSignalSpy>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <unistd.h>

#include <memory>

namespace {

constexpr int discoveryWaitMs = 15000;

// Creates the QCoreApplication on first call and keeps it for the whole program, so
// QSignalSpy::wait has an event loop to run; argc and argv are static because Qt keeps references
// to them for the application's lifetime.
QCoreApplication *app()
{
    static int argc = 1;
    static char name[] = "discovery_integration_test";
    static char *argv[] = {name, nullptr};
    static QCoreApplication *instance = new QCoreApplication(argc, argv);
    return instance;
}

// One set-up per test program (ProcessAvahiNamespaces); the tests that stop
// a daemon come last.
class DiscoveryIntegrationTest : public ::testing::Test
{
protected:
    // A skip reported by up ends the test as skipped before the failure check; any other non-empty
    // text fails the test.
    void SetUp() override
    {
        app();
        bool skipped = false;
        // The first device, with its class, port 9995 and TXT entries, is the one read back by the
        // resolve, TXT and add-by-address tests (its keys carry DEVICE0); "Leaving Vorlant" is the
        // second, whose daemon ADeviceThatLeavesIsLost stops through the DEVICE1 key.
        const QString failure = ProcessAvahiNamespaces::up(
            {"--device", "Studio Vorlant", "--class", "VorlantMini", "--port", "9995", "--txt",
             "name=Vorlant Tovel", "--txt", "internal version=3.1.7", "--txt", "release version=3.1", "--txt",
             "unique id=7f3a-11", "--device", "Leaving Vorlant"},
            &skipped);
        if (skipped)
            GTEST_SKIP() << failure.toStdString();
        ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
    }
    static void TearDownTestSuite() { ProcessAvahiNamespaces::down(); }

    static QString value(const char *key) { return ProcessAvahiNamespaces::value(key); }

    // Waits (bounded) until the spy holds a device of that instance name.
    static BonjourDevice waitForDevice(QSignalSpy &spy, const std::string &name)
    {
        // Scans every emission recorded so far before waiting again, so a device reported before
        // the call is returned at once; gives up with a default BonjourDevice after 50 further
        // waits, or on the first 3000 ms wait (15000 / 5) that brings no signal.
        for (int i = 0;; ++i) {
            for (const auto &args : spy)
                if (args.at(0).value<BonjourDevice>().name() == name)
                    return args.at(0).value<BonjourDevice>();
            if (i == 50 || !spy.wait(discoveryWaitMs / 5))
                return BonjourDevice();
        }
    }
};

TEST_F(DiscoveryIntegrationTest, BrowseResolveLookUpAndReadTheTxtRecord)
{
    BonjourBrowser browser;
    QSignalSpy found(&browser, &BonjourBrowser::found);
    ASSERT_TRUE(browser.browse("_pellomaris._tcp")) << "engine code " << browser.lastError();
    const BonjourDevice device = waitForDevice(found, "Studio Vorlant");
    ASSERT_EQ(device.name(), "Studio Vorlant") << "the device's service was not found";
    EXPECT_EQ(device.type(), "_pellomaris._tcp.");
    EXPECT_EQ(device.domain(), "local.");

    BonjourResolver resolver;
    QSignalSpy resolved(&resolver, &BonjourResolver::resolved);
    ASSERT_TRUE(resolver.resolve(device));
    ASSERT_TRUE(resolved.wait(discoveryWaitMs)) << "the instance was not resolved";
    // Argument 1 of resolved is the host and argument 2 the port; the host is kept with its
    // trailing dot and is passed unchanged to the lookup below.
    const QString host = resolved.at(0).at(1).toString();
    EXPECT_EQ(host, value("PM_NETNS_DEVICE0_HOSTNAME") + "."); // the daemon reports the full name
    EXPECT_EQ(resolved.at(0).at(2).value<uint16_t>(), 9995);

    BonjourHostnameLookup lookup;
    QSignalSpy lookedUp(&lookup, &BonjourHostnameLookup::lookedUp);
    ASSERT_TRUE(lookup.lookup(host, host));
    ASSERT_TRUE(lookedUp.wait(discoveryWaitMs)) << "the host name was not looked up";
    EXPECT_EQ(lookedUp.at(0).at(0).toString(), host);
    EXPECT_EQ(lookedUp.at(0).at(1).toString(), value("PM_NETNS_DEVICE0_ADDR"));

    BonjourQuery query;
    QSignalSpy queried(&query, &BonjourQuery::queried);
    ASSERT_TRUE(query.query(device));
    ASSERT_TRUE(queried.wait(discoveryWaitMs)) << "the TXT record was not read";
    BonjourInfo info(device, QString());
    const QByteArray data = queried.at(0).at(2).toByteArray();
    // The length comes from argument 1 of queried, not from the byte array, so it is the length
    // the engine itself reported.
    info.parseTxtRecord(data.constData(), queried.at(0).at(1).value<uint16_t>());
    EXPECT_EQ(info.deviceClass(), QStringLiteral("VorlantMini"));
    EXPECT_EQ(info.name(), QStringLiteral("Vorlant Tovel"));
    EXPECT_EQ(info.internalVersion(), QStringLiteral("3.1.7"));
    EXPECT_EQ(info.releaseVersion(), QStringLiteral("3.1"));
    EXPECT_EQ(info.txtValue(QStringLiteral("unique id")), QStringLiteral("7f3a-11"));
}

TEST_F(DiscoveryIntegrationTest, AddByAddressAsksTheDeviceDirectly)
{
    std::unique_ptr<BonjourInfoQuery> query;
    {
        // The namespace switch lasts only for this block; the query object outlives it, keeping
        // the socket it created while inside.
        InHostNamespace inHost(value("PM_NETNS_HOST"));
        ASSERT_TRUE(inHost.entered()) << "cannot enter the host namespace";
        query = std::make_unique<BonjourInfoQuery>(); // its socket lives in the host namespace
    }
    QSignalSpy received(query.get(), &BonjourInfoQuery::bonjourInfoQueryReceived);
    const QHostAddress device(value("PM_NETNS_DEVICE0_ADDR"));
    // The question goes straight to the device address rather than through the host daemon;
    // argument 0 of the received signal is the success flag.
    ASSERT_TRUE(query->start(device));
    ASSERT_TRUE(received.wait(discoveryWaitMs)) << "no reply from " << device.toString().toStdString();
    ASSERT_TRUE(received.at(0).at(0).toBool());
    const BonjourInfo &info = query->info();
    EXPECT_EQ(info.device().name(), "Studio Vorlant");
    EXPECT_EQ(info.device().type(), "_pellomaris._tcp.");
    EXPECT_EQ(info.device().domain(), "local.");
    // The info's address is the one that was asked, so it must match the address given to start.
    EXPECT_EQ(info.addressText(), device.toString());
    EXPECT_EQ(info.deviceClass(), QStringLiteral("VorlantMini"));
    EXPECT_EQ(info.name(), QStringLiteral("Vorlant Tovel"));
    EXPECT_EQ(info.txtValue(QStringLiteral("unique id")), QStringLiteral("7f3a-11"));
}

TEST_F(DiscoveryIntegrationTest, ADeviceThatLeavesIsLost)
{
    BonjourBrowser browser;
    QSignalSpy found(&browser, &BonjourBrowser::found);
    QSignalSpy lost(&browser, &BonjourBrowser::lost);
    ASSERT_TRUE(browser.browse("_pellomaris._tcp"));
    ASSERT_EQ(waitForDevice(found, "Leaving Vorlant").name(), "Leaving Vorlant");

    // Stopping the device's daemon withdraws its service.
    ASSERT_EQ(::kill(value("PM_NETNS_DEVICE1_AVAHI_PID").toInt(), SIGTERM), 0);
    EXPECT_EQ(waitForDevice(lost, "Leaving Vorlant").name(), "Leaving Vorlant")
        << "the device's departure was not reported";
    EXPECT_EQ(lost.count(), 1);
}

TEST_F(DiscoveryIntegrationTest, ADaemonThatStopsIsReportedAsAnError)
{
    BonjourBrowser browser;
    QSignalSpy found(&browser, &BonjourBrowser::found);
    QSignalSpy failed(&browser, &BonjourBrowser::error);
    ASSERT_TRUE(browser.browse("_pellomaris._tcp"));
    const BonjourDevice device = waitForDevice(found, "Studio Vorlant");
    ASSERT_EQ(device.name(), "Studio Vorlant");

    // The browser is served by the host daemon, so stopping it must surface as an error signal
    // whose argument 0 is a non-zero engine code.
    ASSERT_EQ(::kill(value("PM_NETNS_HOST_AVAHI_PID").toInt(), SIGTERM), 0);
    ASSERT_TRUE(failed.wait(discoveryWaitMs)) << "the daemon's failure was not reported";
    EXPECT_NE(failed.at(0).at(0).value<DNSServiceErrorType>(), kDNSServiceErr_NoError);

    // Without a daemon, a new operation is refused with the engine's code.
    BonjourQuery query;
    // Started after the daemon is gone, the query must be refused at once, with lastError holding
    // the refusal code.
    EXPECT_FALSE(query.query(device));
    EXPECT_NE(query.lastError(), kDNSServiceErr_NoError);
}

} // namespace
