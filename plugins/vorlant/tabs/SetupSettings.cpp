/*
 * Builds the Setup tab (input, output, video setup, still frame, test patterns, reference), fills
 * it from the device on property-set notifications and writes changes back. Radio and image rows
 * are ChoiceGroups whose button ids are device values; a click writes at once through a slot,
 * while combos, sliders and the check box wait for applyChangedValues and are written only when
 * pending. Rows exist only when the model has them or the device reports them available, so many
 * member pointers stay null and are checked before use. Still-frame actions go through a
 * confirmation dialog or through signals to the page, and m_controlsEnabled is part of the
 * enabling conditions.
 */
#include "tabs/SetupSettings.h"

#include "card/VorlantConfirmDialogs.h"
#include "connection/VorlantConnection.h"
#include "settings/SettingsControls.h"
#include "widgets/CardPushButton.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QPointer>

#include <functional>
#include <utility>

namespace {

// The output formats, in the order the list shows them.
constexpr int outputFormatOrder[] = {0,  2,  1,  4,  3,  5,  7,  6,  8,  13, 12, 11, 10, 9,  15, 14, 16,
                                     17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 33, 32, 31};
// Checks the count against videoModeCount; the entries are the values 0 to 33, each appearing
// once.
static_assert(sizeof(outputFormatOrder) / sizeof(outputFormatOrder[0]) == videoModeCount);

// Writes a combo's value (its entry's item data) through one setter.
using ComboWrite = std::function<bool(VorlantConnection *, int)>;

// Wraps a device setter so a combo's int item data is cast to the setter's parameter type, which
// lets setters with different enum types share one table in applyChangedValues.
template <typename Value> ComboWrite comboWrite(bool (VorlantConnection::*setter)(Value))
{
    return [setter](VorlantConnection *device, int value) { return (device->*setter)(Value(value)); };
}

} // namespace

// Sections are built in display order, with the still-frame section only on models that have that
// row; refreshAll then fills every control from the device after the layout is finished.
SetupSettings::SetupSettings(VorlantConnection *connection, QWidget *parent)
    : VorlantSettingsTab(connection, parent)
{
    setObjectName(QStringLiteral("setupSettings"));
    buildInput();
    buildOutput();
    buildVideoSetup();
    if (has(VorlantRow::StillFrame))
        buildStillFrame();
    buildTestPatterns();
    buildReference();
    finishLayout();
    refreshAll();
    setTabStatus(true);
}

bool SetupSettings::has(VorlantRow row) const
{
    return vorlantModelHas(modelIndex(), row);
}

// The choice list adds its buttons to the tab, and idClicked is connected so the slot receives the
// id each button was added with, which is the device value. A list that adds no group yields a
// ChoiceGroup without one and nothing is connected. Extra arguments go to addToTab; the radio rows
// pass 1.
template <typename List, typename... Columns>
ChoiceGroup SetupSettings::addChoiceRow(List &list, const QString &caption, void (SetupSettings::*onClicked)(int),
                                        Columns... columns)
{
    QButtonGroup *group = list.addToTab(this, caption, columns...);
    rememberCaption(group, caption);
    if (group)
        connect(group, &QButtonGroup::idClicked, this, onClicked);
    return group;
}

// ------------------------------------------------------------------ rows

void SetupSettings::buildInput()
{
    addSection(tr("Input"));
    ImageChoiceList inputs;
    // Button ids are the source values later cast for setInputVideoSource: two-SDI models get
    // buttons with ids 0 and 6, others a single SDI button with id 0.
    if (has(VorlantRow::VideoInputTwoSdi)) {
        inputs.add(QPixmap(QStringLiteral(":/SDI")), 0, tr("SDI 1"));
        inputs.add(QPixmap(QStringLiteral(":/SDI")), 6, tr("SDI 2"));
    } else {
        inputs.add(QPixmap(QStringLiteral(":/SDI")), 0, tr("SDI"));
    }
    if (has(VorlantRow::VideoInputOptical))
        inputs.add(QPixmap(QStringLiteral(":/Optical")), 5, tr("Optical"));
    if (has(VorlantRow::VideoInputHdmi))
        inputs.add(QPixmap(QStringLiteral(":/HDMI")), 1, tr("HDMI"));
    if (has(VorlantRow::VideoInputAnalog)) {
        inputs.add(QPixmap(QStringLiteral(":/Component")), 2, tr("Component"));
        inputs.add(QPixmap(QStringLiteral(":/Composite")), 3, tr("Composite"));
    }
    m_videoInput = addChoiceRow(inputs, tr("Video input:"), &SetupSettings::onInputChanged);

    // Left empty here; its entries are rebuilt on each input-configuration refresh, when the
    // available audio sources are asked for.
    m_audioInput = addComboBox(tr("Audio input:"), 240);

    if (has(VorlantRow::AudioOutput)) {
        RadioChoiceList outputs;
        // AES has id 1 and Analog id 0; the audio-mapping refresh checks AES for any nonzero
        // device value.
        outputs.add(tr("AES"), 1);
        outputs.add(tr("Analog"), 0);
        m_audioOutput = addChoiceRow(outputs, tr("Audio output:"), &SetupSettings::onAudioOutputClicked, 1);
    }

    m_inputFormat = addLabel(tr("Input format:"), QString());

    // Only bars and black are offered for the no-signal pattern, with the pattern value as item
    // data.
    m_noVideoInput = addComboBox(tr("No video input:"), 240);
    for (int pattern : {vorlantAPITestPatternBars, vorlantAPITestPatternBlack})
        m_noVideoInput->addItem(testPatternName(pattern), pattern);
}

void SetupSettings::buildOutput()
{
    addSection(tr("Output"));
    m_outputFormat = addComboBox(tr("Output format:"), 240);

    if (has(VorlantRow::OutputDisplay)) {
        ImageChoiceList options;
        options.add(QPixmap(QStringLiteral(":/Input")), vorlantAPIOutputOptionInput, tr("Input"));
        options.add(QPixmap(QStringLiteral(":/Freeze")), vorlantAPIOutputOptionFreeze, tr("Freeze"));
        options.add(QPixmap(QStringLiteral(":/Black")), vorlantAPIOutputOptionBlack, tr("Black"));
        options.add(QPixmap(QStringLiteral(":/Still")), vorlantAPIOutputOptionStill, tr("Still"));
        m_outputDisplay = addChoiceRow(options, tr("Output display:"), &SetupSettings::onOutputOptionClicked);
        // The still button gets its own tooltip style; its tooltip text is set or cleared by
        // resetOutputOptionsStillFrame.
        QButtonGroup *group = m_outputDisplay.group();
        if (QAbstractButton *still = group ? group->button(vorlantAPIOutputOptionStill) : nullptr)
            still->setStyleSheet(
                QStringLiteral("QToolTip {\tbackground: black;\tcolor: white;\tborder: 0px;\tpadding: 2px;}"));
    }
    // Placeholder range of 0 to 50 with one decimal; resetOutputOptionsStillFrame replaces it with
    // the device range divided by m_transitionScale.
    if (has(VorlantRow::TransitionSettings))
        m_transition = addEditableSlider(tr("Transition settings:"), 0.0, 50.0, 1, tr("Sec"), false, 0.0);
}

void SetupSettings::buildVideoSetup()
{
    addSection(tr("Video Setup"));
    VorlantConnection *device = connection();
    // Reset to 0 before each availability query so an earlier answer is never read for a later
    // question.
    int32_t answer = 0;

    if (has(VorlantRow::ProcessingMode)) {
        RadioChoiceList modes;
        modes.add(tr("Lowest latency"), vorlantAPIProcModeSimple);
        modes.add(tr("Highest quality"), vorlantAPIProcModeNormal);
        m_processing = addChoiceRow(modes, tr("Processing:"), &SetupSettings::onProcModeClicked, 1);
    }
    if (has(VorlantRow::SdiOutput)) {
        m_sdiOutput = addComboBox(tr("SDI output:"), 240);
        // Only demux modes the device answers yes for are listed, with the mode number as item
        // data.
        for (int mode = 0; mode <= 2; ++mode) {
            answer = 0;
            if (answeredYes(device->isOutputDemuxModeAvailable(_VorlantAPIDemuxMode(mode), &answer), answer))
                m_sdiOutput->addItem(demuxModeName(mode), mode);
        }
    }
    answer = 0;
    // The 3G SDI row exists only if Level A output is available; when it does, both modes are
    // listed without further queries, and the video sampling row below works the same way.
    if (answeredYes(device->isOutputSDIModeAvailable(vorlantAPISDIModeLevelA, &answer), answer)) {
        m_sdiMode = addComboBox(tr("3G SDI output:"), 240);
        for (int mode = 0; mode <= 1; ++mode)
            m_sdiMode->addItem(sdiModeName(mode), mode);
    }
    if (has(VorlantRow::QuadSdiOutput)) {
        m_quadSdi = addComboBox(tr("Quad SDI output:"), 240);
        for (int output = 0; output <= 1; ++output)
            m_quadSdi->addItem(quadSDIOutputName(output), output);
    }
    answer = 0;
    if (answeredYes(device->isOutputPixelFormatAvailable(vorlantAPIPixelFormat444YCbCr, &answer), answer)) {
        m_videoSampling = addComboBox(tr("Video sampling:"), 240);
        for (int format = 0; format <= 2; ++format)
            m_videoSampling->addItem(pixelFormatHDName(format), format);
    }
    answer = 0;
    if (answeredYes(device->isAnalogOutputModeAvailable(vorlantAPIVideoSourceComponent, &answer), answer)) {
        m_analogOutput = addComboBox(tr("Analog output:"), 240);
        for (int mode : {vorlantAPIVideoSourceComponent, vorlantAPIVideoSourceComposite})
            m_analogOutput->addItem(videoSourceName(mode), mode);
    }
    if (has(VorlantRow::HdmiOutput)) {
        m_hdmiOutput = addComboBox(tr("HDMI output:"), 240);
        for (int format : {vorlantAPIPixelFormat422, vorlantAPIPixelFormat444RGB})
            m_hdmiOutput->addItem(pixelFormatName(format), format);
    }
}

void SetupSettings::buildStillFrame()
{
    addSection(tr("Still Frame"));
    // The validator limits what counts as acceptable input, and onStillFrameNameChanged writes
    // only acceptable input.
    m_stillName = addLineEdit(tr("Still frame:"), SettingsLineEdit::NonEmpty);
    m_stillName->setValidator(nameValidator());
    QString name;
    // Read once here; afterwards the name follows the device through refreshes.
    if (connection()->getStillFrameName(&name))
        m_stillName->setText(name);
    // Finishing an edit writes the name at once rather than waiting for applyChangedValues.
    connect(m_stillName, &QLineEdit::editingFinished, this, &SetupSettings::onStillFrameNameChanged);

    RadioChoiceList options;
    options.add(tr("Capture from current input"), 1);
    options.add(tr("Load from an external file"), 0);
    m_stillOptions =
        addChoiceRow(options, tr("Still frame options:"), &SetupSettings::onStillFrameOptionsClicked, 1);
    // Capture is the starting option, which matches the buttons' initial visibility with Load
    // hidden.
    m_stillOptions.setChecked(1);

    // A caption-less row 31 pixels high with buttons at fixed positions: Capture, Preview, Delete
    // and Save 83 pixels apart, and Load at Capture's position.
    QWidget *row = addRow(QString(), 31);
    auto button = [row](const QString &text, int x) {
        auto *made = new CardPushButton(text, row, 76, 25);
        made->applyStyleSheet();
        made->move(x, 3);
        return made;
    };
    m_capture = button(tr("Capture"), 205);
    m_preview = button(tr("Preview"), 288);
    m_delete = button(tr("Delete"), 371);
    rememberCaption(m_capture, tr("Capture still frame"));
    rememberCaption(m_preview, tr("Preview still frame"));
    rememberCaption(m_delete, tr("Delete still frame"));
    m_save = button(tr("Save"), 454);
    // Shown in Capture's place when the load option is chosen; see onStillFrameOptionsClicked.
    m_load = button(tr("Load"), 205);
    m_load->hide();
    connect(m_capture, &QAbstractButton::clicked, this, &SetupSettings::onStillFrameCaptureClicked);
    connect(m_preview, &QAbstractButton::clicked, this, &SetupSettings::onStillFramePreviewClicked);
    connect(m_delete, &QAbstractButton::clicked, this, &SetupSettings::onStillFrameDeleteClicked);
    connect(m_save, &QAbstractButton::clicked, this, &SetupSettings::onStillFrameSaveClicked);
    connect(m_load, &QAbstractButton::clicked, this, &SetupSettings::onStillFrameLoadClicked);
}

void SetupSettings::buildTestPatterns()
{
    addSection(tr("Test Patterns"));
    VorlantConnection *device = connection();
    m_testPattern = addComboBox(tr("Test patterns:"), 240);
    // Patterns 0 to 5 are queried and only available ones are listed, with the pattern number as
    // item data.
    for (int pattern = 0; pattern <= 5; ++pattern) {
        int32_t answer = 0;
        if (answeredYes(device->isTestPatternAvailable(_VorlantAPITestPattern(pattern), &answer), answer))
            m_testPattern->addItem(testPatternName(pattern), pattern);
    }
    int32_t motion = 0;
    // Without motion support the tone, motion and horizontal-rate rows are not built and their
    // pointers stay null, which later refreshes, enabling and writes check.
    if (!answeredYes(device->isTestPatternMotionAvailable(&motion), motion))
        return;
    m_testTone = addComboBox(tr("Test tones:"), 240);
    for (int tone = 0; tone <= 4; ++tone) {
        int32_t answer = 0;
        if (answeredYes(device->isTestToneAvailable(_VorlantAPITestTone(tone), &answer), answer))
            m_testTone->addItem(testToneName(tone), tone);
    }
    m_motion = addCheckBox(tr("Motion:"), tr("Enable test pattern motion"));
    m_horizontalRate = addEditableSlider(tr("Horizontal rate:"), 0, 100, 0, QString(), false, 0);
}

void SetupSettings::buildReference()
{
    addSection(tr("Reference"));
    RadioChoiceList types;
    types.add(tr("Input"), vorlantAPIVideoReferenceTypeInput);
    if (has(VorlantRow::InternalReference))
        types.add(tr("Internal"), vorlantAPIVideoReferenceTypeInternal);
    types.add(tr("External"), vorlantAPIVideoReferenceTypeExternal);
    // Internal appears only on models with that row; Input and External are always present.
    m_reference = addChoiceRow(types, tr("Video reference:"), &SetupSettings::onReferenceTypeClicked, 1);

    // Placeholder ranges; setOffsetRanges sets the ranges for the current output mode.
    m_lineOffset = addEditableSlider(tr("Line offset:"), 0, 100, 0, tr("ln"), false, 0);
    m_pixelOffset = addEditableSlider(tr("Pixel offset:"), 0, 100, 0, tr("px"), false, 0);

    if (has(VorlantRow::GenerateReference)) {
        RadioChoiceList generate;
        generate.add(tr("Blackburst reference sync"), vorlantAPIGenReferenceBlackburst);
        generate.add(tr("TriLevel reference sync"), vorlantAPIGenReferenceTriLevel);
        m_generate = addChoiceRow(generate, tr("Generate:"), &SetupSettings::onGenReferenceClicked, 1);
    }
}

// --------------------------------------------------------------- refresh

void SetupSettings::refreshAll()
{
    // The device-filenames set is not part of the full refresh; the still-frame name is read by
    // buildStillFrame, resetOutputOptionsStillFrame and that set's own notification.
    for (uint32_t id : {vorlantInputConfigurationPropertySetId, vorlantOutputConfigurationPropertySetId,
                        vorlantTestPatternPropertySetId, vorlantVideoAdvancedPropertySetId,
                        vorlantReferencePropertySetId, vorlantAudioMappingPropertySetId})
        onPropertyChanged(id);
}

void SetupSettings::onPropertyChanged(uint32_t propertySetId)
{
    // Tab status is false during the update and true at the end; no case returns from the method
    // early.
    setTabStatus(false);
    VorlantConnection *device = connection();
    switch (propertySetId) {
    case vorlantInputConfigurationPropertySetId: {
        followPlayback();
        if (QButtonGroup *group = m_videoInput.group()) {
            // The optical button is enabled only while the device reports the optical module
            // present and controls are enabled.
            if (QAbstractButton *optical = group->button(vorlantAPIVideoSourceFiberOpt)) {
                int32_t present = 0;
                optical->setEnabled(answeredYes(device->getInputOpticalModulePresent(&present), present) &&
                                    m_controlsEnabled);
            }
        }
        _VorlantAPIVideoSource source = vorlantAPIVideoSourceSDI1;
        if (device->getInputVideoSource(&source))
            m_videoInput.setChecked(source);
        _VorlantAPIVideoMode mode = vorlantAPIVideoModeNTSC;
        m_inputFormat->setText(device->getInputVideoMode(&mode) ? videoModeName(mode) : QString());
        // The audio list is rebuilt on each input change because availability is asked per source;
        // the current source is then selected, or -1 is passed when it cannot be read.
        m_audioInput->clear();
        const bool xlr = has(VorlantRow::AudioSourceXlr);
        for (int audio = 0; audio <= 3; ++audio) {
            int32_t answer = 0;
            if (answeredYes(device->isInputAudioSourceAvailable(_VorlantAPIAudioSource(audio), &answer), answer))
                m_audioInput->addItem(audioSourceName(audio, xlr), audio);
        }
        _VorlantAPIAudioSource audio = vorlantAPIAudioSourceEmbedded;
        selectByValue(m_audioInput, device->getInputAudioSource(&audio) ? int(audio) : -1);
        // The output formats depend on the input mode and the still-frame controls on the input
        // signal, so both are rebuilt on an input change.
        resetOutputFormats();
        resetOutputOptionsStillFrame();
        break;
    }
    case vorlantOutputConfigurationPropertySetId: {
        _VorlantAPIVideoMode mode = vorlantAPIVideoModeNTSC;
        const bool haveMode = device->getOutputVideoMode(&mode);
        selectByValue(m_outputFormat, haveMode ? int(mode) : -1);
        // Offset ranges depend on the output mode; -1 when it cannot be read pins both sliders to
        // 0 to 0.
        setOffsetRanges(haveMode ? int(mode) : -1);
        // The value by reference: it is read after the getter beside it ran.
        auto select = [](SettingsComboBox *box, bool answered, const auto &value) {
            if (box)
                selectByValue(box, answered ? int(value) : -1);
        };
        _VorlantAPIDemuxMode demux = vorlantAPIDemuxSingleLink;
        if (m_sdiOutput)
            select(m_sdiOutput, device->getOutputDualLinkEnabled(&demux), demux);
        _VorlantAPIPixelFormat format = vorlantAPIPixelFormat422;
        if (m_videoSampling)
            select(m_videoSampling, device->getOutputPixelFormat(&format), format);
        _VorlantAPISDIMode sdi = vorlantAPISDIModeLevelA;
        if (m_sdiMode)
            select(m_sdiMode, device->getOutputSDIMode(&sdi), sdi);
        _VorlantAPIQuadSDIOutput quad = vorlantAPIQuadSDIOutputLink;
        if (m_quadSdi)
            select(m_quadSdi, device->getQuadSDIOutput(&quad), quad);
        _VorlantAPIVideoSource analog = vorlantAPIVideoSourceComponent;
        if (m_analogOutput)
            select(m_analogOutput, device->getAnalogOutputMode(&analog), analog);
        _VorlantAPIPixelFormat hdmi = vorlantAPIPixelFormat422;
        if (m_hdmiOutput)
            select(m_hdmiOutput, device->getHDMIOutput(&hdmi), hdmi);
        resetOutputOptionsStillFrame();
        break;
    }
    case vorlantReferencePropertySetId: {
        _VorlantAPIVideoReferenceType type = vorlantAPIVideoReferenceTypeInput;
        const bool haveType = device->getReferenceType(&type);
        if (haveType)
            m_reference.setChecked(type);
        // Offsets are adjustable only with an external reference; enableOffsets also requires the
        // reference to be locked.
        enableOffsets(haveType && type == vorlantAPIVideoReferenceTypeExternal);
        _VorlantAPIVideoMode mode = vorlantAPIVideoModeNTSC;
        setOffsetRanges(device->getOutputVideoMode(&mode) ? int(mode) : -1);
        // Both offsets are left alone while either slider is dragged; a plain setValue is enough
        // since the ranges were just set.
        if (!isDragging(m_lineOffset) && !isDragging(m_pixelOffset)) {
            int32_t line = 0, pixel = 0;
            device->getReferenceLineOffset(&line);
            device->getReferencePixelOffset(&pixel);
            m_lineOffset->setValue(line);
            m_pixelOffset->setValue(pixel);
        }
        if (has(VorlantRow::GenerateReference)) {
            _VorlantAPIGenReference generate = vorlantAPIGenReferenceBlackburst;
            if (device->getGenRef(&generate))
                m_generate.setChecked(generate);
            if (QButtonGroup *group = m_generate.group()) {
                // Each generated-reference button is enabled only when the device answers that
                // type available and controls are enabled.
                for (int id : {vorlantAPIGenReferenceBlackburst, vorlantAPIGenReferenceTriLevel}) {
                    int32_t answer = 0;
                    if (QAbstractButton *button = group->button(id))
                        button->setEnabled(
                            answeredYes(device->isGenRefAvailable(_VorlantAPIGenReference(id), &answer), answer) &&
                            m_controlsEnabled);
                }
            }
        }
        break;
    }
    case vorlantVideoAdvancedPropertySetId:
        if (has(VorlantRow::ProcessingMode)) {
            _VorlantAPIProcMode mode = vorlantAPIProcModeNormal;
            if (device->getProcMode(&mode))
                m_processing.setChecked(mode);
        }
        break;
    case vorlantTestPatternPropertySetId: {
        _VorlantAPITestPattern pattern = vorlantAPITestPatternNone;
        const bool havePattern = device->getTestPatternOutput(&pattern);
        selectByValue(m_testPattern, havePattern ? int(pattern) : -1);
        _VorlantAPITestPattern noSignal = vorlantAPITestPatternNone;
        selectByValue(m_noVideoInput, device->getTestPatternNoSignal(&noSignal) ? int(noSignal) : -1);
        // Stays 0 when there is no motion check box, so enableTestWidgets then gets motion off.
        int32_t motion = 0;
        if (m_testTone) {
            _VorlantAPITestTone tone = vorlantAPITestToneNone;
            selectByValue(m_testTone, device->getTestPatternTone(&tone) ? int(tone) : -1);
        }
        if (m_motion) {
            device->getTestPatternMotion(&motion);
            m_motion->setChecked(motion != 0);
        }
        if (m_horizontalRate && !isDragging(m_horizontalRate)) {
            int32_t minimum = 0, maximum = 0, rate = 0;
            device->getTestPatternMotionRange(&minimum, &maximum);
            device->getTestPatternHorizMotion(&rate);
            showOnSlider(m_horizontalRate, minimum, maximum, rate);
        }
        enableTestWidgets(havePattern ? int(pattern) : 0, motion != 0);
        break;
    }
    case vorlantAudioMappingPropertySetId:
        if (has(VorlantRow::AudioOutput)) {
            int32_t aes = 0;
            device->getAudioAESAnalogOutputSelect(&aes);
            // Any nonzero select value checks the AES button (id 1); zero checks Analog.
            m_audioOutput.setChecked(aes != 0 ? 1 : 0);
        }
        break;
    case vorlantDeviceFilenamesPropertySetId:
        // The device's own name is shown, not written back to it.
        if (m_stillName && m_stillName->isEnabled()) {
            QString name;
            if (device->getStillFrameName(&name))
                m_stillName->setText(name);
        }
        break;
    default:
        break;
    }
    setTabStatus(true);
}

// A negative mode, or a failed query that writes nothing, leaves a range of 0 to 0. minimum and
// maximum are zeroed again between the two queries so the line range cannot carry over into the
// pixel range.
void SetupSettings::setOffsetRanges(int outputMode)
{
    int32_t minimum = 0, maximum = 0;
    if (outputMode >= 0)
        connection()->getReferenceLineOffsetRange(_VorlantAPIVideoMode(outputMode), &minimum, &maximum);
    m_lineOffset->setMinimum(minimum);
    m_lineOffset->setMaximum(maximum);
    minimum = maximum = 0;
    if (outputMode >= 0)
        connection()->getReferencePixelOffsetRange(_VorlantAPIVideoMode(outputMode), &minimum, &maximum);
    m_pixelOffset->setMinimum(minimum);
    m_pixelOffset->setMaximum(maximum);
}

void SetupSettings::resetOutputFormats()
{
    VorlantConnection *device = connection();
    _VorlantAPIVideoMode input = vorlantAPIVideoModeNTSC;
    const bool haveInput = device->getInputVideoMode(&input);
    // Cleared before the conversion queries; with no input mode the list stays empty and the
    // select below finds nothing.
    m_outputFormat->clear();
    if (haveInput) {
        // Modes are tried in outputFormatOrder and kept only when converting from the input mode
        // with anamorphic aspect is supported, so the list shows that order minus unsupported
        // modes.
        for (int mode : outputFormatOrder) {
            int32_t supported = 0;
            if (answeredYes(device->isConversionSupported(input, _VorlantAPIVideoMode(mode), vorlantAPIAspectRatioAnamorphic,
                                                  &supported),
                    supported))
                m_outputFormat->addItem(videoModeName(mode), mode);
        }
    }
    _VorlantAPIVideoMode output = vorlantAPIVideoModeNTSC;
    selectByValue(m_outputFormat, device->getOutputVideoMode(&output) ? int(output) : -1);
}

void SetupSettings::resetOutputOptionsStillFrame()
{
    // Nothing to update when the model has neither the output display row nor the still-frame row.
    if (!has(VorlantRow::OutputDisplay) && !has(VorlantRow::StillFrame))
        return;
    VorlantConnection *device = connection();
    int32_t present = 0;
    device->getOutputStillFramePresent(&present);
    const bool still = present != 0;
    QButtonGroup *group = m_outputDisplay.group();
    // The Still option is selectable only while a still frame is present on the device. The name
    // field follows it: re-enabled and reloaded from the device when it was showing the
    // placeholder, or given placeholder text and disabled, which also stops setStillFrameName and
    // filename refreshes from touching it.
    if (QAbstractButton *stillButton = group ? group->button(vorlantAPIOutputOptionStill) : nullptr) {
        stillButton->setEnabled(still && m_controlsEnabled);
        if (stillButton->isEnabled()) {
            QString name;
            if (m_stillName && !m_stillName->isEnabled() && device->getStillFrameName(&name))
                m_stillName->setText(name);
            if (m_stillName)
                m_stillName->setEnabled(true);
            stillButton->setToolTip(QString());
        } else {
            if (m_stillName) {
                m_stillName->setText(tr("No still frame loaded"));
                m_stillName->setEnabled(false);
            }
            stillButton->setToolTip(tr(" A Still Frame has to\n    be loaded before\n selecting this option"));
        }
    }
    int32_t signal = 0, loaded = 0, stored = 0;
    device->getInputSignalPresent(&signal);
    device->getOutputStillFrameLoadComplete(&loaded);
    device->getOutputStillFrameStoreComplete(&stored);
    // Freeze needs an input signal and both the load and the store of the still frame complete.
    if (QAbstractButton *freeze = group ? group->button(vorlantAPIOutputOptionFreeze) : nullptr)
        freeze->setEnabled(signal && loaded && stored && m_controlsEnabled);
    if (m_delete)
        m_delete->setEnabled(still && m_controlsEnabled);
    // Save needs a present and stored still frame; Load depends only on controls being enabled.
    if (m_save)
        m_save->setEnabled(still && stored && m_controlsEnabled);
    if (m_load)
        m_load->setEnabled(m_controlsEnabled);
    _VorlantAPIOutputOption option = vorlantAPIOutputOptionInput;
    const bool haveOption = device->getOutputOption(&option);
    if (haveOption)
        m_outputDisplay.setChecked(option);
    // The device range and value are shown divided by m_transitionScale; applyChangedValues
    // multiplies the slider value by it again before writing.
    if (m_transition && !isDragging(m_transition)) {
        int32_t minimum = 0, maximum = 0, transition = 0;
        device->getOutputTransitionSettingRange(&minimum, &maximum);
        device->getOutputTransitionSetting(&transition);
        showOnSlider(m_transition, minimum / m_transitionScale, maximum / m_transitionScale,
                     transition / m_transitionScale);
    }
    int32_t previewed = 0;
    device->getOutputStillFramePreviewComplete(&previewed);
    // Preview needs a present still, a finished preview and, when the output option is known, an
    // option other than Freeze.
    if (m_preview)
        m_preview->setEnabled(still && previewed && !(haveOption && option == vorlantAPIOutputOptionFreeze) &&
                              m_controlsEnabled);
    // Capture needs an input signal.
    if (m_capture)
        m_capture->setEnabled(signal && m_controlsEnabled);
}

// Stores the flag that the enabling helpers read, then sets every listed control to enabled with
// no further condition; null pointers for absent rows are skipped.
void SetupSettings::applyControlsEnabled(bool enabled)
{
    m_controlsEnabled = enabled;
    for (ChoiceGroup *group : {&m_videoInput, &m_audioOutput, &m_outputDisplay, &m_processing, &m_stillOptions,
                               &m_reference, &m_generate})
        group->setEnabled(enabled);
    m_inputFormat->setEnabled(enabled);
    for (SettingsComboBox *box : {m_audioInput, m_outputFormat, m_sdiOutput, m_sdiMode, m_quadSdi, m_videoSampling,
                                  m_analogOutput, m_hdmiOutput, m_testPattern, m_testTone})
        if (box)
            box->setEnabled(enabled);
    if (m_motion)
        m_motion->setEnabled(enabled);
    for (SettingsSliderWithEditableValue *slider :
         {m_transition, m_horizontalRate, m_verticalRate, m_lineOffset, m_pixelOffset})
        if (slider)
            slider->setEnabled(enabled);
    for (CardPushButton *button : {m_capture, m_preview, m_delete, m_save, m_load})
        if (button)
            button->setEnabled(enabled);
}

// Offsets are enabled only with an external reference the device reports locked, and with controls
// enabled.
void SetupSettings::enableOffsets(bool external)
{
    int32_t locked = 0;
    connection()->getReferenceSignalLocked(&locked);
    const bool enabled = external && locked && m_controlsEnabled;
    m_lineOffset->setEnabled(enabled);
    m_pixelOffset->setEnabled(enabled);
}

// Tone and motion need a test pattern other than none; horizontal rate also needs motion on.
void SetupSettings::enableTestWidgets(int pattern, bool motion)
{
    const bool on = pattern != vorlantAPITestPatternNone && m_controlsEnabled;
    if (m_testTone)
        m_testTone->setEnabled(on);
    if (m_motion)
        m_motion->setEnabled(on);
    if (m_horizontalRate)
        m_horizontalRate->setEnabled(on && motion);
}

// ----------------------------------------------------------------- writes

void SetupSettings::applyChangedValues()
{
    VorlantConnection *device = connection();
    // A combo is written only if it exists, is pending and its selected value is not negative.
    auto pendingCombo = [this](SettingsComboBox *box) { return box && isPending(box) && selectedValue(box) >= 0; };
    // The combos written first, in this order, each with its setter.
    const std::pair<SettingsComboBox *, ComboWrite> combos[] = {
        {m_audioInput, comboWrite(&VorlantConnection::setInputAudioSource)},
        {m_outputFormat, comboWrite(&VorlantConnection::setOutputVideoMode)},
        {m_sdiOutput, comboWrite(&VorlantConnection::setOutputDualLinkEnabled)},
        {m_videoSampling, comboWrite(&VorlantConnection::setOutputPixelFormat)},
        {m_sdiMode, comboWrite(&VorlantConnection::setOutputSDIMode)},
        {m_quadSdi, comboWrite(&VorlantConnection::setQuadSDIOutput)},
        {m_analogOutput, comboWrite(&VorlantConnection::setAnalogOutputMode)},
        {m_hdmiOutput, comboWrite(&VorlantConnection::setHDMIOutput)},
    };
    // Written in the table's order, each result passed to written() with its combo.
    for (const auto &[box, write] : combos) {
        if (pendingCombo(box))
            written(write(device, selectedValue(box)), box);
    }
    if (pendingCombo(m_testPattern)) {
        const int pattern = selectedValue(m_testPattern);
        written(device->setTestPatternOutput(_VorlantAPITestPattern(pattern)), m_testPattern);
        // Enablement follows the new pattern at once rather than at the next refresh.
        enableTestWidgets(pattern, m_motion && m_motion->isChecked());
    }
    if (pendingCombo(m_testTone))
        written(device->setTestPatternTone(_VorlantAPITestTone(selectedValue(m_testTone))), m_testTone);
    if (m_motion && isPending(m_motion)) {
        written(device->setTestPatternMotion(m_motion->isChecked() ? 1 : 0), m_motion);
        enableTestWidgets(selectedValue(m_testPattern), m_motion->isChecked());
    }
    if (m_horizontalRate && isPending(m_horizontalRate))
        written(device->setTestPatternHorizMotion(int32_t(m_horizontalRate->value())), m_horizontalRate);
    if (pendingCombo(m_noVideoInput))
        written(device->setTestPatternNoSignal(_VorlantAPITestPattern(selectedValue(m_noVideoInput))),
                m_noVideoInput);
    // The slider value is multiplied by m_transitionScale to return it to device units.
    if (m_transition && isPending(m_transition))
        written(device->setOutputTransitionSetting(int32_t(m_transition->value() * m_transitionScale)), m_transition);
    if (isPending(m_lineOffset))
        written(device->setReferenceLineOffset(int32_t(m_lineOffset->value())), m_lineOffset);
    if (isPending(m_pixelOffset))
        written(device->setReferencePixelOffset(int32_t(m_pixelOffset->value())), m_pixelOffset);
}

void SetupSettings::onInputChanged(int id)
{
    // Written on the click itself; the id is the value the button was added with in buildInput.
    writtenNow(connection()->setInputVideoSource(_VorlantAPIVideoSource(id)), m_videoInput.group());
}

void SetupSettings::onAudioOutputClicked(int id)
{
    // The guard matches buildInput, which builds this row only for models that have it.
    if (has(VorlantRow::AudioOutput))
        writtenNow(connection()->setAudioAESAnalogOutputSelect(id), m_audioOutput.group());
}

void SetupSettings::onOutputOptionClicked(int id)
{
    if (has(VorlantRow::OutputDisplay))
        writtenNow(connection()->setOutputOption(_VorlantAPIOutputOption(id)), m_outputDisplay.group());
}

void SetupSettings::onProcModeClicked(int id)
{
    if (has(VorlantRow::ProcessingMode))
        writtenNow(connection()->setProcMode(_VorlantAPIProcMode(id)), m_processing.group());
}

void SetupSettings::onReferenceTypeClicked(int id)
{
    writtenNow(connection()->setReferenceType(_VorlantAPIVideoReferenceType(id)), m_reference.group());
    // Enables the offsets from the clicked type at once, before any reference refresh.
    enableOffsets(id == vorlantAPIVideoReferenceTypeExternal);
}

void SetupSettings::onGenReferenceClicked(int id)
{
    if (has(VorlantRow::GenerateReference))
        writtenNow(connection()->setGenRef(_VorlantAPIGenReference(id)), m_generate.group());
}

// ------------------------------------------------------------ still frame

void SetupSettings::showStillFrameConfirmation(int action)
{
    // Remembered for onAccepted, which maps it to the device action.
    m_pendingStillAction = action;
    // One dialog is made on first use, parented to the tab, and reused with a new kind each time.
    if (!m_stillDialog) {
        m_stillDialog = new StillFrameConfirmDialog(this);
        m_stillDialog->hide();
        connect(m_stillDialog, &VorlantOverlayDialog::cancelClicked, this, &SetupSettings::onCancelled);
        connect(m_stillDialog, &VorlantOverlayDialog::acceptClicked, this, &SetupSettings::onAccepted);
    }
    m_stillDialog->setKind(action);
    m_stillDialog->fitToParent();
    m_stillDialog->show();
    m_stillDialog->raise();
}

void SetupSettings::onStillFrameCaptureClicked()
{
    if (has(VorlantRow::StillFrame))
        showStillFrameConfirmation(StillFrameConfirmDialog::Capture);
}

void SetupSettings::onStillFrameDeleteClicked()
{
    if (has(VorlantRow::StillFrame))
        showStillFrameConfirmation(StillFrameConfirmDialog::Delete);
}

void SetupSettings::onAccepted()
{
    // Any pending action other than Capture is sent as a delete.
    const _VorlantAPIStillFrameAction action =
        m_pendingStillAction == StillFrameConfirmDialog::Capture ? vorlantAPIStillFrameCapture
                                                                 : vorlantAPIStillFrameDelete;
    if (m_stillDialog)
        m_stillDialog->hide();
    // The result is reported on the button that started the action.
    writtenNow(connection()->setOutputStillFrameAction(action),
               m_pendingStillAction == StillFrameConfirmDialog::Capture ? m_capture : m_delete);
}

void SetupSettings::onCancelled()
{
    if (m_stillDialog)
        m_stillDialog->hide();
}

void SetupSettings::onStillFramePreviewClicked()
{
    if (has(VorlantRow::StillFrame))
        writtenNow(connection()->setOutputStillFrameAction(vorlantAPIStillFramePreview), m_preview);
}

void SetupSettings::onStillFrameSaveClicked()
{
    if (!has(VorlantRow::StillFrame))
        return;
    _VorlantAPIVideoMode mode = vorlantAPIVideoModeNTSC;
    // The page asks for the file in a modal dialog, during which the device
    // may leave and this tab go with its page.
    const QPointer<SetupSettings> alive(this);
    // The signal is emitted only when the output mode can be read, and carries that mode.
    if (connection()->getOutputVideoMode(&mode))
        emit stillFrameSaveRequested(mode);
    // A full refresh so the still-frame controls show the device's state after the save.
    if (alive)
        refreshAll();
}

void SetupSettings::onStillFrameLoadClicked()
{
    if (!has(VorlantRow::StillFrame))
        return;
    _VorlantAPIVideoMode mode = vorlantAPIVideoModeNTSC;
    const QPointer<SetupSettings> alive(this); // as for Save
    if (connection()->getOutputVideoMode(&mode))
        emit stillFrameUpdateRequested(mode);
    if (alive)
        refreshAll();
}

void SetupSettings::onStillFrameOptionsClicked(int id)
{
    // Capture (1) shows Capture and Save, load (0) shows Load in Capture's place; Preview and
    // Delete stay as they are, and the radio is set to match id.
    untracked([&] {
        if (m_capture)
            m_capture->setVisible(id != 0);
        if (m_save)
            m_save->setVisible(id != 0);
        if (m_load)
            m_load->setVisible(id == 0);
        m_stillOptions.setChecked(id);
    });
}

void SetupSettings::setStillFrameName(const QString &name)
{
    if (!m_stillName || !m_stillName->isEnabled())
        return;
    // A file's name may be longer than the device keeps, or end in a space:
    // it is cut to a name the device takes, so that the field never shows a
    // name that was not written.
    const QString fitted = fitName(name);
    // A name that fits to nothing is dropped, leaving the field and the device unchanged.
    if (fitted.isEmpty())
        return;
    m_stillName->setText(fitted);
    // Writes at once, as if the user had finished editing.
    onStillFrameNameChanged();
}

void SetupSettings::onStillFrameNameChanged()
{
    // Only a name the validator accepts is written.
    if (!m_stillName || !m_stillName->hasAcceptableInput())
        return;
    const QString name = m_stillName->text();
    if (writtenNow(connection()->setStillFrameName(name), m_stillName)) {
        // Listeners hear the name only after the device took it.
        emit stillFrameNameChanged(name);
        return;
    }
    // Not taken (told to the user): the field shows the device's own name.
    QString held;
    if (m_stillName->isEnabled() && connection()->getStillFrameName(&held))
        m_stillName->setText(held);
}
