#include "DeviceTesting.h"
#include "EmulatorLink.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <sys/stat.h>

using namespace QZN::VorlantAPI;
using namespace QZN::VorlantAPI::Testing;

namespace {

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
    Linked link(emulator);
    // Written in pieces of a few bytes with a pause before each, the initial
    // state and the answers to the client's queries are some two thousand
    // writes: a fraction of a second on an idle machine, but on two cores
    // busy with many tests each pause can end tens of milliseconds late (it
    // took over 30 s there).
    ASSERT_TRUE(link.start(std::chrono::minutes(3)));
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
        Linked link(emulator);
        Observer observer;
        link.device->AddPropertyObserver(&observer, vorlantNetworkConfigPropertySetId);
        ASSERT_TRUE(link.start()) << row.mode;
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

// The emulator's state, asked for on its standard input, follows what a
// client and the device's own panel changed, with and without a client.
TEST(VorlantDeviceWithEmulator, TheStateDumpFollowsClientAndPanelChanges)
{
    EmulatorProcess emulator({"--commands"});
    // No client yet.
    ASSERT_TRUE(emulator.command("TEST PATTERN:\nNo signal: Bars\n\n"));
    std::string state = emulator.state();
    EXPECT_EQ(EmulatorProcess::field(state, "NETWORK CONFIG", "Friendly name"), "Edit Bay 2") << state;
    EXPECT_EQ(EmulatorProcess::field(state, "TEST PATTERN", "No signal"), "Bars") << state;
    EXPECT_EQ(EmulatorProcess::field(state, "TEST PATTERN", "Friendly name"), "");

    Linked link(emulator);
    ASSERT_TRUE(link.start());
    ASSERT_EQ(setFriendlyName(link.device, "Suite 9"), S_OK);
    ASSERT_TRUE(emulator.waitForLog("NETWORK CONFIG:\nFriendly name: Suite 9\n\n"));
    ASSERT_TRUE(emulator.command("TEST PATTERN:\nNo signal: Black\n\n"));
    state = emulator.state();
    EXPECT_EQ(EmulatorProcess::field(state, "NETWORK CONFIG", "Friendly name"), "Suite 9") << state;
    EXPECT_EQ(EmulatorProcess::field(state, "TEST PATTERN", "No signal"), "Black") << state;
    EXPECT_NE(state.find("PROTOCOL PREAMBLE:\nVersion: 3.22\n\n"), std::string::npos) << state;
}

// An emulator that never says it is ready, yet goes on running, leaves the
// test without a port once the wait has passed, instead of holding it until
// the emulator ends.
TEST(EmulatorProcessWait, AnEmulatorSilentAfterItsFirstLineHasNoPortOnceTheWaitIsOver)
{
    TempDir dir;
    const std::string program = (dir.path / "silent-emulator").string();
    {
        std::ofstream script(program);
        script << "#!/bin/sh\necho 'answering nothing yet'\nexec sleep 600\n";
    }
    ASSERT_EQ(chmod(program.c_str(), 0755), 0);
    const auto started = std::chrono::steady_clock::now();
    EmulatorProcess emulator(program, {}, EmulatorProcess::Priority::Normal, std::chrono::milliseconds(300));
    EXPECT_EQ(emulator.port(), 0u);
    EXPECT_LT(std::chrono::steady_clock::now() - started, kEmulatorWait)
        << "it waited for the emulator's end";
}

// The device reports the address it serves on in its /24 network, the
// gateway at the first host, or at the last when the device is the first;
// listening on every address it reports 127.0.0.1, the address a client on
// the same machine reaches it on (numbers: the first field in the top byte).
TEST(VorlantDeviceWithEmulator, NetworkConfigHoldsTheAddressItServesOn)
{
    const struct
    {
        const char *address;
        const char *reported, *gateway;
    } rows[] = {
        {"0.0.0.0", "2130706433", "2130706686"},    // 127.0.0.1, 127.0.0.254
        {"127.0.0.77", "2130706509", "2130706433"}, // 127.0.0.77, 127.0.0.1
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.address);
        EmulatorProcess emulator({"--address", row.address, "--no-dns-sd", "--commands"});
        ASSERT_NE(emulator.port(), 0u);
        const std::string state = emulator.state();
        EXPECT_EQ(EmulatorProcess::field(state, "NETWORK CONFIG", "IP address"), row.reported) << state;
        EXPECT_EQ(EmulatorProcess::field(state, "NETWORK CONFIG", "Gateway"), row.gateway) << state;
        EXPECT_EQ(EmulatorProcess::field(state, "NETWORK CONFIG", "Subnet"), "4294967040") << state;
    }
}

// An observer that also wants to hear of refusals.
class RefusalObserver : public Observer, public IVorlantRefusalObserver
{
public:
    HRESULT QueryInterface(REFIID riid, void **object) override
    {
        if (riid != IID_IVorlantRefusalObserver)
            return Observer::QueryInterface(riid, object);
        *object = static_cast<IVorlantRefusalObserver *>(this);
        AddRef();
        return S_OK;
    }
    ULONG AddRef() override { return Observer::AddRef(); }
    ULONG Release() override { return Observer::Release(); }
    HRESULT PropertyChanged(_VorlantPropertySetId id) override { return Observer::PropertyChanged(id); }
    HRESULT ChangeRefused(_VorlantPropertySetId id) override
    {
        // Recorded as the negative id, in order with the announcements.
        std::lock_guard<std::mutex> lock(mutex);
        calls.push_back(-id);
        return S_OK;
    }
};

TEST(VorlantDeviceWithEmulator, ARefusedNameIsReportedAndTheDevicesNameStays)
{
    EmulatorProcess emulator({"--nack", "NETWORK CONFIG"});
    Linked link(emulator);
    RefusalObserver observer;
    link.device->AddPropertyObserver(&observer, vorlantNetworkConfigPropertySetId);
    ASSERT_TRUE(link.start());
    observer.clear();
    ASSERT_EQ(setFriendlyName(link.device, "Refused"), S_OK);
    ASSERT_TRUE(waitUntil([&] { return observer.seen().size() >= 2; }));
    // The refusal first, then the announcement.
    EXPECT_EQ(observer.seen(),
              (std::vector<int32_t>{-vorlantNetworkConfigPropertySetId, vorlantNetworkConfigPropertySetId}));
    EXPECT_TRUE(emulator.waitForLog("NETWORK CONFIG:\nFriendly name: Refused\n\nNETWORK CONFIG:\n\n"));
    EXPECT_EQ(friendlyName(link.device), "Edit Bay 2");
    link.device->RemovePropertyObserver(&observer, vorlantNetworkConfigPropertySetId);
}

// A change through a video feature interface reaches the device and comes
// back as an announcement of that feature's property set.
TEST(VorlantDeviceWithEmulator, VideoFeatureChangesComeBackAsTheirPropertySets)
{
    struct Step
    {
        const char *name;
        std::function<HRESULT(CVorlantDevice &)> change;
        std::string logged; // what the device received
        std::vector<int32_t> announced;
        std::function<bool(CVorlantDevice &)> reported; // the getter shows the device's new value
    };
    auto pattern = [](CVorlantDevice &d) { return query<IVorlantTestPattern>(d, IID_IVorlantTestPattern); };
    auto procAmp = [](CVorlantDevice &d) { return query<IVorlantVideoProcAmp>(d, IID_IVorlantVideoProcAmp); };
    auto clip = [](CVorlantDevice &d) { return query<IVorlantVideoClip>(d, IID_IVorlantVideoClip); };
    auto gainIs = [procAmp](int32_t expected) {
        return [procAmp, expected](CVorlantDevice &d) {
            IVorlantVideoProcAmp *p = procAmp(d);
            int32_t gain = 0;
            const bool ok = p->GetGain(&gain) == S_OK && gain == expected;
            p->Release();
            return ok;
        };
    };
    const std::vector<Step> steps = {
        {"test pattern",
         [&](CVorlantDevice &d) {
             IVorlantTestPattern *p = pattern(d);
             const HRESULT hr = p->SetOutput(vorlantAPITestPatternGrid);
             p->Release();
             return hr;
         },
         "TEST PATTERN:\nOutput: Grid\n\n",
         {vorlantTestPatternPropertySetId},
         [&](CVorlantDevice &d) {
             IVorlantTestPattern *p = pattern(d);
             _VorlantAPITestPattern output = vorlantAPITestPatternNone;
             const bool ok = p->GetOutput(&output) == S_OK && output == vorlantAPITestPatternGrid;
             p->Release();
             return ok;
         }},
        {"clip level, one of three sets of the adjust block",
         [&](CVorlantDevice &d) {
             IVorlantVideoClip *p = clip(d);
             const HRESULT hr = p->SetLumaLow(80);
             p->Release();
             return hr;
         },
         "VIDEO ADJUST:\nLuma low: 80\n\n",
         {vorlantVideoClipPropertySetId},
         nullptr},
        {"proc amp gain",
         [&](CVorlantDevice &d) {
             IVorlantVideoProcAmp *p = procAmp(d);
             const HRESULT hr = p->SetGain(30);
             p->Release();
             return hr;
         },
         "VIDEO PROC AMP:\nGain: 30\n\n",
         {vorlantVideoProcAmpPropertySetId},
         gainIs(30)},
        {"proc amp reset: the device reports its values again",
         [&](CVorlantDevice &d) {
             IVorlantVideoProcAmp *p = procAmp(d);
             const HRESULT hr = p->ResetAll();
             p->Release();
             return hr;
         },
         "VIDEO PROC AMP:\nReset: true\n\n",
         {vorlantVideoProcAmpPropertySetId},
         gainIs(12)},
    };
    EmulatorProcess emulator({"--mode", "full"});
    Linked link(emulator);
    Observer observer;
    const int32_t watched[] = {vorlantTestPatternPropertySetId, vorlantVideoProcAmpPropertySetId,
                               vorlantColorCorrectionPropertySetId, vorlantVideoClipPropertySetId,
                               vorlantAspectFillPropertySetId};
    for (int32_t id : watched)
        link.device->AddPropertyObserver(&observer, static_cast<_VorlantPropertySetId>(id));
    ASSERT_TRUE(link.start());
    for (const Step &step : steps) {
        observer.clear();
        ASSERT_EQ(step.change(*link.device), S_OK) << step.name;
        EXPECT_TRUE(emulator.waitForLog(step.logged)) << step.name;
        EXPECT_TRUE(waitUntil([&] { return observer.seen() == step.announced; })) << step.name;
        EXPECT_EQ(observer.seen(), step.announced) << step.name;
        if (step.reported) {
            EXPECT_TRUE(step.reported(*link.device)) << step.name;
        }
    }
    for (int32_t id : watched)
        link.device->RemovePropertyObserver(&observer, static_cast<_VorlantPropertySetId>(id));
}

// The output configuration is announced even when the device only echoes the
// change; the input configuration is not.
TEST(VorlantDeviceWithEmulator, EchoedOutputChangesAreAnnouncedEchoedInputChangesAreNot)
{
    EmulatorProcess emulator({"--mode", "echo"});
    Linked link(emulator);
    Observer observer;
    link.device->AddPropertyObserver(&observer, vorlantOutputConfigurationPropertySetId);
    link.device->AddPropertyObserver(&observer, vorlantInputConfigurationPropertySetId);
    ASSERT_TRUE(link.start());
    observer.clear();
    auto *input = query<IVorlantInputConfiguration>(*link.device, IID_IVorlantInputConfiguration);
    auto *output = query<IVorlantOutputConfiguration>(*link.device, IID_IVorlantOutputConfiguration);
    ASSERT_EQ(input->SetAudioSource(vorlantAPIAudioSourceRCA), S_OK);
    ASSERT_TRUE(emulator.waitForLog("VIDEO INPUT:\nAudio source: RCA\n\n"));
    ASSERT_EQ(output->SetOutputOption(vorlantAPIOutputOptionStill), S_OK);
    ASSERT_TRUE(emulator.waitForLog("VIDEO OUTPUT:\nOutput option: Still\n\n"));
    EXPECT_TRUE(waitUntil([&] { return !observer.seen().empty(); }));
    EXPECT_TRUE(waitUntil([&] {
        _VorlantAPIAudioSource source = vorlantAPIAudioSourceEmbedded;
        return input->GetAudioSource(&source) == S_OK && source == vorlantAPIAudioSourceRCA;
    }));
    EXPECT_EQ(observer.seen(), std::vector<int32_t>{vorlantOutputConfigurationPropertySetId});
    input->Release();
    output->Release();
    link.device->RemovePropertyObserver(&observer, vorlantOutputConfigurationPropertySetId);
    link.device->RemovePropertyObserver(&observer, vorlantInputConfigurationPropertySetId);
}

} // namespace
