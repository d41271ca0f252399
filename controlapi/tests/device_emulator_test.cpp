#include "EmulatorProcess.h"
#include "VorlantDevice.h"

#include <gtest/gtest.h>

#include <mutex>

using namespace QZN::VorlantAPI;
using namespace QZN::VorlantAPI::Testing;

namespace {

class Observer : public IVorlantPropertyObserver
{
public:
    HRESULT QueryInterface(REFIID, void **) override { return E_NOINTERFACE; }
    ULONG AddRef() override { return ++refs; }
    ULONG Release() override { return --refs; }
    HRESULT PropertyChanged(_VorlantPropertySetId id) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        calls.push_back(id);
        return S_OK;
    }
    void clear()
    {
        std::lock_guard<std::mutex> lock(mutex);
        calls.clear();
    }
    std::vector<int32_t> seen()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return calls;
    }
    std::atomic<ULONG> refs{1};
    std::mutex mutex;
    std::vector<int32_t> calls;
};

struct Connected
{
    explicit Connected(EmulatorProcess &emulator) : device(new CVorlantDevice)
    {
        device->SetServer("127.0.0.1", emulator.port());
        ClientTimeouts timeouts;
        timeouts.idleMs = 2000;
        device->SetTimeouts(timeouts);
    }
    ~Connected()
    {
        device->Stop();
        device->Release();
    }
    CVorlantDevice *device;
};

HRESULT setFriendlyName(CVorlantDevice *device, const char *name)
{
    IVorlantNetworkConfig *config = nullptr;
    device->QueryInterface(IID_IVorlantNetworkConfig, reinterpret_cast<void **>(&config));
    BSTR text = nullptr;
    QZN::Core::Utf8ToBstr(&text, name);
    const HRESULT hr = config->SetFriendlyName(text);
    SysFreeString(text);
    config->Release();
    return hr;
}

std::string friendlyName(CVorlantDevice *device)
{
    IVorlantNetworkConfig *config = nullptr;
    device->QueryInterface(IID_IVorlantNetworkConfig, reinterpret_cast<void **>(&config));
    BSTR text = nullptr;
    std::string out;
    if (config->GetFriendlyName(&text) == S_OK)
        QZN::Core::BstrToUtf8String(text, out);
    SysFreeString(text);
    config->Release();
    return out;
}

TEST(VorlantDeviceWithEmulator, TheInitialStateCompletes)
{
    EmulatorProcess emulator({"--split-writes"});
    Connected link(emulator);
    ASSERT_TRUE(link.device->Start());
    bool timedOut = true;
    link.device->initialStateEvent().Wait(5'000'000, &timedOut);
    ASSERT_FALSE(timedOut);
    EXPECT_TRUE(link.device->IsInitialStateComplete());
    uint32_t version = 0;
    EXPECT_EQ(link.device->GetSoftwareVersion(&version), S_OK);
    EXPECT_EQ(version, 0x5020100u);
    LONG value = 0;
    EXPECT_EQ(link.device->GetNetworkUpdateSupported(&value), S_OK);
    EXPECT_EQ(value, 2);
    EXPECT_EQ(link.device->IsConversionSupported(videoModeValue("1080i50"), videoModeValue("625i50 PAL"),
                                                 vorlantAPIAspectRatioCentreCut, &value),
              S_OK);
    EXPECT_EQ(value, 1);
    // The availability queries reached the device.
    EXPECT_TRUE(emulator.waitForLog("SUPPORTED CONVERSIONS:\n\nVIDEO INPUT AVAILABILITY:\n\n"));
}

// How the device reports a change back decides whether observers hear of it.
TEST(VorlantDeviceWithEmulator, EchoedChangesAreSilentFullReportsAreAnnounced)
{
    struct Row
    {
        const char *mode;
        std::vector<int32_t> announced;
    } rows[] = {{"echo", {}}, {"full", {vorlantNetworkConfigPropertySetId}}, {"silent", {}}};
    for (const Row &row : rows) {
        EmulatorProcess emulator({"--mode", row.mode});
        Connected link(emulator);
        Observer observer;
        link.device->AddPropertyObserver(&observer, vorlantNetworkConfigPropertySetId);
        ASSERT_TRUE(link.device->Start());
        bool timedOut = true;
        link.device->initialStateEvent().Wait(5'000'000, &timedOut);
        ASSERT_FALSE(timedOut) << row.mode;
        ASSERT_EQ(friendlyName(link.device), "Edit Bay 2");
        EXPECT_EQ(observer.seen(),
                  std::vector<int32_t>{vorlantNetworkConfigPropertySetId}); // the initial state
        observer.clear();
        ASSERT_EQ(setFriendlyName(link.device, "Suite 9"), S_OK);
        ASSERT_TRUE(emulator.waitForLog("NETWORK CONFIG:\nFriendly name: Suite 9\n\n")) << row.mode;
        // A PRESET change afterwards marks when the answer to the first has been read.
        IVorlantPreset *preset = nullptr;
        link.device->QueryInterface(IID_IVorlantPreset, reinterpret_cast<void **>(&preset));
        ASSERT_EQ(preset->RecallPreset(1), S_OK);
        preset->Release();
        ASSERT_TRUE(emulator.waitForLog("PRESET:\nRecall: 1\n\n")) << row.mode;
        const std::string expectedName = std::string(row.mode) == "silent" ? "Edit Bay 2" : "Suite 9";
        EXPECT_TRUE(waitUntil([&] { return friendlyName(link.device) == expectedName; })) << row.mode;
        // The announcement follows the merge on the connection thread.
        waitUntil([&] { return observer.seen() == row.announced; }, std::chrono::milliseconds(300));
        EXPECT_EQ(observer.seen(), row.announced) << row.mode;
        link.device->RemovePropertyObserver(&observer, vorlantNetworkConfigPropertySetId);
    }
}

TEST(VorlantDeviceWithEmulator, ARefusedNameIsReportedAndTheDevicesNameStays)
{
    EmulatorProcess emulator({"--nack", "NETWORK CONFIG"});
    Connected link(emulator);
    Observer observer;
    link.device->AddPropertyObserver(&observer, vorlantNetworkConfigPropertySetId);
    ASSERT_TRUE(link.device->Start());
    bool timedOut = true;
    link.device->initialStateEvent().Wait(5'000'000, &timedOut);
    ASSERT_FALSE(timedOut);
    observer.clear();
    ASSERT_EQ(setFriendlyName(link.device, "Refused"), S_OK);
    ASSERT_TRUE(waitUntil([&] { return !observer.seen().empty(); }));
    EXPECT_EQ(observer.seen(), std::vector<int32_t>{vorlantNetworkConfigPropertySetId});
    EXPECT_TRUE(emulator.waitForLog("NETWORK CONFIG:\nFriendly name: Refused\n\nNETWORK CONFIG:\n\n"));
    EXPECT_EQ(friendlyName(link.device), "Edit Bay 2");
    link.device->RemovePropertyObserver(&observer, vorlantNetworkConfigPropertySetId);
}

} // namespace
