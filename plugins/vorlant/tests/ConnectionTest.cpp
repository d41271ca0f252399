// The connection model, and the network connection over a stand-in control
// library: states and errors, the shared discovery object, the observers'
// life, and operations of interfaces a device does not hand out.
#include "FakeVorlantLibrary.h"
#include "VorlantTesting.h"

#include "com/SharedVorlantDiscovery.h"
#include "com/VorlantComAccess.h"
#include "connection/VorlantBonjourConnection.h"
#include "connection/VorlantUSBConnection.h"
#include "family/VisibleVorlant.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTest>
#include <QThread>

#include <cstring>
#include <functional>
#include <memory>

namespace {

using VorlantTesting::PrivateRegistry;

// ---------------------------------------------------------------- model

struct StateCase
{
    // Becomes the suffix of each instance's test name through the naming lambda and PrintTo, so it
    // must be unique in the table and hold only letters, digits and underscores, as gtest requires
    // of parameter names.
    const char *name;
    // The state set up before the call under test; connected is reached through setConnected(true)
    // before connecting is applied.
    bool connecting, connected; // before
    // The value passed to the setConnected call under test.
    bool report;                // setConnected(report)
    // The bool argument of each connectionChangedSignal the call must emit, in order; an empty
    // list means it must emit nothing.
    QList<bool> emitted;        // connectionChangedSignal
};

// gtest uses this to show the parameter in failure messages; printing only the name keeps them to
// one readable word.
void PrintTo(const StateCase &c, std::ostream *out)
{
    *out << c.name;
}

// Empty on purpose: it only ties StateCase to the parameterised test.
class ConnectionState : public ::testing::TestWithParam<StateCase>
{};

// Whatever the prior state, the call must leave isConnecting false and isConnected equal to the
// reported value, and emit only when the link changed or an attempt ended: AttemptFails emits
// false although connected stays false, while IdleToldDisconnected and ConnectedToldAgain emit
// nothing.
TEST_P(ConnectionState, SetConnectedEndsAttemptsAndSwallowsRepeats)
{
    const StateCase &c = GetParam();
    // The concrete class only carries the state setters and signal reached through
    // VorlantConnection.
    VorlantUSBConnection connection(nullptr);
    // Connected is set before connecting, because setConnected ends any attempt; in the other
    // order the connecting flag of a case would be cleared before the call under test.
    if (c.connected)
        connection.setConnected(true);
    connection.setConnecting(c.connecting);
    // The spy is attached after the setup so that only the emissions of the call under test are
    // recorded.
    QSignalSpy spy(&connection, &VorlantConnection::connectionChangedSignal);
    connection.setConnected(c.report);
    QList<bool> emitted;
    // Each spy entry is the argument list of one emission, and its first argument is the new
    // connected state.
    for (const QList<QVariant> &args : spy)
        emitted << args.at(0).toBool();
    EXPECT_EQ(emitted, c.emitted);
    EXPECT_EQ(connection.isConnected(), c.report);
    EXPECT_FALSE(connection.isConnecting());
}

// Each row is {name, connecting, connected, report, emitted}; for example AttemptSucceeds starts
// connecting and unconnected, is told true, and must emit true once.
const StateCase stateCases[] = {
    {"IdleToldDisconnected", false, false, false, {}},
    {"AttemptFails", true, false, false, {false}},
    {"AttemptSucceeds", true, false, true, {true}},
    {"IdleToldConnected", false, false, true, {true}},
    {"ConnectedToldAgain", false, true, true, {}},
    {"ConnectionLost", false, true, false, {false}},
};

// The lambda gives instance names such as
// Model/ConnectionState.SetConnectedEndsAttemptsAndSwallowsRepeats/AttemptFails.
INSTANTIATE_TEST_SUITE_P(Model, ConnectionState, ::testing::ValuesIn(stateCases),
                         [](const ::testing::TestParamInfo<StateCase> &info) { return info.param.name; });

// toConnectionError must map each known reason code to its error and any other code, zero
// included, to VorlantConnectionErrorNone.
TEST(Model, ReasonsBecomeErrors)
{
    // The warning code maps to a warning error of its own, distinct from the incompatible-firmware
    // failure.
    const std::pair<int32_t, VorlantConnectionError> cases[] = {
        {vorlantConnectWarningIncompatibleFirmware, VorlantConnectionErrorIncompatibleWarning},
        {vorlantConnectToFailureNoFailure, VorlantConnectionErrorNoFailure},
        {vorlantConnectToFailureNoResponse, VorlantConnectionErrorNoResponse},
        {vorlantConnectToFailureIncompatibleFirmware, VorlantConnectionErrorIncompatibleFirmware},
        {vorlantConnectToFailureIncompatibleUpdateSupported, VorlantConnectionErrorIncompatibleUpdateSupported},
        {vorlantConnectToFailureRemoteLock, VorlantConnectionErrorRemoteLock},
        {0, VorlantConnectionErrorNone},
        {0x63666E67, VorlantConnectionErrorNone}, // 'cfng'
    };
    // The code is printed in hex so that a failing row can be matched to its entry in the table.
    for (const auto &c : cases)
        EXPECT_EQ(toConnectionError(c.first), c.second) << std::hex << c.first;
}

// ---------------------------------------------------------------- network connection

BonjourInfo addressed(const QString &address)
{
    // The address is filled in, so a connection made from this entry is expected to reach the
    // library with that address, as the first network test checks through lastAddress.
    return BonjourInfo(BonjourDevice("Bay", "_pellomaris._tcp.", "local."), address);
}

// Waits (bounded) for the condition while the GUI thread's events run.
bool settle(const std::function<bool()> &done)
{
    // qWaitFor returns as soon as done() is true and false if it is still false after 5000 ms.
    return QTest::qWaitFor(done, 5000);
}

class NetworkConnection : public ::testing::Test
{
protected:
    // Options are static in FakeVorlant, so each test restarts from the defaults and no earlier
    // test's options carry over.
    void SetUp() override
    {
        // An ASSERT in SetUp stops the test before its body runs when the private registry could
        // not be set up.
        ASSERT_TRUE(registry.registered());
        FakeVorlant::setOptions(FakeVorlant::Options());
    }
    // Each test must leave no discovery user, no discovery object and no device alive; these
    // checks catch a connection that fails to release what it took.
    void TearDown() override
    {
        // Runs events still queued so that releases they carry are counted before the checks.
        QCoreApplication::processEvents();
        EXPECT_EQ(SharedVorlantDiscovery::users(), 0);
        EXPECT_EQ(FakeVorlant::liveDiscoveryObjects(), 0);
        EXPECT_EQ(FakeVorlant::liveDevices(), 0);
    }

    // A connection to the entry's address, connected through the fake.
    std::unique_ptr<VorlantConnection> connected(VisibleBonjourVorlant &entry, FakeVorlant::Device **device)
    {
        // The connection starts its attempt as it is made, so it must already be connecting when
        // returned.
        std::unique_ptr<VorlantConnection> connection(entry.createConnection());
        EXPECT_TRUE(connection->isConnecting());
        *device = FakeVorlant::lastDevice();
        if (!*device)
            return connection;
        (*device)->reportConnected();
        // The connected state arrives through the GUI thread's event loop, so it is awaited rather
        // than read at once.
        EXPECT_TRUE(settle([&] { return connection->isConnected(); }));
        return connection;
    }

    // SetUp fails every test of the fixture when this registry could not register the library at
    // this path.
    PrivateRegistry registry{FAKE_VORLANT_API_PATH};
};

TEST_F(NetworkConnection, ConnectsReadsAndWritesThroughTheLibrary)
{
    FakeVorlant::Options options;
    // A 60-character name read back as 50 characters shows that reads cut the name, as the text
    // test shows for a 51-byte buffer.
    options.friendlyName = std::u16string(60, u'n');
    FakeVorlant::setOptions(options);
    VisibleBonjourVorlant entry(addressed("10.1.2.3"));
    FakeVorlant::Device *device = nullptr;
    auto connection = connected(entry, &device);
    ASSERT_TRUE(device);
    // u16string comparison is done with == inside EXPECT_TRUE, so a failure reports only that the
    // values differ.
    EXPECT_TRUE(FakeVorlant::lastAddress() == u"10.1.2.3");
    EXPECT_EQ(connection->connectionError(), VorlantConnectionErrorNone);
    EXPECT_EQ(connection->addressText(), "10.1.2.3");
    // Every property set the connection follows is registered.
    EXPECT_EQ(device->propertyObservers(), 19);

    QString name;
    ASSERT_TRUE(connection->getNetworkFriendlyName(&name));
    EXPECT_EQ(name, QString(50, 'n'));
    ASSERT_TRUE(connection->getDeviceName(&name));
    EXPECT_EQ(name, "Fake Vorlant");
    // A two-byte and a four-byte UTF-8 sequence must reach the device as the matching UTF-16
    // units, the second as a surrogate pair.
    EXPECT_TRUE(connection->setNetworkFriendlyName(QString::fromUtf8("Schnittplatz \xC3\xBC \xF0\x9F\x8E\xAC")));
    EXPECT_TRUE(device->friendlyName() == u"Schnittplatz \u00fc \U0001F3AC");
    uint32_t address = 0;
    ASSERT_TRUE(connection->getNetworkIPAddress(&address));
    EXPECT_EQ(address, 0xC0A80165u);
    // The output starts nonzero so the check after the call shows that a refused read leaves it
    // untouched.
    uint32_t gateway = 5;
    EXPECT_FALSE(connection->getNetworkGateway(&gateway)); // the library refuses it
    EXPECT_EQ(gateway, 5u);

    // The device's report arrives on the GUI thread.
    QThread *deliveredOn = nullptr;
    // Zero means nothing delivered yet, so the wait relies on the reported id being nonzero.
    uint32_t deliveredId = 0;
    // As the context object, receiver makes the lambda run on its own thread, the GUI thread, and
    // drops the link when it is destroyed, before the captured locals.
    QObject receiver;
    QObject::connect(connection.get(), &VorlantConnection::propertyChanged, &receiver, [&](uint32_t id) {
        deliveredOn = QThread::currentThread();
        deliveredId = id;
    });
    // The report is made outside the GUI thread's event handling, so its delivery must be awaited.
    device->reportPropertyChanged(vorlantNetworkConfigPropertySetId);
    ASSERT_TRUE(settle([&] { return deliveredId != 0; }));
    EXPECT_EQ(deliveredId, static_cast<uint32_t>(vorlantNetworkConfigPropertySetId));
    EXPECT_EQ(deliveredOn, QCoreApplication::instance()->thread());

    QSignalSpy ended(connection.get(), &VorlantConnection::connectionChangedSignal);
    // The signal is counted right after the call without waiting, so this end of the connection
    // must emit synchronously.
    connection->disconnectFromDevice();
    EXPECT_EQ(ended.count(), 1);
    EXPECT_FALSE(connection->isConnected());
    // The observers are gone from the device with the connection's end.
    EXPECT_EQ(FakeVorlant::liveDevices(), 0);
    // Once disconnected, reads must fail rather than reach the released device.
    EXPECT_FALSE(connection->getNetworkFriendlyName(&name));
}

TEST_F(NetworkConnection, InterfacesADeviceDoesNotHandOutFail)
{
    FakeVorlant::Options options;
    // With timecode off, the device hands out no timecode interface while its other interfaces
    // stay available.
    options.timecode = false;
    FakeVorlant::setOptions(options);
    VisibleBonjourVorlant entry(addressed("10.1.2.3"));
    FakeVorlant::Device *device = nullptr;
    auto connection = connected(entry, &device);
    ASSERT_TRUE(connection->isConnected());

    // Each output starts at a value that the call would change, so a write by a failing call can
    // be seen.
    _VorlantAPITimecodeMode mode = vorlantAPITimecodeModeOff;
    _VorlantAPITimecodeSource source = vorlantAPITimecodeSourceVITC;
    _VorlantAPITimecodeDropFrameMode dropFrame = vorlantAPITimecodeDropFrameModeAuto;
    LONG flag = 0;
    uint32_t value = 0, min = 0, max = 0;
    // The closures capture by reference, so the same list can be run again after the reconnection
    // with the same connection pointer and outputs.
    const std::vector<std::function<bool()>> timecode = {
        [&] { return connection->isTimecodeModeAvailable(vorlantAPITimecodeModeInput, &flag); },
        [&] { return connection->getTimecodeMode(&mode); },
        [&] { return connection->setTimecodeMode(vorlantAPITimecodeModeInput); },
        [&] { return connection->getTimecodeSource(&source); },
        [&] { return connection->setTimecodeSource(vorlantAPITimecodeSourceLTC); },
        [&] {
            return connection->isTimecodeDropFrameModeAvailable(vorlantAPIVideoModePAL,
                                                                 vorlantAPITimecodeDropFrameModeDF, &flag);
        },
        [&] { return connection->getTimecodeDropFrameMode(&dropFrame); },
        [&] { return connection->setTimecodeDropFrameMode(vorlantAPITimecodeDropFrameModeNDF); },
        [&] { return connection->getTimecodeGenerateValue(&value); },
        [&] { return connection->setTimecodeGenerateValue(0x01000000); },
        [&] { return connection->getTimecodeJamSyncValue(&value); },
        [&] { return connection->setTimecodeJamSyncValue(0x01000000); },
        [&] { return connection->getTimecodeInputLine(&value); },
        [&] { return connection->setTimecodeInputLine(14); },
        [&] { return connection->getTimecodeOutputLine(&value); },
        [&] { return connection->setTimecodeOutputLine(16); },
        [&] { return connection->getTimecodeLineRange(1080, &min, &max); },
        [&] { return connection->startTimecode(); },
    };
    // The index in the message identifies which operation did not fail.
    for (size_t i = 0; i < timecode.size(); ++i)
        EXPECT_FALSE(timecode[i]()) << "timecode operation " << i;
    EXPECT_EQ(mode, vorlantAPITimecodeModeOff);
    // All four outputs started at zero, and the sum checks in one line that the failing calls left
    // them so.
    EXPECT_EQ(value + min + max + static_cast<uint32_t>(flag), 0u);
    QString name;
    // Only the missing interface fails; operations on the others still succeed.
    EXPECT_TRUE(connection->getNetworkFriendlyName(&name));

    // With the interface handed out the same operations reach it.
    connection->disconnectFromDevice();
    FakeVorlant::setOptions(FakeVorlant::Options());
    // The same connection object starts a new attempt, which the library serves with a new device
    // fetched through lastDevice.
    connection->connectToDevice();
    device = FakeVorlant::lastDevice();
    ASSERT_TRUE(device);
    device->reportConnected();
    ASSERT_TRUE(settle([&] { return connection->isConnected(); }));
    // The same operations, now that the device hands out the interface, all succeed.
    for (size_t i = 0; i < timecode.size(); ++i)
        EXPECT_TRUE(timecode[i]()) << "timecode operation " << i;
    // getTimecodeMode runs before setTimecodeMode(Input) in the list, so it reads JamSync from the
    // device's initial state, not the value set afterwards.
    EXPECT_EQ(mode, vorlantAPITimecodeModeJamSync);
    EXPECT_EQ(min, 7u);
    EXPECT_EQ(max, 7u);
}

TEST_F(NetworkConnection, RemoteLockEndsTheAttemptWithItsError)
{
    VisibleBonjourVorlant entry(addressed("10.1.2.3"));
    // No reportConnected is made, so the attempt is still pending when the failure arrives.
    std::unique_ptr<VorlantConnection> connection(entry.createConnection());
    FakeVorlant::Device *device = FakeVorlant::lastDevice();
    ASSERT_TRUE(device);
    QSignalSpy changed(connection.get(), &VorlantConnection::connectionChangedSignal);
    // The reason maps to VorlantConnectionErrorRemoteLock, as the model test shows.
    device->reportDisconnected(vorlantConnectToFailureRemoteLock);
    // The error is there at once; the state changes on the GUI thread.
    EXPECT_EQ(connection->connectionError(), VorlantConnectionErrorRemoteLock);
    // The state change is queued to the GUI thread, hence the wait for exactly one emission.
    ASSERT_TRUE(settle([&] { return changed.count() == 1; }));
    EXPECT_FALSE(changed.at(0).at(0).toBool());
    EXPECT_FALSE(connection->isConnected());
    EXPECT_FALSE(connection->isConnecting());
    EXPECT_EQ(connection->connectionError(), VorlantConnectionErrorRemoteLock);
    // An attempt ended by the device also releases the device, with no disconnect call from the
    // user.
    EXPECT_EQ(FakeVorlant::liveDevices(), 0);
}

TEST_F(NetworkConnection, TwoDevicesConnectAndEndApart)
{
    VisibleBonjourVorlant first(addressed("10.0.0.1")), second(addressed("10.0.0.2"));
    FakeVorlant::Device *one = nullptr, *two = nullptr;
    auto a = connected(first, &one);
    auto b = connected(second, &two);
    ASSERT_TRUE(a->isConnected());
    ASSERT_TRUE(b->isConnected());
    // Each connection gets its own device from the library.
    EXPECT_NE(one, two);
    // Both connections count as users of one shared discovery object.
    EXPECT_EQ(SharedVorlantDiscovery::users(), 2);
    EXPECT_EQ(FakeVorlant::liveDiscoveryObjects(), 1);

    // The end of the first leaves the discovery object to the second.
    const int disconnects = FakeVorlant::disconnectCalls();
    // Destroying a connection disconnects it; the shared discovery object stays because the second
    // connection still uses it.
    a.reset();
    EXPECT_EQ(FakeVorlant::disconnectCalls(), disconnects + 1);
    EXPECT_EQ(FakeVorlant::liveDiscoveryObjects(), 1);
    EXPECT_TRUE(b->setNetworkFriendlyName("Second"));
    EXPECT_TRUE(two->friendlyName() == u"Second");
    // The last user's disconnect releases the discovery object.
    b->disconnectFromDevice();
    EXPECT_EQ(FakeVorlant::disconnectCalls(), disconnects + 2);
    EXPECT_EQ(FakeVorlant::liveDiscoveryObjects(), 0);
}

TEST_F(NetworkConnection, LateCallsOfTheLibraryReachNoEndedConnection)
{
    VisibleBonjourVorlant entry(addressed("10.1.2.3"));
    FakeVorlant::Device *device = nullptr;
    auto connection = connected(entry, &device);
    ASSERT_TRUE(device);
    // The device object stays alive in the library's hands a while longer.
    ComPtr<IVorlantDevice> keep;
    *keep.put() = device->newReference();
    QSignalSpy changed(connection.get(), &VorlantConnection::connectionChangedSignal);
    QSignalSpy properties(connection.get(), &VorlantConnection::propertyChanged);
    connection->disconnectFromDevice();
    ASSERT_EQ(changed.count(), 1);
    // The connection removes both kinds of observer from the device when it disconnects.
    EXPECT_EQ(device->connectionObservers(), 0);
    EXPECT_EQ(device->propertyObservers(), 0);

    // The library goes on calling what it was once given: nothing arrives.
    device->callEveryObserverEverGiven(20);
    // Waits long enough for any queued delivery to arrive before the counts are checked.
    QTest::qWait(50);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(properties.count(), 0);
    EXPECT_FALSE(connection->isConnected());

    // Nor once the connection is gone; the observers outlive it.
    connection.reset();
    device->callEveryObserverEverGiven(20);
    // The observers and the extra reference are released so that TearDown finds no live device.
    device->forgetObservers();
    keep.reset();
    QTest::qWait(20);
}

TEST_F(NetworkConnection, AReportOfAnEndedAttemptLeavesTheNextAlone)
{
    VisibleBonjourVorlant entry(addressed("10.1.2.3"));
    FakeVorlant::Device *device = nullptr;
    auto connection = connected(entry, &device);
    ASSERT_TRUE(device);
    // The link drops; before the GUI thread hears of it, the user reconnects.
    ComPtr<IVorlantDevice> keep;
    *keep.put() = device->newReference();
    // The drop of the first link is queued to the GUI thread and is still undelivered when the new
    // attempt starts.
    device->reportDisconnected(vorlantConnectToFailureNoResponse);
    connection->disconnectFromDevice();
    connection->connectToDevice();
    ASSERT_TRUE(connection->isConnecting());
    QTest::qWait(50);
    // The stale report must not end the new attempt, so it is still connecting after the events
    // have run.
    EXPECT_TRUE(connection->isConnecting());
    FakeVorlant::Device *next = FakeVorlant::lastDevice();
    // The reconnection asked the library for a new device, so the late report and the new attempt
    // belong to different devices.
    ASSERT_NE(next, device);
    next->reportConnected();
    EXPECT_TRUE(settle([&] { return connection->isConnected(); }));
    connection.reset();
    device->forgetObservers();
    keep.reset();
}

TEST_F(NetworkConnection, ARefusedConnectIsNoResponse)
{
    FakeVorlant::Options options;
    // A connect call that fails at once leaves no attempt pending and needs no wait.
    options.connectResult = E_FAIL;
    FakeVorlant::setOptions(options);
    VisibleBonjourVorlant entry(addressed("10.1.2.3"));
    std::unique_ptr<VorlantConnection> connection(entry.createConnection());
    EXPECT_FALSE(connection->isConnecting());
    EXPECT_FALSE(connection->isConnected());
    EXPECT_EQ(connection->connectionError(), VorlantConnectionErrorNoResponse);
}

TEST(NetworkConnectionWithoutLibrary, NamesTheCauseAndTheFix)
{
    // With no library registered, no discovery object can be created.
    PrivateRegistry registry; // nothing registered
    VisibleBonjourVorlant entry(addressed("10.1.2.3"));
    // The message is printed to standard error while the connection is created, so it is captured
    // around that call.
    testing::internal::CaptureStderr();
    std::unique_ptr<VorlantConnection> connection(entry.createConnection());
    const std::string printed = testing::internal::GetCapturedStderr();
    EXPECT_NE(printed.find("A Vorlant discovery instance could not be created.  The Corvane drivers may not be "
                           "installed.\n"),
              std::string::npos);
    EXPECT_FALSE(connection->isConnecting());
    EXPECT_EQ(connection->connectionError(), VorlantConnectionErrorLibraryUnavailable);
    const QString detail = connection->connectionErrorDetail();
    // The detail text must name the registry's path and run.sh.
    EXPECT_NE(detail.indexOf(QString::fromStdString(registry.path())), -1) << detail.toStdString();
    EXPECT_NE(detail.indexOf("run.sh"), -1);
    // A failed creation leaves no user of the shared discovery counted.
    EXPECT_EQ(SharedVorlantDiscovery::users(), 0);
}

// ---------------------------------------------------------------- text

TEST(Text, BstrRoundTripsCutWholeCharacters)
{
    // size is the whole buffer size given to fromBstr, terminator included.
    struct Case
    {
        const char *utf8;
        int size;
        const char *expected;
    };
    const std::string sixty(60, 'a');
    const std::string fifty(50, 'a');
    // Traced: "abc" with the two-byte character needs 3 + 2 + 1 = 6 bytes, so in 5 the character
    // is left out; with the four-byte one, 1 + 4 + 1 = 6; in 1 byte only the terminator fits.
    const Case cases[] = {
        {sixty.c_str(), 51, fifty.c_str()},
        {"Bay", 51, "Bay"},
        {"", 51, ""},
        // A two-byte character that would straddle the end is left out whole.
        {"abc\xC3\xBC", 5, "abc"},
        {"abc\xC3\xBC", 6, "abc\xC3\xBC"},
        // A four-byte character (a UTF-16 surrogate pair in the BSTR).
        {"a\xF0\x9F\x8E\xAC", 5, "a"},
        {"a\xF0\x9F\x8E\xAC", 6, "a\xF0\x9F\x8E\xAC"},
        {"abc", 1, ""},
    };
    for (const Case &c : cases) {
        BSTR text = nullptr;
        ASSERT_EQ(toBstr(&text, c.utf8), S_OK);
        char buffer[64];
        // Filling with 'x' shows a missing terminator as trailing x's in the compared string.
        std::memset(buffer, 'x', sizeof buffer);
        fromBstr(text, buffer, c.size);
        SysFreeString(text);
        EXPECT_STREQ(buffer, c.expected) << c.utf8 << " in " << c.size;
    }
    // Set nonnull so that the check after the call shows toBstr writes nullptr for a null input.
    BSTR none = reinterpret_cast<BSTR>(1);
    ASSERT_EQ(toBstr(&none, static_cast<const char *>(nullptr)), S_OK);
    EXPECT_EQ(none, nullptr);
    char buffer[4] = "xyz";
    // A null BSTR gives an empty string.
    fromBstr(nullptr, buffer, 4);
    EXPECT_STREQ(buffer, "");
    // Non-ASCII text reaches the BSTR as UTF-16, not through a code page.
    BSTR text = nullptr;
    ASSERT_EQ(toBstr(&text, "\xC3\xBC\xE2\x82\xAC"), S_OK);
    // Each of the two characters, of two and three UTF-8 bytes, is one UTF-16 unit, so the length
    // is 2.
    ASSERT_EQ(SysStringLen(text), 2u);
    EXPECT_EQ(text[0], u'\u00fc');
    EXPECT_EQ(text[1], u'\u20ac');
    SysFreeString(text);
}

} // namespace
