/*
 * Tests CVorlantDevice through the TestDevice harness, with no network link. feed() plays a block
 * of text as if the device had reported it, and sent() returns and empties the messages the client
 * queued. Each test checks which observers are told, which queries go out and what the getters
 * return. Each test gets a fresh device from a DeviceHolder. An Observer records the property set
 * ids it is told of, and take() returns that record and empties it. The tests cover the echo
 * rules, the availability queries, refusals, removing an observer during an announcement, the
 * interface table, getters, preset ranges and initial-state completion.
 */
#include "DeviceTesting.h"
#include "FeatureBlockTexts.h"

#include <gtest/gtest.h>

#include <mutex>

using namespace QZN::VorlantAPI;
using QZN::Core::Utf8ToBstr;
using namespace QZN::VorlantAPI::Testing;

namespace {

// Short aliases so each row of the table below fits on one line.
const int32_t ntwk = vorlantNetworkConfigPropertySetId;
const int32_t fnam = vorlantDeviceFilenamesPropertySetId;
const int32_t prst = vorlantPresetPropertySetId;
const int32_t devc = vorlantDeviceControlPropertySetId;

// A device block holding all five of its fields; the tests below feed it to make the device block
// complete.
const std::string FullDevice =
    "VORLANT DEVICE:\nModel name: Studio\nSoftware Version: 0x10\nFPGA Version: 0x2\n"
    "Panel lock: false\nRemote lock: false\n\n";

TEST(VorlantDevice, AnnouncesChangesButNotItsOwnEchoes)
{
    // One case: blocks that set the stage, an optional change sent by the client, then the block
    // received and the ids expected to be announced.
    struct Row
    {
        const char *name;
        std::vector<std::string> before; // blocks received first
        // Null when the received block is a change the client never asked for.
        std::function<HRESULT(TestDevice &)> send;
        std::string received;
        std::vector<int32_t> announced;
    };
    // Builds a send step that sets the friendly name through IVorlantNetworkConfig; name is
    // captured as a pointer, which works here because every caller passes a string literal.
    auto friendly = [](const char *name) {
        return [name](TestDevice &d) {
            IVorlantNetworkConfig *config = nullptr;
            d.QueryInterface(IID_IVorlantNetworkConfig, reinterpret_cast<void **>(&config));
            BSTR text = nullptr;
            Utf8ToBstr(&text, name);
            HRESULT hr = config->SetFriendlyName(text);
            SysFreeString(text);
            config->Release();
            return hr;
        };
    };
    // Among the rules shown: a value equal to the stored one is not announced, a rename that
    // differs only in letter case counts as no change, preset Save and Recall commands alone are
    // silent, and the device block is announced even when it only echoes our change.
    const std::vector<Row> rows = {
        {"a change nobody asked for", {}, nullptr, "NETWORK CONFIG:\nFriendly name: A\n\n", {ntwk}},
        {"the echo of our change", {}, friendly("A"), "NETWORK CONFIG:\nFriendly name: A\n\n", {}},
        {"a different answer to our change",
         {},
         friendly("A"),
         "NETWORK CONFIG:\nFriendly name: B\n\n",
         {ntwk}},
        {"the same value again",
         {"NETWORK CONFIG:\nGateway: 1\n\n"},
         nullptr,
         "NETWORK CONFIG:\nGateway: 1\n\n",
         {}},
        {"a case-only rename",
         {"NETWORK CONFIG:\nFriendly name: Bay\n\n"},
         nullptr,
         "NETWORK CONFIG:\nFriendly name: BAY\n\n",
         {}},
        {"still frame name", {}, nullptr, "DEVICE FILENAMES:\nStill frame name: s\n\n", {fnam}},
        {"preset commands only", {}, nullptr, "PRESET:\nSave: 2\nRecall: 1\n\n", {}},
        {"a preset name", {}, nullptr, "PRESET:\nPresetName3: x\n\n", {prst}},
        {"preset availability is never announced",
         {},
         nullptr,
         "PRESET AVAILABILITY:\nPreset range: 1 4\n\n",
         {}},
        {"device block, even our own echo",
         {FullDevice},
         [](TestDevice &d) { return d.SetPanelLock(1); },
         "VORLANT DEVICE:\nPanel lock: true\n\n",
         {devc}},
        {"device block unchanged", {FullDevice}, nullptr, "VORLANT DEVICE:\nPanel lock: false\n\n", {}},
    };
    for (const Row &row : rows) {
        // A fresh device per row, so no pending echo or stored value carries over from the row
        // before.
        DeviceHolder holder;
        TestDevice &device = *holder.device;
        Observer observer;
        for (int32_t id : {ntwk, fnam, prst, devc})
            ASSERT_EQ(device.AddPropertyObserver(&observer, static_cast<_VorlantPropertySetId>(id)), S_OK);
        for (const auto &block : row.before)
            device.feed(block);
        // Draining sent() and take() drops the messages and announcements caused by the before
        // blocks, so only the row's own effects are checked.
        device.sent();
        observer.take();
        if (row.send) {
            ASSERT_EQ(row.send(device), S_OK) << row.name;
            device.sent(); // taken for sending: now awaiting its echo
        }
        device.feed(row.received);
        EXPECT_EQ(observer.take(), row.announced) << row.name;
        // Our change leaves the echo list with its echo; an answer that
        // differs leaves it waiting.
        const bool unmatched = row.send && row.announced.size() == 1 && row.announced[0] != devc;
        EXPECT_EQ(device.PendingCount(), unmatched ? 1u : 0u) << row.name;
        for (int32_t id : {ntwk, fnam, prst, devc})
            device.RemovePropertyObserver(&observer, static_cast<_VorlantPropertySetId>(id));
        // refs returns to 1, so the device released every reference it took when the observer was
        // added.
        EXPECT_EQ(observer.refs.load(), 1u);
    }
}

TEST(VorlantDevice, TheFirstCompleteDeviceBlockAsksForAvailability)
{
    DeviceHolder holder;
    TestDevice &device = *holder.device;
    device.feed("VORLANT DEVICE:\nModel name: Studio\n\n");
    // The fourteen messages match the availability list below.
    EXPECT_EQ(device.sent().size(), 14u); // still incomplete before: the change asks
    // Completing the device block sends one query per availability block, in this fixed order.
    device.feed(FullDevice);
    const std::vector<std::string> expected = {
        "SUPPORTED CONVERSIONS:\n\n",
        "VIDEO INPUT AVAILABILITY:\n\n",
        "VIDEO OUTPUT AVAILABILITY:\n\n",
        "VIDEO PROC AMP AVAILABILITY:\n\n",
        "VIDEO ADJUST AVAILABILITY:\n\n",
        "NOISE REDUCTION AVAILABILITY:\n\n",
        "TEST PATTERN AVAILABILITY:\n\n",
        "VIDEO ADVANCED AVAILABILITY:\n\n",
        "ANCILLARY DATA AVAILABILITY:\n\n",
        "GENLOCK AVAILABILITY:\n\n",
        "VARIABLE ASPECT RATIO AVAILABILITY:\n\n",
        "AUDIO AVAILABILITY:\n\n",
        "MODE3D AVAILABILITY:\n\n",
        "PRESET AVAILABILITY:\n\n",
    };
    EXPECT_EQ(device.sent(), expected);
    // Complete now: later changes ask nothing; nor does a block that changes nothing.
    device.feed("VORLANT DEVICE:\nPanel lock: true\n\n");
    EXPECT_TRUE(device.sent().empty());
    device.feed(FullDevice.substr(0, FullDevice.size() - 1) + "\n");
    EXPECT_EQ(device.sent(), std::vector<std::string>{});
    // The queries leave nothing in the pending count, which counts only changes awaiting an
    // answer.
    EXPECT_EQ(device.PendingCount(), 0u); // queries are not echoes to wait for
}

TEST(VorlantDevice, ARefusedChangeIsAskedForAgainAndAnnounced)
{
    DeviceHolder holder;
    TestDevice &device = *holder.device;
    Observer observer;
    device.AddPropertyObserver(&observer, vorlantNetworkConfigPropertySetId);
    IVorlantNetworkConfig *config = nullptr;
    ASSERT_EQ(device.QueryInterface(IID_IVorlantNetworkConfig, reinterpret_cast<void **>(&config)), S_OK);
    BSTR name = nullptr;
    Utf8ToBstr(&name, "Refused");
    ASSERT_EQ(config->SetFriendlyName(name), S_OK);
    // Only after SendNextMessage does the change count as pending; queueing it with
    // SetFriendlyName alone is not enough.
    device.SendNextMessage(); // goes out (no link: the write is lost) and awaits its answer
    EXPECT_EQ(device.PendingCount(), 1u);
    // A refusal drops the pending change, tells the observers of the network config set and queues
    // a query for the block, so the stored name can be checked against the device.
    device.OnAck(false);
    EXPECT_EQ(observer.take(), std::vector<int32_t>{ntwk});
    EXPECT_EQ(device.PendingCount(), 0u);
    // The query went out as the next message.
    device.OnAck(true);
    EXPECT_TRUE(device.sent().empty());
    // An ACK changes nothing for observers.
    EXPECT_TRUE(observer.take().empty());
    SysFreeString(name);
    config->Release();
    device.RemovePropertyObserver(&observer, vorlantNetworkConfigPropertySetId);
}

// An observer that another one removes during an announcement is still
// called, and lives until the walk is over even when the list held its last
// reference.
TEST(VorlantDevice, AnObserverRemovedDuringAnAnnouncementLivesUntilTheWalkEnds)
{
    // Kept outside the observer because OwnedObserver deletes itself; the test reads these fields
    // after that has happened.
    struct Watched
    {
        int calls = 0;
        bool destroyed = false;
    } watched;
    class OwnedObserver final : public Observer
    {
    public:
        // With refs at 0, only the reference the device takes on AddPropertyObserver keeps this
        // object alive, and its final Release deletes it.
        explicit OwnedObserver(Watched &watched) : watched_(watched) { refs = 0; }
        ~OwnedObserver() { watched_.destroyed = true; }
        ULONG Release() override
        {
            const ULONG left = --refs;
            if (left == 0)
                delete this;
            return left;
        }
        HRESULT PropertyChanged(_VorlantPropertySetId) override
        {
            ++watched_.calls;
            return S_OK;
        }

    private:
        Watched &watched_;
    };
    class Remover : public Observer
    {
    public:
        Remover(CVorlantDevice &device, IVorlantPropertyObserver *victim) : device_(device), victim_(victim) {}
        HRESULT PropertyChanged(_VorlantPropertySetId id) override
        {
            // Removes the victim from the same set while the device is still walking that set's
            // observers.
            device_.RemovePropertyObserver(victim_, id);
            return Observer::PropertyChanged(id);
        }

    private:
        CVorlantDevice &device_;
        IVorlantPropertyObserver *victim_;
    };

    DeviceHolder holder;
    // owned holds no reference of its own, so removing it from the list is what destroys it.
    auto *owned = new OwnedObserver(watched);
    Remover remover(*holder.device, owned);
    ASSERT_EQ(holder.device->AddPropertyObserver(&remover, vorlantDeviceControlPropertySetId), S_OK);
    ASSERT_EQ(holder.device->AddPropertyObserver(owned, vorlantDeviceControlPropertySetId), S_OK);
    holder.device->feed(FullDevice);
    // owned is still told (calls is 1) even though remover removes it during the walk, and
    // destroyed shows that its last reference went once the walk was over.
    EXPECT_EQ(remover.take(), std::vector<int32_t>{devc});
    EXPECT_EQ(watched.calls, 1);
    EXPECT_TRUE(watched.destroyed);
    holder.device->RemovePropertyObserver(&remover, vorlantDeviceControlPropertySetId);
}

TEST(VorlantDevice, QueryInterfaceTable)
{
    DeviceHolder holder;
    TestDevice &device = *holder.device;
    IUnknown *identity = nullptr;
    ASSERT_EQ(device.QueryInterface(IID_IUnknown, reinterpret_cast<void **>(&identity)), S_OK);
    struct Row
    {
        const IID *iid;
        HRESULT result;
    } rows[] = {
        {&IID_IUnknown, S_OK},
        {&IID_IVorlantDevice, S_OK},
        {&IID_IVorlantNetworkConfig, S_OK},
        {&IID_IVorlantDeviceFilenames, S_OK},
        {&IID_IVorlantPreset, S_OK},
        {&IID_IVorlantInputConfiguration, S_OK},
        {&IID_IVorlantOutputConfiguration, S_OK},
        {&IID_IVorlantVideoProcAmp, S_OK},
        {&IID_IVorlantColorCorrection, S_OK},
        {&IID_IVorlantVideoClip, S_OK},
        {&IID_IVorlantAspectFill, S_OK},
        {&IID_IVorlantNoiseReduction, S_OK},
        {&IID_IVorlantTestPattern, S_OK},
        {&IID_IVorlantVideoAdvanced, S_OK},
        {&IID_IVorlantAlign, E_NOINTERFACE},
        {&IID_IVorlantDiscovery, E_NOINTERFACE},
    };
    for (const Row &row : rows) {
        // Non-null on entry, so a failing query is seen to write null rather than leave the old
        // value.
        IUnknown *object = reinterpret_cast<IUnknown *>(0x1);
        EXPECT_EQ(device.QueryInterface(*row.iid, reinterpret_cast<void **>(&object)), row.result);
        if (row.result != S_OK) {
            EXPECT_EQ(object, nullptr);
            continue;
        }
        // Every interface answers for the same object and keeps it alive.
        IUnknown *again = nullptr;
        // Querying IUnknown from any interface gives the same pointer, the COM identity rule.
        ASSERT_EQ(object->QueryInterface(IID_IUnknown, reinterpret_cast<void **>(&again)), S_OK);
        EXPECT_EQ(again, identity);
        IVorlantPreset *preset = nullptr;
        EXPECT_EQ(object->QueryInterface(IID_IVorlantPreset, reinterpret_cast<void **>(&preset)), S_OK);
        EXPECT_EQ(object->AddRef(), 6u); // holder, identity, object, again, preset, this one
        EXPECT_EQ(object->Release(), 5u);
        preset->Release();
        again->Release();
        object->Release();
    }
    // A null output pointer is refused with E_POINTER rather than written through.
    EXPECT_EQ(device.QueryInterface(IID_IUnknown, nullptr), E_POINTER);
    Observer observer;
    // E_FAIL for a set this device does not offer, S_FALSE when the observer is already on the
    // set, and E_POINTER for a null observer.
    EXPECT_EQ(device.AddPropertyObserver(&observer, vorlantAlignPropertySetId), E_FAIL);
    EXPECT_EQ(device.AddPropertyObserver(&observer, vorlantDeviceControlPropertySetId), S_OK);
    EXPECT_EQ(device.AddPropertyObserver(&observer, vorlantDeviceControlPropertySetId), S_FALSE);
    EXPECT_EQ(device.AddPropertyObserver(nullptr, vorlantDeviceControlPropertySetId), E_POINTER);
    device.RemovePropertyObserver(&observer, vorlantDeviceControlPropertySetId);
    identity->Release();
}

TEST(VorlantDevice, GettersFollowTheDeviceNotTheSetters)
{
    DeviceHolder holder;
    TestDevice &device = *holder.device;
    LONG value = 7;
    // Before any device block has arrived there is no value, so the getter fails; a null output is
    // checked separately.
    EXPECT_EQ(device.GetPanelLock(&value), E_FAIL);
    EXPECT_EQ(device.GetPanelLock(nullptr), E_POINTER);
    device.feed(FullDevice);
    EXPECT_EQ(device.SetPanelLock(1), S_OK);
    EXPECT_EQ(device.GetPanelLock(&value), S_OK);
    // Still 0 after the setter: the getter reports what the device last said, and the set message
    // is only queued.
    EXPECT_EQ(value, 0);
    EXPECT_EQ(device.sent().front(), "VORLANT DEVICE:\nPanel lock: true\n\n");
    device.feed("VORLANT DEVICE:\nPanel lock: true\n\n");
    EXPECT_EQ(device.GetPanelLock(&value), S_OK);
    EXPECT_EQ(value, 1);

    LONG supported = 5;
    // 0 until a protocol preamble arrives; version 3.22 then gives 2.
    EXPECT_EQ(device.GetNetworkUpdateSupported(&supported), S_OK);
    EXPECT_EQ(supported, 0);
    device.feed("PROTOCOL PREAMBLE:\nVersion: 3.22\n\n");
    EXPECT_EQ(device.GetNetworkUpdateSupported(&supported), S_OK);
    EXPECT_EQ(supported, 2);

    device.feed("SUPPORTED CONVERSIONS:\nInput: 720p50\nOutput: 1080i50\nAspect ratio: Smart\n\n");
    const auto in = videoModeValue("720p50"), out = videoModeValue("1080i50");
    EXPECT_EQ(device.IsConversionSupported(in, out, vorlantAPIAspectRatioSmart, &supported), S_OK);
    EXPECT_EQ(supported, 1);
    // Each row differs from the one conversion reported above in input, output or aspect ratio, so
    // each reports 0.
    for (auto [i, o, a] : {std::tuple<int, int, int>{in, out, 0}, {-1, out, 4}, {in, 34, 4}, {in, out, 5}}) {
        EXPECT_EQ(device.IsConversionSupported(static_cast<_VorlantAPIVideoMode>(i),
                                               static_cast<_VorlantAPIVideoMode>(o),
                                               static_cast<_VorlantAPIAspectRatio>(a), &supported),
                  S_OK);
        EXPECT_EQ(supported, 0);
    }
    BSTR name = nullptr;
    ASSERT_EQ(device.GetDeviceName(&name), S_OK);
    std::string text;
    QZN::Core::BstrToUtf8String(name, text);
    EXPECT_EQ(text, "Studio");
    SysFreeString(name);
    // ClearState drops what the device reported, so the name getter fails again as it did before
    // any block arrived.
    device.ClearState();
    EXPECT_EQ(device.GetDeviceName(&name), E_FAIL);
}

TEST(VorlantPreset, RangeChecksAndNames)
{
    DeviceHolder holder;
    TestDevice &device = *holder.device;
    IVorlantPreset *preset = nullptr;
    ASSERT_EQ(device.QueryInterface(IID_IVorlantPreset, reinterpret_cast<void **>(&preset)), S_OK);
    BSTR name = nullptr;
    Utf8ToBstr(&name, "Name");
    // Before the range is known only the name index is checked.
    EXPECT_EQ(preset->SetPresetName(7, name), E_INVALIDARG);
    EXPECT_EQ(preset->GetPresetName(7, &name), E_FAIL);
    EXPECT_EQ(preset->SavePreset(100), S_OK);
    int32_t min = 0, max = 0;
    EXPECT_EQ(preset->GetPresetRange(&min, &max), E_FAIL);
    device.feed("PRESET AVAILABILITY:\nPreset range: 1 6\n\n");
    EXPECT_EQ(preset->GetPresetRange(&min, nullptr), E_POINTER);
    EXPECT_EQ(preset->GetPresetRange(&min, &max), S_OK);
    // With the range 1 to 6: save accepts 1 to 7, recall 1 to 8, and names 0 to 5.
    struct
    {
        int32_t number;
        HRESULT save, recall, setName;
    } rows[] = {
        {0, E_INVALIDARG, E_INVALIDARG, S_OK},
        {1, S_OK, S_OK, S_OK},
        {5, S_OK, S_OK, S_OK},
        {6, S_OK, S_OK, E_INVALIDARG},
        {7, S_OK, S_OK, E_INVALIDARG},
        {8, E_INVALIDARG, S_OK, E_INVALIDARG},
        {9, E_INVALIDARG, E_INVALIDARG, E_INVALIDARG},
        {-1, E_INVALIDARG, E_INVALIDARG, E_INVALIDARG},
    };
    for (const auto &row : rows) {
        EXPECT_EQ(preset->SavePreset(row.number), row.save) << row.number;
        EXPECT_EQ(preset->RecallPreset(row.number), row.recall) << row.number;
        EXPECT_EQ(preset->SetPresetName(row.number, name), row.setName) << row.number;
    }
    BSTR bad = nullptr;
    // A name holding line breaks is refused, as it could end the PRESET block early; a null name
    // is refused too.
    Utf8ToBstr(&bad, "x\n\nPRESET:\nRecall: 8");
    EXPECT_EQ(preset->SetPresetName(0, bad), E_INVALIDARG);
    EXPECT_EQ(preset->SetPresetName(0, nullptr), E_INVALIDARG);
    // Empties the queue so that only the next message is compared.
    device.sent();
    EXPECT_EQ(preset->SetPresetName(2, name), S_OK);
    EXPECT_EQ(device.sent(), std::vector<std::string>{"PRESET:\nPresetName2: Name\n\n"});
    SysFreeString(bad);
    SysFreeString(name);
    preset->Release();
}

TEST(VorlantDevice, InitialStateCompletesWithEveryBlock)
{
    DeviceHolder holder;
    TestDevice &device = *holder.device;
    const std::vector<std::string> blocks = {
        FullDevice,
        "SUPPORTED CONVERSIONS:\nInput: 720p50\nOutput: 720p50\nAspect ratio: Anamorphic\n\n",
        "NETWORK CONFIG:\nFriendly name: n\nDHCP enabled: true\nIP address: 1\nGateway: 2\nSubnet: 3\n\n",
        "DEVICE FILENAMES:\nStill frame name: s\n\n",
        "PRESET:\nPresetName0: a\nPresetName1: b\nPresetName2: c\nPresetName3: d\nPresetName4: "
        "e\nPresetName5: f\n\n",
        "PRESET AVAILABILITY:\nPreset range: 1 4\n\n",
        "VIDEO INPUT:\nAuto detection enabled: true\nAuto detection prefer PsF: false\nVideo source: SDI1\n"
        "Audio source: AES\nSignal present: false\nTimecode present: None\nClosed captioning present: None\n"
        "Wide SD aspect: false\nHDMI 3D Full: false\nOptical module present: false\nPCIe mode: None\n\n",
        "VIDEO INPUT AVAILABILITY:\nVideo sources: SDI1\nAudio sources: AES\n\n",
        "VIDEO OUTPUT:\nVideo mode: 720p50\nAspect ratio: Smart\nVideo demux mode: SingleLink\n"
        "Output sdi mode: LevelA\nQuad sdi output: QuadLink\nVideo pixel format: RGB444\n"
        "Analog output: SVideo\nOutput option: Black\nTransition setting: 0\nStill frame present: false\n"
        "Still load complete: false\nStill store complete: false\nStill preview complete: false\n"
        "HDMI output: RGB444\n\n",
        "VIDEO OUTPUT AVAILABILITY:\nVideo demux modes: SingleLink\nVideo pixel formats: RGB444\n"
        "Output sdi modes: LevelA\nQuad sdi outputs: QuadLink\nAvailable output option: Black\n"
        "HDMI outputs: RGB444\nTransition setting range: 0 5\n\n",
        "VIDEO PROC AMP:\nGain: 1\nBlack: 2\nSaturation: 3\nHue: 4\nRY: 5\nBY: 6\nSharp: 7\n\n",
        "VIDEO PROC AMP AVAILABILITY:\nGain range: 0 1\nBlack range: 0 1\nSaturation range: 0 1\n"
        "Hue range: 0 1\nRY range: 0 1\nBY range: 0 1\nSharp range: 0 1\n\n",
        "VIDEO ADJUST:\nRed: 1\nGreen: 2\nBlue: 3\nLuma low: 4\nLuma high: 5\nChroma low: 6\n"
        "Chroma high: 7\nAspect fill luma: 8\nAspect fill Cb: 9\nAspect fill Cr: 10\n\n",
        "VIDEO ADJUST AVAILABILITY:\nRed range: 0 1\nGreen range: 0 1\nBlue range: 0 1\n"
        "Luma low range: 0 1\nLuma high range: 0 1\nChroma low range: 0 1\nChroma high range: 0 1\n"
        "Aspect fill luma range: 0 1\nAspect fill Cb range: 0 1\nAspect fill Cr range: 0 1\n\n",
        "NOISE REDUCTION:\nEnabled: true\nBias: 0\nSplit screen: false\nRed overlay: false\n\n",
        "NOISE REDUCTION AVAILABILITY:\nBias range: 0 1\nNoise reduction available: false\n\n",
        "TEST PATTERN:\nOutput: Bars\nNo signal: Black\nMotion: false\nHorizontal Rate: 0\n\n",
        "TEST PATTERN AVAILABILITY:\nAvailable test patterns: Bars\nAvailable test tones: None\nMotion: "
        "false\n"
        "Motion range: 0 1\n\n",
        "VIDEO ADVANCED:\nClean cadence: true\nScenecut detect: false\nAntiAlias: true\nRP177: false\n"
        "Source type: Film\nFRC aperture: 2\nProcessing: Lowest Latency\n\n",
        "VIDEO ADVANCED AVAILABILITY:\nAvailable source types: Film\nFRC aperture range: 0 3\n"
        "FRC aperture available: true\nAvailable processing modes: Lowest Latency\n\n",
        AncillaryDataBlock,
        AncillaryDataAvailabilityBlock,
        GenlockBlock,
        GenlockAvailabilityBlock,
        VariableAspectRatioBlock,
        VariableAspectRatioAvailabilityBlock,
        AudioBlock,
        AudioAvailabilityBlock,
        Mode3DBlock,
    };
    // Each block is checked before it is fed, so the device must report the initial state as
    // incomplete until the last block has arrived.
    for (const auto &block : blocks) {
        EXPECT_FALSE(device.IsInitialStateComplete()) << block;
        device.feed(block);
    }
    EXPECT_TRUE(device.IsInitialStateComplete());
    // Completion also sets the event, so code waiting on it can go on.
    EXPECT_TRUE(device.initialStateEvent().IsSet());
}

} // namespace
