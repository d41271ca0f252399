/*
 * Builds the Data tab with timecode, closed-caption and video-index sections, each headed by a
 * reset button. The constructor fills the combo boxes from the device's availability answers and
 * line ranges; refreshAll then replays five property sets through onPropertyChanged. When the
 * input or output video mode changes, the line lists and drop-frame choices are rebuilt before
 * their current values are selected. m_listed records, per line box, whether real line numbers
 * were listed; enableLines and every line selection consult it. applyChangedValues writes only
 * pending controls. The reset slots find their buttons in m_resets by creation order.
 */
#include "tabs/DataSettings.h"

#include "connection/VorlantConnection.h"
#include "connection/VorlantResetMasks.h"
#include "settings/SettingsControls.h"
#include "tabs/TimecodeEdit.h"
#include "tabs/VorlantModelRows.h"
#include "tabs/VorlantValueNames.h"
#include "widgets/CardPushButton.h"
#include "widgets/CardSection.h"
#include "widgets/FlatImageButton.h"

DataSettings::DataSettings(VorlantConnection *connection, QWidget *parent) : VorlantSettingsTab(connection, parent)
{
    setObjectName(QStringLiteral("dataSettings"));
    VorlantConnection *device = this->connection();
    // The NTSC defaults are used only for the type; the have flags decide whether a mode is passed
    // on.
    _VorlantAPIVideoMode input = vorlantAPIVideoModeNTSC, output = vorlantAPIVideoModeNTSC;
    const bool haveInput = device->getInputVideoMode(&input);
    const bool haveOutput = device->getOutputVideoMode(&output);
    // Each call appends to m_resets, so the sections' order here fixes indexes 0, 1 and 2 used by
    // the reset slots.
    auto resetButton = [this](const QString &title, void (DataSettings::*slot)()) {
        FlatImageButton *button = addImageButton(addSection(title), QStringLiteral(":/Refresh"));
        connect(button, &QAbstractButton::clicked, this, slot);
        rememberCaption(button, title);
        m_resets.append(button);
    };

    resetButton(tr("Timecode"), &DataSettings::onResetTimecodePressed);
    m_mode = addComboBox(tr("Timecode:"), 240);
    // Only modes the device answers yes for are added, with the mode as item data. If mode 2 is
    // missing, the items hold 0, 1, 3, 4 and selection by value still finds them.
    for (int mode = 0; mode <= 4; ++mode) {
        int32_t answer = 0;
        if (answeredYes(device->isTimecodeModeAvailable(_VorlantAPITimecodeMode(mode), &answer), answer))
            m_mode->addItem(timecodeModeName(mode), mode);
    }
    // On other models m_source stays null; refresh, apply and enabling all check for that.
    if (vorlantModelHas(modelIndex(), VorlantRow::TimecodeSource)) {
        m_source = addComboBox(tr("Timecode source:"), 240);
        for (int source = 0; source <= 1; ++source)
            m_source->addItem(timecodeSourceName(source), source);
    }
    m_dropFrame = addComboBox(tr("Drop frame:"), 240);
    // -1 for an unknown output mode leaves the drop-frame list empty.
    fillDropFrame(haveOutput ? int(output) : -1);
    // Each edit is tracked and reports text changes through onWidgetValueChanged, which is how it
    // later shows as pending.
    auto timecodeRow = [this](const QString &caption) {
        QWidget *row = addRow(caption, 31);
        auto *edit = new TimecodeEdit(row);
        edit->move(196, 3);
        trackLineEdit(edit);
        rememberCaption(edit, caption);
        connect(edit, &QLineEdit::textChanged, this, &VorlantSettingsTab::onWidgetValueChanged);
        return edit;
    };
    m_start = timecodeRow(tr("Start timecode:"));
    m_jamSync = timecodeRow(tr("Jam sync:"));
    m_startButton = addPushButton(tr("Output timecode:"), tr("Start"));
    connect(m_startButton, &QAbstractButton::clicked, this, &DataSettings::onTimecodeOutputStartPressed);
    m_inputLine = addComboBox(tr("Timecode input line:"), 240);
    uint32_t minimum = 0, maximum = 0;
    // An unknown input mode asks for the line range of height 0.
    const int inputHeight = haveInput ? videoModeHeight(input) : 0;
    // Only the input line list gets the "Auto" entry, with item data 0.
    fillLines(m_inputLine, device->getTimecodeLineRange(uint32_t(inputHeight), &minimum, &maximum), minimum,
              maximum, true);
    m_outputLine = addComboBox(tr("Timecode output line:"), 240);
    const int outputHeight = haveOutput ? videoModeHeight(output) : 0;
    minimum = maximum = 0;
    fillLines(m_outputLine, device->getTimecodeLineRange(uint32_t(outputHeight), &minimum, &maximum), minimum,
              maximum, false);

    resetButton(tr("Closed Captions"), &DataSettings::onResetClosedCaptionsPressed);
    m_closedCaption = addCheckBox(tr("Closed captioning:"), tr("Enable closed captioning"));
    m_ccInputLine = addComboBox(tr("Analog CC input line:"), 240);
    minimum = maximum = 0;
    fillLines(m_ccInputLine, device->getClosedCaptionInputLineRange(&minimum, &maximum), minimum, maximum, false);
    m_ccOutputLine = addComboBox(tr("Analog CC output line:"), 240);
    minimum = maximum = 0;
    fillLines(m_ccOutputLine, device->getClosedCaptionOutputLineRange(&minimum, &maximum), minimum, maximum, false);
    m_service1 = addComboBox(tr("Service 1 language:"), 240);
    m_service2 = addComboBox(tr("Service 2 language:"), 240);
    // These items carry no data; their index is the value written in applyChangedValues.
    for (int language = 0; language <= 4; ++language) {
        m_service1->addItem(ccServiceLanguageName(language));
        m_service2->addItem(ccServiceLanguageName(language));
    }
    m_service2Source = addComboBox(tr("Service 2 source:"), 240);
    for (int source = 0; source <= 1; ++source)
        m_service2Source->addItem(ccService2SourceName(source));

    resetButton(tr("Video Index"), &DataSettings::onResetAFDPressed);
    m_videoIndex = addCheckBox(tr("Video input index:"), tr("Enable video index reaction"));
    m_afdLine = addComboBox(tr("AFD insert line:"), 240);
    minimum = maximum = 0;
    fillLines(m_afdLine, device->getAFDOutputLineRange(uint32_t(outputHeight), &minimum, &maximum), minimum, maximum,
              false);
    m_afdInsert = addComboBox(tr("AFD insertion:"), 240);
    // AFD types 0 to 18 are offered only where the device answers yes.
    for (int type = 0; type <= 18; ++type) {
        int32_t answer = 0;
        if (answeredYes(device->isAFDInsertTypeAvailable(_VorlantAPIAFDInsertType(type), &answer), answer))
            m_afdInsert->addItem(afdInsertTypeName(type), type);
    }

    finishLayout();
    refreshAll();
    setTabStatus(true);
}

// ------------------------------------------------------------- line lists

bool DataSettings::fillLines(SettingsComboBox *box, bool answered, const uint32_t &reportedMinimum,
                             const uint32_t &reportedMaximum, bool withAuto)
{
    // An unanswered range is treated as 0..0. With minimum 10, maximum 20 and withAuto, the box
    // holds Auto (0) then 10 to 20, twelve items.
    box->clear();
    const uint32_t minimum = answered ? reportedMinimum : 0;
    const uint32_t maximum = answered ? reportedMaximum : 0;
    if (withAuto)
        box->addItem(tr("Auto"), 0);
    const bool listed = isListableLineRange(minimum, maximum);
    if (listed) {
        for (uint32_t line = minimum; line <= maximum; ++line)
            box->addItem(QString::number(line), int(line));
    } else {
        // An unlistable range gets a single selected "Not available" item with no data, and the
        // box is disabled through enableLines.
        box->addItem(tr("Not available"));
        box->setCurrentIndex(box->count() - 1);
    }
    m_listed.insert(box, listed);
    // The input line box also needs an input signal to be enabled.
    enableLines(box, box == m_inputLine ? m_signalPresent && m_controlsEnabled : m_controlsEnabled);
    return listed;
}

void DataSettings::enableLines(SettingsComboBox *box, bool enabled)
{
    // Boxes not yet recorded in m_listed count as listable.
    box->setEnabled(enabled && m_listed.value(box, true));
}

void DataSettings::fillDropFrame(int outputMode)
{
    VorlantConnection *device = connection();
    m_dropFrame->clear();
    // Drop-frame modes 0 to 2 are offered per output mode; the current mode is re-read and
    // selected as its item is added.
    for (int mode = 0; mode <= 2; ++mode) {
        int32_t answer = 0;
        if (outputMode < 0 || !answeredYes(device->isTimecodeDropFrameModeAvailable(_VorlantAPIVideoMode(outputMode),
                                                                            _VorlantAPITimecodeDropFrameMode(mode),
                                                                            &answer),
                                   answer))
            continue;
        m_dropFrame->addItem(timecodeDropFrameModeName(mode), mode);
        _VorlantAPITimecodeDropFrameMode current = vorlantAPITimecodeDropFrameModeAuto;
        if (device->getTimecodeDropFrameMode(&current) && current == mode)
            m_dropFrame->setCurrentIndex(m_dropFrame->count() - 1);
    }
}

// --------------------------------------------------------------- refresh

void DataSettings::refreshAll()
{
    // Input and output configuration come first so the line lists exist before the timecode,
    // caption and index sets select lines in them.
    for (uint32_t id :
         {vorlantInputConfigurationPropertySetId, vorlantOutputConfigurationPropertySetId,
          vorlantClosedCaptionPropertySetId, vorlantVideoIndexPropertySetId, vorlantTimecodePropertySetId})
        onPropertyChanged(id);
}

void DataSettings::onPropertyChanged(uint32_t propertySetId)
{
    setTabStatus(false);
    VorlantConnection *device = connection();
    switch (propertySetId) {
    case vorlantInputConfigurationPropertySetId: {
        followPlayback();
        int32_t signal = 0;
        // Without a signal, answered stays true and the range stays 0..0, which is what fillLines
        // then lists or rejects.
        m_signalPresent = answeredYes(device->getInputSignalPresent(&signal), signal);
        uint32_t minimum = 0, maximum = 0;
        bool answered = true;
        if (m_signalPresent) {
            _VorlantAPIVideoMode input = vorlantAPIVideoModeNTSC;
            answered = device->getInputVideoMode(&input) &&
                       device->getTimecodeLineRange(uint32_t(videoModeHeight(input)), &minimum, &maximum);
        }
        fillLines(m_inputLine, answered, minimum, maximum, true);
        uint32_t line = 0;
        // When the list is not listed, "Not available" stays selected.
        if (m_listed.value(m_inputLine))
            selectByValue(m_inputLine, device->getTimecodeInputLine(&line) ? int(line) : -1);
        break;
    }
    case vorlantOutputConfigurationPropertySetId: {
        _VorlantAPIVideoMode output = vorlantAPIVideoModeNTSC;
        const bool haveOutput = device->getOutputVideoMode(&output);
        fillDropFrame(haveOutput ? int(output) : -1);
        const uint32_t height = haveOutput ? uint32_t(videoModeHeight(output)) : 0;
        uint32_t minimum = 0, maximum = 0;
        fillLines(m_outputLine, device->getTimecodeLineRange(height, &minimum, &maximum), minimum, maximum, false);
        minimum = maximum = 0;
        fillLines(m_afdLine, device->getAFDOutputLineRange(height, &minimum, &maximum), minimum, maximum, false);
        // The class comes from the output mode, or from -1 when it is unknown, and is given to
        // both timecode editors.
        const int frameClass = videoModeTimecodeClass(haveOutput ? int(output) : -1);
        m_start->setFrameRateClass(frameClass);
        m_jamSync->setFrameRateClass(frameClass);
        break;
    }
    case vorlantTimecodePropertySetId: {
        _VorlantAPITimecodeMode mode = vorlantAPITimecodeModeOff;
        const bool haveMode = device->getTimecodeMode(&mode);
        selectByValue(m_mode, haveMode ? int(mode) : -1);
        if (m_source) {
            _VorlantAPITimecodeSource source = vorlantAPITimecodeSourceVITC;
            selectByValue(m_source, device->getTimecodeSource(&source) ? int(source) : -1);
        }
        _VorlantAPITimecodeDropFrameMode dropFrame = vorlantAPITimecodeDropFrameModeAuto;
        const bool haveDropFrame = device->getTimecodeDropFrameMode(&dropFrame);
        selectByValue(m_dropFrame, haveDropFrame ? int(dropFrame) : -1);
        // Drop-frame display only when the device reports the DF mode; a failed read counts as no
        // drop frame.
        const bool drop = haveDropFrame && dropFrame == vorlantAPITimecodeDropFrameModeDF;
        // Eight digits plus the terminator that fromLatin1 reads up to; writeTimecode likewise
        // requires exactly eight.
        char digits[9];
        uint32_t value = 0;
        if (device->getTimecodeGenerateValue(&value) && bcdToDigits(value, digits, sizeof(digits)))
            m_start->setText(QString::fromLatin1(digits));
        m_start->setDropFrame(drop);
        value = 0;
        if (device->getTimecodeJamSyncValue(&value) && bcdToDigits(value, digits, sizeof(digits)))
            m_jamSync->setText(QString::fromLatin1(digits));
        m_jamSync->setDropFrame(drop);
        // An unknown mode (-1) disables the fields of both editors.
        enableEdits(haveMode ? int(mode) : -1);
        uint32_t line = 0;
        // The line values belong to the timecode set as well, so they are re-selected here.
        if (m_listed.value(m_inputLine))
            selectByValue(m_inputLine, device->getTimecodeInputLine(&line) ? int(line) : -1);
        if (m_listed.value(m_outputLine))
            selectByValue(m_outputLine, device->getTimecodeOutputLine(&line) ? int(line) : -1);
        break;
    }
    case vorlantClosedCaptionPropertySetId: {
        uint32_t line = 0;
        if (m_listed.value(m_ccInputLine))
            selectByValue(m_ccInputLine, device->getClosedCaptionInputLine(&line) ? int(line) : -1);
        if (m_listed.value(m_ccOutputLine))
            selectByValue(m_ccOutputLine, device->getClosedCaptionOutputLine(&line) ? int(line) : -1);
        int32_t enabled = 0;
        // A failed read leaves 0, so the box shows unchecked.
        device->getClosedCaptionEnabled(&enabled);
        m_closedCaption->setChecked(enabled != 0);
        _VorlantAPICCServiceLanguage language = vorlantAPICCServiceLanguageEnglish;
        // The enum value is the item index; a failed read sets -1, which clears the selection.
        m_service1->setCurrentIndex(device->getClosedCaptionService1Language(&language) ? int(language) : -1);
        m_service2->setCurrentIndex(device->getClosedCaptionService2Language(&language) ? int(language) : -1);
        _VorlantAPICCService2Source source = vorlantAPICCServiceSourceCC2;
        m_service2Source->setCurrentIndex(device->getClosedCaptionService2Source(&source) ? int(source) : -1);
        break;
    }
    case vorlantVideoIndexPropertySetId: {
        _VorlantAPIVideoIndexReaction reaction = vorlantAPIVideoIndexReactionOff;
        device->getIndexReaction(&reaction);
        // Checked only for the AFD reaction; any other reaction, or a failed read, shows
        // unchecked.
        m_videoIndex->setChecked(reaction == vorlantAPIVideoIndexReactionAFD);
        _VorlantAPIAFDInsertType type = vorlantAPIAFDInsertTypeOff;
        selectByValue(m_afdInsert, device->getAFDInsertType(&type) ? int(type) : -1);
        uint32_t line = 0;
        if (m_listed.value(m_afdLine))
            selectByValue(m_afdLine, device->getAFDOutputLine(&line) ? int(line) : -1);
        break;
    }
    default:
        break;
    }
    setTabStatus(true);
}

void DataSettings::enableEdits(int mode)
{
    // The editors follow the mode only, as the device uses them.
    m_start->setFieldsEnabled(mode == vorlantAPITimecodeModeGenerator || mode == vorlantAPITimecodeModeJamSync);
    m_jamSync->setFieldsEnabled(mode == vorlantAPITimecodeModeJamSync);
}

void DataSettings::applyControlsEnabled(bool enabled)
{
    // Kept so that line lists rebuilt later by fillLines get the same enabled state.
    m_controlsEnabled = enabled;
    for (FlatImageButton *button : m_resets)
        button->setEnabled(enabled);
    for (SettingsComboBox *box : {m_mode, m_source, m_dropFrame, m_service1, m_service2, m_service2Source, m_afdInsert})
        if (box)
            box->setEnabled(enabled);
    // Line boxes go through enableLines so an unlisted box stays disabled when controls are
    // enabled.
    for (SettingsComboBox *box : {m_outputLine, m_ccInputLine, m_ccOutputLine, m_afdLine})
        enableLines(box, enabled);
    enableLines(m_inputLine, enabled && m_signalPresent);
    m_closedCaption->setEnabled(enabled);
    m_videoIndex->setEnabled(enabled);
    m_startButton->setEnabled(enabled);
    // Both editors follow the enabled flag here, not the timecode mode, until the next timecode
    // refresh calls enableEdits.
    m_start->setFieldsEnabled(enabled);
    m_jamSync->setFieldsEnabled(enabled);
}

// ----------------------------------------------------------------- writes

bool DataSettings::writeTimecode(TimecodeEdit *edit, bool (VorlantConnection::*set)(uint32_t))
{
    uint32_t value = 0;
    const QByteArray digits = edit->text().toLatin1();
    // Returns true without a device call, so the edit is marked written while incomplete text is
    // not sent.
    if (digits.size() != 8 || !digitsToBcd(digits.constData(), &value))
        return true; // not acceptable yet: nothing to write
    return (connection()->*set)(value);
}

void DataSettings::applyChangedValues()
{
    VorlantConnection *device = connection();
    // Skips a null box (m_source on some models) and a box whose selectedValue is negative.
    auto pending = [this](SettingsComboBox *box) { return box && isPending(box) && selectedValue(box) >= 0; };
    if (pending(m_mode)) {
        const int mode = selectedValue(m_mode);
        written(device->setTimecodeMode(_VorlantAPITimecodeMode(mode)), m_mode);
        // The editors follow the new mode at once, without waiting for the device to report it.
        enableEdits(mode);
    }
    if (pending(m_source))
        written(device->setTimecodeSource(_VorlantAPITimecodeSource(selectedValue(m_source))), m_source);
    if (pending(m_dropFrame))
        written(device->setTimecodeDropFrameMode(_VorlantAPITimecodeDropFrameMode(selectedValue(m_dropFrame))),
                m_dropFrame);
    if (isPending(m_start))
        written(writeTimecode(m_start, &VorlantConnection::setTimecodeGenerateValue), m_start);
    if (isPending(m_jamSync))
        written(writeTimecode(m_jamSync, &VorlantConnection::setTimecodeJamSyncValue), m_jamSync);
    if (pending(m_inputLine))
        written(device->setTimecodeInputLine(uint32_t(selectedValue(m_inputLine))), m_inputLine);
    if (pending(m_outputLine))
        written(device->setTimecodeOutputLine(uint32_t(selectedValue(m_outputLine))), m_outputLine);
    if (pending(m_ccInputLine))
        written(device->setClosedCaptionInputLine(uint32_t(selectedValue(m_ccInputLine))), m_ccInputLine);
    if (pending(m_ccOutputLine))
        written(device->setClosedCaptionOutputLine(uint32_t(selectedValue(m_ccOutputLine))), m_ccOutputLine);
    if (isPending(m_closedCaption))
        written(device->setClosedCaptionEnabled(m_closedCaption->isChecked()), m_closedCaption);
    if (isPending(m_videoIndex))
        written(device->setIndexReaction(m_videoIndex->isChecked() ? vorlantAPIVideoIndexReactionAFD
                                                                   : vorlantAPIVideoIndexReactionOff),
                m_videoIndex);
    // The language and source boxes write their index; a negative index (no selection) is not
    // sent.
    if (isPending(m_service1) && m_service1->currentIndex() >= 0)
        written(device->setClosedCaptionService1Language(_VorlantAPICCServiceLanguage(m_service1->currentIndex())),
                m_service1);
    if (isPending(m_service2) && m_service2->currentIndex() >= 0)
        written(device->setClosedCaptionService2Language(_VorlantAPICCServiceLanguage(m_service2->currentIndex())),
                m_service2);
    if (isPending(m_service2Source) && m_service2Source->currentIndex() >= 0)
        written(device->setClosedCaptionService2Source(_VorlantAPICCService2Source(m_service2Source->currentIndex())),
                m_service2Source);
    if (pending(m_afdLine))
        written(device->setAFDOutputLine(uint32_t(selectedValue(m_afdLine))), m_afdLine);
    if (pending(m_afdInsert))
        written(device->setAFDInsertType(_VorlantAPIAFDInsertType(selectedValue(m_afdInsert))), m_afdInsert);
}

void DataSettings::onTimecodeOutputStartPressed()
{
    // Sends the start command immediately, outside applyChangedValues.
    writtenNow(connection()->startTimecode(), m_startButton);
}

void DataSettings::onResetTimecodePressed()
{
    // All three resets use the same call with a different mask; setStatus(Changed) follows each,
    // whether or not the write succeeded.
    writtenNow(connection()->resetClosedCaptionValues(ResetMaskTimecode), m_resets.value(0));
    setStatus(Changed);
}

void DataSettings::onResetClosedCaptionsPressed()
{
    writtenNow(connection()->resetClosedCaptionValues(ResetMaskClosedCaption), m_resets.value(1));
    setStatus(Changed);
}

void DataSettings::onResetAFDPressed()
{
    writtenNow(connection()->resetClosedCaptionValues(ResetMaskAFD), m_resets.value(2));
    setStatus(Changed);
}
