// The host's discovery driver against a real avahi-daemon in the namespace
// pair, with mDNS over IPv4 and IPv6 (the daemon reports each service once
// per interface and protocol): a service withdrawn on one protocol while
// still announced on the other stays, and a device that leaves while the
// daemon is down is lost once the daemon is back. Skips where network
// namespaces cannot be made (not root).
#include "AvahiNamespaces.h"
#include "discovery/BonjourBrowser.h"
#include "discovery/BonjourDiscovery.h"
#include "discovery/BonjourInfo.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QSignalSpy>

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <functional>
#include <string>

namespace {

constexpr int waitMs = 20000;

QCoreApplication *app()
{
    static int argc = 1;
    static char name[] = "discovery_driver_integration_test";
    static char *argv[] = {name, nullptr};
    static QCoreApplication *instance = new QCoreApplication(argc, argv);
    return instance;
}

// Runs the event loop until the condition holds (bounded).
bool waitFor(const std::function<bool()> &condition, int ms = waitMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!condition() && clock.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
    return condition();
}

// The devices a spy of deviceArrived or deviceRemoved has seen, by instance name.
int seen(const QSignalSpy &spy, const std::string &name)
{
    int n = 0;
    for (const auto &args : spy)
        n += args.at(0).value<BonjourInfo>().device().name() == name ? 1 : 0;
    return n;
}

// One set-up per test program (ProcessAvahiNamespaces); the test that stops
// the daemons comes last.
class DiscoveryDriverIntegrationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        app();
        bool skipped = false;
        const QString failure = ProcessAvahiNamespaces::up(
            {"--ipv6", "--device", "Staying Vorlant", "--device", "Leaving Vorlant"}, &skipped);
        if (skipped)
            GTEST_SKIP() << failure.toStdString();
        ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
    }
    static void TearDownTestSuite() { ProcessAvahiNamespaces::down(); }

    static QString value(const char *key) { return ProcessAvahiNamespaces::value(key); }

    // Runs a command in the host namespace; its exit status.
    static int inHost(const QStringList &command)
    {
        QProcess process;
        process.start(netnsScript(),
                      QStringList{"exec-host", ProcessAvahiNamespaces::namespaces().id()} + command);
        if (!process.waitForFinished(30000)) {
            process.kill();
            process.waitForFinished(5000);
            return -1;
        }
        return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    }

    // Stops a daemon of the set-up and waits (bounded) until it has ended.
    static bool stop(const char *pidKey)
    {
        const pid_t pid = value(pidKey).toInt();
        if (pid <= 0 || ::kill(pid, SIGTERM) != 0)
            return false;
        return waitFor([pid] { return ::kill(pid, 0) != 0; }, 10000);
    }
};

TEST_F(DiscoveryDriverIntegrationTest, AServiceGoneFromOneProtocolButStillAnnouncedStays)
{
    BonjourDiscovery discovery;
    QSignalSpy arrived(&discovery, &BonjourDiscovery::deviceArrived);
    QSignalSpy removed(&discovery, &BonjourDiscovery::deviceRemoved);
    // A second browse beside the driver's shows what the daemon reports.
    BonjourBrowser watcher;
    QSignalSpy found(&watcher, &BonjourBrowser::found);
    QSignalSpy lost(&watcher, &BonjourBrowser::lost);
    discovery.start();
    ASSERT_TRUE(watcher.browse("_pellomaris._tcp"));

    // Found over IPv4 and over IPv6 on the one link (same interface index).
    auto reports = [](const QSignalSpy &spy) {
        QList<uint32_t> interfaces;
        for (const auto &args : spy)
            if (args.at(0).value<BonjourDevice>().name() == "Staying Vorlant")
                interfaces << args.at(1).value<uint32_t>();
        return interfaces;
    };
    ASSERT_TRUE(waitFor([&] { return reports(found).size() == 2 && seen(arrived, "Staying Vorlant") == 1; }))
        << "announcements seen: " << reports(found).size();
    EXPECT_EQ(reports(found)[0], reports(found)[1]);

    // IPv6 goes from the host's link: the daemon withdraws the IPv6 report only.
    ASSERT_EQ(inHost({"sysctl", "-qw", "net.ipv6.conf.pmbr.disable_ipv6=1"}), 0);
    ASSERT_TRUE(waitFor([&] { return !reports(lost).isEmpty(); })) << "the daemon withdrew nothing";
    waitFor([] { return false; }, 1000); // the driver's browse hears it too
    EXPECT_EQ(seen(removed, "Staying Vorlant"), 0) << "a device still announced over IPv4 was removed";
    EXPECT_EQ(discovery.recordCount(), 2);
}

TEST_F(DiscoveryDriverIntegrationTest, ADeviceThatLeftWhileTheDaemonWasDownIsLostWhenItIsBack)
{
    BonjourDiscovery discovery;
    QSignalSpy arrived(&discovery, &BonjourDiscovery::deviceArrived);
    QSignalSpy removed(&discovery, &BonjourDiscovery::deviceRemoved);
    QSignalSpy availability(&discovery, &BonjourDiscovery::availabilityChanged);
    discovery.start();
    ASSERT_TRUE(waitFor(
        [&] { return seen(arrived, "Staying Vorlant") == 1 && seen(arrived, "Leaving Vorlant") == 1; }));

    // The daemon stops; meanwhile the device leaves (its goodbye reaches no one).
    ASSERT_TRUE(stop("PM_NETNS_HOST_AVAHI_PID"));
    ASSERT_TRUE(waitFor([&] { return !discovery.isAvailable(); })) << "the daemon's failure went unnoticed";
    ASSERT_TRUE(stop("PM_NETNS_DEVICE1_AVAHI_PID"));
    EXPECT_EQ(removed.count(), 0);

    const QString failure = ProcessAvahiNamespaces::namespaces().startHostDaemon();
    ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
    ASSERT_TRUE(waitFor([&] { return discovery.isAvailable(); })) << "discovery did not browse again";
    EXPECT_TRUE(waitFor([&] { return seen(removed, "Leaving Vorlant") == 1; }))
        << "the device that left is still listed";
    EXPECT_EQ(seen(removed, "Staying Vorlant"), 0);
    EXPECT_EQ(discovery.recordCount(), 1);
    EXPECT_EQ(arrived.count(), 2); // the device found again did not arrive a second time
    EXPECT_EQ(availability.count(), 2);
}

} // namespace
