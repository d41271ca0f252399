// The DNS-SD discovery driver against the fake engine: instances found and
// lost, TXT answers and errors, the poll, and an unreachable daemon.
#include "discovery/BonjourDiscovery.h"
#include "discovery/BonjourObject.h"
#include "FakeBonjourEngine.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <functional>

namespace {

QCoreApplication *app()
{
    static int argc = 1;
    static char name[] = "host_bonjour_discovery_test";
    static char *argv[] = {name, nullptr};
    static QCoreApplication *instance = new QCoreApplication(argc, argv);
    return instance;
}

// Length-prefixed TXT strings.
QByteArray txt(std::initializer_list<const char *> pairs)
{
    QByteArray data;
    for (const char *pair : pairs) {
        data.append(char(qstrlen(pair)));
        data.append(pair);
    }
    return data;
}

const char type[] = "_pellomaris._tcp.";
const char domain[] = "local.";

class BonjourDiscoveryTest : public ::testing::Test
{
protected:
    void SetUp() override { app(); }
    void TearDown() override
    {
        discovery.reset();
        ASSERT_EQ(BonjourObject::engineUsers(), 0);
    }

    // Runs the event loop until the condition holds (at most 5 s).
    static bool waitFor(const std::function<bool()> &condition)
    {
        QElapsedTimer timer;
        timer.start();
        while (!condition() && timer.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 10);
        return condition();
    }
    // Lets deliveries already on their way arrive.
    static void settle()
    {
        for (int i = 0; i < 20; ++i)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }

    QList<int> operations(FakeBonjourEngine::Kind kind, bool liveOnly)
    {
        QList<int> found;
        for (int i = 0; i < engine.operationCount(); ++i) {
            if (engine.operation(i).kind == kind && (!liveOnly || !engine.operation(i).deallocated))
                found << i;
        }
        return found;
    }
    QList<int> liveQueries() { return operations(FakeBonjourEngine::QueryRecord, true); }

    // Announces an instance (through the browse of operation `browse`) and
    // waits until its first TXT query runs; returns that query's operation
    // index.
    int find(const char *name, uint32_t interfaceIndex = 0, int browse = 0)
    {
        const int before = operations(FakeBonjourEngine::QueryRecord, false).size();
        engine.replyBrowse(browse, kDNSServiceFlagsAdd, 0, name, type, domain, interfaceIndex);
        EXPECT_TRUE(
            waitFor([&] { return operations(FakeBonjourEngine::QueryRecord, false).size() > before; }));
        return operations(FakeBonjourEngine::QueryRecord, false).last();
    }
    // Polls and returns the index of the newest query.
    int poll()
    {
        discovery->bonjourQueryPoll();
        return operations(FakeBonjourEngine::QueryRecord, false).last();
    }

    FakeBonjourEngine engine;
    std::unique_ptr<BonjourDiscovery> discovery = std::make_unique<BonjourDiscovery>();
    QSignalSpy arrived{discovery.get(), &BonjourDiscovery::deviceArrived};
    QSignalSpy updated{discovery.get(), &BonjourDiscovery::deviceUpdated};
    QSignalSpy removed{discovery.get(), &BonjourDiscovery::deviceRemoved};
    QSignalSpy availability{discovery.get(), &BonjourDiscovery::availabilityChanged};
};

TEST_F(BonjourDiscoveryTest, StartBrowsesTheServiceTypeOnceAndNothingRunsBefore)
{
    EXPECT_EQ(engine.operationCount(), 0);
    discovery->start();
    discovery->start();
    ASSERT_EQ(engine.operationCount(), 1);
    EXPECT_EQ(engine.operation(0).kind, FakeBonjourEngine::Browse);
    EXPECT_EQ(engine.operation(0).name, "_pellomaris._tcp");
    EXPECT_TRUE(discovery->isAvailable());
    EXPECT_EQ(availability.count(), 0);
}

TEST_F(BonjourDiscoveryTest, AFoundInstanceArrivesWithItsFirstTxtAnswerAndUpdatesOnlyOnAChangedMap)
{
    discovery->start();
    int q = find("Studio");
    // Announced again (another interface): no second record, no second query.
    engine.replyBrowse(0, kDNSServiceFlagsAdd, 0, "Studio", type, domain);
    settle();
    EXPECT_EQ(discovery->recordCount(), 1);
    ASSERT_EQ(liveQueries(), QList<int>{q});
    EXPECT_EQ(engine.operation(q).name, "Studio._pellomaris._tcp.local");
    EXPECT_EQ(engine.operation(q).rrtype, 16);

    engine.replyRecord(q, kDNSServiceFlagsAdd, 0, 16, txt({"class=Vorlant", "name=Studio A"}));
    ASSERT_TRUE(waitFor([&] { return arrived.count() == 1; }));
    const auto info = arrived[0][0].value<BonjourInfo>();
    EXPECT_EQ(info.deviceClass(), "Vorlant");
    EXPECT_EQ(info.name(), "Studio A");
    EXPECT_TRUE(info.isAnnounced());
    EXPECT_TRUE(waitFor([&] { return liveQueries().isEmpty(); })); // the answered query is released

    struct Case
    {
        QByteArray data;
        bool update;
    };
    const Case cases[] = {
        {txt({"class=Vorlant", "name=Studio A"}), false},                     // unchanged
        {txt({"class=Vorlant"}), false},                                      // a key gone: kept, no update
        {txt({"class=Vorlant", "name=Studio B"}), true},                      // changed value
        {txt({"class=Vorlant", "name=Studio B", "release version=7"}), true}, // new key
    };
    int expected = 0;
    for (const Case &c : cases) {
        q = poll();
        engine.replyRecord(q, kDNSServiceFlagsAdd, 0, 16, c.data);
        ASSERT_TRUE(waitFor([&] { return liveQueries().isEmpty(); }));
        settle();
        expected += c.update ? 1 : 0;
        ASSERT_EQ(updated.count(), expected) << c.data.toHex().constData();
    }
    const auto last = updated.last()[0].value<BonjourInfo>();
    EXPECT_EQ(last.name(), "Studio B");
    EXPECT_EQ(last.releaseVersion(), "7");
    EXPECT_EQ(arrived.count(), 1);
}

TEST_F(BonjourDiscoveryTest, AnInstanceLostBeforeItsAnswerIsRemovedWithoutArrivingAndItsQueryEnds)
{
    discovery->start();
    const int q = find("Deck");
    engine.replyBrowse(0, 0, 0, "Stranger", type, domain);             // never found: nothing
    engine.replyBrowse(0, 0, 0, "Deck", "_other._tcp.", "elsewhere."); // matched by instance name alone
    ASSERT_TRUE(waitFor([&] { return removed.count() == 1; }));
    settle();
    EXPECT_EQ(removed.count(), 1);
    EXPECT_EQ(arrived.count(), 0);
    EXPECT_FALSE(removed[0][0].value<BonjourInfo>().isAnnounced());
    EXPECT_EQ(discovery->recordCount(), 0);
    EXPECT_TRUE(engine.operation(q).deallocated);
}

// The daemon reports an instance once per interface and protocol (IPv4 and
// IPv6 on one interface give two reports with the same index); it is lost
// only when every report is withdrawn.
TEST_F(BonjourDiscoveryTest, AnInstanceStillAnnouncedOnAnotherInterfaceOrProtocolStays)
{
    discovery->start();
    const int q = find("Twin", 2);
    engine.replyBrowse(0, kDNSServiceFlagsAdd, 0, "Twin", type, domain, 2); // the other protocol
    engine.replyBrowse(0, kDNSServiceFlagsAdd, 0, "Twin", type, domain, 4); // a second link
    engine.replyRecord(q, kDNSServiceFlagsAdd, 0, 16, txt({"class=Vorlant"}));
    ASSERT_TRUE(waitFor([&] { return arrived.count() == 1; }));

    struct Step
    {
        uint32_t interfaceIndex;
        bool removed;
    };
    // Gone from link 4, then from one protocol of link 2 (and a withdrawal
    // for a link it was never announced on), then from the last one.
    const Step steps[] = {{4, false}, {2, false}, {9, false}, {2, true}};
    for (const Step &step : steps) {
        SCOPED_TRACE(step.interfaceIndex);
        engine.replyBrowse(0, 0, 0, "Twin", type, domain, step.interfaceIndex);
        if (step.removed) {
            ASSERT_TRUE(waitFor([&] { return removed.count() == 1; }));
        }
        settle();
        EXPECT_EQ(removed.count(), step.removed ? 1 : 0);
        EXPECT_EQ(discovery->recordCount(), step.removed ? 0 : 1);
    }
    EXPECT_EQ(arrived.count(), 1);
}

TEST_F(BonjourDiscoveryTest, NamesDifferingInLetterCaseAreTwoRecords)
{
    discovery->start();
    const int upper = find("Deck");
    const int lower = find("deck");
    EXPECT_EQ(discovery->recordCount(), 2);
    engine.replyRecord(lower, kDNSServiceFlagsAdd, 0, 16, txt({"class=Quessa"}));
    ASSERT_TRUE(waitFor([&] { return arrived.count() == 1; }));
    engine.replyRecord(upper, kDNSServiceFlagsAdd, 0, 16, txt({"class=Vorlant"}));
    ASSERT_TRUE(waitFor([&] { return arrived.count() == 2; }));
    EXPECT_EQ(arrived[0][0].value<BonjourInfo>().device().name(), "deck");
    EXPECT_EQ(arrived[0][0].value<BonjourInfo>().deviceClass(), "Quessa");
    EXPECT_EQ(arrived[1][0].value<BonjourInfo>().deviceClass(), "Vorlant");
}

TEST_F(BonjourDiscoveryTest, ASilentInstanceNeverHasMoreThanOneQueryInFlight)
{
    discovery->start();
    find("Silent");
    int q = -1;
    for (int i = 0; i < 5; ++i)
        q = poll();
    EXPECT_EQ(operations(FakeBonjourEngine::QueryRecord, false).size(), 6);
    EXPECT_EQ(liveQueries(), QList<int>{q});

    // The latest query still answers.
    engine.replyRecord(q, kDNSServiceFlagsAdd, 0, 16, txt({"class=Vorlant"}));
    EXPECT_TRUE(waitFor([&] { return arrived.count() == 1; }));
}

TEST_F(BonjourDiscoveryTest, AFailedOrRefusedQueryLeavesTheRecordUnannouncedUntilALaterPollSucceeds)
{
    discovery->start();
    int q = find("Flaky");
    engine.replyRecord(q, kDNSServiceFlagsAdd, kDNSServiceErr_Unknown, 16, QByteArray());
    ASSERT_TRUE(waitFor([&] { return liveQueries().isEmpty(); }));

    engine.refuseWith = kDNSServiceErr_NoMemory; // the next query cannot start
    const int count = engine.operationCount();
    discovery->bonjourQueryPoll();
    EXPECT_EQ(engine.operationCount(), count);
    engine.refuseWith = kDNSServiceErr_NoError;
    settle();
    EXPECT_EQ(arrived.count(), 0);

    q = poll();
    engine.replyRecord(q, kDNSServiceFlagsAdd, 0, 16, txt({"class=Vorlant"}));
    EXPECT_TRUE(waitFor([&] { return arrived.count() == 1; }));
    EXPECT_TRUE(discovery->isAvailable());
}

TEST_F(BonjourDiscoveryTest, AnUnreachableDaemonIsSignalledAndAPollBrowsesAgainWhenItIsBack)
{
    engine.refuseWith = kDNSServiceErr_Unknown;
    discovery->start();
    EXPECT_FALSE(discovery->isAvailable());
    ASSERT_EQ(availability.count(), 1);
    EXPECT_FALSE(availability[0][0].toBool());
    EXPECT_EQ(availability[0][1].toInt(), kDNSServiceErr_Unknown);

    discovery->bonjourQueryPoll(); // still away: no new signal
    EXPECT_EQ(availability.count(), 1);

    engine.refuseWith = kDNSServiceErr_NoError;
    discovery->bonjourQueryPoll();
    EXPECT_TRUE(discovery->isAvailable());
    ASSERT_EQ(availability.count(), 2);
    EXPECT_TRUE(availability[1][0].toBool());
    const QList<int> browses = operations(FakeBonjourEngine::Browse, true);
    ASSERT_EQ(browses.size(), 1);

    // The daemon goes away while browsing.
    engine.failRead(browses[0], kDNSServiceErr_Unknown);
    ASSERT_TRUE(waitFor([&] { return availability.count() == 3; }));
    EXPECT_FALSE(availability[2][0].toBool());
    EXPECT_FALSE(discovery->isAvailable());
}

// After the daemon went away and came back, the new browse must find each
// device again: the records it has not found once it has settled belong to
// devices that left meanwhile.
TEST_F(BonjourDiscoveryTest, ABrowseStartedAgainLosesTheRecordsItDoesNotFindAgain)
{
    discovery->start();
    for (const char *name : {"Stays", "Leaves", "Quiet"}) {
        const int q = find(name, 1);
        engine.replyRecord(q, kDNSServiceFlagsAdd, 0, 16, txt({"class=Vorlant"}));
    }
    ASSERT_TRUE(waitFor([&] { return arrived.count() == 3; }));

    auto daemonAway = [&] {
        engine.failRead(operations(FakeBonjourEngine::Browse, true).last(), kDNSServiceErr_Unknown);
        ASSERT_TRUE(waitFor([&] { return !discovery->isAvailable(); }));
    };
    daemonAway();
    discovery->bonjourQueryPoll(); // the daemon is back: a new browse
    ASSERT_TRUE(discovery->isAvailable());
    int browse = operations(FakeBonjourEngine::Browse, true).last();
    engine.replyBrowse(browse, kDNSServiceFlagsAdd, 0, "Quiet", type, domain, 1);
    // Gone again before the browse settled: it proves nothing yet.
    daemonAway();
    discovery->bonjourBrowseSettled(); // a settle that was stopped does nothing
    settle();
    EXPECT_EQ(removed.count(), 0);

    discovery->bonjourQueryPoll();
    browse = operations(FakeBonjourEngine::Browse, true).last();
    engine.replyBrowse(browse, kDNSServiceFlagsAdd, 0, "Stays", type, domain, 1);
    engine.replyBrowse(browse, kDNSServiceFlagsAdd, 0, "Newcomer", type, domain, 1);
    ASSERT_TRUE(waitFor([&] { return discovery->recordCount() == 4; }));
    discovery->bonjourBrowseSettled();
    ASSERT_EQ(removed.count(), 2);
    EXPECT_EQ(removed[0][0].value<BonjourInfo>().device().name(), "Leaves");
    EXPECT_EQ(removed[1][0].value<BonjourInfo>().device().name(), "Quiet");
    EXPECT_EQ(discovery->recordCount(), 2);
    EXPECT_EQ(arrived.count(), 3); // a device found again does not arrive twice

    // What the old browse announced counts no more: one withdrawal by the
    // new browse is enough to lose the device.
    engine.replyBrowse(browse, 0, 0, "Stays", type, domain, 1);
    ASSERT_TRUE(waitFor([&] { return removed.count() == 3; }));
}

} // namespace
