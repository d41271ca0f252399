// Every mini tab against tools/mini-emulator, one model of each kind: a table
// of control actions and the block the device receives for each, then a
// reboot of the device with changed settings, which the tab must show.
#include "MiniTabTesting.h"

#include "AboutSettingsTab.h"
#include "AudioInputSettingsTab.h"
#include "AudioOutputSettingsTab.h"
#include "ConfigurationSettingsTab.h"
#include "VideoAnalogSettings.h"
#include "VideoInputSettingsTab.h"
#include "VideoOutputSettingsTab.h"

#include "settings/SettingsControls.h"
#include "settings/SliderLink.h"
#include "widgets/FlatImageButton.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>

#include "widgets/CardPushButton.h"

using namespace MiniTesting;
using namespace VorlantMini;

namespace {

// Fixture whose suite setup registers the framework resources once, before any tab is built;
// device gives each test its own emulated device with an open connection.
class MiniTabs : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { registerFrameworkResources(); }

    // A device of the model with its connection open.
    static std::unique_ptr<EmulatedMini> device(int model, std::vector<std::string> extra = {})
    {
        // extra is handed to the emulator with the model. A failed open is recorded without
        // stopping the test, and the device is returned either way.
        auto d = std::make_unique<EmulatedMini>(model, std::move(extra));
        EXPECT_TRUE(d->open()) << "no prelude from model " << model;
        return d;
    }
};

// Gives -1 unless checkedId writes an id; the checks read -1 as no button checked.
int checkedId(const ChoiceGroup &group)
{
    int id = -1;
    group.checkedId(id);
    return id;
}

// Gives -1 unless currentValue writes a value.
int comboValue(const ChoiceCombo &combo)
{
    int value = -1;
    combo.currentValue(value);
    return value;
}

// The item is found by its data rather than its position, so callers give the value the tab
// stores; setCurrentIndex then emits the same change signals as a user's pick, and an unknown
// value makes findData return -1, which clears the selection.
void selectValue(const ChoiceCombo &combo, int value)
{
    QComboBox *box = combo.comboBox();
    ASSERT_NE(box, nullptr);
    box->setCurrentIndex(box->findData(value)); // as the user picks it
}

// A control counts as enabled only if it exists, has a parent and is enabled up to its window, so
// a control switched off through an ancestor row reads as disabled even when its own flag is set.
bool rowEnabled(QWidget *control)
{
    return control && control->parentWidget() && control->isEnabledTo(control->window());
}

// Model 0's analog output starts on S-Video, so the component levels row is off, and moving luma
// drags the chroma gains along at their last distances.
TEST_F(MiniTabs, VideoOutputAnalogModel)
{
    auto d = device(0);
    VideoOutputSettingsTab tab(d->connection.get());
    VideoAnalogSettings *analog = tab.analogSettings();
    ASSERT_NE(analog, nullptr);
    EXPECT_EQ(checkedId(tab.outputGroup()), 2); // S-Video
    EXPECT_EQ(checkedId(tab.downConversionGroup()), 3);
    EXPECT_FALSE(rowEnabled(analog->levelsRowButton())); // not component
    EXPECT_TRUE(rowEnabled(analog->setupRowButton()));
    EXPECT_TRUE(analog->chromaRow()->link()->isLinked()); // 128 and 128
    // 0.78 dB is 20·log10(140/128), so luma starts at 140 with both chroma gains at 128.
    EXPECT_EQ(analog->lumaSlider()->valueLabel()->text(), QStringLiteral(" 0.78 dB"));
    // This model has no clip box and no input preference choice.
    EXPECT_EQ(tab.clipBox(), nullptr);
    EXPECT_FALSE(tab.inputPreferenceGroup().isValid());

    // Each row pairs a name, an action and the block the device must receive for it; the rows run
    // in order, so each starts from the state the rows before it left.
    expectSent(*d, {
        {"connector", [&] { clickChoice(tab.outputGroup().group(), 0); },
         "VIDEO OUTPUT:\nVideo output: Component\n\n"},
        {"down-conversion", [&] { clickChoice(tab.downConversionGroup().group(), 1); },
         "VIDEO OUTPUT:\nDown conversion: Anamorphic\n\n"},
        // The chroma gains keep the device's distance (12 below luma).
        {"luma", [&] { analog->lumaSlider()->slider()->setValue(150); },
         "VIDEO OUTPUT:\nLuma gain: 150\nChroma B-Y gain: 138\nChroma R-Y gain: 138\n\n"},
        {"levels", [&] { clickChoice(analog->levelsGroup().group(), 0); },
         "VIDEO OUTPUT:\nComponent level: SMPTE\n\n"},
        {"reset", [&] { tab.resetButton()->click(); },
         "VIDEO OUTPUT:\nLuma gain: 128\nChroma B-Y gain: 128\nChroma R-Y gain: 128\n\n"},
        {"B-Y alone", [&] {
             // Unlinking lets the right slider, B-Y, move alone to 100, which is 28 below luma 128
             // while R-Y sits at luma; the next luma of 130 therefore sends 102 and 130.
             analog->chromaRow()->link()->setLinked(false);
             analog->chromaRow()->rightSlider()->setValue(100);
         }, "VIDEO OUTPUT:\nChroma B-Y gain: 100\n\n"},
        {"luma moves both chroma gains", [&] { analog->lumaSlider()->slider()->setValue(130); },
         "VIDEO OUTPUT:\nLuma gain: 130\nChroma B-Y gain: 102\nChroma R-Y gain: 130\n\n"},
    });
    // With Component picked by the first row, the levels row is on and the setup row off, the
    // reverse of the S-Video start.
    EXPECT_TRUE(rowEnabled(analog->levelsRowButton()));
    EXPECT_FALSE(rowEnabled(analog->setupRowButton()));

    // rebootWith restarts the emulator with these lines, and the same tab must show the new report
    // without being rebuilt.
    ASSERT_TRUE(d->rebootWith({"Video output: Composite", "Luma gain: 100", "Chroma R-Y gain: 110",
                               "Down conversion: Center Cut", "Black level: 0.0 IRE"}));
    // Composite reads as id 1, Center Cut as id 2 and Black level 0.0 IRE as setup id 1.
    EXPECT_EQ(checkedId(tab.outputGroup()), 1);
    EXPECT_EQ(checkedId(tab.downConversionGroup()), 2);
    EXPECT_EQ(checkedId(analog->setupGroup()), 1);
    EXPECT_EQ(analog->lumaSlider()->value(), 100);
    // The row holds R-Y 110 on top and the unreported B-Y at 128 below, hence the top caption R-Y.
    EXPECT_EQ(analog->chromaRow()->values(), std::make_pair(uint8_t(110), uint8_t(128)));
    EXPECT_EQ(analog->chromaRow()->topCaption()->text(), QStringLiteral("R-Y:"));
    // Moving luma now keeps the reported distances (+10 and +28), whatever
    // the user did before the report.
    d->sent();
    // From luma 100 to 90, B-Y goes from 128 to 118 and R-Y from 110 to 100.
    analog->lumaSlider()->slider()->setValue(90);
    EXPECT_EQ(d->sent(), "VIDEO OUTPUT:\nLuma gain: 90\nChroma B-Y gain: 118\nChroma R-Y gain: 100\n\n");
}

// Model 2 has HDMI output with LUTs: the clip, instant lock and LUT controls exist and the analog
// block does not.
TEST_F(MiniTabs, VideoOutputHdmiModelWithLuts)
{
    auto d = device(2);
    VideoOutputSettingsTab tab(d->connection.get());
    ASSERT_NE(tab.clipBox(), nullptr);
    EXPECT_TRUE(tab.clipBox()->isChecked());
    EXPECT_TRUE(tab.instantLockBox()->isChecked()); // the device reports resync
    EXPECT_TRUE(rowEnabled(tab.instantLockBox()));
    // The instant lock note shows while resync is on.
    EXPECT_TRUE(tab.instantLockNote()->isVisibleTo(&tab));
    EXPECT_EQ(tab.connectionWarning(), nullptr);
    EXPECT_EQ(tab.lutLabel(0)->text(), QStringLiteral("Identity"));
    EXPECT_EQ(tab.lutLabel(1)->text(), QStringLiteral("Film Look"));
    EXPECT_TRUE(rowEnabled(tab.loadButton(1)));
    EXPECT_EQ(tab.analogSettings(), nullptr);

    expectSent(*d, {
        {"clip", [&] { tab.clipBox()->click(); }, "VIDEO OUTPUT:\nHDMI clamping: false\n\n"},
        {"instant lock", [&] { tab.instantLockBox()->click(); }, "VIDEO OUTPUT:\nHDMI resync: false\n\n"},
        {"LUT 2", [&] { clickChoice(tab.lutSelectionGroup().group(), 2); },
         "VIDEO OUTPUT:\nLut selection: Lut 1\n\n"},
        {"loop", [&] { tab.lutLoopBox()->click(); }, "VIDEO OUTPUT:\nLut on loop: true\n\n"},
        // The reset button of these models changes nothing.
        {"reset", [&] { tab.resetButton()->click(); }, ""},
    });
    EXPECT_FALSE(tab.instantLockNote()->isVisibleTo(&tab));

    ASSERT_TRUE(d->rebootWith({"Lut selection: Lut 0", "HDMI clamping: true", "Lut Name: Night <b>Shift</b>"}));
    // Device LUT numbers sit one below the choice ids: Lut 0 reads back as id 1, just as id 2 sent
    // Lut 1.
    EXPECT_EQ(checkedId(tab.lutSelectionGroup()), 1);
    // The reboot set clamping back to true after the clip row turned it off.
    EXPECT_TRUE(tab.clipBox()->isChecked());
    // A device's name is shown as it is, never as markup.
    EXPECT_EQ(tab.lutLabel(0)->text(), QStringLiteral("Night <b>Shift</b>"));
    EXPECT_EQ(tab.lutLabel(0)->textFormat(), Qt::PlainText);
}

// Model 6 sends its output tab's input preference as a VIDEO INPUT block; model 12 maps its SDI
// output combo onto the two flags force to dual and force to quad.
TEST_F(MiniTabs, VideoOutputInputPreferenceAndSdiMapping)
{
    auto d6 = device(6);
    VideoOutputSettingsTab tab6(d6->connection.get());
    // The input preference starts at id 0, and id 1 sends Auto.
    EXPECT_EQ(checkedId(tab6.inputPreferenceGroup()), 0);
    expectSent(*d6, {{"input preference", [&] { clickChoice(tab6.inputPreferenceGroup().group(), 1); },
                      "VIDEO INPUT:\nDigital Input: Auto\n\n"}});

    auto d = device(12);
    VideoOutputSettingsTab tab(d->connection.get());
    // Model 12 starts at single link, value 3, and has no reset button.
    EXPECT_EQ(comboValue(tab.sdiOutputCombo()), 3); // single link
    EXPECT_EQ(tab.resetButton(), nullptr);
    // The combo values map onto the flags as 0 both set, 1 quad only, 2 dual only and 3 neither;
    // each pick sends only the flags that differ from the previous pick.
    expectSent(*d, {
        {"quad HD split", [&] { selectValue(tab.sdiOutputCombo(), 0); },
         "VIDEO OUTPUT:\nForce to dual: true\nForce to quad: true\n\n"},
        {"dual link", [&] { selectValue(tab.sdiOutputCombo(), 2); }, "VIDEO OUTPUT:\nForce to quad: false\n\n"},
        {"3G level A", [&] { clickChoice(tab.threeGGroup().group(), 1); },
         "VIDEO OUTPUT:\nMultiplex level: Level A\n\n"},
        {"single link", [&] { selectValue(tab.sdiOutputCombo(), 3); }, "VIDEO OUTPUT:\nForce to dual: false\n\n"},
    });
    // Only "force to quad" set reads as quad link.
    ASSERT_TRUE(d->rebootWith({"Force to quad: true", "Multiplex level: Level B"}));
    EXPECT_EQ(comboValue(tab.sdiOutputCombo()), 1);
    // Level B reads as id 0, the counterpart of the row that clicked id 1 to send Level A.
    EXPECT_EQ(checkedId(tab.threeGGroup()), 0);
}

// Model 1's analog input starts on composite, so HD to UHD is off and the chroma gains start
// unlinked.
TEST_F(MiniTabs, VideoInputAnalogModel)
{
    auto d = device(1);
    VideoInputSettingsTab tab(d->connection.get());
    VideoAnalogSettings *analog = tab.analogSettings();
    ASSERT_NE(analog, nullptr);
    EXPECT_EQ(checkedId(tab.inputGroup()), 1);
    EXPECT_TRUE(tab.sdToHdBox()->isChecked());
    EXPECT_FALSE(tab.hdToUhdBox()->isEnabled()); // composite
    EXPECT_FALSE(analog->chromaRow()->link()->isLinked()); // 131 and 128
    // This model has no frame rate box.
    EXPECT_EQ(tab.frameRateBox(), nullptr);

    // Luma starts at 120 with B-Y 128 and R-Y 131, so luma 130 keeps the +8 and +11 offsets and
    // sends 138 and 141.
    expectSent(*d, {
        {"component", [&] { clickChoice(tab.inputGroup().group(), 0); }, "VIDEO INPUT:\nSource: Component\n\n"},
        {"HD to UHD", [&] { tab.hdToUhdBox()->click(); }, "VIDEO INPUT:\nUp conversion HD: true\n\n"},
        {"luma", [&] { analog->lumaSlider()->slider()->setValue(130); },
         "VIDEO INPUT:\nLuma gain: 130\nChroma B-Y gain: 138\nChroma R-Y gain: 141\n\n"},
        {"levels", [&] { clickChoice(analog->levelsGroup().group(), 1); },
         "VIDEO INPUT:\nComponent level: Betacam\n\n"},
        {"reset", [&] { tab.resetButton()->click(); },
         "VIDEO INPUT:\nLuma gain: 128\nChroma B-Y gain: 128\nChroma R-Y gain: 128\n\n"},
        {"composite", [&] { clickChoice(tab.inputGroup().group(), 1); }, "VIDEO INPUT:\nSource: Composite\n\n"},
        {"setup", [&] { clickChoice(analog->setupGroup().group(), 0); }, "VIDEO INPUT:\nBlack level: 7.5 IRE\n\n"},
        {"SD to HD", [&] { tab.sdToHdBox()->click(); }, "VIDEO INPUT:\nUp conversion SD: false\n\n"},
    });
    EXPECT_TRUE(analog->chromaRow()->link()->isLinked()); // the reset links them
    // Composite was picked again by a later row, so HD to UHD is off once more.
    EXPECT_FALSE(tab.hdToUhdBox()->isEnabled());

    ASSERT_TRUE(d->rebootWith({"Source: S-Video", "Up conversion SD: false", "Luma gain: 64"}));
    EXPECT_EQ(checkedId(tab.inputGroup()), 2);
    EXPECT_FALSE(tab.sdToHdBox()->isChecked());
    // -6.02 dB is 20·log10(64/128) on the video scale.
    EXPECT_EQ(analog->lumaSlider()->valueLabel()->text(), QStringLiteral("-6.02 dB"));
}

// Models 3 and 13 have no analog block: model 3 chooses up-conversion from a combo and has a frame
// rate box, and model 13 has a 3G multiplex choice.
TEST_F(MiniTabs, VideoInputProcessingModels)
{
    auto d3 = device(3);
    VideoInputSettingsTab tab3(d3->connection.get());
    EXPECT_EQ(tab3.analogSettings(), nullptr);
    // Model 3's input tab has no reset button.
    EXPECT_EQ(tab3.resetButton(), nullptr);
    EXPECT_EQ(comboValue(tab3.conversionCombo()), 0);
    expectSent(*d3, {
        {"ultra HD", [&] { selectValue(tab3.conversionCombo(), 2); }, "VIDEO INPUT:\nUp conversion mode: UHD\n\n"},
        {"60p", [&] { tab3.frameRateBox()->click(); }, "VIDEO INPUT:\nFrame rate conversion: true\n\n"},
    });
    ASSERT_TRUE(d3->rebootWith({"Up conversion mode: HD"}));
    // Up conversion mode HD reads back as combo value 1, next to UHD at 2.
    EXPECT_EQ(comboValue(tab3.conversionCombo()), 1);

    auto d13 = device(13);
    VideoInputSettingsTab tab13(d13->connection.get());
    // Model 13 starts at Level A, id 1, so clicking id 0 sends Level B.
    EXPECT_EQ(checkedId(tab13.threeGGroup()), 1);
    expectSent(*d13, {{"level B", [&] { clickChoice(tab13.threeGGroup().group(), 0); },
                       "VIDEO INPUT:\nMultiplex level: Level B\n\n"}});
}

// Model 5's input tab switches among XLR, RCA and optical sources, with per-channel bypass and a
// timecode mode on the XLR stereo right channel.
TEST_F(MiniTabs, AudioInputWithRcaOpticalAndBypass)
{
    auto d = device(5);
    AudioInputSettingsTab tab(d->connection.get());
    // XLR analog stereo is the start source, so the stereo gain row is live and the AES/EBU row
    // and the rate converter are off.
    EXPECT_EQ(tab.currentSource(), XlrAnalogStereo);
    EXPECT_EQ(checkedId(tab.inputGroup()), AudioInputSettingsTab::XlrInput);
    EXPECT_EQ(checkedId(tab.xlrSelector().group()), XlrSelectionWidget::Analog);
    EXPECT_TRUE(tab.stereoGains()->isEnabled());
    EXPECT_FALSE(tab.aesEbuGains()->isEnabled());
    EXPECT_FALSE(rowEnabled(tab.rateConverterBox()));
    // The captions name the SDI channels that the assigned pair feeds.
    EXPECT_EQ(tab.stereoGains()->topCaption()->text(), QStringLiteral("Left Ch 1:"));
    EXPECT_EQ(tab.stereoGains()->bottomCaption()->text(), QStringLiteral("Right Ch 2:"));
    EXPECT_EQ(tab.aesEbuGains()->topCaption()->text(), QStringLiteral("Left Ch 1 & 2:"));

    // Each row sends only what it changes: AES/EBU routes SDI Stereo 1-2 and 3-4 back to
    // themselves and then Quad 1-4 from the XLR quad, and timecode undoes this by routing Stereo
    // 1-2 from XLR analog and Quad 1-4 to itself.
    expectSent(*d, {
        {"optical", [&] { clickChoice(tab.inputGroup().group(), AudioInputSettingsTab::OpticalInput); },
         "AUDIO INPUT:\nRouting: SDI Stereo 1-2 Optical Stereo\n\n"},
        {"sample rate converter", [&] { tab.rateConverterBox()->click(); },
         "AUDIO INPUT:\nSample rate conversion: true\n\n"},
        {"locked optical gains", [&] { tab.stereoGains()->leftSlider()->setValue(100); },
         "AUDIO INPUT:\nGain: Optical Left 100\nGain: Optical Right 100\n\n"},
        {"stereo pair", [&] { selectValue(tab.stereoSelector().combo(), 9); },
         "AUDIO INPUT:\nRouting: SDI Stereo 3-4 Optical Stereo\nAssign: Optical Stereo SDI Stereo 3-4\n\n"},
        {"bypass left", [&] { tab.stereoBypass(false)->click(); }, "AUDIO INPUT:\nBypass: Optical Left bypass\n\n"},
        {"XLR AES/EBU", [&] { clickChoice(tab.xlrSelector().group().group(), XlrSelectionWidget::AesEbu); },
         "AUDIO INPUT:\nXLR format: AES/EBU\nRouting: SDI Stereo 1-2 SDI Stereo 1-2\n"
         "Routing: SDI Stereo 3-4 SDI Stereo 3-4\nRouting: SDI Quad 1-4 XLR AES/EBU Quad\n\n"},
        {"AES/EBU group", [&] { selectValue(tab.aesEbuSelector().combo(), 4); },
         "AUDIO INPUT:\nAssign: XLR AES/EBU Quad SDI Quad 5-8\n\n"},
        {"AES/EBU gains", [&] { tab.aesEbuGains()->leftSlider()->setValue(80); },
         "AUDIO INPUT:\nGain: XLR AES/EBU Stereo 1-2 80\nGain: XLR AES/EBU Stereo 3-4 80\n\n"},
        {"AES/EBU bypass right", [&] { tab.aesEbuBypass(true)->click(); },
         "AUDIO INPUT:\nBypass: XLR AES/EBU Stereo 3-4 bypass\n\n"},
        {"timecode", [&] { clickChoice(tab.xlrSelector().group().group(), XlrSelectionWidget::Timecode); },
         "AUDIO INPUT:\nTimecode enabled: true\nXLR format: Analog\nRouting: SDI Stereo 1-2 XLR Analog Stereo\n"
         "Routing: SDI Quad 1-4 SDI Quad 1-4\n\n"},
        {"timecode left gain", [&] { tab.stereoGains()->leftSlider()->setValue(90); },
         "AUDIO INPUT:\nGain: XLR Analog Left 90\n\n"},
        // Only the enabled stereo row is reset, and its right channel carries timecode.
        {"reset", [&] { tab.resetButton()->click(); }, "AUDIO INPUT:\nGain: XLR Analog Left 64\n\n"},
    });
    // AES/EBU group value 4 assigned Quad 5-8, so the caption now names channels 5 and 6.
    EXPECT_EQ(tab.aesEbuGains()->topCaption()->text(), QStringLiteral("Left Ch 5 & 6:"));
    // Timecode leaves the source at XLR analog stereo.
    EXPECT_EQ(tab.currentSource(), XlrAnalogStereo);
    EXPECT_EQ(tab.stereoGains()->mode(), GainSliderPairRow::RightIsTimecode);
    // In timecode mode the right value label shows Timecode instead of a gain, and the right
    // bypass button is off.
    EXPECT_EQ(tab.stereoGains()->rightValueLabel()->text(), QStringLiteral("Timecode"));
    EXPECT_FALSE(tab.stereoBypass(true)->isEnabled());
    EXPECT_FALSE(rowEnabled(tab.rateConverterBox()));
    // The AES/EBU quad was routed back to itself: its rows are off.
    EXPECT_FALSE(tab.aesEbuGains()->isEnabled());

    // Routing SDI Stereo 1-2 from RCA makes RCA the source, no XLR format button stays checked,
    // and only the left gain moves from 64 to 100.
    ASSERT_TRUE(d->rebootWith({"Routing: SDI Stereo 1-2 RCA Stereo", "Gain: RCA Left 100"}));
    EXPECT_EQ(tab.currentSource(), RcaStereo);
    EXPECT_EQ(checkedId(tab.inputGroup()), AudioInputSettingsTab::RcaInput);
    EXPECT_EQ(checkedId(tab.xlrSelector().group()), -1);
    EXPECT_EQ(tab.stereoGains()->mode(), GainSliderPairRow::Normal);
    EXPECT_EQ(tab.stereoGains()->values(), std::make_pair(uint8_t(100), uint8_t(64)));
}

// Model 3 starts with HDMI as its audio source: both gain rows are off and the stereo bypass
// button does not exist.
TEST_F(MiniTabs, AudioInputWithHdmi)
{
    auto d = device(3);
    AudioInputSettingsTab tab(d->connection.get());
    EXPECT_EQ(tab.currentSource(), HdmiSource);
    EXPECT_EQ(checkedId(tab.inputGroup()), AudioInputSettingsTab::HdmiInput);
    EXPECT_EQ(checkedId(tab.xlrSelector().group()), -1);
    EXPECT_FALSE(tab.aesEbuGains()->isEnabled());
    EXPECT_FALSE(tab.stereoGains()->isEnabled());
    EXPECT_EQ(tab.stereoBypass(false), nullptr);
    // The one block sent routes SDI Oct 1-8 to itself, after which the tab shows the XLR AES/EBU
    // quad as source with its gain row and the rate converter on.
    expectSent(*d, {{"XLR", [&] { clickChoice(tab.inputGroup().group(), AudioInputSettingsTab::XlrInput); },
                     "AUDIO INPUT:\nRouting: SDI Oct 1-8 SDI Oct 1-8\n\n"}});
    EXPECT_EQ(tab.currentSource(), XlrAesEbuQuad);
    EXPECT_EQ(checkedId(tab.xlrSelector().group()), XlrSelectionWidget::AesEbu);
    EXPECT_TRUE(tab.aesEbuGains()->isEnabled());
    EXPECT_TRUE(rowEnabled(tab.rateConverterBox()));
}

// Model 4's output tab sends one stereo pick or gain move to the XLR analog, RCA and optical
// outputs alike.
TEST_F(MiniTabs, AudioOutputWithAllStereoOutputs)
{
    auto d = device(4);
    AudioOutputSettingsTab tab(d->connection.get());
    EXPECT_EQ(checkedId(tab.xlrSelector().group()), XlrSelectionWidget::Analog);
    EXPECT_FALSE(tab.aesEbuGains()->isEnabled());
    EXPECT_TRUE(tab.stereoGains()->isEnabled());
    EXPECT_EQ(tab.stereoGains()->topCaption()->text(), QStringLiteral("Left Ch 1:"));

    expectSent(*d, {
        {"AES/EBU", [&] { clickChoice(tab.xlrSelector().group().group(), XlrSelectionWidget::AesEbu); },
         "AUDIO OUTPUT:\nXLR format: AES/EBU\n\n"},
        {"AES/EBU group", [&] { selectValue(tab.aesEbuSelector().combo(), 5); },
         "AUDIO OUTPUT:\nAssign: XLR AES/EBU Quad SDI Quad 9-12\n\n"},
        {"timecode", [&] { clickChoice(tab.xlrSelector().group().group(), XlrSelectionWidget::Timecode); },
         "AUDIO OUTPUT:\nTimecode enabled: true\nXLR format: Analog\n\n"},
        {"stereo pair on every output", [&] { selectValue(tab.stereoSelector().combo(), 10); },
         "AUDIO OUTPUT:\nAssign: XLR Analog Stereo SDI Stereo 5-6\nAssign: RCA Stereo SDI Stereo 5-6\n"
         "Assign: Optical Stereo SDI Stereo 5-6\n\n"},
        {"left gain on every output", [&] { tab.stereoGains()->leftSlider()->setValue(90); },
         "AUDIO OUTPUT:\nGain: XLR Analog Left 90\nGain: RCA Left 90\nGain: Optical Left 90\n\n"},
        {"reset", [&] { tab.resetButton()->click(); },
         "AUDIO OUTPUT:\nGain: XLR Analog Left 64\nGain: RCA Left 64\nGain: Optical Left 64\n\n"},
    });
    // Selector value 5 picked Quad 9-12 and value 10 picked Stereo 5-6, which gives the captions
    // Ch 9 & 10 and Ch 5.
    EXPECT_EQ(tab.aesEbuGains()->topCaption()->text(), QStringLiteral("Left Ch 9 & 10:"));
    EXPECT_EQ(tab.stereoGains()->topCaption()->text(), QStringLiteral("Left Ch 5:"));
    EXPECT_EQ(tab.stereoGains()->rightValueLabel()->text(), QStringLiteral("Timecode"));
    // Timecode put the XLR format back to Analog, so the AES/EBU row is off again.
    EXPECT_FALSE(tab.aesEbuGains()->isEnabled());

    ASSERT_TRUE(d->rebootWith({"XLR format: AES/EBU", "Gain: XLR AES/EBU Stereo 1-2 0"}));
    EXPECT_EQ(checkedId(tab.xlrSelector().group()), XlrSelectionWidget::AesEbu);
    EXPECT_TRUE(tab.aesEbuGains()->isEnabled());
    // Gain 0 reads Off rather than the -37 dB floor, while the right channel, left at 64, reads
    // 0.00 dB.
    EXPECT_EQ(tab.aesEbuGains()->leftValueLabel()->text(), QStringLiteral("Off"));
    EXPECT_EQ(tab.aesEbuGains()->rightValueLabel()->text(), QStringLiteral(" 0.00 dB"));
}

// Model 2 reached over the network: the about tab edits the label and runs identify, and the
// configure tab shows the network values read-only.
TEST_F(MiniTabs, AboutAndConfigureOverTheNetwork)
{
    auto d = device(2);
    AboutSettingsTab about(d->connection.get());
    ConfigurationSettingsTab configure(d->connection.get());
    EXPECT_EQ(about.nameField()->text(), QStringLiteral("Edit Bay HDMI"));
    EXPECT_EQ(configure.valueLabel(0)->text(), QStringLiteral("Static IP"));
    // The address the device serves on.
    EXPECT_EQ(configure.valueLabel(1)->text(), QString::fromStdString(d->emulator->address()));
    EXPECT_EQ(configure.valueLabel(2)->text(), QStringLiteral("255.255.255.0"));
    // The fourth value row is off over the network.
    EXPECT_FALSE(rowEnabled(configure.valueLabel(3)));
    ASSERT_NE(configure.usbNote(), nullptr);
    EXPECT_EQ(configure.usbNote()->text(), QStringLiteral("Connect using USB to change the network settings."));
    // Over the network there is only the USB note and no address field to edit.
    EXPECT_EQ(configure.addressField(), nullptr);

    expectSent(*d, {
        {"identify", [&] { about.identifyBox()->click(); }, "VORLANT MINI DEVICE:\nIdentify Device: 1\n\n"},
        // Nothing is written to the network settings over the network.
        {"save", [&] {
             // The spaces around the name are trimmed before the label is sent.
             about.nameField()->setText(QStringLiteral("  Studio 2 "));
             about.apply();
             configure.apply();
         }, "VORLANT MINI DEVICE:\nLabel: Studio 2\n\n"},
        {"same name again", [&] { about.apply(); }, ""},
    });
    // Identify starts a 2000 ms timer, and clicking the box again stops it.
    EXPECT_TRUE(about.identifyTimer()->isActive());
    EXPECT_EQ(about.identifyTimer()->interval(), 2000);
    about.identifyBox()->click();
    EXPECT_FALSE(about.identifyTimer()->isActive());

    // With a dynamic address: the current one, which is the one it serves on.
    ASSERT_TRUE(d->rebootWith({"Label: Edit Bay 3", "Dynamic IP: 1", "Static address: 10.1.2.3"}));
    EXPECT_EQ(about.nameField()->text(), QStringLiteral("Edit Bay 3"));
    // Dynamic IP: 1 turns the first row to DHCP, and the second row shows the address the device
    // serves on rather than the static address in the report.
    EXPECT_EQ(configure.valueLabel(0)->text(), QStringLiteral("DHCP"));
    EXPECT_EQ(configure.valueLabel(1)->text(), QString::fromStdString(d->emulator->address()));
}

} // namespace
