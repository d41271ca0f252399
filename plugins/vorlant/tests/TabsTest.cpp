// The six settings tabs against the emulated device through the real control
// library: what a user's change sends (block and field the device receives)
// and what the control shows afterwards, changes made on the device itself,
// the rows each model has, the enabling rules, the timecode fields, the audio
// units, and a picture of each tab that must show its rows within the card.
#include "EmulatedVorlant.h"
#include "FirmwareTesting.h"

#include "card/VorlantConfirmDialogs.h"
#include "contract/VisibleDevice.h"
#include "family/VorlantModels.h"

#include "settings/SettingsControls.h"
#include "settings/SliderLink.h"
#include "tabs/AspectSettings.h"
#include "tabs/AudioSettings.h"
#include "tabs/ConfigurationSettings.h"
#include "tabs/DataSettings.h"
#include "tabs/ProcessingSettings.h"
#include "tabs/SetupSettings.h"
#include "tabs/TimecodeEdit.h"
#include "tabs/VorlantValueNames.h"
#include "widgets/CardPushButton.h"
#include "widgets/CardScrollArea.h"
#include "widgets/FlatImageButton.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QButtonGroup>
#include <QDir>
#include <QHostAddress>
#include <QImage>
#include <QLabel>
#include <QScrollBar>
#include <QSet>
#include <QSignalSpy>
#include <QStandardItemModel>

#include <functional>

namespace {

using namespace VorlantTesting;

// Pumps the Qt event loop with QTest::qWaitFor until done returns true or ms milliseconds pass,
// and returns false on timeout so callers can wrap it in EXPECT or ASSERT. The device's change
// notices reach the tabs through queued events, so a plain loop that did not process events would
// never see a tab update.
bool waitFor(const std::function<bool()> &done, int ms = deviceWaitMs)
{
    return QTest::qWaitFor(done, ms);
}

// Selects the entry with the item data as a user would.
void choose(QComboBox *box, int value)
{
    // An ASSERT inside a void helper returns only from the helper: the test body goes on after a
    // failed choice, with the combo left as it was.
    ASSERT_TRUE(box);
    // findData matches item data, not the shown text, and gives -1 when no entry carries the
    // value; the ASSERT_GE then prints the missing value.
    const int index = box->findData(value);
    ASSERT_GE(index, 0) << value;
    // setCurrentIndex emits the index-change signals just as a user's pick does. Choosing the
    // entry that is already current emits nothing, so the tab sees no change and nothing goes to
    // the device.
    box->setCurrentIndex(index);
}

// Presses the group's button with the given id. Both checks are needed because button(id) is null
// for any id the tab did not build, and that failure should name the id rather than crash.
void click(QButtonGroup *group, int id)
{
    ASSERT_TRUE(group);
    ASSERT_TRUE(group->button(id)) << id;
    // click() runs the button's whole click path: a checkable button is toggled and clicked is
    // emitted, so the group's own signals fire as they do for a mouse press.
    group->button(id)->click();
}

// Types into a line edit and leaves it.
void type(QLineEdit *edit, const QString &text)
{
    // setText alone emits textChanged but never textEdited, which Qt keeps for user edits, so
    // textEdited is emitted by hand. editingFinished is emitted by hand as well, which skips Qt's
    // own rule that a validated edit only finishes on acceptable input: any text held back in
    // these tests is held back by the tab itself.
    ASSERT_TRUE(edit);
    edit->setText(text);
    emit edit->textEdited(text);
    emit edit->editingFinished();
}

// Types a value into an editable slider's field and leaves it, as a user
// would.
void move(SettingsSliderWithEditableValue *slider, double value)
{
    // The field gets the text the slider itself would show for the value, then editingFinished, so
    // the tab parses the field and not the slider position. For example, 2.5 on the transition
    // slider reaches the device as 25.
    ASSERT_TRUE(slider);
    slider->valueField()->setText(slider->valueText(value));
    emit slider->valueField()->editingFinished();
}

QStringList entries(QComboBox *box)
{
    // A null box gives an empty list, so comparing a combo the tab did not build fails with a
    // readable difference instead of crashing.
    QStringList texts;
    for (int i = 0; box && i < box->count(); ++i)
        texts << box->itemText(i);
    return texts;
}

bool itemEnabled(QComboBox *box, int index)
{
    // Only a QStandardItemModel, the default model of a QComboBox, carries an enabled flag per
    // item. Any other model, or an index with no item, reads as disabled.
    auto *model = qobject_cast<QStandardItemModel *>(box->model());
    return model && model->item(index) && model->item(index)->isEnabled();
}

class Tabs : public ::testing::Test
{
protected:
    // Each test needs the library registered from its path; an ASSERT in SetUp stops the test
    // before its body runs.
    void SetUp() override
    {
        ASSERT_TRUE(registry.registered());
        // Registering these metatypes lets signals that carry them be queued across threads and
        // recorded by QSignalSpy.
        qRegisterMetaType<VisibleDevice *>();
        qRegisterMetaType<VideoMode>("VideoMode");
    }

    // The device of the model, connected; the test stops when it did not
    // come up.
    VorlantConnection *open(EmulatedVorlant &device)
    {
        // ASSERT cannot be used in a function that returns a value, so the failure is reported
        // with EXPECT, and the null return lets the caller's ASSERT_TRUE stop the test.
        EXPECT_TRUE(device.valid());
        return device.valid() ? device.connectFully() : nullptr;
    }

    // A tab as the page shows it: inside the card's width.
    template <typename Tab> std::unique_ptr<Tab> tab(VorlantConnection *connection)
    {
        // The tab is resized to 620×480 and shown so that its layouts run and widths are real: the
        // picture checks and the reset-button widths read this geometry. The unique_ptr owns the
        // tab, which goes away when the caller's pointer leaves scope.
        auto made = std::make_unique<Tab>(connection);
        made->resize(620, 480);
        made->show();
        return made;
    }

    // Built anew for each test from the library path the build passes in.
    PrivateRegistry registry{VORLANTAPI_PATH};
};

// One user action on a tab and the field the device then receives.
template <typename Tab> struct Write
{
    // Label printed with a failed row.
    const char *what;
    // The user action done on the tab.
    std::function<void(Tab &)> act;
    // Text that must show up in the emulator's log once the action has been done.
    std::string received;
};

// Runs each action and then waits up to 10 s for its text, before starting the next action. A
// timeout fails that row only; the loop goes on, and the whole log is printed with the failure.
template <typename Tab>
void expectWrites(EmulatedVorlant &device, Tab &tab, const std::vector<Write<Tab>> &writes)
{
    // Rows run in the order listed, so a row may rely on the device state that earlier rows
    // produced.
    for (const Write<Tab> &write : writes) {
        write.act(tab);
        EXPECT_TRUE(device.emulator().waitForLog(write.received, std::chrono::seconds(10)))
            << write.what << ": " << write.received << "\nlog:\n"
            << device.emulator().log();
    }
}

// ------------------------------------------------------------ configuration

TEST_F(Tabs, ConfigurationWritesNamesAndShowsTheDevicesChanges)
{
    // The firmware package of the device's model is in place.
    FirmwareTesting::useDevelopmentKeys();
    // Writes the firmware package for the model's code into the folder, so the tab finds a package
    // it can offer.
    FirmwareTesting::ResourceFolder resources;
    ASSERT_TRUE(resources.writePackage(0xBDD8, {{FirmwareTesting::pattern(4096, 1), 1, 1, 0, 1}}));
    EmulatedVorlant device;
    VorlantConnection *connection = open(device);
    ASSERT_TRUE(connection);
    // The tab reads the device's name, network settings and presets when it is built, which is why
    // the values can be checked at once.
    auto configure = tab<ConfigurationSettings>(connection);
    EXPECT_EQ(configure->nameEdit()->text(), "Edit Bay 2");
    EXPECT_EQ(configure->factoryResetButton()->text(), "Reset Vorlant Brisen");
    EXPECT_EQ(configure->ipSettingEdit()->text(), "DHCP");
    // With DHCP on, the subnet is not typed by the user, so its field is disabled.
    EXPECT_FALSE(configure->subnetEdit()->isEnabled());
    // Six preset name fields; a preset index counts from zero, so the second field is preset 1.
    ASSERT_EQ(configure->presetEdits().size(), 6);
    EXPECT_EQ(configure->presetEdits()[0]->text(), "Studio");
    // The emulated device runs other software than the plug-in carries.
    ASSERT_TRUE(configure->updateButton());
    QSignalSpy update(configure.get(), &ConfigurationSettings::firmwareUpdateRequested);
    // One click gives exactly one request; the tab only announces the request, it does not start
    // the update itself.
    configure->updateButton()->click();
    EXPECT_EQ(update.count(), 1);

    // These spies are created before the writes, so their counts cover only the actions listed
    // below.
    QSignalSpy info(configure.get(), &ConfigurationSettings::deviceInfoChanged);
    QSignalSpy preset(configure.get(), &ConfigurationSettings::newPresetName);
    QSignalSpy reset(configure.get(), &ConfigurationSettings::pressedFactoryReset);
    // The second preset field is index 1: its write is PresetName1, and newPresetName carries (1,
    // text). The name write also emits deviceInfoChanged once.
    expectWrites<ConfigurationSettings>(
        device, *configure,
        {{"name", [](ConfigurationSettings &t) { type(t.nameEdit(), "Bay 3"); }, "Friendly name: Bay 3\n"},
         {"preset 2", [](ConfigurationSettings &t) { type(t.presetEdits()[1], "Night"); }, "PresetName1: Night\n"}});
    // A single deviceInfoChanged shows that the preset write did not announce a device-info
    // change.
    EXPECT_EQ(info.count(), 1);
    ASSERT_EQ(preset.count(), 1);
    EXPECT_EQ(preset[0][0].toInt(), 1);
    EXPECT_EQ(preset[0][1].toString(), "Night");
    // The factory reset is only signalled here; no reset block is looked for in the log.
    configure->factoryResetButton()->click();
    EXPECT_EQ(reset.count(), 1);

    // Text the validator holds back is neither written nor announced.
    type(configure->presetEdits()[2], "Trailing ");
    QTest::qWait(300);
    EXPECT_EQ(device.emulator().log().find("PresetName2: Trailing"), std::string::npos);
    EXPECT_EQ(preset.count(), 1);

    // deviceChanges makes the change on the emulated device's side; the tab learns of it only
    // through the library's notices, hence the wait.
    ASSERT_TRUE(device.deviceChanges("NETWORK CONFIG:\nFriendly name: Rack 9\nDHCP enabled: false"));
    EXPECT_TRUE(waitFor([&] { return configure->nameEdit()->text() == "Rack 9"; }));
    // Once DHCP is reported off, the address setting reads "Static IP".
    EXPECT_EQ(configure->ipSettingEdit()->text(), "Static IP");

    // Playback on the PCIe input takes the factory reset away until it ends.
    ASSERT_TRUE(device.deviceChanges("VIDEO INPUT:\nPCIe mode: Playback"));
    EXPECT_TRUE(waitFor([&] { return !configure->factoryResetButton()->isEnabled(); }));
    ASSERT_TRUE(device.deviceChanges("VIDEO INPUT:\nPCIe mode: None"));
    EXPECT_TRUE(waitFor([&] { return configure->factoryResetButton()->isEnabled(); }));
}

// Without the firmware package of its model the tab offers no update that
// cannot run: it says that the package is missing and names it on its tip.
TEST_F(Tabs, ConfigurationOffersNoUpdateWithoutItsPackage)
{
    // An empty resource folder: no firmware package exists for any model.
    FirmwareTesting::ResourceFolder resources;
    EmulatedVorlant device;
    VorlantConnection *connection = open(device);
    ASSERT_TRUE(connection);
    auto configure = tab<ConfigurationSettings>(connection);
    // Without the package there is no update button at all, rather than one that is disabled.
    EXPECT_FALSE(configure->updateButton());
    ASSERT_TRUE(configure->softwareLabel());
    EXPECT_EQ(configure->softwareLabel()->text(), "Version 6.1: its firmware package is missing");
    // The tooltip names the missing package file, which is built from the model's code in
    // lowercase hex.
    EXPECT_TRUE(configure->softwareLabel()->toolTip().contains("\"data-bdd8.bin\" is missing"))
        << configure->softwareLabel()->toolTip().toStdString();
}

// A device on the firmware this plug-in carries: its release version, and
// no update offered.
TEST_F(Tabs, ConfigurationShowsTheSoftwareVersionOfACurrentDevice)
{
    EmulatedVorlant device; // Vorlant Odrin
    VorlantConnection *connection = open(device);
    ASSERT_TRUE(connection);
    // The version is changed before the tab exists, and the wait ensures the connection already
    // holds it, because the tab reads the version only when it is built.
    ASSERT_TRUE(device.deviceChanges("VORLANT DEVICE:\nSoftware Version: 0x93e4b826"));
    ASSERT_TRUE(waitFor([&] {
        uint32_t version = 0;
        return connection->getSoftwareVersion(&version) && version == 0x93e4b826u;
    }));
    auto configure = tab<ConfigurationSettings>(connection);
    EXPECT_EQ(configure->updateButton(), nullptr);
    ASSERT_TRUE(configure->softwareLabel());
    // The label shows the release string for that version rather than the raw number, and no
    // update is offered.
    EXPECT_EQ(configure->softwareLabel()->text(), "2.4"); // the release the device announces
    // The caption is found by scanning every QLabel child, since the tab exposes no accessor for
    // it.
    bool captioned = false;
    for (QLabel *label : configure->findChildren<QLabel *>())
        captioned = captioned || label->text() == "Software version:";
    EXPECT_TRUE(captioned);
}

TEST_F(Tabs, ConfigurationWritesAddressesInTheModelsByteOrder)
{
    // The subnet 0xFFFFFF00 of the emulated device.
    const struct {
        const char *model;
        const char *subnet;
        int resetWidth;
    } rows[] = {
        {"Vorlant Tovel", "255.255.255.0", 200},
        {"Vorlant Kelmar", "0.255.255.255", 230},
    };
    // Each row starts its own emulator of that model, so rows do not share device state.
    for (const auto &row : rows) {
        EmulatedVorlant device(row.model);
        VorlantConnection *connection = open(device);
        ASSERT_TRUE(connection) << row.model;
        auto configure = tab<ConfigurationSettings>(connection);
        EXPECT_EQ(configure->subnetEdit()->text(), row.subnet) << row.model;
        // The factory reset button's width also differs by model; it can be checked because the
        // tab is shown.
        EXPECT_EQ(configure->factoryResetButton()->width(), row.resetWidth) << row.model;
    }
}

// The emulated device as a user first meets it: a device of the model it
// announces, whose tabs show what that device holds. The factory reset
// names the card's model; the output format list holds the output it runs;
// the aspect sizes are pixels and lines of its output picture; its network
// settings are those of the address it serves.
TEST_F(Tabs, TheEmulatedDeviceIsACoherentDeviceOfItsModel)
{
    // The model under test comes from the device's announcement, so the tabs must agree with that.
    EmulatedVorlant device("Vorlant Brisen"); // the model its announcement names
    VorlantConnection *connection = open(device);
    ASSERT_TRUE(connection);

    QString name;
    ASSERT_TRUE(connection->getDeviceName(&name));
    // The announced name must map to one of the known model indices, 0 to 3; a larger result means
    // the name was not recognised.
    EXPECT_LT(vorlantModelIndexFromName(name), 4) << name.toStdString();
    auto configure = tab<ConfigurationSettings>(connection);
    // The reset label is built from the model the registry entry names, so it stays right if the
    // emulated model changes.
    EXPECT_EQ(configure->factoryResetButton()->text(), "Reset " + device.entry()->modelName());
    // The emulator's loopback address is what the network fields must show.
    const QHostAddress served(QString::fromStdString(device.address()));
    EXPECT_EQ(configure->ipAddressEdit()->text(), served.toString());
    EXPECT_EQ(configure->subnetEdit()->text(), "255.255.255.0");
    // The loopback emulators never take a .1 address: the gateway is .1.
    EXPECT_EQ(configure->gatewayEdit()->text(),
              QHostAddress((served.toIPv4Address() & 0xFFFFFF00u) | 1).toString());
    uint32_t address = 0;
    // The library reports the address as a host-order integer that equals QHostAddress's IPv4
    // value.
    EXPECT_TRUE(connection->getNetworkIPAddress(&address));
    EXPECT_EQ(address, served.toIPv4Address());

    auto setup = tab<SetupSettings>(connection);
    EXPECT_EQ(setup->inputFormatLabel()->text(), "1080i59.94");
    // The output list holds the formats the device offers for this input, and includes the format
    // the device is running.
    EXPECT_EQ(entries(setup->outputFormatCombo()),
              (QStringList{"525i59.94 NTSC", "720p59.94", "1080i59.94"}));
    EXPECT_EQ(setup->outputFormatCombo()->currentText(), "1080i59.94");

    // Each transform slider, in the pixels and lines it shows: the output
    // picture at its own size, centred, no trim.
    const double w = videoModeWidth(vorlantAPIVideoMode1080i5994),
                 h = videoModeHeight(vorlantAPIVideoMode1080i5994);
    auto aspect = tab<AspectSettings>(connection);
    const struct
    {
        double minimum, maximum, value;
    } expected[] = {{w / 2, 2 * w, w}, {h / 2, 2 * h, h}, {0, 64, 0}, {0, 32, 0}, {-w, w, 0}, {-h, h, 0}};
    // The six sliders are horizontal size, vertical size, horizontal trim, vertical trim,
    // horizontal position and vertical position, in that order.
    const QList<SettingsSliderWithEditableValue *> &sliders = aspect->transformSliders();
    ASSERT_EQ(sliders.size(), 6);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(sliders[i]->minimum(), expected[i].minimum) << i;
        EXPECT_EQ(sliders[i]->maximum(), expected[i].maximum) << i;
        EXPECT_EQ(sliders[i]->value(), expected[i].value) << i;
    }
}

// -------------------------------------------------------------------- setup

TEST_F(Tabs, SetupBuildsTheRowsOfEachModel)
{
    // One row per model, giving which optional controls that model's setup tab builds.
    const struct {
        const char *model;
        QList<int> videoInputs;
        bool audioOutput, sdiOutput, quadSdi, hdmiOutput, outputDisplay, stillFrame, generate;
        QList<int> references;
        QString xlrOrDb25;
    } rows[] = {
        {"Vorlant Tovel", {0, 1, 2, 3}, false, false, false, false, false, false, false, {0, 2}, "DB25"},
        {"Vorlant Brisen", {0, 1, 2, 3}, true, true, false, false, false, false, false, {0, 2}, "XLR"},
        {"Vorlant Kelmar", {0, 5}, false, true, false, false, false, false, false, {0, 2}, "DB25"},
        {"Vorlant Odrin", {0, 6, 5, 1}, false, true, true, true, true, true, true, {0, 1, 2}, "XLR"},
    };
    // SCOPED_TRACE adds the model to every failure inside the loop.
    for (const auto &row : rows) {
        SCOPED_TRACE(row.model);
        EmulatedVorlant device(row.model);
        VorlantConnection *connection = open(device);
        ASSERT_TRUE(connection);
        auto setup = tab<SetupSettings>(connection);
        QList<int> inputs;
        // Ids are collected in the group's button order, and QList equality is ordered, so the
        // order of the radio buttons is checked as well.
        for (QAbstractButton *button : setup->videoInputGroup()->buttons())
            inputs << setup->videoInputGroup()->id(button);
        EXPECT_EQ(inputs, row.videoInputs);
        // Each optional row is either built or not: a null accessor means the model has no such
        // control.
        EXPECT_EQ(setup->audioOutputGroup() != nullptr, row.audioOutput);
        EXPECT_EQ(setup->sdiOutputCombo() != nullptr, row.sdiOutput);
        EXPECT_EQ(setup->quadSdiCombo() != nullptr, row.quadSdi);
        EXPECT_EQ(setup->hdmiOutputCombo() != nullptr, row.hdmiOutput);
        EXPECT_EQ(setup->outputDisplayGroup() != nullptr, row.outputDisplay);
        EXPECT_EQ(setup->transitionSlider() != nullptr, row.outputDisplay);
        EXPECT_EQ(setup->stillFrameNameEdit() != nullptr, row.stillFrame);
        EXPECT_EQ(setup->generateGroup() != nullptr, row.generate);
        QList<int> references;
        for (QAbstractButton *button : setup->referenceGroup()->buttons())
            references << setup->referenceGroup()->id(button);
        EXPECT_EQ(references, row.references);
        // The fourth audio input entry names the connector; value(3) gives an empty string if the
        // combo has fewer entries.
        EXPECT_EQ(entries(setup->audioInputCombo()).value(3), row.xlrOrDb25);
        // Rows by what the device offers, whatever the model: 3G level A and
        // component output, but no 444 YUV.
        EXPECT_TRUE(setup->sdiModeCombo() && setup->analogOutputCombo());
        // These rows follow what the device offers, not the model, so every row of the table gives
        // the same result.
        EXPECT_FALSE(setup->videoSamplingCombo());
        EXPECT_EQ(entries(setup->noVideoInputCombo()), (QStringList{"Colorbar 75%", "Black"}));
    }
}

// Exercises every control of the setup tab on the default model, one write per row, then checks
// that the controls follow the device's own changes.
TEST_F(Tabs, SetupWritesEachChangeAndFollowsTheDevice)
{
    EmulatedVorlant device; // Vorlant Odrin
    VorlantConnection *connection = open(device);
    ASSERT_TRUE(connection);
    // An SD input: the output formats are those the device converts it to.
    ASSERT_TRUE(device.deviceChanges("VIDEO INPUT:\nVideo mode: 525i59.94 NTSC"));
    ASSERT_TRUE(waitFor([&] {
        _VorlantAPIVideoMode mode = vorlantAPIVideoMode1080i5994;
        return connection->getInputVideoMode(&mode) && mode == vorlantAPIVideoModeNTSC;
    }));
    auto setup = tab<SetupSettings>(connection);
    EXPECT_EQ(setup->inputFormatLabel()->text(), "525i59.94 NTSC");
    // With an SD input only two output formats are offered.
    EXPECT_EQ(entries(setup->outputFormatCombo()), (QStringList{"525i59.94 NTSC", "1080i59.94"}));
    EXPECT_EQ(setup->outputFormatCombo()->currentText(), "1080i59.94");
    // Test pattern "Off": tone, motion and rate cannot be used.
    EXPECT_FALSE(setup->testToneCombo()->isEnabled());
    EXPECT_FALSE(setup->motionCheckBox()->isEnabled());

    // Each action's expected text is the field as the device receives it. The transition slider's
    // 2.5 arrives as 25, and reference id 2 is the external reference.
    expectWrites<SetupSettings>(
        device, *setup,
        {{"video input", [](SetupSettings &t) { click(t.videoInputGroup(), 6); }, "Video source: SDI2\n"},
         {"audio input", [](SetupSettings &t) { choose(t.audioInputCombo(), 1); }, "Audio source: AES\n"},
         {"output format", [](SetupSettings &t) { choose(t.outputFormatCombo(), 0); },
          "VIDEO OUTPUT:\nVideo mode: 525i59.94 NTSC\n"},
         {"SDI output", [](SetupSettings &t) { choose(t.sdiOutputCombo(), 1); }, "Video demux mode: DualLink\n"},
         {"3G SDI", [](SetupSettings &t) { choose(t.sdiModeCombo(), 1); }, "Output sdi mode: LevelB\n"},
         {"quad SDI", [](SetupSettings &t) { choose(t.quadSdiCombo(), 1); }, "Quad sdi output: QuadHDSplit\n"},
         {"HDMI output", [](SetupSettings &t) { choose(t.hdmiOutputCombo(), 2); }, "HDMI output: RGB444\n"},
         {"output display", [](SetupSettings &t) { click(t.outputDisplayGroup(), 1); }, "Output option: Black\n"},
         {"transition", [](SetupSettings &t) { move(t.transitionSlider(), 2.5); }, "Transition setting: 25\n"},
         {"processing", [](SetupSettings &t) { click(t.processingGroup(), 1); }, "Processing: Lowest Latency\n"},
         {"test pattern", [](SetupSettings &t) { choose(t.testPatternCombo(), 2); }, "Output: Bars\n"},
         {"no video input", [](SetupSettings &t) { choose(t.noVideoInputCombo(), 2); }, "No signal: Bars\n"},
         {"reference", [](SetupSettings &t) { click(t.referenceGroup(), 2); }, "Type: External\n"}});
    // The device offers blackburst only.
    EXPECT_TRUE(setup->generateGroup()->button(0)->isEnabled());
    EXPECT_FALSE(setup->generateGroup()->button(1)->isEnabled());

    // The written values are what the controls show once the device reports
    // them.
    EXPECT_TRUE(waitFor([&] {
        _VorlantAPITestPattern pattern = vorlantAPITestPatternNone;
        return connection->getTestPatternOutput(&pattern) && pattern == vorlantAPITestPatternBars;
    }));
    EXPECT_EQ(setup->testPatternCombo()->currentData().toInt(), 2);
    // Once a pattern runs, the tone choice becomes usable.
    EXPECT_TRUE(setup->testToneCombo()->isEnabled());
    EXPECT_EQ(setup->transitionSlider()->value(), 2.5);
    // External reference on a locked signal: the offsets can be moved.
    EXPECT_TRUE(waitFor([&] { return setup->lineOffsetSlider()->isEnabled(); }));

    // A pattern set on the device replaces the one written by the tab.
    ASSERT_TRUE(device.deviceChanges("TEST PATTERN:\nOutput: Grid"));
    EXPECT_TRUE(waitFor([&] { return setup->testPatternCombo()->currentText() == "Grid"; }));
    // A lost lock on the external reference disables the line offset again.
    ASSERT_TRUE(device.deviceChanges("GENLOCK:\nSignal locked: false\nType: External"));
    EXPECT_TRUE(waitFor([&] { return !setup->lineOffsetSlider()->isEnabled(); }));
}

TEST_F(Tabs, SetupStillFrameRowsFollowTheStillAndPlaybackDisablesTheTab)
{
    // This model starts with a stored still, so the still rows start enabled and named.
    EmulatedVorlant device; // Vorlant Odrin, a still stored
    VorlantConnection *connection = open(device);
    ASSERT_TRUE(connection);
    auto setup = tab<SetupSettings>(connection);
    EXPECT_EQ(setup->stillFrameNameEdit()->text(), "Colour bars");
    EXPECT_TRUE(setup->stillFrameNameEdit()->isEnabled());
    // Typing a new name writes it and announces it exactly once.
    QSignalSpy named(setup.get(), &SetupSettings::stillFrameNameChanged);
    type(setup->stillFrameNameEdit(), "Slate");
    EXPECT_TRUE(device.emulator().waitForLog("Still frame name: Slate\n"));
    EXPECT_EQ(named.count(), 1);

    // Capture asks first; accepting sends the capture action.
    setup->captureButton()->click();
    ASSERT_TRUE(setup->stillFrameDialog());
    EXPECT_TRUE(setup->stillFrameDialog()->isVisible());
    setup->onAccepted();
    EXPECT_FALSE(setup->stillFrameDialog()->isVisible());
    EXPECT_TRUE(device.emulator().waitForLog("VIDEO OUTPUT:\nStill frame action: Capture\n"));

    // Saving is only requested; the request carries the output video mode, here 6.
    QSignalSpy save(setup.get(), &SetupSettings::stillFrameSaveRequested);
    setup->saveButton()->click();
    ASSERT_EQ(save.count(), 1);
    EXPECT_EQ(save[0][0].toInt(), 6); // 1080i59.94

    // A frozen output cannot preview the still; the still itself can still be deleted.
    EXPECT_TRUE(setup->previewButton()->isEnabled());
    // Freeze on the output disables the still preview, while the still itself can still be
    // deleted.
    ASSERT_TRUE(device.deviceChanges("VIDEO OUTPUT:\nOutput option: Freeze"));
    EXPECT_TRUE(waitFor([&] { return !setup->previewButton()->isEnabled(); }));
    EXPECT_TRUE(setup->deleteButton()->isEnabled());

    // With no still present, the name field is disabled with a placeholder text, and the still
    // choice of the output display is disabled with a tooltip giving the reason.
    ASSERT_TRUE(device.deviceChanges("VIDEO OUTPUT:\nStill frame present: false\nOutput option: Freeze"));
    EXPECT_TRUE(waitFor([&] { return !setup->stillFrameNameEdit()->isEnabled(); }));
    EXPECT_EQ(setup->stillFrameNameEdit()->text(), "No still frame loaded");
    QAbstractButton *still = setup->outputDisplayGroup()->button(2);
    EXPECT_FALSE(still->isEnabled());
    EXPECT_FALSE(still->toolTip().isEmpty());
    EXPECT_FALSE(setup->previewButton()->isEnabled());
    EXPECT_FALSE(setup->deleteButton()->isEnabled());

    // Playback disables the tab's controls and its inputs and output format, but the
    // no-video-input choice stays usable.
    ASSERT_TRUE(device.deviceChanges("VIDEO INPUT:\nPCIe mode: Playback"));
    EXPECT_TRUE(waitFor([&] { return !setup->controlsEnabled(); }));
    EXPECT_FALSE(setup->outputFormatCombo()->isEnabled());
    EXPECT_FALSE(setup->videoInputGroup()->button(0)->isEnabled());
    EXPECT_TRUE(setup->noVideoInputCombo()->isEnabled());
    ASSERT_TRUE(device.deviceChanges("VIDEO INPUT:\nPCIe mode: None"));
    EXPECT_TRUE(waitFor([&] { return setup->outputFormatCombo()->isEnabled(); }));
}

// ------------------------------------------------------------------- aspect

TEST_F(Tabs, AspectRatiosApplyOnlyToStandardDefinitionAndSmartLocksTheSize)
{
    // The aspect ratio list of this model has six entries: five ratios and no conversion.
    EmulatedVorlant device("Vorlant Brisen");
    VorlantConnection *connection = open(device);
    ASSERT_TRUE(connection);
    auto aspect = tab<AspectSettings>(connection);
    QComboBox *ratio = aspect->aspectRatioCombo();
    ASSERT_EQ(entries(ratio), (QStringList{"Anamorphic", "14x9", "Letter Box", "Centre Cut", "Smart",
                                           "No aspect ratio conversion"}));
    // HD in, HD out: no conversion applies.
    EXPECT_EQ(ratio->currentIndex(), 5);
    for (int i = 0; i < 5; ++i)
        EXPECT_FALSE(itemEnabled(ratio, i)) << i;

    // SD in, HD out: every ratio the device converts.
    ASSERT_TRUE(device.deviceChanges("VIDEO INPUT:\nVideo mode: 525i59.94 NTSC"));
    ASSERT_TRUE(waitFor([&] { return itemEnabled(ratio, 0); }));
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(itemEnabled(ratio, i)) << i;
    EXPECT_FALSE(itemEnabled(ratio, 5));
    EXPECT_EQ(ratio->currentIndex(), 0);

    const QList<SettingsSliderWithEditableValue *> &sliders = aspect->transformSliders();
    // Smart is entered first, so the size link and the disabled sliders checked below follow from
    // it.
    expectWrites<AspectSettings>(
        device, *aspect,
        {{"ratio", [](AspectSettings &t) { choose(t.aspectRatioCombo(), 4); }, "Aspect ratio: Smart\n"},
         {"zoom", [](AspectSettings &t) { t.zoomCheckBox()->click(); }, "Variable Aspect Ratio zoom/crop: true\n"},
         {"trim", [](AspectSettings &t) { move(t.transformSliders()[2], 10); },
          "Variable Aspect Ratio trim X left: 10\n"},
         {"fill luma", [](AspectSettings &t) { move(t.fillSliders()[0], 100); }, "Aspect fill luma: 100\n"}});
    // Smart: size linked, only the horizontal size movable, no positions.
    EXPECT_TRUE(aspect->sizeLink()->isLinked());
    EXPECT_TRUE(sliders[0]->isEnabled());
    EXPECT_FALSE(sliders[1]->isEnabled());
    EXPECT_FALSE(sliders[4]->isEnabled());
    EXPECT_FALSE(sliders[5]->isEnabled());
    // Leaving Smart gives back the lock the user chose (none).
    choose(ratio, 2);
    EXPECT_TRUE(device.emulator().waitForLog("Aspect ratio: LetterBox\n"));
    EXPECT_FALSE(aspect->sizeLink()->isLinked());
    EXPECT_TRUE(sliders[1]->isEnabled());
    EXPECT_TRUE(sliders[4]->isEnabled());

    // A fill value changed on the device shows on the Cb fill slider.
    ASSERT_TRUE(device.deviceChanges("VIDEO ADJUST:\nAspect fill Cb: 300"));
    EXPECT_TRUE(waitFor([&] { return aspect->fillSliders()[1]->value() == 300; }));

    // While the user drags one transform slider a refresh leaves all six alone.
    auto trimX = [&] {
        uint32_t trim = 0;
        connection->getVariableAspectTrimX(&trim);
        return trim;
    };
    // Holding slider 5 down stands for a drag. The trim changes on the device and reaches the
    // connection, yet after a further 100 ms slider 2 still shows the user's 10: no refresh
    // touches the six sliders while one is held.
    sliders[5]->slider()->setSliderDown(true);
    ASSERT_TRUE(device.deviceChanges(
        "VARIABLE ASPECT RATIO:\nVariable Aspect Ratio trim X left: 20\nVariable Aspect Ratio trim X right: 20"));
    ASSERT_TRUE(waitFor([&] { return trimX() == 20; }));
    QTest::qWait(100);
    EXPECT_EQ(sliders[2]->value(), 10);
    // Releasing the slider alone is not expected to refresh; a further device change is sent so a
    // refresh arrives and brings the trim of 20 in.
    sliders[5]->slider()->setSliderDown(false);
    ASSERT_TRUE(device.deviceChanges("VARIABLE ASPECT RATIO:\nVariable Aspect Ratio zoom/crop: false"));
    EXPECT_TRUE(waitFor([&] { return sliders[2]->value() == 20; }));
}

// Every slider of the aspect tab writes its own value to its own field: the
// device's ranges are widened so that each slider can take a value of its
// own.
TEST_F(Tabs, EachAspectSliderWritesItsOwnField)
{
    // The device's ranges are widened first so that each slider can take a distinct value inside
    // its range.
    EmulatedVorlant device("Vorlant Brisen");
    VorlantConnection *connection = open(device);
    ASSERT_TRUE(connection);
    ASSERT_TRUE(device.deviceChanges("VARIABLE ASPECT RATIO AVAILABILITY:\n"
                                     "Variable Aspect Ratio size X range: 0.000000 100.000000\n"
                                     "Variable Aspect Ratio size Y range: 0.000000 100.000000\n"
                                     "Variable Aspect Ratio pos X range: -100.000000 100.000000\n"
                                     "Variable Aspect Ratio pos Y range: -100.000000 100.000000"));
    // The position Y range is the last one sent, so the wait is on it; the tab is built after it
    // so it reads the widened ranges.
    ASSERT_TRUE(waitFor([&] {
        double low = 0, high = 0;
        return connection->getVariableAspectPositionYRange(&low, &high) && high == 100.0;
    }));
    auto aspect = tab<AspectSettings>(connection);
    // With the sizes unlinked, moving one size does not move the other, so each write shows its
    // own field.
    ASSERT_FALSE(aspect->sizeLink()->isLinked());
    // Returns an action that moves the given transform slider to the value; the index and value
    // are captured by copy.
    auto transform = [](int slider, double value) {
        return [slider, value](AspectSettings &t) { move(t.transformSliders()[slider], value); };
    };
    auto fill = [](int slider, double value) {
        return [slider, value](AspectSettings &t) { move(t.fillSliders()[slider], value); };
    };
    // Sizes and positions arrive with six decimals, while trims and fills arrive as whole numbers.
    expectWrites<AspectSettings>(
        device, *aspect,
        {{"horizontal size", transform(0, 11), "Variable Aspect Ratio size X left: 11.000000\n"},
         {"vertical size", transform(1, 12), "Variable Aspect Ratio size Y left: 12.000000\n"},
         {"horizontal trim", transform(2, 13), "Variable Aspect Ratio trim X left: 13\n"},
         {"vertical trim", transform(3, 14), "Variable Aspect Ratio trim Y left: 14\n"},
         {"horizontal position", transform(4, -15), "Variable Aspect Ratio pos X left: -15.000000\n"},
         {"vertical position", transform(5, -16), "Variable Aspect Ratio pos Y left: -16.000000\n"},
         {"fill luma", fill(0, 100), "Aspect fill luma: 100\n"},
         {"fill Cb", fill(1, 300), "Aspect fill Cb: 300\n"},
         {"fill Cr", fill(2, 400), "Aspect fill Cr: 400\n"}});
}

TEST_F(Tabs, AspectWithoutSmartOnKelmarAndEverythingDisabledInPlayback)
{
    // This model has no Smart ratio, so its list holds five entries.
    EmulatedVorlant device("Vorlant Kelmar");
    VorlantConnection *connection = open(device);
    ASSERT_TRUE(connection);
    auto aspect = tab<AspectSettings>(connection);
    EXPECT_EQ(entries(aspect->aspectRatioCombo()),
              (QStringList{"Anamorphic", "14x9", "Letter Box", "Centre Cut", "No aspect ratio conversion"}));
    // In playback every control of the aspect tab is disabled, the reset buttons included.
    ASSERT_TRUE(device.deviceChanges("VIDEO INPUT:\nPCIe mode: Playback"));
    ASSERT_TRUE(waitFor([&] { return !aspect->controlsEnabled(); }));
    EXPECT_FALSE(aspect->aspectRatioCombo()->isEnabled());
    EXPECT_FALSE(aspect->zoomCheckBox()->isEnabled());
    for (SettingsSliderWithEditableValue *slider : aspect->transformSliders() + aspect->fillSliders())
        EXPECT_FALSE(slider->isEnabled());
    for (FlatImageButton *button : aspect->resetButtons())
        EXPECT_FALSE(button->isEnabled());
}

// --------------------------------------------------------------- processing

TEST_F(Tabs, ProcessingWritesEachControlAndKeepsClipLimitsApart)
{
    // The default model: its processing tab starts with aperture 1 and gain 12.
    EmulatedVorlant device; // Vorlant Odrin
    VorlantConnection *connection = open(device);
    ASSERT_TRUE(connection);
    auto processing = tab<ProcessingSettings>(connection);
    EXPECT_EQ(entries(processing->apertureCombo()), (QStringList{"0 (Drama)", "1", "2", "3 (Sport)"}));
    EXPECT_EQ(processing->apertureCombo()->currentData().toInt(), 1);
    EXPECT_EQ(processing->procAmpSliders()[0]->value(), 12);
    // Noise reduction off: its other controls wait.
    EXPECT_FALSE(processing->biasSlider()->isEnabled());
    EXPECT_FALSE(processing->splitScreenCheckBox()->isEnabled());

    // Noise reduction is turned on before bias is moved, so the bias slider is enabled when it is
    // written. A luma low at or above the device's luma high of 940 is written as 939.
    expectWrites<ProcessingSettings>(
        device, *processing,
        {{"gain", [](ProcessingSettings &t) { move(t.procAmpSliders()[0], 30); }, "Gain: 30\n"},
         {"sharpness", [](ProcessingSettings &t) { move(t.procAmpSliders()[4], 6); }, "Sharp: 6\n"},
         {"blue", [](ProcessingSettings &t) { move(t.colorSliders()[2], -20); }, "Blue: -20\n"},
         {"noise reduction", [](ProcessingSettings &t) { t.noiseReductionCheckBox()->click(); },
          "NOISE REDUCTION:\nEnabled: true\n"},
         {"bias", [](ProcessingSettings &t) { move(t.biasSlider(), -4); }, "Bias: -4\n"},
         {"scene detect", [](ProcessingSettings &t) { t.sceneDetectCheckBox()->click(); }, "Scenecut detect: false\n"},
         {"source type", [](ProcessingSettings &t) { choose(t.sourceTypeCombo(), 2); }, "Source type: Film\n"},
         {"aperture", [](ProcessingSettings &t) { choose(t.apertureCombo(), 2); }, "FRC aperture: 2\n"},
         // At or above the device's luma high (940): one below it.
         {"luma low", [](ProcessingSettings &t) { move(t.clipSliders()[0], 990); }, "Luma low: 939\n"},
         {"reset proc amp", [](ProcessingSettings &t) { t.resetButtons()[0]->click(); },
          "VIDEO PROC AMP:\nResetValues: 127\n"}});
    // The slider shows the value that was written, and 990 never reached the device.
    EXPECT_EQ(processing->clipSliders()[0]->value(), 939);
    EXPECT_EQ(device.emulator().log().find("Luma low: 990"), std::string::npos);
    EXPECT_TRUE(processing->biasSlider()->isEnabled());
    EXPECT_TRUE(processing->splitScreenCheckBox()->isEnabled());

    // A test pattern on the output: split screen shown off and not usable.
    ASSERT_TRUE(device.deviceChanges("NOISE REDUCTION:\nSplit screen: true"));
    ASSERT_TRUE(waitFor([&] { return processing->splitScreenCheckBox()->isChecked(); }));
    // A test pattern on the output disables split screen and shows it unchecked, while the red
    // overlay stays usable.
    ASSERT_TRUE(device.deviceChanges("TEST PATTERN:\nOutput: Bars"));
    EXPECT_TRUE(waitFor([&] { return !processing->splitScreenCheckBox()->isEnabled(); }));
    EXPECT_FALSE(processing->splitScreenCheckBox()->isChecked());
    EXPECT_TRUE(processing->redOverlayCheckBox()->isEnabled());

    // A hue changed on the device shows on the fourth proc amp slider.
    ASSERT_TRUE(device.deviceChanges("VIDEO PROC AMP:\nHue: 45"));
    EXPECT_TRUE(waitFor([&] { return processing->procAmpSliders()[3]->value() == 45; }));
}

TEST_F(Tabs, ProcessingAdvancedRowsByModelAndApertureRanges)
{
    // The aperture list is made from the device's range: a range of 1 to 3 gives three entries
    // with Drama on the first and Sport on the last. A single value gives one entry marked Drama.
    // A range too large to walk, or one whose low end is above its high end, gives "Not
    // available".
    const struct {
        const char *model;
        const char *apertureRange;
        bool advanced;
        QStringList apertures;
    } rows[] = {
        {"Vorlant Tovel", "1 3", false, {"1 (Drama)", "2", "3 (Sport)"}},
        {"Vorlant Kelmar", "2 2", true, {"2 (Drama)"}},
        // A range the tab cannot list is shown as unavailable, never walked.
        {"Vorlant Brisen", "0 2000000000", false, {"Not available"}},
        {"Vorlant Odrin", "3 1", true, {"Not available"}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.model);
        EmulatedVorlant device(row.model);
        VorlantConnection *connection = open(device);
        ASSERT_TRUE(connection);
        // The range is sent as "low high", the same form the wait below compares against.
        ASSERT_TRUE(device.deviceChanges(std::string("VIDEO ADVANCED AVAILABILITY:\nFRC aperture range: ") +
                                         row.apertureRange));
        // The tab is built only once the connection reports exactly this range, because the tab
        // makes its aperture list when it opens.
        ASSERT_TRUE(waitFor([&] {
            _VorlantAPIFrcAperture low = vorlantAPIFrcAperture0, high = vorlantAPIFrcAperture0;
            return connection->getFrcApertureRange(&low, &high) &&
                   QString("%1 %2").arg(int(low)).arg(int(high)) == row.apertureRange;
        }));
        auto processing = tab<ProcessingSettings>(connection);
        // Scene detect and source type are advanced rows that only some models build.
        EXPECT_EQ(processing->sceneDetectCheckBox() != nullptr, row.advanced);
        EXPECT_EQ(processing->sourceTypeCombo() != nullptr, row.advanced);
        EXPECT_EQ(entries(processing->apertureCombo()), row.apertures);
        // An aperture list that cannot be shown is also disabled.
        if (row.apertures == QStringList{"Not available"}) {
            EXPECT_FALSE(processing->apertureCombo()->isEnabled());
        }
    }
}

// --------------------------------------------------------------------- data

TEST(TimecodeFields, ValidatorsByFieldAndFrameRateClass)
{
    // Field 0 takes up to 23 and field 1 up to 59; field 3 takes up to 29, 24 or 23 for frame rate
    // classes 0, 1 and 2.
    QWidget row;
    TimecodeEdit edit(&row);
    const struct {
        int field;
        int frameRateClass;
        const char *text;
        bool acceptable;
    } rows[] = {
        {0, 0, "7", true},   {0, 0, "23", true},  {0, 0, "24", false}, {1, 0, "59", true},
        {1, 0, "60", false}, {3, 0, "25", true},  {3, 0, "29", true},  {3, 0, "30", false},
        {3, 1, "24", true},  {3, 1, "25", false}, {3, 2, "23", true},  {3, 2, "24", false},
    };
    for (const auto &row : rows) {
        edit.setFrameRateClass(row.frameRateClass);
        SettingsLineEdit *field = edit.field(row.field);
        field->setText(QString());
        // keyClicks types real keys, so the validator can refuse a keystroke. The text is compared
        // as well, because a refused key leaves the field holding less than was typed.
        QTest::keyClicks(field, row.text);
        EXPECT_EQ(field->hasAcceptableInput() && field->text() == row.text, row.acceptable)
            << row.field << " " << row.frameRateClass << " " << row.text;
    }
}

TEST(TimecodeFields, FinishedFieldsMakeTheEightDigitsAndDigitsFillTheFields)
{
    QWidget row;
    TimecodeEdit edit(&row);
    // Eight digits fill the four two-digit fields in order.
    edit.setText("01020304");
    EXPECT_EQ(edit.field(0)->text(), "01");
    EXPECT_EQ(edit.field(3)->text(), "04");
    QSignalSpy changed(&edit, &QLineEdit::textChanged);
    // A finished field is padded to two digits and the eight-digit text is rebuilt from the
    // fields, which emits textChanged once.
    edit.field(0)->setText("7");
    emit edit.field(0)->editingFinished();
    EXPECT_EQ(edit.text(), "07020304");
    EXPECT_EQ(edit.field(0)->text(), "07");
    EXPECT_EQ(changed.count(), 1);
    // A field that is not acceptable holds everything back.
    edit.field(2)->setText("");
    emit edit.field(2)->editingFinished();
    EXPECT_EQ(edit.text(), "07020304");
    // Drop frame changes only the separator before the frames to ';'; the others stay ':'.
    edit.setDropFrame(true);
    EXPECT_EQ(edit.separator(2)->text(), ";");
    EXPECT_EQ(edit.separator(1)->text(), ":");
}

TEST_F(Tabs, DataWritesTimecodeCaptionsAndIndexAndFollowsTheModes)
{
    // In the "Input" mode neither the start timecode nor the jam sync timecode can be typed.
    EmulatedVorlant device("Vorlant Brisen");
    VorlantConnection *connection = open(device);
    ASSERT_TRUE(connection);
    auto data = tab<DataSettings>(connection);
    ASSERT_TRUE(data->timecodeSourceCombo());
    // Mode "Input": neither timecode can be typed.
    EXPECT_FALSE(data->startEdit()->field(0)->isEnabled());
    EXPECT_FALSE(data->jamSyncEdit()->field(0)->isEnabled());
    EXPECT_EQ(data->jamSyncEdit()->text(), "10203040");
    EXPECT_EQ(entries(data->inputLineCombo()).value(0), "Auto");
    EXPECT_EQ(data->inputLineCombo()->currentText(), "14");

    // Generate is chosen first so the start fields are enabled when hours are typed. Hours of 7
    // are sent as part of a full value beginning "07:00:00". The second service combo is set by
    // index rather than item data.
    expectWrites<DataSettings>(
        device, *data,
        {{"mode", [](DataSettings &t) { choose(t.timecodeModeCombo(), 3); }, "Timecode mode: Generate\n"},
         {"start hours",
          [](DataSettings &t) {
              t.startEdit()->field(0)->setText("7");
              emit t.startEdit()->field(0)->editingFinished();
          },
          "Timecode generate value: 07:00:00"},
         {"source", [](DataSettings &t) { choose(t.timecodeSourceCombo(), 1); }, "Timecode source: LTC\n"},
         {"output line", [](DataSettings &t) { choose(t.outputLineCombo(), 12); }, "Timecode output line: 12\n"},
         {"input line auto", [](DataSettings &t) { choose(t.inputLineCombo(), 0); }, "Timecode input line: 0\n"},
         {"captions", [](DataSettings &t) { t.closedCaptionCheckBox()->click(); }, "CC enabled: false\n"},
         {"CC line", [](DataSettings &t) { choose(t.ccOutputLineCombo(), 15); }, "CC output line: 15\n"},
         {"service 2", [](DataSettings &t) { t.service2Combo()->setCurrentIndex(4); },
          "CC service2 language: Spanish\n"},
         {"index", [](DataSettings &t) { t.videoIndexCheckBox()->click(); }, "Index reaction: Off\n"},
         {"AFD", [](DataSettings &t) { choose(t.afdInsertCombo(), 2); }, "AFD insert type: Bypass\n"},
         {"reset AFD", [](DataSettings &t) { t.resetButtons()[2]->click(); }, "ResetValues: 229376\n"}});
    // After Generate, the start fields are usable and jam sync is not.
    EXPECT_EQ(data->startEdit()->field(0)->text(), "07");
    EXPECT_TRUE(data->startEdit()->field(0)->isEnabled());
    EXPECT_FALSE(data->jamSyncEdit()->field(0)->isEnabled());

    // In JamSync both timecodes can be typed, and a DF drop-frame mode turns the frames separator
    // into ';'.
    ASSERT_TRUE(device.deviceChanges("ANCILLARY DATA:\nTimecode mode: JamSync\nTimecode drop frame mode: DF"));
    EXPECT_TRUE(waitFor([&] { return data->jamSyncEdit()->field(0)->isEnabled(); }));
    EXPECT_TRUE(data->startEdit()->field(0)->isEnabled());
    EXPECT_EQ(data->startEdit()->separator(2)->text(), ";");

    // A 25-frame output: frames up to 24.
    ASSERT_TRUE(device.deviceChanges("VIDEO OUTPUT:\nVideo mode: 1080i50"));
    ASSERT_TRUE(waitFor([&] { return entries(data->dropFrameCombo()) == QStringList{"Non-drop frame"}; }));
    SettingsLineEdit *frames = data->startEdit()->field(3);
    frames->setText(QString());
    QTest::keyClicks(frames, "25");
    EXPECT_NE(frames->text(), "25");

    // No input signal: the input line cannot be chosen and lists Auto and 0.
    ASSERT_TRUE(device.deviceChanges("VIDEO INPUT:\nSignal present: false"));
    EXPECT_TRUE(waitFor([&] { return !data->inputLineCombo()->isEnabled(); }));
    EXPECT_EQ(entries(data->inputLineCombo()), (QStringList{"Auto", "0"}));
}

TEST_F(Tabs, DataLineListsOfAnUnlistableRangeAreUnavailable)
{
    EmulatedVorlant device("Vorlant Odrin");
    VorlantConnection *connection = open(device);
    ASSERT_TRUE(connection);
    // A range of about four billion lines is too long to list, so the tab shows "Not available"
    // and disables the combo instead of walking it.
    EXPECT_TRUE(device.deviceChanges("ANCILLARY DATA AVAILABILITY:\nCC input line range: 1 4000000000"));
    ASSERT_TRUE(waitFor([&] {
        uint32_t low = 0, high = 0;
        return connection->getClosedCaptionInputLineRange(&low, &high) && high == 4000000000u;
    }));
    auto data = tab<DataSettings>(connection);
    // This model builds no timecode source choice.
    EXPECT_FALSE(data->timecodeSourceCombo());
    EXPECT_EQ(entries(data->ccInputLineCombo()), QStringList{"Not available"});
    EXPECT_FALSE(data->ccInputLineCombo()->isEnabled());
    // The output lines run from 10 to 22, which is 13 entries.
    EXPECT_EQ(entries(data->ccOutputLineCombo()).size(), 13); // 10 to 22
}

// -------------------------------------------------------------------- audio

TEST(AudioUnits, RoundingAndFramesToMilliseconds)
{
    // Halves round away from zero: 2.5 gives 3 and -2.5 gives -3, while -3.5 × 10 gives -35.
    const struct {
        double shown;
        int32_t written;
    } rounding[] = {{-3.5 * 10, -35}, {-0.1 * 10, -1}, {2.5, 3}, {-2.5, -3}, {-7.5 * 2, -15}, {0.0, 0}};
    for (const auto &row : rounding)
        EXPECT_EQ(AudioSettings::roundHalfAway(row.shown), row.written) << row.shown;

    // A factor is the frame rate divided by 500, so a factor of 0.05 is 25 Hz.
    const float rate25 = 25.0f / 500.0f;
    const float rate50 = 50.0f / 500.0f;
    // Every row fits milliseconds = frames × 2 ÷ factor, limited to [minimum, maximum]. Two frames
    // at 0.05 give 80; twenty frames give 800, which becomes 300; -1 frame gives -40, which
    // becomes 0.
    const struct {
        double frames;
        float factor;
        int32_t minimum, maximum, milliseconds;
    } delays[] = {
        {2.0, rate25, 0, 300, 80},  {1.0, rate25, 0, 300, 40},   {2.0, rate50, 0, 300, 40},
        {20.0, rate25, 0, 300, 300}, {-1.0, rate25, 0, 300, 0}, {0.5, rate25, 0, 300, 20},
    };
    for (const auto &row : delays)
        EXPECT_EQ(AudioSettings::framesToDelay(row.frames, row.factor, row.minimum, row.maximum), row.milliseconds)
            << row.frames;
}

TEST_F(Tabs, AudioGainDelayUnitsAndMappingAgainstTheDevice)
{
    EmulatedVorlant device; // Vorlant Odrin
    VorlantConnection *connection = open(device);
    ASSERT_TRUE(connection);
    auto audio = tab<AudioSettings>(connection);
    // This model has a meter choice and an analog input level chosen by buttons, not a slider, and
    // no input mapping combos.
    ASSERT_TRUE(audio->meterCombo());
    ASSERT_TRUE(audio->analogInGroup());
    EXPECT_FALSE(audio->analogInSlider());
    EXPECT_TRUE(audio->inputCombos().isEmpty());
    // Sixteen output mapping combos; the fourth starts on the fourth input.
    ASSERT_EQ(audio->outputCombos().size(), 16);
    EXPECT_EQ(audio->outputCombos()[3]->currentText(), "Audio input 4");

    // Gain -3.5 is written as -35, that is tenths of a dB rounded half away from zero. The output
    // entry with data 26 goes out as the device's source name.
    expectWrites<AudioSettings>(
        device, *audio,
        {{"gain", [](AudioSettings &t) { move(t.gainSlider(), -3.5); }, "AudioInLevel0: -35\n"},
         {"delay ms", [](AudioSettings &t) { move(t.delaySlider(), 40); }, "AudioUserDelay0: 40\n"},
         {"output 4", [](AudioSettings &t) { choose(t.outputCombos()[3], 26); }, "AudioOut3: TT750\n"},
         {"meter", [](AudioSettings &t) { choose(t.meterCombo(), 2); }, "Audio meter channels: MeterChan5&6\n"},
         {"analog in", [](AudioSettings &t) { click(t.analogInGroup(), 12); }, "Analog input ref level: 12\n"}});

    // Frames of a 25 Hz input: 40 ms is one frame; two frames are 80 ms.
    ASSERT_TRUE(device.deviceChanges("VIDEO INPUT:\nVideo mode: 1080p25"));
    ASSERT_TRUE(waitFor([&] { return std::abs(audio->frameFactor() - 0.05f) < 1e-6f; }));
    // Switching the delay to frames shows the device's 40 ms as 1 frame, and 2 frames are written
    // as 80 ms.
    click(audio->delayUnitsGroup(), 0);
    EXPECT_FALSE(audio->delayInMilliseconds());
    EXPECT_EQ(audio->delaySlider()->value(), 1.0);
    move(audio->delaySlider(), 2.0);
    EXPECT_TRUE(device.emulator().waitForLog("AudioUserDelay0: 80\n"));
    // A 50 Hz input re-expresses the device's delay.
    ASSERT_TRUE(device.deviceChanges("VIDEO INPUT:\nVideo mode: 1080p50"));
    EXPECT_TRUE(waitFor([&] { return audio->delaySlider()->value() == 4.0; }));

    // A mute mapping set on the device shows as "Mute" in the first output combo.
    ASSERT_TRUE(device.deviceChanges("AUDIO:\nAudioOut0: TTMute"));
    EXPECT_TRUE(waitFor([&] { return audio->outputCombos()[0]->currentText() == "Mute"; }));
}

TEST_F(Tabs, AudioSectionsByModel)
{
    // Which audio sections each model builds, and how many input pairs it maps.
    const struct {
        const char *model;
        bool meter, slider, choice;
        int inputPairs;
    } rows[] = {
        {"Vorlant Tovel", false, true, false, 8},
        {"Vorlant Brisen", false, true, false, 0},
        {"Vorlant Kelmar", false, false, false, 0},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.model);
        EmulatedVorlant device(row.model);
        VorlantConnection *connection = open(device);
        ASSERT_TRUE(connection);
        auto audio = tab<AudioSettings>(connection);
        EXPECT_EQ(audio->meterCombo() != nullptr, row.meter);
        EXPECT_EQ(audio->analogInSlider() != nullptr, row.slider);
        EXPECT_EQ(audio->analogInGroup() != nullptr, row.choice);
        EXPECT_EQ(audio->inputCombos().size(), row.inputPairs);
        // Level 4 on the device is 2.0 dB on the slider, so the level is twice the dB value: -7.5
        // dB is written as -15.
        if (row.slider) {
            // The device's level 4 is 2.0 dB; -7.5 dB is written as -15.
            EXPECT_EQ(audio->analogInSlider()->value(), 2.0);
            move(audio->analogInSlider(), -7.5);
            EXPECT_TRUE(device.emulator().waitForLog("Analog input ref level: -15\n"));
        }
    }
}

// Playback on the PCIe input takes every tab's controls away until it ends;
// then each tab reads the device again.
TEST_F(Tabs, PlaybackDisablesTheProcessingDataAndAudioTabs)
{
    // Three tabs are open at once on one connection, and all of them must follow the playback
    // mode.
    EmulatedVorlant device; // Vorlant Odrin
    VorlantConnection *connection = open(device);
    ASSERT_TRUE(connection);
    auto processing = tab<ProcessingSettings>(connection);
    auto data = tab<DataSettings>(connection);
    auto audio = tab<AudioSettings>(connection);
    const struct {
        const char *tab;
        VorlantSettingsTab *settings;
        QWidget *control;
    } rows[] = {
        {"processing", processing.get(), processing->procAmpSliders()[0]},
        {"processing", processing.get(), processing->apertureCombo()},
        {"data", data.get(), data->timecodeModeCombo()},
        {"data", data.get(), data->startButton()},
        {"audio", audio.get(), audio->gainSlider()},
        {"audio", audio.get(), audio->outputCombos()[5]},
    };
    // Each tab must disable its whole control set, not only its first control.
    ASSERT_TRUE(device.deviceChanges("VIDEO INPUT:\nPCIe mode: Playback"));
    for (const auto &row : rows) {
        EXPECT_TRUE(waitFor([&] { return !row.settings->controlsEnabled(); })) << row.tab;
        EXPECT_FALSE(row.control->isEnabled()) << row.tab;
    }
    // Changed on the device meanwhile: read again once playback ends.
    ASSERT_TRUE(device.deviceChanges("VIDEO PROC AMP:\nGain: -7"));
    ASSERT_TRUE(device.deviceChanges("VIDEO INPUT:\nPCIe mode: None"));
    for (const auto &row : rows) {
        EXPECT_TRUE(waitFor([&] { return row.control->isEnabled(); })) << row.tab;
    }
    // After playback the tab reads the device again and shows -7. The log never holds a "Gain: -7"
    // write, so the value came from the device and was not written back.
    EXPECT_EQ(processing->procAmpSliders()[0]->value(), -7);
    EXPECT_FALSE(device.emulator().log().find("Gain: -7") != std::string::npos);
}

// A tab reads every group it shows when it opens: on a device whose state
// differs from the emulator's start in each of those groups, every tab shows
// the device's values (and, in playback, no usable control) at once.
TEST_F(Tabs, EachTabOpensOnWhatTheDeviceHolds)
{
    EmulatedVorlant device; // Vorlant Odrin
    VorlantConnection *connection = open(device);
    ASSERT_TRUE(connection);
    // Each block differs from the emulator's start state in a group that one of the tabs shows.
    for (const char *block : {"VARIABLE ASPECT RATIO:\nVariable Aspect Ratio trim X left: 20",
                              "VIDEO ADJUST:\nAspect fill Cb: 300\nRed: 30",
                              "NOISE REDUCTION:\nEnabled: true\nSplit screen: true",
                              "TEST PATTERN:\nOutput: Bars", "VIDEO ADVANCED:\nProcessing: Lowest Latency",
                              "VIDEO OUTPUT:\nVideo mode: 625i50 PAL\nOutput sdi mode: LevelB",
                              "VIDEO INPUT:\nVideo mode: 1080p25"})
        ASSERT_TRUE(device.deviceChanges(block)) << block;
    // The device sends its changes in order: the last one here means all.
    ASSERT_TRUE(waitFor([&] {
        _VorlantAPIVideoMode mode = vorlantAPIVideoModeNTSC;
        return connection->getInputVideoMode(&mode) && mode == vorlantAPIVideoMode1080p25;
    }));
    // The tabs are built only after every change has arrived, so what they show comes from reading
    // the device when they open.
    auto aspect = tab<AspectSettings>(connection);
    auto processing = tab<ProcessingSettings>(connection);
    auto data = tab<DataSettings>(connection);
    auto audio = tab<AudioSettings>(connection);
    auto setup = tab<SetupSettings>(connection);
    EXPECT_EQ(aspect->transformSliders()[2]->value(), 20);
    EXPECT_EQ(aspect->fillSliders()[1]->value(), 300);
    EXPECT_EQ(processing->colorSliders()[0]->value(), 30);
    EXPECT_TRUE(processing->noiseReductionCheckBox()->isChecked());
    // The pattern on the output shows split screen off and not usable.
    EXPECT_FALSE(processing->splitScreenCheckBox()->isChecked());
    EXPECT_FALSE(processing->splitScreenCheckBox()->isEnabled());
    // A PAL output offers only non-drop frame.
    EXPECT_EQ(entries(data->dropFrameCombo()), QStringList{"Non-drop frame"});
    // The lines of a 576-line frame (1080 lines: 9 to 20).
    const QStringList outputLines = entries(data->outputLineCombo());
    ASSERT_FALSE(outputLines.isEmpty());
    EXPECT_EQ(outputLines.first(), "6");
    EXPECT_EQ(outputLines.last(), "22");
    EXPECT_EQ(entries(data->afdLineCombo()).value(13), "22");
    EXPECT_NEAR(audio->frameFactor(), 0.05f, 1e-6f);
    // Lowest Latency is processing id 1, and LevelB is SDI mode index 1.
    EXPECT_EQ(setup->processingGroup()->checkedId(), 1);
    EXPECT_EQ(setup->sdiModeCombo()->currentIndex(), 1);

    // In playback every tab opens with its controls taken away.
    ASSERT_TRUE(device.deviceChanges("VIDEO INPUT:\nPCIe mode: Playback"));
    ASSERT_TRUE(waitFor([&] { return !aspect->controlsEnabled(); }));
    EXPECT_FALSE(tab<AspectSettings>(connection)->controlsEnabled());
    EXPECT_FALSE(tab<ProcessingSettings>(connection)->controlsEnabled());
    EXPECT_FALSE(tab<DataSettings>(connection)->controlsEnabled());
    EXPECT_FALSE(tab<AudioSettings>(connection)->controlsEnabled());
    EXPECT_FALSE(tab<SetupSettings>(connection)->controlsEnabled());
    EXPECT_FALSE(tab<ConfigurationSettings>(connection)->factoryResetButton()->isEnabled());

    // The analog audio output's choice, on a model that has it.
    EmulatedVorlant brisen("Vorlant Brisen");
    VorlantConnection *second = open(brisen);
    ASSERT_TRUE(second);
    ASSERT_TRUE(brisen.deviceChanges("AUDIO:\nAES output select: true"));
    // The setup tab is built only after the connection reports the AES select as non-zero, so it
    // opens on that state.
    ASSERT_TRUE(waitFor([&] {
        int32_t aes = 0;
        return second->getAudioAESAnalogOutputSelect(&aes) && aes != 0;
    }));
    auto brisenSetup = tab<SetupSettings>(second);
    ASSERT_NE(brisenSetup->audioOutputGroup(), nullptr);
    EXPECT_EQ(brisenSetup->audioOutputGroup()->checkedId(), 1);
}

// -------------------------------------------------------------------- resets

// Each reset button sends its own group's mask in its own block, and nothing
// else (the masks are the constants shared with the library's blocks).
TEST_F(Tabs, EachResetButtonSendsItsMaskInItsBlock)
{
    // Each button is fetched through a function so that a button the model lacks comes back null:
    // QList::value gives nullptr beyond the end.
    struct Row
    {
        const char *what;
        std::function<QAbstractButton *()> button;
        // The whole text the device receives for the press, ending with the blank line that closes
        // a block.
        const char *received; // the block the device receives
    };
    // Each of the two models builds one of the two model-specific audio buttons, so eleven of the
    // twelve rows apply to each model.
    for (const char *model : {"Vorlant Odrin", "Vorlant Tovel"}) {
        SCOPED_TRACE(model);
        EmulatedVorlant device(model);
        VorlantConnection *connection = open(device);
        ASSERT_TRUE(connection);
        auto processing = tab<ProcessingSettings>(connection);
        auto aspect = tab<AspectSettings>(connection);
        auto data = tab<DataSettings>(connection);
        auto audio = tab<AudioSettings>(connection);
        const std::vector<Row> rows = {
            {"proc amp", [&] { return processing->resetButtons().value(0); }, "VIDEO PROC AMP:\nResetValues: 127\n\n"},
            {"colour correction", [&] { return processing->resetButtons().value(1); },
             "VIDEO ADJUST:\nResetValues: 7\n\n"},
            {"clip", [&] { return processing->resetButtons().value(2); }, "VIDEO ADJUST:\nResetValues: 120\n\n"},
            {"variable aspect", [&] { return aspect->resetButtons().value(0); },
             "VARIABLE ASPECT RATIO:\nResetValues: 63\n\n"},
            {"aspect fill", [&] { return aspect->resetButtons().value(1); }, "VIDEO ADJUST:\nResetValues: 896\n\n"},
            {"timecode", [&] { return data->resetButtons().value(0); }, "ANCILLARY DATA:\nResetValues: 32704\n\n"},
            {"closed captions", [&] { return data->resetButtons().value(1); },
             "ANCILLARY DATA:\nResetValues: 63\n\n"},
            {"AFD", [&] { return data->resetButtons().value(2); }, "ANCILLARY DATA:\nResetValues: 229376\n\n"},
            {"audio gain and delay", [&] { return audio->resetGainDelayButton(); }, "AUDIO:\nResetValues: 6\n\n"},
            {"audio output mapping", [&] { return audio->resetMappingButton(); }, "AUDIO:\nResetValues: 1\n\n"},
            // Vorlant Tovel only.
            {"audio input mapping", [&] { return audio->resetInputMappingButton(); }, "AUDIO:\nResetValues: 8\n\n"},
            // Vorlant Odrin only.
            {"audio meter channels", [&] { return audio->resetMeterButton(); }, "AUDIO:\nResetValues: 16\n\n"},
        };
        int pressed = 0;
        for (const Row &row : rows) {
            QAbstractButton *button = row.button();
            if (!button)
                continue;
            ++pressed;
            // The log length before the press marks where this press's blocks begin.
            const size_t logged = device.emulator().log().size();
            button->click();
            EXPECT_TRUE(waitFor([&] { return device.emulator().log().size() > logged; })) << row.what;
            // The extra 100 ms lets any further block arrive, so a press that sends more than one
            // block shows up in the comparison.
            QTest::qWait(100);
            // The blocks that reached the device since the press: this one.
            std::string sent = device.emulator().log().substr(logged);
            // PING blocks, six characters each, are removed so that only the blocks caused by the
            // press are left; exact equality then means nothing else was sent.
            for (size_t at = sent.find("PING\n\n"); at != std::string::npos; at = sent.find("PING\n\n"))
                sent.erase(at, 6);
            EXPECT_EQ(sent, row.received) << row.what;
        }
        // A count below eleven means a reset button that the model should have was not built.
        EXPECT_EQ(pressed, 11) << "a reset button of the model was not built";
    }
}

// ----------------------------------------------------------------- pictures

// Every visible control of the tab lies within the width the card shows (the
// tab scrolls only vertically), and the picture is not blank.
void checkPicture(VorlantSettingsTab &tab, const QString &name)
{
    // The controls are measured against the scroll area's viewport, which is the width the card
    // actually shows.
    QWidget *content = tab.contentWidget();
    ASSERT_TRUE(content);
    const int visibleWidth = tab.scrollArea()->viewport()->width();
    EXPECT_GT(visibleWidth, 400);
    // Every visible child with a width must lie inside [0, viewport width] once mapped into the
    // content widget's coordinates.
    for (QWidget *child : content->findChildren<QWidget *>()) {
        if (!child->isVisibleTo(content) || child->width() == 0)
            continue;
        const QRect area(child->mapTo(content, QPoint(0, 0)), child->size());
        EXPECT_LE(area.right(), visibleWidth) << name.toStdString() << ": " << child->metaObject()->className()
                                              << " " << child->objectName().toStdString();
        EXPECT_GE(area.left(), 0) << name.toStdString();
    }
    // Every third pixel in each direction is sampled; more than 20 distinct colours counts as a
    // drawn picture.
    const QImage shot = content->grab().toImage();
    ASSERT_FALSE(shot.isNull());
    QSet<QRgb> colours;
    for (int y = 0; y < shot.height(); y += 3)
        for (int x = 0; x < shot.width(); x += 3)
            colours.insert(shot.pixel(x, y));
    EXPECT_GT(colours.size(), 20) << name.toStdString() << " looks blank";
    // The folder comes from the build; it is created first so the save cannot fail on a missing
    // folder.
    QDir().mkpath(QStringLiteral(VORLANT_SCREENSHOTS "/tabs"));
    EXPECT_TRUE(shot.save(QStringLiteral(VORLANT_SCREENSHOTS "/tabs/%1.png").arg(name)));
}

TEST_F(Tabs, PicturesOfEveryTabFitTheCard)
{
    // Both models are checked because they build different rows.
    for (const char *model : {"Vorlant Odrin", "Vorlant Tovel"}) {
        SCOPED_TRACE(model);
        EmulatedVorlant device(model);
        VorlantConnection *connection = open(device);
        ASSERT_TRUE(connection);
        // The file suffix is the second word of the model name in lowercase, so "A B" gives "b".
        const QString suffix = QString(model).section(' ', 1).toLower();
        // Each tab is a temporary that lives until checkPicture returns and is then destroyed.
        checkPicture(*tab<SetupSettings>(connection), "setup-" + suffix);
        checkPicture(*tab<ProcessingSettings>(connection), "processing-" + suffix);
        checkPicture(*tab<AspectSettings>(connection), "aspect-" + suffix);
        checkPicture(*tab<DataSettings>(connection), "data-" + suffix);
        checkPicture(*tab<AudioSettings>(connection), "audio-" + suffix);
        checkPicture(*tab<ConfigurationSettings>(connection), "configure-" + suffix);
    }
}

} // namespace
