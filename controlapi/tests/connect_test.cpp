// Connecting through the discovery object against the device emulator:
// synchronous and asynchronous connects, the outcomes a device can cause
// (protocol version, remote lock, silence, no listener), disconnecting, and a
// change made through a feature interface coming back as a property-change
// notification.

#include "DeviceTesting.h"
#include "EmulatorProcess.h"
#include "VorlantDiscovery.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <future>
#include <mutex>
#include <sys/socket.h>
#include <netinet/in.h>
#include <unistd.h>

using namespace QZN::VorlantAPI;
using namespace QZN::VorlantAPI::Testing;
using namespace std::chrono_literals;

namespace {

// Records what a connect and a disconnect tell their observer, and on which
// thread.
class ConnectionObserver : public IVorlantConnectionObserver
{
public:
    struct Call
    {
        bool connected;
        _VorlantConnectToFailure reason;
        std::thread::id thread;
    };
    HRESULT QueryInterface(REFIID, void **) override { return E_NOINTERFACE; }
    ULONG AddRef() override { return ++refs; }
    ULONG Release() override { return --refs; }
    HRESULT Connected() override
    {
        record({true, vorlantConnectToFailureNoFailure, std::this_thread::get_id()});
        return S_OK;
    }
    HRESULT Disconnected(_VorlantConnectToFailure reason) override
    {
        record({false, reason, std::this_thread::get_id()});
        return S_OK;
    }
    std::vector<Call> calls()
    {
        std::lock_guard<std::mutex> guard(mutex_);
        return calls_;
    }
    // Waits until `count` calls have come (bounded).
    bool waitFor(size_t count, std::chrono::milliseconds limit = 10s)
    {
        std::unique_lock<std::mutex> guard(mutex_);
        return changed_.wait_for(guard, limit, [&] { return calls_.size() >= count; });
    }
    std::atomic<ULONG> refs{1};

private:
    void record(const Call &call)
    {
        std::lock_guard<std::mutex> guard(mutex_);
        calls_.push_back(call);
        changed_.notify_all();
    }
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<Call> calls_;
};

// Longer than any bounded wait of these tests: a connect that ends within one
// was ended by what the device reported, never by its own time limit.
constexpr int64_t LongWaitUs = 60'000'000;

// A discovery object whose connects reach the emulator's port and wait at
// most `waitUs` for the initial state.
class Connecting : public ::testing::Test
{
protected:
    void SetUp() override
    {
        discovery_ = CVorlantDiscovery::Instance();
        ASSERT_NE(discovery_, nullptr);
    }
    void TearDown() override
    {
        SetConnectSettings(ConnectSettings());
        if (discovery_)
            discovery_->Release();
    }
    void aim(unsigned port, int64_t waitUs = LongWaitUs)
    {
        ConnectSettings settings;
        settings.port = port;
        settings.initialStateWaitUs = waitUs;
        settings.client.connectMs = 2000;
        settings.client.idleMs = 5000;
        SetConnectSettings(settings);
    }
    IVorlantDiscovery *discovery_ = nullptr;
};

// A loopback port on which nothing listens.
unsigned closedPort()
{
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address);
    socklen_t length = sizeof address;
    getsockname(fd, reinterpret_cast<sockaddr *>(&address), &length);
    close(fd); // bound but never listening, and closed: connects are refused
    return ntohs(address.sin_port);
}

// The outcome of a synchronous connect for what the device announces. A
// failure the device reports ends the wait at once, long before its limit:
// the connect runs on a thread of its own and is waited for a bounded time.
TEST_F(Connecting, SynchronousOutcomes)
{
    struct Row
    {
        const char *name;
        std::vector<std::string> emulator; // empty name: no emulator
        HRESULT result;
        _VorlantConnectToFailure reason;
    } rows[] = {
        {"version 5.22", {"--version", "5.22"}, S_OK, vorlantConnectToFailureNoFailure},
        {"version 3.22 (the fixture's)", {}, S_OK, vorlantConnectToFailureNoFailure},
        {"version 1.21", {"--version", "1.21"}, E_FAIL, vorlantConnectToFailureIncompatibleFirmware},
        {"version 2.21", {"--version", "2.21"}, E_FAIL, vorlantConnectToFailureIncompatibleUpdateSupported},
        {"version 3.23", {"--version", "3.23"}, E_FAIL, vorlantConnectToFailureIncompatibleUpdateSupported},
        {"version 4.20", {"--version", "4.20"}, E_FAIL, vorlantConnectToFailureIncompatibleFirmware},
        {"remote lock", {"--remote-lock"}, E_FAIL, vorlantConnectToFailureRemoteLock},
    };
    for (const Row &row : rows) {
        EmulatorProcess emulator(row.emulator);
        ASSERT_NE(emulator.port(), 0u) << row.name;
        aim(emulator.port());
        IVorlantDevice *device = reinterpret_cast<IVorlantDevice *>(0x1);
        auto reason = static_cast<_VorlantConnectToFailure>(0);
        std::future<HRESULT> connect = std::async(std::launch::async, [&] {
            return discovery_->Connect(Bstr("127.0.0.1"), &device, &reason);
        });
        ASSERT_EQ(connect.wait_for(20s), std::future_status::ready) << row.name;
        EXPECT_EQ(connect.get(), row.result) << row.name;
        EXPECT_EQ(reason, row.reason) << row.name;
        if (row.result == S_OK) {
            ASSERT_NE(device, reinterpret_cast<IVorlantDevice *>(0x1)) << row.name;
            BSTR name = nullptr;
            EXPECT_EQ(device->GetDeviceName(&name), S_OK) << row.name;
            SysFreeString(name);
            EXPECT_EQ(static_cast<CVorlantDevice *>(device)->connectionState(), CVorlantDevice::stateConnected);
            EXPECT_EQ(discovery_->Disconnect(device), S_OK);
            // Disconnecting forgets what the device reported.
            name = nullptr;
            EXPECT_EQ(device->GetDeviceName(&name), E_FAIL) << row.name;
            EXPECT_EQ(discovery_->Disconnect(device), S_OK) << "a second disconnect does nothing";
            device->Release();
        } else {
            EXPECT_EQ(device, reinterpret_cast<IVorlantDevice *>(0x1)) << "left as it was: " << row.name;
        }
    }
}

// No device answers: a refused port fails at once, a device that accepts
// the link but never completes its state fails when the wait runs out.
TEST_F(Connecting, NoResponse)
{
    aim(closedPort());
    IVorlantDevice *device = nullptr;
    auto reason = static_cast<_VorlantConnectToFailure>(0);
    EXPECT_EQ(discovery_->Connect(Bstr("127.0.0.1"), &device, &reason), E_FAIL);
    EXPECT_EQ(reason, vorlantConnectToFailureNoResponse);
    EXPECT_EQ(device, nullptr);
    EXPECT_EQ(discovery_->Connect(Bstr(""), &device, &reason), E_FAIL);
    EXPECT_EQ(reason, vorlantConnectToFailureNoResponse);

    EmulatorProcess silent({"--silence"});
    aim(silent.port(), 400'000);
    reason = static_cast<_VorlantConnectToFailure>(0);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(discovery_->Connect(Bstr("127.0.0.1"), &device, &reason), E_FAIL);
    EXPECT_GE(std::chrono::steady_clock::now() - start, 400ms);
    EXPECT_EQ(reason, vorlantConnectToFailureNoResponse);
    EXPECT_EQ(device, nullptr);
    // The device has seen the queries the client sent before it gave up.
    EXPECT_TRUE(silent.waitForLog("SUPPORTED CONVERSIONS:\n\n"));
}

TEST_F(Connecting, ArgumentsAndForeignDevices)
{
    IVorlantDevice *device = nullptr;
    auto reason = vorlantConnectToFailureNoResponse;
    ConnectionObserver observer;
    EXPECT_EQ(discovery_->Connect(Bstr("127.0.0.1"), &device, nullptr), E_POINTER);
    EXPECT_EQ(discovery_->Connect(Bstr("127.0.0.1"), nullptr, &reason), E_POINTER);
    EXPECT_EQ(discovery_->ConnectAsync(Bstr("127.0.0.1"), &device, nullptr), E_POINTER);
    EXPECT_EQ(discovery_->ConnectAsync(Bstr("127.0.0.1"), nullptr, &observer), E_POINTER);
    EXPECT_EQ(observer.refs.load(), 1u);
    EXPECT_EQ(discovery_->Disconnect(nullptr), E_POINTER);

    // An object that is no device of this library is refused, not used.
    auto *foreign = reinterpret_cast<IVorlantDevice *>(&observer);
    EXPECT_EQ(discovery_->Disconnect(foreign), E_INVALIDARG);
    // A device made here but never connected is its own.
    DeviceHolder holder;
    EXPECT_EQ(discovery_->Disconnect(holder.device), S_OK);

    IVorlantIterator *list = nullptr;
    EXPECT_EQ(discovery_->FindDevices(&list), S_OK);
    EXPECT_EQ(list, nullptr);
}

// An asynchronous connect returns at once; the observer hears Connected() on
// the connect thread, and Disconnected from the thread that disconnects.
TEST_F(Connecting, AsynchronousConnectAndDisconnect)
{
    EmulatorProcess emulator({"--version", "5.22"});
    aim(emulator.port());
    ConnectionObserver observer;
    IVorlantDevice *device = nullptr;
    ASSERT_EQ(discovery_->ConnectAsync(Bstr("127.0.0.1"), &device, &observer), S_OK);
    ASSERT_NE(device, nullptr);
    ASSERT_TRUE(observer.waitFor(1));
    auto calls = observer.calls();
    EXPECT_TRUE(calls[0].connected);
    EXPECT_NE(calls[0].thread, std::this_thread::get_id());
    uint32_t version = 0;
    EXPECT_EQ(device->GetSoftwareVersion(&version), S_OK);
    EXPECT_EQ(version, 0x5020100u);

    EXPECT_EQ(discovery_->Disconnect(device), S_OK);
    calls = observer.calls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_FALSE(calls[1].connected);
    EXPECT_EQ(calls[1].reason, vorlantConnectToFailureNoResponse);
    EXPECT_EQ(calls[1].thread, std::this_thread::get_id());
    EXPECT_EQ(discovery_->Disconnect(device), S_OK);
    EXPECT_EQ(observer.calls().size(), 2u);
    EXPECT_EQ(device->RemoveConnectionObserver(&observer), S_OK);
    device->Release();
    EXPECT_EQ(observer.refs.load(), 1u);
}

// Failures of an asynchronous connect reach the observer as one Disconnected
// with the reason, and never a Connected().
TEST_F(Connecting, AsynchronousFailures)
{
    struct Row
    {
        const char *name;
        std::vector<std::string> emulator;
        _VorlantConnectToFailure reason;
    } rows[] = {
        {"version 1.21", {"--version", "1.21"}, vorlantConnectToFailureIncompatibleFirmware},
        {"version 2.21", {"--version", "2.21"}, vorlantConnectToFailureIncompatibleUpdateSupported},
        {"remote lock", {"--remote-lock"}, vorlantConnectToFailureRemoteLock},
        {"silent device", {"--silence"}, vorlantConnectToFailureNoResponse},
    };
    for (const Row &row : rows) {
        EmulatorProcess emulator(row.emulator);
        aim(emulator.port(), 300'000);
        ConnectionObserver observer;
        IVorlantDevice *device = nullptr;
        ASSERT_EQ(discovery_->ConnectAsync(Bstr("127.0.0.1"), &device, &observer), S_OK) << row.name;
        ASSERT_TRUE(observer.waitFor(1)) << row.name;
        std::this_thread::sleep_for(50ms); // nothing further comes
        const auto calls = observer.calls();
        ASSERT_EQ(calls.size(), 1u) << row.name;
        EXPECT_FALSE(calls[0].connected) << row.name;
        EXPECT_EQ(calls[0].reason, row.reason) << row.name;
        // The failed device still answers, with nothing reported.
        uint32_t version = 0;
        EXPECT_EQ(device->GetSoftwareVersion(&version), E_FAIL) << row.name;
        device->Release();
        EXPECT_EQ(observer.refs.load(), 1u) << row.name;
    }
}

// A Disconnect during the wait ends it at once, with 'cfnr' and without
// Connected(); a client that releases its device during the wait leaves the
// device to the connect thread, which ends it when the wait is over.
TEST_F(Connecting, DisconnectOrReleaseDuringTheWait)
{
    EmulatorProcess emulator({"--silence"});
    aim(emulator.port());
    ConnectionObserver observer;
    IVorlantDevice *device = nullptr;
    ASSERT_EQ(discovery_->ConnectAsync(Bstr("127.0.0.1"), &device, &observer), S_OK);
    ASSERT_TRUE(emulator.waitForLog("SUPPORTED CONVERSIONS:\n\n")); // linked, waiting
    EXPECT_EQ(discovery_->Disconnect(device), S_OK);
    ASSERT_TRUE(observer.waitFor(1));
    std::this_thread::sleep_for(50ms);
    auto calls = observer.calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_FALSE(calls[0].connected);
    EXPECT_EQ(calls[0].reason, vorlantConnectToFailureNoResponse);
    EXPECT_EQ(calls[0].thread, std::this_thread::get_id());
    device->Release();
    // The connect thread held the last reference: the Disconnect woke its
    // wait, so it has ended and the device is gone.
    EXPECT_TRUE(waitUntil([&] { return observer.refs.load() == 1u; }));

    EmulatorProcess second({"--silence"});
    aim(second.port(), 300'000);
    ConnectionObserver late;
    device = nullptr;
    ASSERT_EQ(discovery_->ConnectAsync(Bstr("127.0.0.1"), &device, &late), S_OK);
    device->Release();
    ASSERT_TRUE(late.waitFor(1));
    calls = late.calls();
    EXPECT_FALSE(calls[0].connected);
    EXPECT_EQ(calls[0].reason, vorlantConnectToFailureNoResponse);
    EXPECT_NE(calls[0].thread, std::this_thread::get_id());
    EXPECT_TRUE(waitUntil([&] { return late.refs.load() == 1u; }));
}

// After the connect, a remote lock changes only the reason that a later
// disconnect reports; a lost link reports 'cfnr' on the connection thread.
TEST_F(Connecting, WhatALaterDisconnectReports)
{
    {
        EmulatorProcess emulator({"--remote-lock-after", "PRESET"});
        aim(emulator.port());
        ConnectionObserver observer;
        IVorlantDevice *device = nullptr;
        auto reason = static_cast<_VorlantConnectToFailure>(0);
        ASSERT_EQ(discovery_->Connect(Bstr("127.0.0.1"), &device, &reason), S_OK);
        ASSERT_EQ(device->AddConnectionObserver(&observer), S_OK);
        EXPECT_EQ(device->AddConnectionObserver(&observer), S_FALSE);
        auto *preset = query<IVorlantPreset>(*static_cast<CVorlantDevice *>(device), IID_IVorlantPreset);
        ASSERT_EQ(preset->RecallPreset(1), S_OK);
        preset->Release();
        LONG locked = 0;
        EXPECT_TRUE(waitUntil([&] { return device->GetRemoteLock(&locked) == S_OK && locked == 1; }));
        EXPECT_EQ(static_cast<CVorlantDevice *>(device)->connectionState(), CVorlantDevice::stateConnected);
        EXPECT_TRUE(observer.calls().empty());
        EXPECT_EQ(discovery_->Disconnect(device), S_OK);
        ASSERT_EQ(observer.calls().size(), 1u);
        EXPECT_EQ(observer.calls()[0].reason, vorlantConnectToFailureRemoteLock);
        device->Release();
        EXPECT_EQ(observer.refs.load(), 1u) << "the device released its observer";
    }
    ConnectionObserver observer;
    IVorlantDevice *device = nullptr;
    {
        EmulatorProcess emulator({});
        aim(emulator.port());
        auto reason = static_cast<_VorlantConnectToFailure>(0);
        ASSERT_EQ(discovery_->Connect(Bstr("127.0.0.1"), &device, &reason), S_OK);
        EXPECT_EQ(reason, vorlantConnectToFailureNoFailure);
        ASSERT_EQ(device->AddConnectionObserver(&observer), S_OK);
    } // the emulator ends: the link drops
    ASSERT_TRUE(observer.waitFor(1));
    const auto calls = observer.calls();
    EXPECT_FALSE(calls[0].connected);
    EXPECT_EQ(calls[0].reason, vorlantConnectToFailureNoResponse);
    EXPECT_NE(calls[0].thread, std::this_thread::get_id());
    EXPECT_TRUE(waitUntil(
        [&] { return static_cast<CVorlantDevice *>(device)->connectionState() == CVorlantDevice::stateIdle; }));
    device->Release();
}

// A change made through a feature interface of a connected device reaches
// the device, and the device's report comes back as a notification of that
// feature's property set only.
TEST_F(Connecting, AChangeComesBackAsItsPropertySet)
{
    EmulatorProcess emulator({"--mode", "full"});
    aim(emulator.port());
    ConnectionObserver connection;
    IVorlantDevice *device = nullptr;
    ASSERT_EQ(discovery_->ConnectAsync(Bstr("127.0.0.1"), &device, &connection), S_OK);
    ASSERT_TRUE(connection.waitFor(1));
    ASSERT_TRUE(connection.calls()[0].connected);
    Observer properties;
    for (auto id : {vorlantTestPatternPropertySetId, vorlantVideoProcAmpPropertySetId,
                    vorlantNetworkConfigPropertySetId, vorlantDeviceControlPropertySetId})
        ASSERT_EQ(device->AddPropertyObserver(&properties, id), S_OK);

    IVorlantTestPattern *pattern = nullptr;
    ASSERT_EQ(device->QueryInterface(IID_IVorlantTestPattern, reinterpret_cast<void **>(&pattern)), S_OK);
    ASSERT_EQ(pattern->SetOutput(vorlantAPITestPatternGrid), S_OK);
    EXPECT_TRUE(emulator.waitForLog("TEST PATTERN:\nOutput: Grid\n\n"));
    EXPECT_TRUE(waitUntil([&] { return !properties.seen().empty(); }));
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(properties.seen(), std::vector<int32_t>{vorlantTestPatternPropertySetId});
    _VorlantAPITestPattern output = vorlantAPITestPatternNone;
    EXPECT_EQ(pattern->GetOutput(&output), S_OK);
    EXPECT_EQ(output, vorlantAPITestPatternGrid);
    pattern->Release();

    for (auto id : {vorlantTestPatternPropertySetId, vorlantVideoProcAmpPropertySetId,
                    vorlantNetworkConfigPropertySetId, vorlantDeviceControlPropertySetId})
        device->RemovePropertyObserver(&properties, id);
    device->RemoveConnectionObserver(&connection);
    discovery_->Disconnect(device);
    device->Release();
}

} // namespace
