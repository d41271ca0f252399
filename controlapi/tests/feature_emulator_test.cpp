// Feature interfaces against the device emulator: the initial state of the
// feature blocks arrives, and a change goes to the device and comes back as
// an announcement of the right property set.

#include "DeviceTesting.h"
#include "EmulatorLink.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <map>
#include <mutex>
#include <thread>

using namespace QZN::VorlantAPI;
using namespace QZN::VorlantAPI::Testing;

namespace {

// With no arguments the emulator starts from its default state, and only what arrives at start-up
// is checked here: no setter is called.
TEST(FeaturesWithEmulator, TheFeatureBlocksArriveWithTheInitialState)
{
    EmulatorProcess emulator({});
    Linked link(emulator);
    ASSERT_TRUE(link.start());
    auto *reference = query<IVorlantReference>(*link.device, IID_IVorlantReference);
    // Both bounds start at 0 so that a getter that succeeds without writing anything fails the
    // check on max.
    int32_t min = 0, max = 0;
    EXPECT_EQ(reference->GetLineOffsetRange(vorlantAPIVideoModeUHDp50, &min, &max), S_OK);
    // The expected maximum is the value the emulator's initial reference block gives for this
    // video mode.
    EXPECT_EQ(max, 1080);
    reference->Release();
    auto *audio = query<IVorlantAudioMapping>(*link.device, IID_IVorlantAudioMapping);
    // The selection starts as Mute, which differs from the expected In16, so the check passes only
    // if the getter filled it from the received audio block.
    _VorlantAPIAudioSelect selection = vorlantAudSelMute;
    // Output 15 is read here, not output 0, so the mapping must come from the received block
    // rather than a zeroed default.
    EXPECT_EQ(audio->GetAudioMap(15, &selection), S_OK);
    EXPECT_EQ(selection, vorlantAudSelIn16);
    audio->Release();
    auto *mode3d = query<IVorlant3dMode>(*link.device, IID_IVorlant3dMode);
    // The type starts as full frame, which differs from the expected side by side, so an untouched
    // value cannot pass.
    _VorlantAPI3dType type = vorlantAPI3dTypeFullFrame;
    EXPECT_EQ(mode3d->GetOutput3dType(&type), S_OK);
    EXPECT_EQ(type, vorlantAPI3dTypeSideBySide);
    mode3d->Release();
}

// The device reports its whole reference block back: the lock follows the
// new reference type, which asks for the reference's availability again and
// is announced as a change of 'refe'.
TEST(FeaturesWithEmulator, AReferenceChangeComesBackAsAnAnnouncement)
{
    // In "full" mode the emulator reports each changed block back whole, the behaviour the
    // expected announcement depends on.
    EmulatorProcess emulator({"--mode", "full"});
    LinkedTo<SettlingDevice> link(emulator);
    Observer observer;
    // Both observers are added before start so that everything from the initial state reaches the
    // observer and can be drained below; timecode is watched so that a stray timecode announcement
    // would show up in the result.
    link.device->AddPropertyObserver(&observer, vorlantReferencePropertySetId);
    link.device->AddPropertyObserver(&observer, vorlantTimecodePropertySetId);
    ASSERT_TRUE(link.start());
    ASSERT_TRUE(link.device->settle());
    // Drains the announcements from the initial state, so the later comparison sees only what the
    // type change caused.
    observer.take();
    auto *reference = query<IVorlantReference>(*link.device, IID_IVorlantReference);
    ASSERT_EQ(reference->SetType(vorlantAPIVideoReferenceTypeExternal), S_OK);
    // The logged text shows the one-field genlock block followed by an empty genlock availability
    // block, that is, the reference's availability being asked for again.
    EXPECT_TRUE(emulator.waitForLog("GENLOCK:\nType: External\n\nGENLOCK AVAILABILITY:\n\n"));
    // Locked starts at 1 so that the wait ends only once the getter reports 0, the lock the device
    // sent back after the new reference type.
    LONG locked = 1;
    EXPECT_TRUE(waitUntil([&] { return reference->GetSignalLocked(&locked) == S_OK && locked == 0; }));
    // The availability answer that follows changes nothing: one announcement.
    ASSERT_TRUE(link.device->settle());
    // Equality with a one-element vector means exactly one announcement, for the reference set,
    // and none for timecode.
    EXPECT_EQ(observer.take(), std::vector<int32_t>{vorlantReferencePropertySetId});
    reference->Release();
    link.device->RemovePropertyObserver(&observer, vorlantReferencePropertySetId);
    link.device->RemovePropertyObserver(&observer, vorlantTimecodePropertySetId);
}

// One change through a feature interface and what the device makes of it.
struct ChangeRow
{
    // Printed with each failed expectation so that a failure names its row.
    const char *name;
    // Calls one setter through a feature interface queried from the device and returns the
    // setter's result.
    std::function<HRESULT(CVorlantDevice &)> change;
    std::string logged;                          // the block the device receives
    int32_t announced;                           // the one set announced
    // Polled until true, because the device's answer updates the getter asynchronously.
    std::function<bool(CVorlantDevice &)> holds; // the getter shows the new value
};

// The device reports every changed block back whole: each change reaches it as
// a one-field block, comes back as the announcement of the one property set
// whose field changed (the blocks that three sets share included), and the
// getter then shows the device's new value.
TEST(FeaturesWithEmulator, EveryFeatureChangeComesBackFromTheDevice)
{
    using TC = IVorlantTimecode;
    using CC = IVorlantClosedCaption;
    using VI = IVorlantVideoIndex;
    using RF = IVorlantReference;
    using AU = IVorlantAudioMapping;
    using VAR = IVorlantVariableAspectRatio;
    using M3 = IVorlant3dMode;
    // The rows run in order against one emulator, so each row starts from the state the rows
    // before it left behind.
    const std::vector<ChangeRow> rows = {
        {"timecode mode",
         through<TC>(IID_IVorlantTimecode, [](TC *f) { return f->SetMode(vorlantAPITimecodeModeGenerator); }),
         "ANCILLARY DATA:\nTimecode mode: Generate\n\n", vorlantTimecodePropertySetId,
         reads<TC>(IID_IVorlantTimecode,
                   [](TC *f) {
                       // The mode starts as Off so that only the device's Generator value passes.
                       _VorlantAPITimecodeMode m = vorlantAPITimecodeModeOff;
                       return f->GetMode(&m) == S_OK && m == vorlantAPITimecodeModeGenerator;
                   })},
        {"timecode generate value",
         through<TC>(IID_IVorlantTimecode, [](TC *f) { return f->SetGenerateValue(0x23595924); }),
         "ANCILLARY DATA:\nTimecode generate value: 23:59:59;24\n\n", vorlantTimecodePropertySetId,
         reads<TC>(IID_IVorlantTimecode,
                   [](TC *f) {
                       // The expected log shows 0x23595924 as 23:59:59;24: each byte of the value
                       // is written as two decimal digits, for hours, minutes, seconds and frames.
                       uint32_t v = 0;
                       return f->GetGenerateValue(&v) == S_OK && v == 0x23595924u;
                   })},
        {"caption input line",
         through<CC>(IID_IVorlantClosedCaption, [](CC *f) { return f->SetInputLine(15); }),
         "ANCILLARY DATA:\nCC input line: 15\n\n", vorlantClosedCaptionPropertySetId,
         reads<CC>(IID_IVorlantClosedCaption,
                   [](CC *f) {
                       // The line starts at 0 so that only the returned 15 passes.
                       uint32_t line = 0;
                       return f->GetInputLine(&line) == S_OK && line == 15;
                   })},
        {"AFD output line",
         through<VI>(IID_IVorlantVideoIndex, [](VI *f) { return f->SetAFDOutputLine(12); }),
         "ANCILLARY DATA:\nAFD output line: 12\n\n", vorlantVideoIndexPropertySetId,
         reads<VI>(IID_IVorlantVideoIndex,
                   [](VI *f) {
                       // The line starts at 0 so that only the returned 12 passes.
                       uint32_t line = 0;
                       return f->GetAFDOutputLine(&line) == S_OK && line == 12;
                   })},
        {"reference pixel offset",
         through<RF>(IID_IVorlantReference, [](RF *f) { return f->SetPixelOffset(-40); }),
         "GENLOCK:\nPixel offset: -40\n\n", vorlantReferencePropertySetId,
         reads<RF>(IID_IVorlantReference,
                   [](RF *f) {
                       // A negative offset checks that the sign survives both the logged block
                       // ("-40") and the value read back.
                       int32_t pixel = 0;
                       return f->GetPixelOffset(&pixel) == S_OK && pixel == -40;
                   })},
        {"audio map",
         through<AU>(IID_IVorlantAudioMapping, [](AU *f) { return f->SetAudioMap(2, vorlantAudSelDolbyE1); }),
         "AUDIO:\nAudioOut2: DolbyE1\n\n", vorlantAudioMappingPropertySetId,
         reads<AU>(IID_IVorlantAudioMapping,
                   [](AU *f) {
                       // The selection starts as In1 so that only the device's DolbyE1 for output
                       // 2 passes.
                       _VorlantAPIAudioSelect selection = vorlantAudSelIn1;
                       return f->GetAudioMap(2, &selection) == S_OK && selection == vorlantAudSelDolbyE1;
                   })},
        {"audio delay on every user delay",
         through<AU>(IID_IVorlantAudioMapping, [](AU *f) { return f->SetAudioDelay(120); }),
         "AUDIO:\nAudioUserDelay0: 120\nAudioUserDelay1: 120\nAudioUserDelay2: 120\nAudioUserDelay3: "
         "120\nAudioUserDelay4: 120\nAudioUserDelay5: 120\nAudioUserDelay6: 120\nAudioUserDelay7: 120\n\n",
         vorlantAudioMappingPropertySetId,
         reads<AU>(IID_IVorlantAudioMapping,
                   [](AU *f) {
                       // One SetAudioDelay call writes all eight user delays, 0 to 7, in a single
                       // block, and the getter reads back the single value 120.
                       int32_t delay = 0;
                       return f->GetAudioDelay(&delay) == S_OK && delay == 120;
                   })},
        {"aspect size",
         through<VAR>(IID_IVorlantVariableAspectRatio, [](VAR *f) { return f->SetSizeX(1.25); }),
         "VARIABLE ASPECT RATIO:\nVariable Aspect Ratio size X left: 1.250000\n\n",
         vorlantVariableAspectRatioPropertySetId,
         reads<VAR>(IID_IVorlantVariableAspectRatio,
                    [](VAR *f) {
                        double size = 0;
                        // The exact comparison of doubles works because 1.25 is exact in binary;
                        // the device logs it with six decimals as 1.250000.
                        return f->GetSizeX(&size) == S_OK && size == 1.25;
                    })},
        {"aspect trim", through<VAR>(IID_IVorlantVariableAspectRatio, [](VAR *f) { return f->SetTrimY(7); }),
         "VARIABLE ASPECT RATIO:\nVariable Aspect Ratio trim Y left: 7\n\n",
         vorlantVariableAspectRatioPropertySetId,
         reads<VAR>(IID_IVorlantVariableAspectRatio,
                    [](VAR *f) {
                        uint32_t trim = 0;
                        // SetTrimY is logged as the "trim Y left" field and read back as 7.
                        return f->GetTrimY(&trim) == S_OK && trim == 7;
                    })},
        {"3D mode", through<M3>(IID_IVorlant3dMode, [](M3 *f) { return f->SetMode(vorlantAPI3dMode2dTo3d); }),
         "MODE3D:\n3D mode: 3DMode2Dto3D\n\n", vorlant3dModePropertySetId,
         reads<M3>(IID_IVorlant3dMode,
                   [](M3 *f) {
                       // The mode starts as Off so that only 2D-to-3D from the device passes.
                       _VorlantAPI3dMode mode = vorlantAPI3dModeOff;
                       return f->GetMode(&mode) == S_OK && mode == vorlantAPI3dMode2dTo3d;
                   })},
        {"3D depth", through<M3>(IID_IVorlant3dMode, [](M3 *f) { return f->SetDepth(-20); }),
         "MODE3D:\n2D3D depth: -20\n\n", vorlant3dModePropertySetId,
         reads<M3>(IID_IVorlant3dMode,
                   [](M3 *f) {
                       // The depth starts at 0; the negative target checks the signed path, logged
                       // as -20.
                       int32_t depth = 0;
                       return f->GetDepth(&depth) == S_OK && depth == -20;
                   })},
    };
    // Every set that any row announces is watched, so an announcement of the wrong set appears in
    // the result instead of going unseen.
    const int32_t watched[] = {vorlantTimecodePropertySetId,     vorlantClosedCaptionPropertySetId,
                               vorlantVideoIndexPropertySetId,   vorlantReferencePropertySetId,
                               vorlantAudioMappingPropertySetId, vorlantVariableAspectRatioPropertySetId,
                               vorlant3dModePropertySetId};
    EmulatorProcess emulator({"--mode", "full"});
    LinkedTo<SettlingDevice> link(emulator);
    Observer observer;
    // The ids are stored as int32_t for comparison with the observer's results and cast back to
    // the enum that AddPropertyObserver takes.
    for (int32_t id : watched)
        link.device->AddPropertyObserver(&observer, static_cast<_VorlantPropertySetId>(id));
    ASSERT_TRUE(link.start());
    ASSERT_TRUE(link.device->settle());
    // Drains the initial-state announcements so that the first row's comparison starts empty.
    observer.take();
    for (const ChangeRow &row : rows) {
        // ASSERT stops the whole test at the first failing setter, because the later rows depend
        // on the device state left behind.
        ASSERT_EQ(row.change(*link.device), S_OK) << row.name;
        // Confirms the device received the change as the one-field block in the row's logged text.
        EXPECT_TRUE(emulator.waitForLog(row.logged)) << row.name;
        EXPECT_TRUE(waitUntil([&] { return row.holds(*link.device); })) << row.name;
        // Everything the change brought, late announcements included.
        ASSERT_TRUE(link.device->settle()) << row.name;
        // The result must be exactly the row's one set: the sets that share a block with it stay
        // silent.
        EXPECT_EQ(observer.take(), std::vector<int32_t>{row.announced}) << row.name;
    }
    // Observers are removed while the observer still exists; it is destroyed before the link
    // because it was declared after it.
    for (int32_t id : watched)
        link.device->RemovePropertyObserver(&observer, static_cast<_VorlantPropertySetId>(id));
}

// The device echoes each change as it received it: the echo updates the
// getters but is not announced, for any of the three sets of a shared block.
TEST(FeaturesWithEmulator, EchoesOfOwnChangesAreKeptSilently)
{
    // In "echo" mode the emulator returns each change just as it received it, instead of reporting
    // the whole block.
    EmulatorProcess emulator({"--mode", "echo"});
    LinkedTo<SettlingDevice> link(emulator);
    Observer observer;
    // The watched sets are the three that share a block plus 3D mode, so an echo announced under
    // any of them would be caught.
    const int32_t watched[] = {vorlantTimecodePropertySetId, vorlantClosedCaptionPropertySetId,
                               vorlantVideoIndexPropertySetId, vorlant3dModePropertySetId};
    for (int32_t id : watched)
        link.device->AddPropertyObserver(&observer, static_cast<_VorlantPropertySetId>(id));
    ASSERT_TRUE(link.start());
    ASSERT_TRUE(link.device->settle());
    observer.take();
    auto *cc = query<IVorlantClosedCaption>(*link.device, IID_IVorlantClosedCaption);
    auto *mode3d = query<IVorlant3dMode>(*link.device, IID_IVorlant3dMode);
    // The changes go to two different blocks, the shared one and the 3D one, so the silence is
    // checked for both.
    ASSERT_EQ(cc->SetService1Language(vorlantAPICCServiceLanguageGerman), S_OK);
    ASSERT_EQ(mode3d->SetIntensity(75), S_OK);
    // Both getters must show the echoed values; the starting values (English, 0) differ from the
    // targets, so passing proves the echoes were applied.
    EXPECT_TRUE(waitUntil([&] {
        _VorlantAPICCServiceLanguage language = vorlantAPICCServiceLanguageEnglish;
        int32_t intensity = 0;
        return cc->GetService1Language(&language) == S_OK && language == vorlantAPICCServiceLanguageGerman &&
               mode3d->GetIntensity(&intensity) == S_OK && intensity == 75;
    }));
    ASSERT_TRUE(link.device->settle());
    // An empty result after settling means neither echo was announced, even though the getters
    // changed.
    EXPECT_TRUE(observer.take().empty());
    cc->Release();
    mode3d->Release();
    for (int32_t id : watched)
        link.device->RemovePropertyObserver(&observer, static_cast<_VorlantPropertySetId>(id));
}

// Counts the availability answers that arrive and every refusal.
class CountingDevice : public CVorlantDevice
{
public:
    // Negative acks are counted and every ack is still passed to the base, so normal handling goes
    // on unchanged.
    void OnAck(bool positive) override
    {
        if (!positive)
            ++refusals;
        CVorlantDevice::OnAck(positive);
    }
    // Each availability handler counts its block kind and then forwards the change set to the base
    // class.
    void OnVideoInputAvailability(const VideoInputAvailabilityChangeSet &cs) override
    {
        count(blockVideoInputAvailability);
        CVorlantDevice::OnVideoInputAvailability(cs);
    }
    void OnNoiseReductionAvailability(const NoiseReductionAvailabilityChangeSet &cs) override
    {
        count(blockNoiseReductionAvailability);
        CVorlantDevice::OnNoiseReductionAvailability(cs);
    }
    void OnVideoAdvancedAvailability(const VideoAdvancedAvailabilityChangeSet &cs) override
    {
        count(blockVideoAdvancedAvailability);
        CVorlantDevice::OnVideoAdvancedAvailability(cs);
    }
    void OnGenlockAvailability(const GenlockAvailabilityChangeSet &cs) override
    {
        count(blockGenlockAvailability);
        CVorlantDevice::OnGenlockAvailability(cs);
    }
    void OnVariableAspectRatioAvailability(const VariableAspectRatioAvailabilityChangeSet &cs) override
    {
        count(blockVariableAspectRatioAvailability);
        CVorlantDevice::OnVariableAspectRatioAvailability(cs);
    }
    void OnAlignAvailability(const AlignAvailabilityChangeSet &cs) override
    {
        count(blockAlignAvailability);
        CVorlantDevice::OnAlignAvailability(cs);
    }

    // Returns a copy taken under the lock, so the test can compare snapshots while the handlers
    // keep counting.
    std::map<int32_t, int> answers()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return counts;
    }
    // Atomic because the ack handler increments it while the test thread reads it at the end.
    std::atomic<int> refusals{0};

private:
    // operator[] inserts a zero entry on the first answer of a kind, so an absent kind reads as 0.
    void count(int32_t kind)
    {
        std::lock_guard<std::mutex> lock(mutex);
        ++counts[kind];
    }
    // Guards counts, which the handlers write and answers() reads.
    std::mutex mutex;
    std::map<int32_t, int> counts;
};

// The availability that a reported change makes stale is asked for again,
// and the device answers every such question (none is refused).
TEST(FeaturesWithEmulator, AvailabilityAskedForAgainIsAnswered)
{
    struct Step
    {
        const char *name;
        std::function<HRESULT(CVorlantDevice &)> change;
        // The availability blocks that must arrive again after this step's change; a block not
        // listed is not checked.
        std::vector<int32_t> answered;
    };
    using IN = IVorlantInputConfiguration;
    using OUT = IVorlantOutputConfiguration;
    using ADV = IVorlantVideoAdvanced;
    using RF = IVorlantReference;
    // The steps run in order on one device, and each one is checked against the counts taken just
    // before it.
    const std::vector<Step> steps = {
        {"output video mode",
         through<OUT>(IID_IVorlantOutputConfiguration,
                      [](OUT *f) { return f->SetVideoMode(vorlantAPIVideoMode1080i50); }),
         {blockVariableAspectRatioAvailability, blockNoiseReductionAvailability,
          blockVideoAdvancedAvailability, blockGenlockAvailability}},
        {"output aspect ratio",
         through<OUT>(IID_IVorlantOutputConfiguration,
                      [](OUT *f) { return f->SetAspectRatio(vorlantAPIAspectRatioLetterBox); }),
         {blockVariableAspectRatioAvailability}},
        {"input video source",
         through<IN>(IID_IVorlantInputConfiguration,
                     [](IN *f) { return f->SetVideoSource(vorlantAPIVideoSourceHDMI); }),
         {blockVideoInputAvailability}},
        {"input wide SD aspect",
         through<IN>(IID_IVorlantInputConfiguration, [](IN *f) { return f->SetWideSDAspectEnabled(1); }),
         {blockVariableAspectRatioAvailability}},
        {"input HDMI 3D full",
         through<IN>(IID_IVorlantInputConfiguration, [](IN *f) { return f->SetHdmi3DFull(1); }),
         {blockNoiseReductionAvailability, blockVideoAdvancedAvailability}},
        {"processing mode",
         through<ADV>(IID_IVorlantVideoAdvanced,
                      [](ADV *f) { return f->SetProcMode(vorlantAPIProcModeSimple); }),
         {blockVideoAdvancedAvailability}},
        {"reference lock lost with an external reference",
         through<RF>(IID_IVorlantReference,
                     [](RF *f) { return f->SetType(vorlantAPIVideoReferenceTypeExternal); }),
         {blockGenlockAvailability}},
    };
    EmulatorProcess emulator({"--mode", "full"});
    LinkedTo<CountingDevice> link(emulator);
    // Starts the link with CountingDevice, so every availability answer and refusal is counted
    // from the initial state on.
    ASSERT_TRUE(link.start());
    // The align availability comes unasked with the initial state.
    EXPECT_EQ(link.device->answers()[blockAlignAvailability], 1);
    // Let the questions of the initial state be answered.
    std::map<int32_t, int> before = link.device->answers();
    // Waits for quiet: it polls every 50 ms until two snapshots in a row are equal, giving up
    // after 100 polls (5 s) and going on anyway.
    for (int quiet = 0; quiet < 100; ++quiet) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        const auto now = link.device->answers();
        if (now == before)
            break;
        before = now;
    }
    for (const Step &step : steps) {
        // The counts are taken again just before each change, so an answer still in flight from an
        // earlier step does not count for this one.
        before = link.device->answers();
        ASSERT_EQ(step.change(*link.device), S_OK) << step.name;
        // Every listed kind must rise above its count from before the change; a kind never seen
        // before counts as 0, so its first answer is enough.
        for (int32_t kind : step.answered)
            EXPECT_TRUE(waitUntil([&] { return link.device->answers()[kind] > before[kind]; }))
                << step.name << ": " << blockHeader(kind);
    }
    // Checked once after all steps: no question or change during the whole run was refused.
    EXPECT_EQ(link.device->refusals.load(), 0);
}

} // namespace
