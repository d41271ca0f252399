// The DNS-SD binding objects against a fake engine: engine start and stop,
// refused and failed operations, and how each reply becomes a signal.
#include "FakeBonjourEngine.h"
#include "discovery/BonjourBrowser.h"
#include "discovery/BonjourEngine.h"
#include "discovery/BonjourHostnameLookup.h"
#include "discovery/BonjourInfo.h"
#include "discovery/BonjourQuery.h"
#include "discovery/BonjourResolver.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QThread>

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <memory>

namespace {

// Upper bound, in milliseconds, for each wait on a queued reply.
constexpr int waitMs = 5000;

// Creates one QCoreApplication on first use and never deletes it, because the tests need an event
// loop and Qt allows only one application object. The static argc and argv stay valid for as long
// as the object lives, as Qt requires.
QCoreApplication *app()
{
    static int argc = 1;
    static char name[] = "bonjour_binding_test";
    static char *argv[] = {name, nullptr};
    static QCoreApplication *instance = new QCoreApplication(argc, argv);
    return instance;
}

class BonjourBindingTest : public ::testing::Test
{
protected:
    void SetUp() override { app(); }
    // Every binding object must be gone by the end of each test, so a leaked engine user fails the
    // test that leaked it.
    void TearDown() override { ASSERT_EQ(BonjourObject::engineUsers(), 0); }

    // Lets queued deliveries that are already on their way arrive.
    static void settle()
    {
        // Twenty rounds of up to 10 ms of event processing plus a 2 ms sleep give the reader time
        // to queue replies that are on their way.
        for (int i = 0; i < 20; ++i) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            QThread::msleep(2);
        }
    }

    // Each test gets its own fake, and the operations and replies that the test checks pass
    // through it.
    FakeBonjourEngine engine;
};

// The service instance most tests use. Its type and domain end in a dot, as the fake's replies
// carry them.
const BonjourDevice studio("Studio Vorlant", "_pellomaris._tcp.", "local.");

TEST_F(BonjourBindingTest, FirstObjectStartsTheEngineAndLastStopsIt)
{
    EXPECT_FALSE(BonjourEngine::isRunning());
    auto first = std::make_unique<BonjourBrowser>();
    auto second = std::make_unique<BonjourResolver>(); // never runs an operation, still keeps the engine
    EXPECT_TRUE(BonjourEngine::isRunning());
    // engineUsers counts live binding objects, whether or not they run an operation.
    EXPECT_EQ(BonjourObject::engineUsers(), 2);
    first.reset();
    EXPECT_TRUE(BonjourEngine::isRunning());
    second.reset();
    // Releasing the last user stops the engine.
    EXPECT_FALSE(BonjourEngine::isRunning());
    EXPECT_EQ(BonjourObject::engineUsers(), 0);

    BonjourQuery third;
    // A new object starts the engine again and can run an operation at once.
    EXPECT_TRUE(BonjourEngine::isRunning());
    EXPECT_TRUE(third.query(studio));
}

TEST_F(BonjourBindingTest, ReleasingAnObjectReleasesItsOperation)
{
    {
        BonjourBrowser browser;
        ASSERT_TRUE(browser.browse("_pellomaris._tcp"));
        // The operation is released when the object is destroyed, not when browse returns.
        EXPECT_EQ(engine.deallocatedCount(), 0);
    }
    // operationCount counts operations started, including released ones.
    EXPECT_EQ(engine.operationCount(), 1);
    EXPECT_EQ(engine.deallocatedCount(), 1);
}

TEST_F(BonjourBindingTest, RefusedOperationReturnsFalseWithTheEnginesCodeAndStaysIdle)
{
    engine.refuseWith = kDNSServiceErr_Unknown; // for example: the daemon cannot be reached
    BonjourBrowser browser;
    QSignalSpy found(&browser, &BonjourBrowser::found);
    QSignalSpy lost(&browser, &BonjourBrowser::lost);
    QSignalSpy failed(&browser, &BonjourBrowser::error);
    // The refusal comes back from browse itself, and lastError keeps the engine's code; no signal
    // is emitted.
    EXPECT_FALSE(browser.browse("_pellomaris._tcp"));
    EXPECT_EQ(browser.lastError(), kDNSServiceErr_Unknown);
    // settle makes sure no signal was merely queued.
    settle();
    EXPECT_EQ(found.count() + lost.count() + failed.count(), 0);

    engine.refuseWith = kDNSServiceErr_NoError; // idle, so it can be asked again
    EXPECT_TRUE(browser.browse("_pellomaris._tcp"));
    // The successful call resets lastError.
    EXPECT_EQ(browser.lastError(), kDNSServiceErr_NoError);
}

TEST_F(BonjourBindingTest, SecondOperationOnARunningObjectIsRefusedAndTheFirstContinues)
{
    BonjourResolver resolver;
    QSignalSpy resolved(&resolver, &BonjourResolver::resolved);
    ASSERT_TRUE(resolver.resolve(studio));
    // Each object runs at most one operation, so the second request starts nothing at the engine.
    EXPECT_FALSE(resolver.resolve(BonjourDevice("Other", "_pellomaris._tcp.", "local.")));
    EXPECT_EQ(engine.operationCount(), 1);

    // The port is passed in network byte order.
    engine.replyResolve(0, kDNSServiceErr_NoError, "studio.local.", htons(9995));
    ASSERT_TRUE(resolved.wait(waitMs));
    // The reply belongs to the first device, not to the refused one.
    EXPECT_EQ(resolved.at(0).at(0).value<BonjourDevice>(), studio);
}

TEST_F(BonjourBindingTest, BrowseRepliesBecomeFoundLostOrError)
{
    BonjourBrowser browser;
    QSignalSpy found(&browser, &BonjourBrowser::found);
    QSignalSpy lost(&browser, &BonjourBrowser::lost);
    QSignalSpy failed(&browser, &BonjourBrowser::error);
    ASSERT_TRUE(browser.browse("_pellomaris._tcp"));
    EXPECT_EQ(engine.operation(0).name, "_pellomaris._tcp");
    EXPECT_EQ(engine.operation(0).domain, "(null)"); // no domain: the engine's default

    // With the add flag a reply becomes found, and without it the same name becomes lost. The last
    // argument is the interface index the signal carries, and MoreComing neither delays nor drops
    // the reply.
    engine.replyBrowse(0, kDNSServiceFlagsAdd | kDNSServiceFlagsMoreComing, 0, "Studio Vorlant",
                       "_pellomaris._tcp.", "local.", 3);
    engine.replyBrowse(0, 0, 0, "Studio Vorlant", "_pellomaris._tcp.", "local.", 7);
    // A failing engine reports an error with no names at all.
    engine.replyBrowse(0, 0, kDNSServiceErr_Unknown, nullptr, nullptr, nullptr);
    // The test relies on replies arriving in order, so once the error is in, the two earlier
    // replies are in too.
    ASSERT_TRUE(failed.count() > 0 || failed.wait(waitMs));

    ASSERT_EQ(found.count(), 1);
    EXPECT_EQ(found.at(0).at(0).value<BonjourDevice>(), studio);
    EXPECT_EQ(found.at(0).at(1).value<uint32_t>(), 3u); // the interface it was seen on
    ASSERT_EQ(lost.count(), 1);
    EXPECT_EQ(lost.at(0).at(0).value<BonjourDevice>(), studio);
    EXPECT_EQ(lost.at(0).at(1).value<uint32_t>(), 7u);
    ASSERT_EQ(failed.count(), 1);
    EXPECT_EQ(failed.at(0).at(0).value<DNSServiceErrorType>(), kDNSServiceErr_Unknown);
}

TEST_F(BonjourBindingTest, SignalsArriveOnTheObjectsThread)
{
    BonjourBrowser browser;
    QThread *seenOn = nullptr;
    // A direct connection runs the lambda on the emitting thread, so matching the test thread
    // shows that found is emitted there and not on the engine's reader.
    QObject::connect(&browser, &BonjourBrowser::found, [&] { seenOn = QThread::currentThread(); });
    QSignalSpy found(&browser, &BonjourBrowser::found);
    ASSERT_TRUE(browser.browse("_pellomaris._tcp"));
    engine.replyBrowse(0, kDNSServiceFlagsAdd, 0, "A", "_pellomaris._tcp.", "local.");
    ASSERT_TRUE(found.wait(waitMs));
    EXPECT_EQ(seenOn, QThread::currentThread());
}

TEST_F(BonjourBindingTest, ResolveGivesHostAndPortInHostByteOrder)
{
    BonjourResolver resolver;
    QSignalSpy resolved(&resolver, &BonjourResolver::resolved);
    QSignalSpy failed(&resolver, &BonjourResolver::error);
    ASSERT_TRUE(resolver.resolve(studio));
    const auto &op = engine.operation(0);
    EXPECT_EQ(op.name, "Studio Vorlant");
    EXPECT_EQ(op.type, "_pellomaris._tcp.");
    EXPECT_EQ(op.domain, "local.");

    // The port goes in network order, and the signal must carry 9800 in host order.
    engine.replyResolve(0, kDNSServiceErr_NoError, "studio-vorlant.local.", htons(9800));
    // A failed reply has no host; the error names the device together with the engine's code.
    engine.replyResolve(0, kDNSServiceErr_NoSuchName, nullptr, 0);
    ASSERT_TRUE(failed.wait(waitMs));
    ASSERT_EQ(resolved.count(), 1);
    EXPECT_EQ(resolved.at(0).at(1).toString(), QStringLiteral("studio-vorlant.local."));
    EXPECT_EQ(resolved.at(0).at(2).value<uint16_t>(), 9800);
    EXPECT_EQ(failed.at(0).at(0).value<BonjourDevice>(), studio);
    EXPECT_EQ(failed.at(0).at(1).value<DNSServiceErrorType>(), kDNSServiceErr_NoSuchName);
}

TEST_F(BonjourBindingTest, HostnameLookupTakesOnlyFourByteAddressRecords)
{
    BonjourHostnameLookup lookup;
    QSignalSpy lookedUp(&lookup, &BonjourHostnameLookup::lookedUp);
    QSignalSpy failed(&lookup, &BonjourHostnameLookup::error);
    ASSERT_TRUE(lookup.lookup(QStringLiteral("key"), QStringLiteral("studio-vorlant.local.")));
    EXPECT_EQ(engine.operation(0).name, "studio-vorlant.local.");
    EXPECT_EQ(engine.operation(0).rrtype, 1);
    EXPECT_EQ(engine.operation(0).rrclass, 1);

    // Only the last reply passes: it has the add flag, record type 1 and exactly four bytes. The
    // other three are dropped without any signal.
    const QByteArray address("\x0a\x00\x00\xff", 4);
    engine.replyRecord(0, kDNSServiceFlagsAdd, 0, 1, QByteArray("\x0a\x00\x00\xff\x01", 5)); // length 5
    engine.replyRecord(0, kDNSServiceFlagsAdd, 0, 28, address);                              // not type A
    engine.replyRecord(0, 0, 0, 1, address);                                                 // withdrawn
    engine.replyRecord(0, kDNSServiceFlagsAdd, 0, 1, address);
    ASSERT_TRUE(lookedUp.wait(waitMs));
    // Settling after the first signal shows that no later reply was reported.
    settle();
    ASSERT_EQ(lookedUp.count(), 1);
    // The key given to lookup comes back with the address, so a caller can match the reply.
    EXPECT_EQ(lookedUp.at(0).at(0).toString(), QStringLiteral("key"));
    EXPECT_EQ(lookedUp.at(0).at(1).toString(), QStringLiteral("10.0.0.255"));

    // An error is reported even when the engine does not set the add flag.
    engine.replyRecord(0, 0, kDNSServiceErr_Unknown, 1, QByteArray());
    ASSERT_TRUE(failed.wait(waitMs));
    // The error carries the host name, not the key.
    EXPECT_EQ(failed.at(0).at(0).toString(), QStringLiteral("studio-vorlant.local."));
    EXPECT_EQ(failed.at(0).at(1).value<DNSServiceErrorType>(), kDNSServiceErr_Unknown);
}

TEST_F(BonjourBindingTest, TxtQueryAsksForTheFullNameAndCarriesACopyOfTheBytes)
{
    BonjourQuery query;
    QSignalSpy queried(&query, &BonjourQuery::queried);
    ASSERT_TRUE(query.query(studio));
    // The full name escapes the space in the instance name and drops the domain's trailing dot.
    EXPECT_EQ(engine.operation(0).name, "Studio\\032Vorlant._pellomaris._tcp.local");
    EXPECT_EQ(engine.operation(0).rrtype, 16);
    EXPECT_EQ(engine.operation(0).rrclass, 1);

    // Two strings, each preceded by its length byte: 1 + 11 + 1 + 9 = 22 bytes.
    const QByteArray txt("\x0b"
                         "class=Mini1"
                         "\x09name=Desk",
                         22);
    engine.replyRecord(0, kDNSServiceFlagsAdd, 0, 16, txt);
    engine.replyRecord(0, 0, 0, 16, txt); // being withdrawn: still reported
    // Waits until both replies arrive or a wait times out.
    while (queried.count() < 2 && queried.wait(waitMs)) {
    }
    ASSERT_EQ(queried.count(), 2);
    for (const auto &args : queried) {
        EXPECT_EQ(args.at(0).value<BonjourDevice>(), studio);
        // The signal carries the record length alongside the bytes.
        EXPECT_EQ(args.at(1).value<uint16_t>(), txt.size());
        // The engine has overwritten and freed its buffer by now.
        EXPECT_EQ(args.at(2).toByteArray(), txt);
    }
    BonjourInfo info(studio, QString());
    const QByteArray data = queried.at(0).at(2).toByteArray();
    // The copied bytes parse into the same class and name values.
    info.parseTxtRecord(data.constData(), queried.at(0).at(1).value<uint16_t>());
    EXPECT_EQ(info.deviceClass(), QStringLiteral("Mini1"));
    EXPECT_EQ(info.name(), QStringLiteral("Desk"));
}

TEST_F(BonjourBindingTest, FullNameThatCannotBeMadeRefusesTheQuery)
{
    BonjourQuery query;
    // A domain longer than any DNS name.
    const BonjourDevice bad("x", "_pellomaris._tcp.", std::string(1100, 'a') + ".");
    // The query is refused before any operation reaches the engine.
    EXPECT_FALSE(query.query(bad));
    EXPECT_EQ(engine.operationCount(), 0);
}

TEST_F(BonjourBindingTest, ABrokenDaemonConnectionIsReportedOnce)
{
    BonjourResolver resolver;
    QSignalSpy failed(&resolver, &BonjourResolver::error);
    ASSERT_TRUE(resolver.resolve(studio));
    // A broken connection ends as a single error signal that carries the engine's code.
    engine.failRead(0, kDNSServiceErr_Unknown);
    ASSERT_TRUE(failed.wait(waitMs));
    engine.failRead(0, kDNSServiceErr_Unknown); // no longer watched
    settle();
    EXPECT_EQ(failed.count(), 1);
    EXPECT_EQ(failed.at(0).at(1).value<DNSServiceErrorType>(), kDNSServiceErr_Unknown);
}

TEST_F(BonjourBindingTest, DeletingAnObjectDropsRepliesOnTheirWay)
{
    int received = 0;
    {
        auto query = std::make_unique<BonjourQuery>();
        QObject::connect(query.get(), &BonjourQuery::queried, [&] { ++received; });
        ASSERT_TRUE(query->query(studio));
        // Fifty replies make it likely that some are already queued when the object is deleted;
        // none may reach the slot afterwards.
        for (int i = 0; i < 50; ++i)
            engine.replyRecord(0, kDNSServiceFlagsAdd, 0, 16,
                               QByteArray("\x03"
                                          "a=b",
                                          4));
        QThread::msleep(5); // some replies are read and queued, some are still waiting
    }
    settle();
    EXPECT_EQ(received, 0);
    // The operation is released exactly once.
    EXPECT_EQ(engine.deallocatedCount(), 1);
}

TEST_F(BonjourBindingTest, MetaTypesAreRegisteredForQueuedReceivers)
{
    BonjourBrowser browser;
    // Creating a binding object registers the argument types. uint16_t and DNSServiceErrorType are
    // aliases, so their names resolve to the built-in unsigned short and int types.
    EXPECT_NE(QMetaType::type("BonjourDevice"), int(QMetaType::UnknownType));
    EXPECT_EQ(QMetaType::type("uint16_t"), int(QMetaType::UShort));
    EXPECT_EQ(QMetaType::type("DNSServiceErrorType"), int(QMetaType::Int));
}

} // namespace

namespace {

// Sends what the process writes to its standard error into a file while it
// lives; text() reads it.
class StandardErrorCapture
{
public:
    // Keeps a duplicate of descriptor 2 to restore later and points descriptor 2 at an anonymous
    // temporary file. stderr is flushed first so earlier output is not captured, and nothing is
    // redirected if tmpfile fails.
    StandardErrorCapture() : m_file(std::tmpfile()), m_saved(::dup(2))
    {
        std::fflush(stderr);
        if (m_file)
            ::dup2(::fileno(m_file), 2);
    }
    ~StandardErrorCapture()
    {
        restore();
        if (m_file)
            std::fclose(m_file);
    }
    // Restores standard error before reading, so only what was written while capturing is
    // returned; later output goes to the real stream.
    QByteArray text()
    {
        restore();
        QByteArray out;
        if (!m_file)
            return out;
        std::rewind(m_file);
        char buffer[4096];
        for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, m_file)) > 0;)
            out.append(buffer, int(n));
        return out;
    }

private:
    // Safe to repeat: m_saved becomes -1 after the first restore, so the destructor does nothing
    // after text.
    void restore()
    {
        std::fflush(stderr);
        if (m_saved >= 0) {
            ::dup2(m_saved, 2);
            ::close(m_saved);
            m_saved = -1;
        }
    }
    std::FILE *m_file;
    int m_saved;
};

// The client library itself, with no daemon to reach. It prints nothing on
// standard error (its compatibility-layer warning is silenced).
TEST(BonjourWithoutDaemon, OperationFailsWithTheEnginesCode)
{
    app();
    // A bus address that cannot exist leaves the client library with no daemon to reach.
    qputenv("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/nonexistent/pm-discovery-test-bus");
    // Unset so that silencing the warning is left to the binding itself.
    qunsetenv("AVAHI_COMPAT_NOWARN");
    StandardErrorCapture standardError;
    {
        BonjourBrowser browser;
        QSignalSpy found(&browser, &BonjourBrowser::found);
        EXPECT_FALSE(browser.browse("_pellomaris._tcp"));
        EXPECT_NE(browser.lastError(), kDNSServiceErr_NoError);
        BonjourQuery query;
        EXPECT_FALSE(query.query(studio));
        EXPECT_NE(query.lastError(), kDNSServiceErr_NoError);
    }
    // The browser and query were destroyed inside the braces, so anything they printed while
    // closing is captured too.
    const QByteArray printed = standardError.text();
    EXPECT_FALSE(printed.contains("WARNING")) << printed.toStdString();
    qunsetenv("DBUS_SYSTEM_BUS_ADDRESS");
}

TEST_F(BonjourBindingTest, TheLibrarysWarningIsSilencedUnlessTheUserChose)
{
    const QByteArray before = qgetenv("AVAHI_COMPAT_NOWARN");
    const bool wasSet = qEnvironmentVariableIsSet("AVAHI_COMPAT_NOWARN");
    qunsetenv("AVAHI_COMPAT_NOWARN");
    {
        BonjourBrowser browser; // starts the engine
        // Starting the engine sets the variable to 1 when the user has not set it.
        EXPECT_EQ(qgetenv("AVAHI_COMPAT_NOWARN"), QByteArray("1"));
    }
    qputenv("AVAHI_COMPAT_NOWARN", "users choice");
    {
        BonjourBrowser browser;
        // A value that is already set is left unchanged.
        EXPECT_EQ(qgetenv("AVAHI_COMPAT_NOWARN"), QByteArray("users choice"));
    }
    // Puts the environment back as it was for the tests that follow.
    if (wasSet)
        qputenv("AVAHI_COMPAT_NOWARN", before);
    else
        qunsetenv("AVAHI_COMPAT_NOWARN");
}

} // namespace
