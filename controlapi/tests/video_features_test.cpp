// The video and processing feature objects on a device without a link:
// setters queue one-field messages that merge while they wait, getters follow
// only what the device reports, announcements go to the right property set,
// and a reported change asks for the availability it makes stale.

#include "DeviceTesting.h"

#include <gtest/gtest.h>

#include <functional>

using namespace QZN::VorlantAPI;
using namespace QZN::VorlantAPI::Testing;

namespace {

// Holds one interface pointer per video or processing feature, each obtained with query from the
// same device, and releases each of the nine once when destroyed. The tests reach the features
// only through these pointers.
struct Features
{
    explicit Features(CVorlantDevice &device)
        : input(query<IVorlantInputConfiguration>(device, IID_IVorlantInputConfiguration)),
          output(query<IVorlantOutputConfiguration>(device, IID_IVorlantOutputConfiguration)),
          procAmp(query<IVorlantVideoProcAmp>(device, IID_IVorlantVideoProcAmp)),
          color(query<IVorlantColorCorrection>(device, IID_IVorlantColorCorrection)),
          clip(query<IVorlantVideoClip>(device, IID_IVorlantVideoClip)),
          fill(query<IVorlantAspectFill>(device, IID_IVorlantAspectFill)),
          noise(query<IVorlantNoiseReduction>(device, IID_IVorlantNoiseReduction)),
          pattern(query<IVorlantTestPattern>(device, IID_IVorlantTestPattern)),
          advanced(query<IVorlantVideoAdvanced>(device, IID_IVorlantVideoAdvanced))
    {}
    ~Features()
    {
        for (IUnknown *i : std::initializer_list<IUnknown *>{input, output, procAmp, color, clip, fill, noise,
                                                             pattern, advanced})
            i->Release();
    }
    IVorlantInputConfiguration *input;
    IVorlantOutputConfiguration *output;
    IVorlantVideoProcAmp *procAmp;
    IVorlantColorCorrection *color;
    IVorlantVideoClip *clip;
    IVorlantAspectFill *fill;
    IVorlantNoiseReduction *noise;
    IVorlantTestPattern *pattern;
    IVorlantVideoAdvanced *advanced;
};

// Members initialise in declaration order: the holder creates the device, device names it, and f
// queries its features. Destruction runs in reverse, so Features releases its pointers before the
// holder is destroyed.
struct Fixture
{
    DeviceHolder holder;
    TestDevice &device = *holder.device;
    Features f{device};
};

// Each row runs in a fresh fixture, so sent() returns only what that single call queued. That is
// either one message with the block header and the one field written, or nothing when the setter
// refuses the value.
TEST(VideoFeatures, EachSetterQueuesOneFieldOfItsBlock)
{
    struct Row
    {
        const char *name;
        std::function<HRESULT(Features &)> call;
        HRESULT result;
        std::string sent; // empty: nothing queued
    };
    // Values the tables do not hold, such as mode 34, audio source -1, demux mode 3, SDI mode 2,
    // tone 5 or aperture 4, are refused with E_INVALIDARG and queue nothing. A transition of -1 is
    // refused because the block reads -1 as no value. Flags send true for any non-zero value, and
    // masks go out unsigned: 0x80000001 is 2^31 + 1 = 2147483649. The colour, clip and fill parts
    // all write into the one VIDEO ADJUST block and share its ResetValues key.
    const std::vector<Row> rows = {
        {"input source", [](Features &f) { return f.input->SetVideoSource(vorlantAPIVideoSourceFiberOpt); },
         S_OK, "VIDEO INPUT:\nVideo source: Optical\n\n"},
        {"input flag, any non-zero is true", [](Features &f) { return f.input->SetWideSDAspectEnabled(-7); },
         S_OK, "VIDEO INPUT:\nWide SD aspect: true\n\n"},
        {"input mode", [](Features &f) { return f.input->SetVideoMode(vorlantAPIVideoModeNTSC); }, S_OK,
         "VIDEO INPUT:\nVideo mode: 525i59.94 NTSC\n\n"},
        {"input mode outside the table",
         [](Features &f) { return f.input->SetVideoMode(static_cast<_VorlantAPIVideoMode>(34)); },
         E_INVALIDARG, ""},
        {"input audio source below 0",
         [](Features &f) { return f.input->SetAudioSource(static_cast<_VorlantAPIAudioSource>(-1)); },
         E_INVALIDARG, ""},
        {"output demux mode",
         [](Features &f) { return f.output->SetDualLinkEnabled(vorlantAPIDemuxQuadLink); }, S_OK,
         "VIDEO OUTPUT:\nVideo demux mode: QuadLink\n\n"},
        {"output demux mode 3",
         [](Features &f) { return f.output->SetDualLinkEnabled(static_cast<_VorlantAPIDemuxMode>(3)); },
         E_INVALIDARG, ""},
        {"output SDI mode 2",
         [](Features &f) { return f.output->SetSDIMode(static_cast<_VorlantAPISDIMode>(2)); }, E_INVALIDARG,
         ""},
        {"output analog mode takes a video source",
         [](Features &f) { return f.output->SetAnalogOutputMode(vorlantAPIVideoSourceComposite); }, S_OK,
         "VIDEO OUTPUT:\nAnalog output: Composite\n\n"},
        {"output transition", [](Features &f) { return f.output->SetTransitionSetting(-5); }, S_OK,
         "VIDEO OUTPUT:\nTransition setting: -5\n\n"},
        {"output transition -1 cannot be sent",
         [](Features &f) { return f.output->SetTransitionSetting(-1); }, E_INVALIDARG, ""},
        {"output still frame action",
         [](Features &f) { return f.output->SetStillFrameAction(vorlantAPIStillFrameCapture); }, S_OK,
         "VIDEO OUTPUT:\nStill frame action: Capture\n\n"},
        {"output HDMI", [](Features &f) { return f.output->SetHDMIOutput(vorlantAPIPixelFormat444RGB); },
         S_OK, "VIDEO OUTPUT:\nHDMI output: RGB444\n\n"},
        {"proc amp value", [](Features &f) { return f.procAmp->SetSharpness(-3); }, S_OK,
         "VIDEO PROC AMP:\nSharp: -3\n\n"},
        {"proc amp reset", [](Features &f) { return f.procAmp->ResetAll(); }, S_OK,
         "VIDEO PROC AMP:\nReset: true\n\n"},
        {"proc amp mask, unchanged", [](Features &f) { return f.procAmp->ResetValues(0x80000001u); }, S_OK,
         "VIDEO PROC AMP:\nResetValues: 2147483649\n\n"},
        {"colour correction", [](Features &f) { return f.color->SetGreen(-9); }, S_OK,
         "VIDEO ADJUST:\nGreen: -9\n\n"},
        {"clip", [](Features &f) { return f.clip->SetLumaLow(64); }, S_OK, "VIDEO ADJUST:\nLuma low: 64\n\n"},
        {"fill, above 2^31", [](Features &f) { return f.fill->SetCr(3000000000u); }, S_OK,
         "VIDEO ADJUST:\nAspect fill Cr: 3000000000\n\n"},
        {"each adjust part resets with the same key", [](Features &f) { return f.fill->ResetValues(2); },
         S_OK, "VIDEO ADJUST:\nResetValues: 2\n\n"},
        {"noise reduction", [](Features &f) { return f.noise->SetBias(-2); }, S_OK,
         "NOISE REDUCTION:\nBias: -2\n\n"},
        {"test pattern", [](Features &f) { return f.pattern->SetOutput(vorlantAPITestPatternMultiburst); },
         S_OK, "TEST PATTERN:\nOutput: Multiburst\n\n"},
        {"test tone 5", [](Features &f) { return f.pattern->SetTone(static_cast<_VorlantAPITestTone>(5)); },
         E_INVALIDARG, ""},
        {"test pattern rate", [](Features &f) { return f.pattern->SetVertMotion(12); }, S_OK,
         "TEST PATTERN:\nVertical Rate: 12\n\n"},
        {"processing mode", [](Features &f) { return f.advanced->SetProcMode(vorlantAPIProcModeSimple); },
         S_OK, "VIDEO ADVANCED:\nProcessing: Lowest Latency\n\n"},
        {"FRC aperture 4",
         [](Features &f) { return f.advanced->SetFrcAperture(static_cast<_VorlantAPIFrcAperture>(4)); },
         E_INVALIDARG, ""},
    };
    for (const Row &row : rows) {
        Fixture fx;
        EXPECT_EQ(row.call(fx.f), row.result) << row.name;
        const auto expected =
            row.sent.empty() ? std::vector<std::string>{} : std::vector<std::string>{row.sent};
        EXPECT_EQ(fx.device.sent(), expected) << row.name;
    }
}

// Changes made while earlier ones of the same block still wait merge into one message per block:
// the second gain replaces the first in place, and the colour and fill parts share one adjust
// message. The expected message order is not the call order, since the input block, set last,
// comes first.
TEST(VideoFeatures, WaitingChangesOfOneBlockMerge)
{
    Fixture fx;
    EXPECT_EQ(fx.f.procAmp->SetGain(3), S_OK);
    EXPECT_EQ(fx.f.procAmp->SetHue(-2), S_OK);
    EXPECT_EQ(fx.f.procAmp->SetGain(4), S_OK);
    EXPECT_EQ(fx.f.color->SetRed(1), S_OK);
    EXPECT_EQ(fx.f.fill->SetLuma(16), S_OK);
    EXPECT_EQ(fx.f.input->SetHdmi3DFull(1), S_OK);
    EXPECT_EQ(fx.device.sent(),
              (std::vector<std::string>{"VIDEO INPUT:\nHDMI 3D Full: true\n\n",
                                        "VIDEO PROC AMP:\nGain: 4\nHue: -2\n\n",
                                        "VIDEO ADJUST:\nRed: 1\nAspect fill luma: 16\n\n"}));
    // A reset that joins waiting changes drops them; a change after it joins it.
    fx.f.procAmp->SetGain(3);
    // The reset drops the gain waiting before it, so only the reset goes out. The earlier sent()
    // already emptied the queue of the three previous messages.
    fx.f.procAmp->ResetAll();
    EXPECT_EQ(fx.device.sent(), std::vector<std::string>{"VIDEO PROC AMP:\nReset: true\n\n"});
    fx.f.procAmp->ResetAll();
    // A gain set after a waiting reset joins it and is written before the request.
    fx.f.procAmp->SetGain(3);
    EXPECT_EQ(fx.device.sent(), std::vector<std::string>{"VIDEO PROC AMP:\nGain: 3\nReset: true\n\n"});
}

// Getters answer only from reported device state. Before any report they return E_FAIL, and a
// setting that is queued but not yet echoed leaves the reported value in place, so the getter
// still gives Bars after SetOutput(Black).
TEST(VideoFeatures, GettersAnswerOnlyWhatTheDeviceReported)
{
    Fixture fx;
    _VorlantAPITestPattern pattern = vorlantAPITestPatternGrid;
    EXPECT_EQ(fx.f.pattern->GetOutput(&pattern), E_FAIL);
    EXPECT_EQ(fx.f.pattern->GetOutput(nullptr), E_POINTER);
    fx.device.feed("TEST PATTERN:\nOutput: Bars\nMotion: true\n\n");
    ASSERT_EQ(fx.f.pattern->SetOutput(vorlantAPITestPatternBlack), S_OK);
    EXPECT_EQ(fx.f.pattern->GetOutput(&pattern), S_OK);
    EXPECT_EQ(pattern, vorlantAPITestPatternBars);
    // Discards the queued Black message; the getter then changes only when the device itself
    // reports Black.
    fx.device.sent();
    fx.device.feed("TEST PATTERN:\nOutput: Black\n\n");
    EXPECT_EQ(fx.f.pattern->GetOutput(&pattern), S_OK);
    EXPECT_EQ(pattern, vorlantAPITestPatternBlack);
    LONG motion = 0;
    EXPECT_EQ(fx.f.pattern->GetMotion(&motion), S_OK);
    EXPECT_EQ(motion, 1);
    _VorlantAPITestTone tone;
    // The tone was never reported, so its getter still fails.
    EXPECT_EQ(fx.f.pattern->GetTone(&tone), E_FAIL);

    // An unsigned value comes back whole; a range before and after the answer.
    uint32_t luma = 0, min = 0, max = 0;
    fx.device.feed("VIDEO ADJUST:\nLuma high: 4294967295\n\n");
    EXPECT_EQ(fx.f.clip->GetLumaHigh(&luma), S_OK);
    EXPECT_EQ(luma, 4294967295u);
    int32_t low = 0, high = 0;
    // Range getters need the matching availability block; until it arrives they fail like the
    // value getters.
    EXPECT_EQ(fx.f.color->GetRedRange(&low, &high), E_FAIL);
    EXPECT_EQ(fx.f.clip->GetLumaLowRange(&min, &max), E_FAIL);
    fx.device.feed("VIDEO ADJUST AVAILABILITY:\nRed range: -512 511\nLuma low range: 0 1023\n"
                   "Aspect fill Cb range: 64 960\n\n");
    EXPECT_EQ(fx.f.color->GetRedRange(&low, &high), S_OK);
    EXPECT_EQ(std::make_pair(low, high), std::make_pair(-512, 511));
    EXPECT_EQ(fx.f.clip->GetLumaLowRange(&min, &max), S_OK);
    // GetCbRange overwrites min and max from the luma low call, so only the fill range's numbers
    // are compared.
    EXPECT_EQ(fx.f.fill->GetCbRange(&min, &max), S_OK);
    EXPECT_EQ(std::make_pair(min, max), std::make_pair(64u, 960u));
    EXPECT_EQ(fx.f.fill->GetCbRange(&min, nullptr), E_POINTER);

    _VorlantAPIFrcAperture first, last;
    // The range arrives as the numbers 0 and 3 and comes back as the first and last aperture enum
    // values.
    fx.device.feed("VIDEO ADVANCED AVAILABILITY:\nFRC aperture range: 0 3\n\n");
    EXPECT_EQ(fx.f.advanced->GetFrcApertureRange(&first, &last), S_OK);
    EXPECT_EQ(first, vorlantAPIFrcAperture0);
    EXPECT_EQ(last, vorlantAPIFrcAperture3);

    // A reported transition of -1 keeps the setting as it was.
    int32_t transition = 0;
    fx.device.feed("VIDEO OUTPUT:\nTransition setting: -1\n\n");
    EXPECT_EQ(fx.f.output->GetTransitionSetting(&transition), E_FAIL);
    // Two blocks in one feed: 8 is stored, then the -1 of the second block leaves it at 8 instead
    // of clearing it.
    fx.device.feed("VIDEO OUTPUT:\nTransition setting: 8\n\nVIDEO OUTPUT:\nTransition setting: -1\n\n");
    EXPECT_EQ(fx.f.output->GetTransitionSetting(&transition), S_OK);
    EXPECT_EQ(transition, 8);

    // After a disconnect every getter fails again.
    fx.device.ClearState();
    // ClearState forgets reported values and reported availability alike.
    EXPECT_EQ(fx.f.pattern->GetOutput(&pattern), E_FAIL);
    EXPECT_EQ(fx.f.color->GetRedRange(&low, &high), E_FAIL);
}

// Aspect ratios 0 to 4 report available with no device answer at all. value starts at 7 before the
// zero checks so that a 0 written by the query can be told apart from one left over.
TEST(VideoFeatures, AvailabilityQueries)
{
    Fixture fx;
    LONG value = 7;
    // Aspect ratios are always offered.
    for (int a = 0; a < 5; ++a) {
        EXPECT_EQ(fx.f.output->IsAspectRatioAvailable(static_cast<_VorlantAPIAspectRatio>(a), &value), S_OK);
        EXPECT_EQ(value, 1);
    }
    EXPECT_EQ(fx.f.output->IsAspectRatioAvailable(vorlantAPIAspectRatioSmart, nullptr), E_POINTER);
    // Before the answer: 0; outside the enum: E_INVALIDARG; null: E_POINTER.
    EXPECT_EQ(fx.f.pattern->IsTestPatternAvailable(vorlantAPITestPatternBars, &value), S_OK);
    EXPECT_EQ(value, 0);
    EXPECT_EQ(fx.f.pattern->IsTestPatternAvailable(static_cast<_VorlantAPITestPattern>(6), &value),
              E_INVALIDARG);
    EXPECT_EQ(fx.f.pattern->IsTestPatternAvailable(static_cast<_VorlantAPITestPattern>(-1), &value),
              E_INVALIDARG);
    EXPECT_EQ(fx.f.pattern->IsTestPatternAvailable(vorlantAPITestPatternBars, nullptr), E_POINTER);
    value = 7;
    EXPECT_EQ(fx.f.pattern->IsMotionAvailable(&value), S_OK);
    EXPECT_EQ(value, 0);

    // One feed carries three availability blocks, and each reaches its own feature.
    fx.device.feed(
        "VIDEO ADVANCED AVAILABILITY:\nAvailable processing modes: Highest Quality Lowest Latency\n"
        "FRC aperture available: true\n\n"
        "VIDEO OUTPUT AVAILABILITY:\nHDMI outputs: RGB444\n\n"
        "VIDEO INPUT AVAILABILITY:\nVideo sources: SDI1 Fibre HDMI\n\n");
    for (auto mode : {vorlantAPIProcModeNormal, vorlantAPIProcModeSimple}) {
        EXPECT_EQ(fx.f.advanced->IsProcModeAvailable(mode, &value), S_OK);
        EXPECT_EQ(value, 1) << mode;
    }
    EXPECT_EQ(fx.f.advanced->IsFrcApertureAvailable(&value), S_OK);
    EXPECT_EQ(value, 1);
    EXPECT_EQ(fx.f.output->IsHDMIOutputAvailable(vorlantAPIPixelFormat444RGB, &value), S_OK);
    EXPECT_EQ(value, 1);
    EXPECT_EQ(fx.f.output->IsHDMIOutputAvailable(vorlantAPIPixelFormat422, &value), S_OK);
    EXPECT_EQ(value, 0);
    // No analog list in the answer: no analog mode.
    EXPECT_EQ(fx.f.output->IsAnalogOutputModeAvailable(vorlantAPIVideoSourceComponent, &value), S_OK);
    EXPECT_EQ(value, 0);
    // Fibre is not a source word, so the fiber optic source, written as Optical, stays unavailable
    // although the answer's list holds Fibre.
    const std::pair<_VorlantAPIVideoSource, LONG> sources[] = {
        {vorlantAPIVideoSourceSDI1, 1}, {vorlantAPIVideoSourceHDMI, 1}, {vorlantAPIVideoSourceFiberOpt, 0}};
    for (auto [source, expected] : sources) {
        EXPECT_EQ(fx.f.input->IsVideoSourceAvailable(source, &value), S_OK);
        EXPECT_EQ(value, expected) << source;
    }
}

// Announcements follow the fields each property set owns. A change to an owned field announces
// that set. A reported value equal to the stored one, or to a value this client sent and awaits as
// an echo, announces nothing. Some availability blocks announce their set while others never do,
// and the output set announces even its own echo.
TEST(VideoFeatures, AnnouncementsGoToTheSetsWhoseOwnFieldsChanged)
{
    const int32_t inco = vorlantInputConfigurationPropertySetId,
                  ouco = vorlantOutputConfigurationPropertySetId, vpap = vorlantVideoProcAmpPropertySetId,
                  coco = vorlantColorCorrectionPropertySetId, vidc = vorlantVideoClipPropertySetId,
                  aspf = vorlantAspectFillPropertySetId, nred = vorlantNoiseReductionPropertySetId,
                  vtpa = vorlantTestPatternPropertySetId, viad = vorlantVideoAdvancedPropertySetId;
    struct Row
    {
        const char *name;
        std::string before;
        std::function<HRESULT(Features &)> send; // taken for sending: its echo is awaited
        std::string received;
        std::vector<int32_t> announced;
    };
    // The VIDEO ADJUST block is shared, so only the parts whose own fields changed are announced,
    // and the ResetValues mask alone belongs to none of them. A first false motion answer matches
    // the default and announces nothing, just as Merge reports no change for it.
    const std::vector<Row> rows = {
        {"input change", "", nullptr, "VIDEO INPUT:\nVideo source: HDMI\n\n", {inco}},
        {"input echo",
         "",
         [](Features &f) { return f.input->SetVideoSource(vorlantAPIVideoSourceHDMI); },
         "VIDEO INPUT:\nVideo source: HDMI\n\n",
         {}},
        {"output echo is announced",
         "",
         [](Features &f) { return f.output->SetAspectRatio(vorlantAPIAspectRatioSmart); },
         "VIDEO OUTPUT:\nAspect ratio: Smart\n\n",
         {ouco}},
        {"the same quad SDI output twice",
         "VIDEO OUTPUT:\nQuad sdi output: QuadLink\n\n",
         nullptr,
         "VIDEO OUTPUT:\nQuad sdi output: QuadLink\n\n",
         {}},
        {"input availability is announced",
         "",
         nullptr,
         "VIDEO INPUT AVAILABILITY:\nAudio sources: RCA\n\n",
         {inco}},
        {"output availability is not",
         "",
         nullptr,
         "VIDEO OUTPUT AVAILABILITY:\nHDMI outputs: RGB444\n\n",
         {}},
        {"adjust: only the fill",
         "VIDEO ADJUST:\nRed: 1\nAspect fill Cb: 5\n\n",
         nullptr,
         "VIDEO ADJUST:\nRed: 1\nAspect fill Cb: 6\n\n",
         {aspf}},
        {"adjust: all three",
         "",
         nullptr,
         "VIDEO ADJUST:\nBlue: 1\nChroma low: 2\nAspect fill Cr: 3\n\n",
         {coco, vidc, aspf}},
        {"adjust: the mask alone", "", nullptr, "VIDEO ADJUST:\nResetValues: 3\n\n", {}},
        {"adjust availability is not", "", nullptr, "VIDEO ADJUST AVAILABILITY:\nRed range: 0 1\n\n", {}},
        {"proc amp reset from the device",
         "VIDEO PROC AMP:\nGain: 5\n\n",
         nullptr,
         "VIDEO PROC AMP:\nReset: true\n\n",
         {vpap}},
        {"proc amp availability is not",
         "",
         nullptr,
         "VIDEO PROC AMP AVAILABILITY:\nGain range: 0 9\n\n",
         {}},
        {"noise reduction availability flag",
         "",
         nullptr,
         "NOISE REDUCTION AVAILABILITY:\nNoise reduction available: false\n\n",
         {nred}},
        {"first motion answer false", "", nullptr, "TEST PATTERN AVAILABILITY:\nMotion: false\n\n", {}},
        {"first motion answer true", "", nullptr, "TEST PATTERN AVAILABILITY:\nMotion: true\n\n", {vtpa}},
        {"video advanced availability",
         "",
         nullptr,
         "VIDEO ADVANCED AVAILABILITY:\nAvailable source types: Film\n\n",
         {viad}},
        {"video advanced echo",
         "",
         [](Features &f) { return f.advanced->SetRP177(1); },
         "VIDEO ADVANCED:\nRP177: true\n\n",
         {}},
    };
    // Each row starts clean: the before text is fed, then the send queue and the observer are
    // drained, so the comparison sees only what received causes. A send must succeed, and its
    // message is drained too, leaving the client waiting for the echo.
    for (const Row &row : rows) {
        Fixture fx;
        Observer observer;
        for (int32_t id : {inco, ouco, vpap, coco, vidc, aspf, nred, vtpa, viad})
            ASSERT_EQ(fx.device.AddPropertyObserver(&observer, static_cast<_VorlantPropertySetId>(id)), S_OK);
        fx.device.feed(row.before);
        fx.device.sent();
        observer.take();
        if (row.send) {
            ASSERT_EQ(row.send(fx.f), S_OK) << row.name;
            fx.device.sent();
        }
        fx.device.feed(row.received);
        EXPECT_EQ(observer.take(), row.announced) << row.name;
        // The observer is a local of this iteration and is destroyed before fx, so it is removed
        // from every set while the device is still alive.
        for (int32_t id : {inco, ouco, vpap, coco, vidc, aspf, nred, vtpa, viad})
            fx.device.RemovePropertyObserver(&observer, static_cast<_VorlantPropertySetId>(id));
    }
}

// A reset from the device clears the proc amp values rather than setting them to zero, so the gain
// getter fails until a new gain arrives. Reset and ResetValues are requests, so RenderSettings
// writes only the values and drops the masks 3 and 1 from both blocks.
TEST(VideoFeatures, ResetsEmptyTheValuesAndNeverStayInTheSettings)
{
    Fixture fx;
    fx.device.feed("VIDEO PROC AMP:\nGain: 5\nHue: 1\nResetValues: 3\n\n"
                   "VIDEO ADJUST:\nRed: 2\nResetValues: 1\n\n");
    int32_t gain = 0;
    EXPECT_EQ(fx.f.procAmp->GetGain(&gain), S_OK);
    fx.device.feed("VIDEO PROC AMP:\nReset: true\n\n");
    EXPECT_EQ(fx.f.procAmp->GetGain(&gain), E_FAIL);
    fx.device.feed("VIDEO PROC AMP:\nGain: 0\n\n");
    EXPECT_EQ(fx.f.procAmp->GetGain(&gain), S_OK);
    EXPECT_EQ(gain, 0);
    // What a settings file would hold: the values, no requests.
    auto *procAmp = static_cast<CVorlantVideoProcAmp *>(fx.f.procAmp);
    EXPECT_EQ(procAmp->RenderSettings(), "VIDEO PROC AMP:\nGain: 0\n\n");
    auto *color = static_cast<CVorlantColorCorrection *>(fx.f.color);
    EXPECT_EQ(color->RenderSettings(), "VIDEO ADJUST:\nRed: 2\n\n");
}

// A reported value that differs from the stored one queues a query for each availability block it
// affects, once each and in the order the lists give. The input source affects input availability.
// The input or output mode affects noise reduction, video advanced and variable aspect ratio, and
// the output mode affects genlock as well. The aspect fields affect variable aspect ratio, HDMI 3D
// affects noise reduction and video advanced, and processing and scene-cut detection affect video
// advanced.
TEST(VideoFeatures, ChangedInputOutputAndAdvancedValuesAskForStaleAvailability)
{
    const std::string viA = "VIDEO INPUT AVAILABILITY:\n\n",
                      varaA = "VARIABLE ASPECT RATIO AVAILABILITY:\n\n",
                      nrA = "NOISE REDUCTION AVAILABILITY:\n\n", viadA = "VIDEO ADVANCED AVAILABILITY:\n\n",
                      genA = "GENLOCK AVAILABILITY:\n\n";
    struct Row
    {
        const char *name;
        std::string before;
        std::string received;
        std::vector<std::string> queries; // in send order
    };
    const std::string input = "VIDEO INPUT:\nVideo source: SDI1\nVideo mode: 720p50\nWide SD aspect: false\n"
                              "HDMI 3D Full: false\n\n";
    const std::string output = "VIDEO OUTPUT:\nVideo mode: 720p50\nAspect ratio: Smart\n\n";
    const std::string advanced = "VIDEO ADVANCED:\nProcessing: Highest Quality\nScenecut detect: false\n\n";
    // A first block has nothing to compare against, so every value it carries counts as changed.
    // Fields outside the compared set, such as audio source, output option or anti-alias, ask for
    // nothing, and an unreadable mode word leaves no mode to compare.
    const std::vector<Row> rows = {
        {"the first input block: every value is new", "", input, {viA, nrA, viadA, varaA}},
        {"the same input again", input, input, {}},
        {"a block without the compared values", input, "VIDEO INPUT:\nAudio source: AES\n\n", {}},
        {"input source", input, "VIDEO INPUT:\nVideo source: HDMI\n\n", {viA}},
        {"input mode", input, "VIDEO INPUT:\nVideo mode: 720p60\n\n", {nrA, viadA, varaA}},
        {"wide SD aspect", input, "VIDEO INPUT:\nWide SD aspect: true\n\n", {varaA}},
        {"HDMI 3D full", input, "VIDEO INPUT:\nHDMI 3D Full: true\n\n", {nrA, viadA}},
        {"the first output block", "", output, {nrA, viadA, genA, varaA}},
        {"output aspect", output, "VIDEO OUTPUT:\nAspect ratio: 14x9\n\n", {varaA}},
        {"output mode", output, "VIDEO OUTPUT:\nVideo mode: 1080i50\n\n", {nrA, viadA, genA, varaA}},
        {"output option only", output, "VIDEO OUTPUT:\nOutput option: Black\n\n", {}},
        {"the first advanced block", "", advanced, {viadA}},
        {"processing mode", advanced, "VIDEO ADVANCED:\nProcessing: Lowest Latency\n\n", {viadA}},
        {"scene-cut detection", advanced, "VIDEO ADVANCED:\nScenecut detect: true\n\n", {viadA}},
        {"anti-alias only", advanced, "VIDEO ADVANCED:\nAntiAlias: true\n\n", {}},
        {"an unknown mode word carries no mode", input, "VIDEO INPUT:\nVideo mode: 720p51\n\n", {}},
    };
    // The before text is fed and its queries drained first, so sent() afterwards holds only the
    // queries that received caused.
    for (const Row &row : rows) {
        Fixture fx;
        fx.device.feed(row.before);
        fx.device.sent();
        fx.device.feed(row.received);
        EXPECT_EQ(fx.device.sent(), row.queries) << row.name;
    }
}

} // namespace
