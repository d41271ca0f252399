/*
 * Builds the video output tab from the model's feature bits, shows the connection's video output
 * record in it, and writes each user edit back through the base's edit and editChoice templates,
 * keeping the record from construction in m_captured for revert. On network connections of HDMI
 * models each of the two LUT slots runs a small state machine: Idle, then SendingTable once
 * setLutData is called, then SendingName when the device confirms the table and setLutName is
 * called, then Idle again. Every way back to Idle passes through finishLutLoad, which restores the
 * label and emits lutLoadFinished. Each slot's single-shot timer bounds the wait.
 */
#include "VideoOutputSettingsTab.h"

#include "GrendalLUT.h"
#include "ModelFeatures.h"
#include "VideoAnalogSettings.h"
#include "VorlantMiniConnection.h"

#include "settings/SettingsControls.h"
#include "style/LookAndFeel.h"
#include "widgets/CardPushButton.h"
#include "widgets/CardSection.h"
#include "widgets/FileDialogs.h"
#include "widgets/FlatImageButton.h"
#include "widgets/MessageBox.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QPointer>
#include <QSignalBlocker>
#include <QTimer>

using namespace VorlantMini;

namespace {

// Ids of the "Set Video Output:" items (named apart from the input tab's
// connectors, with which a unity build may compile this file).
enum AnalogOutput { ComponentOutput = 0, CompositeOutput = 1, SVideoOutput = 2 };
// Values of the "SDI Output:" items: the pair (force to dual, force to quad).
enum SdiOutput { QuadHdSplit = 0, QuadLink = 1, DualLink = 2, SingleLink = 3 };

// A function-local static, so one time-out is shared by every tab and setLutTimeoutMs changes it
// for every later load; it starts at one minute.
int &lutTimeoutValue()
{
    static int ms = 60000;
    return ms;
}

// Any index other than 0 gets LUT 2's bit, so callers must keep the index within 0..1 to match the
// right group.
uint32_t lutTableMask(int index)
{
    return index == 0 ? Lut0TableMask : Lut1TableMask;
}

// The same split for the name groups; onConnectionChanged and the confirmation handlers test these
// bits against the slot's state.
uint32_t lutNameMask(int index)
{
    return index == 0 ? Lut0NameMask : Lut1NameMask;
}

// The longest LUT name a device keeps, in bytes of UTF-8.
constexpr int kMaxLutNameBytes = 63;

} // namespace

int VideoOutputSettingsTab::lutTimeoutMs()
{
    return lutTimeoutValue();
}

void VideoOutputSettingsTab::setLutTimeoutMs(int ms)
{
    lutTimeoutValue() = ms;
}

// The control-character test runs on the untrimmed base name, so a tab or line break anywhere
// fails, even at an end that trimming would remove. QFileInfo's complete base name keeps inner
// dots: "grade.v2.cube" gives "grade.v2".
std::string VideoOutputSettingsTab::lutNameFromPath(const QString &path, QString *error)
{
    const QString base = QFileInfo(path).completeBaseName();
    for (const QChar c : base) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7F) {
            if (error)
                *error = tr("The file name holds a line break or another control character, which a LUT name "
                            "cannot carry. Rename the file and load it again.");
            return std::string();
        }
    }
    QString name = base.trimmed();
    // Cut at a character boundary (surrogate pairs stay whole).
    while (name.toUtf8().size() > kMaxLutNameBytes) {
        // Example: a 70-character ASCII name loses seven characters, one per pass. A name ending
        // in a character outside the BMP ends in a low surrogate, so both UTF-16 units go at once
        // and no half pair is encoded. Trimming after each cut keeps a blank exposed by the cut
        // from ending the name.
        name.chop(name.size() >= 2 && name.at(name.size() - 1).isLowSurrogate() ? 2 : 1);
        name = name.trimmed();
    }
    // Reached when the base name was only blanks, or empty as for ".cube", whose complete base
    // name is empty.
    if (name.isEmpty()) {
        if (error)
            *error = tr("The file has no name to give the LUT. Rename the file and load it again.");
        return std::string();
    }
    return qStringToStd(name);
}

VideoOutputSettingsTab::VideoOutputSettingsTab(VorlantMiniConnection *connection, QWidget *parent)
    : VorlantMiniSettingsTab(connection, parent)
{
    // Only the sections whose feature bits are set are built. Controls of missing sections stay
    // null or default ChoiceGroups, and the show, edit and validate methods check for those.
    const uint32_t features = tabFeatures(connection->modelIndex());
    if (features & VideoOutputInputPreference) {
        addSection(tr("Video Input"));
        RadioChoiceList inputs;
        inputs.add(tr("SDI"), 0);
        inputs.add(tr("Auto"), 1);
        m_inputPreference = inputs.addToTab(this, tr("Input Preference:"), 1);
        connect(m_inputPreference.group(), &QButtonGroup::idClicked, this,
                &VideoOutputSettingsTab::onInputSelectChanged);
    }

    if (features & (VideoOutputAnalog | VideoOutputHdmi)) {
        CardSection *section = addSection(tr("Video Output"));
        // The refresh button only acts on the analog levels: onResetOutputSection returns at once
        // when no analog block was built.
        m_resetButton = addImageButton(section, QStringLiteral(":/Refresh"));
        connect(m_resetButton, &QAbstractButton::clicked, this, &VideoOutputSettingsTab::onResetOutputSection);
        if (features & VideoOutputAnalog) {
            ImageChoiceList outputs;
            // Ids come from AnalogOutput rather than from list position, so the record's
            // videoOutput value stays the same although S-Video is listed before Composite.
            outputs.add(QPixmap(QStringLiteral(":/Component")), ComponentOutput, tr("Component"));
            outputs.add(QPixmap(QStringLiteral(":/SVideo")), SVideoOutput, tr("S-Video"));
            outputs.add(QPixmap(QStringLiteral(":/Composite")), CompositeOutput, tr("Composite"));
            m_output = outputs.addToTab(this, tr("Set Video Output:"));
            connect(m_output.group(), &QButtonGroup::idClicked, this, &VideoOutputSettingsTab::onVideoOutputChanged);
            m_analog = new VideoAnalogSettings(this);
            m_analog->build(this, connection, tr("Analog Output Levels:"));
            connect(m_analog, &VideoAnalogSettings::gainChanged, this, &VideoOutputSettingsTab::onGainChanged);
            connect(m_analog, &VideoAnalogSettings::ireChanged, this, &VideoOutputSettingsTab::onIreChanged);
            connect(m_analog, &VideoAnalogSettings::levelChanged, this, &VideoOutputSettingsTab::onLevelChanged);
        }
        if (features & VideoOutputHdmi) {
            m_clip = addCheckBox(QString(), tr("Clip HDMI output to legal levels"));
            connect(m_clip, &QAbstractButton::clicked, this, &VideoOutputSettingsTab::onHdmiClipChanged);
            m_instantLock = addCheckBox(QString(), tr("HDMI instant lock"));
            m_instantLockNote =
                addWarningRow(tr("May cause video and audio delay of less than one frame."), {}, false);
            // The instant lock row starts disabled and its note hidden; showSettings enables the
            // row only when the record reports hdmiResyncPresent.
            setRowEnabled(m_instantLock, false);
            setRowVisible(m_instantLockNote, false);
            connect(m_instantLock, &QAbstractButton::clicked, this, &VideoOutputSettingsTab::onHdmiResyncChange);
            // Without a network connection the LUT slots keep null labels and buttons.
            // showLutName, onConnectionChanged and onLoadLut test for these, so every LUT path
            // stays inert.
            if (connection->isNetwork())
                buildLutControls();
            else
                m_connectionWarning = addConnectionWarning(UseFrontPanel | UseNetwork, tr("to use the LUT controls."));
        }
    }

    if (features & (VideoOutputDownConversion | VideoOutputSdiMapping)) {
        addSection(tr("Video Processing"));
        if (features & VideoOutputDownConversion) {
            // "Off" and "Anamorphic" show the same picture. Four wide
            // pictures stand closer than the usual image row, so that every
            // caption has its full width within the tab.
            const QPixmap anamorphic(QStringLiteral(":/HD_To_SDAnamorphic"));
            const GridMetrics closer{8, 14, int(Qt::AlignLeft | Qt::AlignTop), 0, 15, 7, 15};
            // The ids pair with the pictures in order (Off 0, Letterbox 3, Anamorphic 1, Center
            // Cut 2), so the record holds the id, not the position.
            m_downConversion = addImageGroup(
                tr("Downconversion:"),
                QList<QPixmap>{anamorphic, QPixmap(QStringLiteral(":/HD_To_SDLetterbox")), anamorphic,
                               QPixmap(QStringLiteral(":/HD_To_SDCenterCut"))},
                QList<int>{0, 3, 1, 2},
                QStringList{QStringLiteral("Off"), QStringLiteral("Letterbox"), QStringLiteral("Anamorphic"),
                            QStringLiteral("Center Cut")},
                nullptr, closer);
            connect(m_downConversion.group(), &QButtonGroup::idClicked, this,
                    &VideoOutputSettingsTab::onDownconversionChanged);
        }
        if (features & VideoOutputSdiMapping) {
            ComboChoiceList outputs;
            // Single Link is listed first although its value is 3. showSettings and
            // onMultiplexSplitChanged convert between these values and the two force flags.
            outputs.add(tr("Single Link"), SingleLink);
            outputs.add(tr("Quad HD Split"), QuadHdSplit);
            outputs.add(tr("Quad Link"), QuadLink);
            outputs.add(tr("Dual Link"), DualLink);
            m_sdiOutput = outputs.addToTab(this, tr("SDI Output:"), 240);
            connect(m_sdiOutput.comboBox(), qOverload<int>(&QComboBox::currentIndexChanged), this,
                    &VideoOutputSettingsTab::onMultiplexSplitChanged);
            RadioChoiceList levels;
            levels.add(tr("Level B (Normal)"), 0);
            levels.add(tr("Level A"), 1);
            m_threeG = levels.addToTab(this, tr("3G Output:"), 1);
            connect(m_threeG.group(), &QButtonGroup::idClicked, this, &VideoOutputSettingsTab::onMultiplexLevelChanged);
        }
    }

    finishLayout();
    // Captured after the layout is finished and before anything is shown; revert sends exactly
    // this record back.
    m_captured = connection->videoOutput();
    showSettings(m_captured);
    if (m_analog)
        m_analog->linkIfEqual();
    // Connected last, so no device report reaches showSettings before every control exists.
    connect(connection, &VorlantMiniConnection::settingsChanged, this, &VideoOutputSettingsTab::onConnectionChanged);
}

VideoOutputSettingsTab::~VideoOutputSettingsTab() = default;

void VideoOutputSettingsTab::buildLutControls()
{
    // Rows for LUTs the device does not report stay disabled. With a count of 1, only "Load 3D LUT
    // 1" is usable, and with 0 the selection and loop rows are disabled too.
    m_lutCount = m_connection->lutCount();
    RadioChoiceList selection;
    selection.add(tr("Bypass LUT"), 0);
    selection.add(tr("Use LUT 1"), 1);
    selection.add(tr("Use LUT 2"), 2);
    m_lutSelection = selection.addToTab(this, tr("33 Point 3D LUT:"), 3);
    connect(m_lutSelection.group(), &QButtonGroup::idClicked, this, &VideoOutputSettingsTab::onLutSelectionChanged);
    if (!m_lutSelection.group()->buttons().isEmpty())
        setRowEnabled(m_lutSelection.group()->buttons().first(), m_lutCount != 0);
    m_lutLoop = addCheckBox(QString(), tr("Enable 3D LUT on loop output"));
    connect(m_lutLoop, &QAbstractButton::clicked, this, &VideoOutputSettingsTab::onLutLoopEnableChanged);
    setRowEnabled(m_lutLoop, m_lutCount != 0);

    connect(m_connection, &VorlantMiniConnection::lutTransferProgress, this, &VideoOutputSettingsTab::onLutProgress);
    connect(m_connection, &VorlantMiniConnection::changesConfirmed, this, &VideoOutputSettingsTab::onChangesConfirmed);
    connect(m_connection, &VorlantMiniConnection::changesRefused, this, &VideoOutputSettingsTab::onChangesRefused);
    for (int index = 0; index < 2; ++index) {
        LutSlot &slot = m_luts[index];
        slot.row = addRow(tr("Load 3D LUT %1:").arg(index + 1), 31);
        slot.button = new CardPushButton(tr("Load"), slot.row);
        slot.button->move(205, 5);
        // The index is captured by value, so each button loads its own slot.
        connect(slot.button, &QAbstractButton::clicked, this, [this, index] { onLoadLut(index); });
        slot.label = new SettingsLabel(QString(), slot.row);
        slot.label->setElided(true);
        slot.label->setFixedWidth(241);
        slot.label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        slot.label->move(349, 10);
        setRowEnabled(slot.row, index < m_lutCount);
        // The timer is parented to the tab and is single-shot. If it expires, the load ends as
        // failed with the time-out text.
        slot.timer = new QTimer(this);
        slot.timer->setSingleShot(true);
        connect(slot.timer, &QTimer::timeout, this, [this, index] {
            finishLutLoad(index, false, tr("The device did not confirm LUT %1 in time.").arg(index + 1));
        });
        showLutName(index);
    }
}

// A tab the user never changed sends nothing, so front-panel changes made meanwhile are kept.
void VideoOutputSettingsTab::revert()
{
    if (edited())
        m_connection->setVideoOutput(m_captured);
}

void VideoOutputSettingsTab::showSettings(const VideoOutputSettings &record)
{
    m_output.setChecked(record.videoOutput);
    m_inputPreference.setChecked(record.digitalInput);
    if (m_analog)
        m_analog->load(record);
    showChecked(m_clip, record.hdmiClamping != 0);
    if (m_instantLock) {
        const bool present = record.hdmiResyncPresent != 0;
        setRowEnabled(m_instantLock, present);
        // Instant lock shows checked only when the device reports it present; the note then
        // follows the box.
        showChecked(m_instantLock, present && record.hdmiResync != 0);
        setRowVisible(m_instantLockNote, m_instantLock->isChecked());
    }
    m_downConversion.setChecked(record.downConversion);
    m_lutSelection.setChecked(record.lutSelection);
    showChecked(m_lutLoop, record.lutOnLoop != 0);
    // Inverse of onMultiplexSplitChanged: dual and quad give Quad HD Split, dual alone Dual Link,
    // quad alone Quad Link, and neither Single Link.
    if (record.forceToDual)
        m_sdiOutput.selectValue(record.forceToQuad ? QuadHdSplit : DualLink);
    else
        m_sdiOutput.selectValue(record.forceToQuad ? QuadLink : SingleLink);
    m_threeG.setChecked(record.multiplexLevel);
    // Runs last, so the connector controls follow the output that was just shown.
    validateControls();
}

// Shows the device's current name for the slot and re-enables its Load button; it is called at
// build time, when an idle slot's name is reported, and at the end of every load.
void VideoOutputSettingsTab::showLutName(int index)
{
    LutSlot &slot = m_luts[index];
    if (!slot.label)
        return;
    slot.label->setText(stdToQString(m_connection->lutName(index)));
    slot.button->setEnabled(true);
}

void VideoOutputSettingsTab::validateControls()
{
    // Stays -1 when no output is checked, so the connector controls show only for a checked
    // Component output.
    int output = -1;
    if (m_analog)
        m_analog->showConnector(m_output.checkedId(output) && output == ComponentOutput);
}

void VideoOutputSettingsTab::onInputSelectChanged()
{
    // editChoice writes only when a button of the group is checked, so an empty group sends
    // nothing.
    editChoice<Record>(m_inputPreference, [](Record &r, int id) { r.digitalInput = id; });
}

void VideoOutputSettingsTab::onVideoOutputChanged()
{
    editChoice<Record>(m_output, [](Record &r, int id) { r.videoOutput = id; });
    validateControls();
}

void VideoOutputSettingsTab::onGainChanged()
{
    // Gain, IRE and level changes all store the whole analog block into the record, so the three
    // slots share this one path.
    edit<Record>([this](Record &r) { m_analog->store(r); });
}

void VideoOutputSettingsTab::onIreChanged()
{
    onGainChanged();
}

void VideoOutputSettingsTab::onLevelChanged()
{
    onGainChanged();
}

void VideoOutputSettingsTab::onHdmiClipChanged()
{
    edit<Record>([this](Record &r) { r.hdmiClamping = m_clip->isChecked() ? 1 : 0; });
}

void VideoOutputSettingsTab::onHdmiResyncChange()
{
    const bool locked = m_instantLock->isChecked();
    edit<Record>([locked](Record &r) { r.hdmiResync = locked ? 1 : 0; });
    // Presence is read from the connection's current record, not from the row's enabled state.
    setRowVisible(m_instantLockNote, m_connection->videoOutput().hdmiResyncPresent != 0 && locked);
}

void VideoOutputSettingsTab::onDownconversionChanged()
{
    editChoice<Record>(m_downConversion, [](Record &r, int id) { r.downConversion = id; });
}

void VideoOutputSettingsTab::onLutSelectionChanged()
{
    editChoice<Record>(m_lutSelection, [](Record &r, int id) { r.lutSelection = id; });
}

void VideoOutputSettingsTab::onLutLoopEnableChanged()
{
    edit<Record>([this](Record &r) { r.lutOnLoop = m_lutLoop->isChecked() ? 1 : 0; });
}

void VideoOutputSettingsTab::onMultiplexSplitChanged()
{
    int value = -1;
    // Without a current value nothing is sent.
    if (!m_sdiOutput.currentValue(value))
        return;
    // Example: Quad HD Split sets both flags to 1; Quad Link sets only forceToQuad; Single Link
    // clears both.
    edit<Record>([value](Record &r) {
        r.forceToDual = (value == QuadHdSplit || value == DualLink) ? 1 : 0;
        r.forceToQuad = (value == QuadHdSplit || value == QuadLink) ? 1 : 0;
    });
}

void VideoOutputSettingsTab::onMultiplexLevelChanged()
{
    editChoice<Record>(m_threeG, [](Record &r, int id) { r.multiplexLevel = id; });
}

void VideoOutputSettingsTab::onResetOutputSection()
{
    if (!m_analog)
        return;
    m_analog->reset();
    m_analog->linkIfEqual();
}

void VideoOutputSettingsTab::onConnectionChanged(uint32_t mask)
{
    // Settings and LUT names arrive on separate bits, so one report can refresh both.
    if (mask & VideoOutputMask)
        showSettings(m_connection->videoOutput());
    for (int index = 0; index < 2; ++index) {
        if (!(mask & lutNameMask(index)) || !m_luts[index].label)
            continue;
        // A name report for a slot in SendingName ends its load as a success. An idle slot just
        // shows the new name. A slot still in SendingTable keeps its "Loading..." label.
        if (m_luts[index].state == SendingName)
            finishLutLoad(index, true, QString());
        else if (m_luts[index].state == Idle)
            showLutName(index);
    }
}

void VideoOutputSettingsTab::onLoadLut(int index)
{
    // Guards against a second load on a busy slot, or on a slot whose controls were not built.
    if ((index != 0 && index != 1) || !m_luts[index].button || m_luts[index].state != Idle)
        return;
    // Disabled while the dialog is open, so a second click cannot open another dialog for the same
    // slot.
    m_luts[index].button->setEnabled(false);
    // The tab goes with its page when the device leaves, which may happen
    // while the dialog is open: then nothing more is done.
    const QPointer<VideoOutputSettingsTab> alive(this);
    // The suffix is matched in any case; the second filter lets the user
    // pick a file whose suffix the system's dialog matches by case only.
    const QString path = FileDialogs::openFileName(this, tr("Open LUT %1").arg(index + 1), QString(),
                                                   tr("Grendal 3D LUT file (*.cube)") + QStringLiteral(";;") +
                                                       tr("All files (*)"));
    if (!alive)
        return;
    LutSlot &slot = m_luts[index];
    // A cancelled dialog returns an empty path; the button comes back and nothing is sent.
    if (path.isEmpty()) {
        slot.button->setEnabled(true);
        return;
    }
    GrendalLUT lut;
    // A failed load leaves the button disabled until the message box closes, and the slot stays
    // Idle.
    if (!lut.load(path)) {
        showLoadFailure(index, tr("The file %1 could not be loaded").arg(path) + QStringLiteral("\n\n") +
                                   lut.errorText().trimmed());
        return;
    }
    QString why;
    // The name is checked only after the file has loaded, so a file error is reported first.
    const std::string name = lutNameFromPath(path, &why);
    if (name.empty()) {
        showLoadFailure(index, tr("The file %1 could not be loaded").arg(path) + QStringLiteral("\n\n") + why);
        return;
    }
    sendLut(lut, index, name);
}

void VideoOutputSettingsTab::sendLut(const GrendalLUT &lut, int index, const std::string &name)
{
    if (index != 0 && index != 1)
        return;
    // Sampling happens before any state changes, so the slot is still Idle while the table is
    // built.
    const std::vector<uint32_t> words = deviceLutWords(lut);
    onAnyControlChanged();
    LutSlot &slot = m_luts[index];
    if (slot.label)
        slot.label->setText(tr("Loading..."));
    if (slot.button)
        slot.button->setEnabled(false);
    // The state is set before setLutData, so progress and confirmations reported for this slot
    // match SendingTable.
    slot.state = SendingTable;
    slot.name = name;
    // The timer is started before sending, so a device that never answers still ends the load.
    if (slot.timer)
        slot.timer->start(lutTimeoutMs());
    // The name follows once the device has taken the table, so a refused
    // table never leaves the device with the new name on the old table.
    m_connection->setLutData(index, words.data());
}

void VideoOutputSettingsTab::onLutProgress(int index, int percent)
{
    // Progress for an idle slot, or for one already sending its name, is ignored.
    if ((index != 0 && index != 1) || m_luts[index].state != SendingTable)
        return;
    m_luts[index].label->setText(tr("Loading... %1%").arg(percent));
    // Each report restarts the timer, so the time-out measures silence rather than the whole
    // transfer.
    m_luts[index].timer->start(lutTimeoutMs());
}

void VideoOutputSettingsTab::onChangesConfirmed(uint32_t groups)
{
    for (int index = 0; index < 2; ++index) {
        LutSlot &slot = m_luts[index];
        // Example: a group with LUT 1's table bit moves slot 0 to SendingName, shows 100% and
        // sends the stored name. Because of the else-if, a name bit for the same slot is only
        // acted on in a later call.
        if (slot.state == SendingTable && (groups & lutTableMask(index))) {
            slot.state = SendingName;
            slot.label->setText(tr("Loading... %1%").arg(100));
            slot.timer->start(lutTimeoutMs());
            m_connection->setLutName(index, slot.name);
        } else if (slot.state == SendingName && (groups & lutNameMask(index))) {
            finishLutLoad(index, true, QString());
        }
    }
}

void VideoOutputSettingsTab::onChangesRefused(uint32_t groups, const QString &reason)
{
    for (int index = 0; index < 2; ++index) {
        const LutSlot &slot = m_luts[index];
        // A refusal ends only a slot whose pending step is in the refused groups; the other slot
        // keeps loading.
        if ((slot.state == SendingTable && (groups & lutTableMask(index))) ||
            (slot.state == SendingName && (groups & lutNameMask(index))))
            finishLutLoad(index, false, reason);
    }
}

void VideoOutputSettingsTab::finishLutLoad(int index, bool succeeded, const QString &reason)
{
    LutSlot &slot = m_luts[index];
    // A second end (a late timer, a refusal, or a name report) finds the slot Idle and does
    // nothing.
    if (slot.state == Idle)
        return;
    // Idle is set before the signal is emitted, so receivers of lutLoadFinished see isLoadingLut
    // return false.
    slot.state = Idle;
    slot.timer->stop();
    showLutName(index);
    if (!succeeded)
        showLoadFailure(index, tr("LUT %1 was not loaded into the device.").arg(index + 1) +
                                   QStringLiteral("\n\n") + reason);
    emit lutLoadFinished(index, succeeded, reason);
}

void VideoOutputSettingsTab::showLoadFailure(int index, const QString &text)
{
    // The text holds the file's path: the box keeps its names whole.
    auto *box = new MessageBox(QMessageBox::Critical, tr("Loading LUT failed"), text, QMessageBox::Ok, this);
    // The box deletes itself when closed. open() returns at once, so the caller goes on while the
    // box is shown.
    box->setAttribute(Qt::WA_DeleteOnClose);
    CardPushButton *button = m_luts[index].button;
    if (button)
        button->setEnabled(false);
    // The button comes back only if the slot is still Idle when the box closes, so a load started
    // meanwhile keeps it disabled.
    connect(box, &QDialog::finished, this, [this, index] {
        if (m_luts[index].button && m_luts[index].state == Idle)
            m_luts[index].button->setEnabled(true);
    });
    box->open();
}
