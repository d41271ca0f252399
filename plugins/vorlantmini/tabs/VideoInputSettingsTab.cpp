/*
 * Builds the video input tab from the model's feature bits and keeps the device's video input
 * record in step with it. The constructor adds only the sections and controls the model has, then
 * shows the connection's current record and keeps a copy for revert. Each control's handler writes
 * one field, or the whole analog group, through edit or editChoice. Reports from the connection
 * refresh every control through showSettings.
 */
#include "VideoInputSettingsTab.h"

#include "ModelFeatures.h"
#include "VideoAnalogSettings.h"
#include "VorlantMiniConnection.h"

#include "settings/SettingsControls.h"
#include "widgets/CardSection.h"
#include "widgets/FlatImageButton.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QSignalBlocker>

using namespace VorlantMini;

namespace {

// Connector ids as the record's source field holds them; the buttons are added in a different
// order: Component, S-Video, Composite.
enum Connector { Component = 0, Composite = 1, SVideo = 2 };

} // namespace

VideoInputSettingsTab::VideoInputSettingsTab(VorlantMiniConnection *connection, QWidget *parent)
    : VorlantMiniSettingsTab(connection, parent)
{
    // m_analog and the upconversion boxes stay null when their feature is absent and are tested
    // before use.
    const uint32_t features = tabFeatures(connection->modelIndex());
    if (features & VideoInputAnalog) {
        CardSection *section = addSection(tr("Video Input"));
        m_resetButton = addImageButton(section, QStringLiteral(":/Refresh"));
        connect(m_resetButton, &QAbstractButton::clicked, this, &VideoInputSettingsTab::onResetInputSection);
        ImageChoiceList inputs;
        inputs.add(QPixmap(QStringLiteral(":/Component")), Component, tr("Component"));
        inputs.add(QPixmap(QStringLiteral(":/SVideo")), SVideo, tr("S-Video"));
        inputs.add(QPixmap(QStringLiteral(":/Composite")), Composite, tr("Composite"));
        m_input = inputs.addToTab(this, tr("Set Video Input:"));
        connect(m_input.group(), &QButtonGroup::idClicked, this, &VideoInputSettingsTab::onInputChanged);
        m_analog = new VideoAnalogSettings(this);
        m_analog->build(this, connection, tr("Analog Input Levels:"));
        connect(m_analog, &VideoAnalogSettings::gainChanged, this, &VideoInputSettingsTab::onGainChanged);
        connect(m_analog, &VideoAnalogSettings::ireChanged, this, &VideoInputSettingsTab::onIreChanged);
        connect(m_analog, &VideoAnalogSettings::levelChanged, this, &VideoInputSettingsTab::onLevelChanged);
    }

    const uint32_t processing =
        VideoInputAnalog | VideoInputConversionMode | VideoInputUpConversionFlags | VideoInputFrameRate | VideoInputThreeG;
    // The section opens when any one of these five features is present.
    if (features & processing) {
        addSection(tr("Video Processing"));
        if (features & VideoInputConversionMode) {
            ComboChoiceList modes;
            modes.add(tr("Auto"), 0);
            modes.add(tr("Force to HD"), 1);
            modes.add(tr("Force to Ultra HD"), 2);
            m_conversion = modes.addToTab(this, tr("Conversion:"), 240);
            connect(m_conversion.comboBox(), qOverload<int>(&QComboBox::currentIndexChanged), this,
                    &VideoInputSettingsTab::onUpConvertModeChanged);
        }
        if (features & VideoInputUpConversionFlags) {
            beginCheckBoxGrid(tr("Upconversion:"));
            const CheckBoxPair pair = addCheckBoxPair(tr("Convert SD to HD"), tr("Convert HD to UHD"));
            endCheckBoxGrid();
            m_sdToHd = pair.first;
            m_hdToUhd = pair.second;
            // Both boxes share one handler, which writes both flags together.
            connect(m_sdToHd, &QAbstractButton::toggled, this, &VideoInputSettingsTab::onUpConvertFlagsChanged);
            connect(m_hdToUhd, &QAbstractButton::toggled, this, &VideoInputSettingsTab::onUpConvertFlagsChanged);
        }
        if (features & VideoInputFrameRate) {
            m_frameRate = addCheckBox(QString(), tr("Convert 60p to 59.94i"));
            connect(m_frameRate, &QAbstractButton::toggled, this, &VideoInputSettingsTab::onRateChecked);
        }
        if (features & VideoInputThreeG) {
            RadioChoiceList levels;
            levels.add(tr("Level B (Normal)"), 0);
            levels.add(tr("Level A"), 1);
            m_threeG = levels.addToTab(this, tr("3G Output:"), 1);
            connect(m_threeG.group(), &QButtonGroup::idClicked, this, &VideoInputSettingsTab::onMultiplexLevelChanged);
        }
    }

    finishLayout();
    // The record as the tab first sees it; revert restores it after any edit.
    m_captured = connection->videoInput();
    showSettings(m_captured);
    // Linking is decided once, on the values first shown; later device reports move the sliders
    // but do not change the link.
    if (m_analog)
        m_analog->linkIfEqual();
    connect(connection, &VorlantMiniConnection::settingsChanged, this, &VideoInputSettingsTab::onConnectionChanged);
}

void VideoInputSettingsTab::revert()
{
    // Nothing is sent back when the user changed nothing.
    if (edited())
        m_connection->setVideoInput(m_captured);
}

void VideoInputSettingsTab::showSettings(const VideoInputSettings &record)
{
    m_input.setChecked(record.source);
    if (m_analog)
        m_analog->load(record);
    m_conversion.selectValue(record.upConversionMode);
    // Both boxes exist or neither, as they come from one feature bit.
    if (m_sdToHd && m_hdToUhd) {
        showChecked(m_sdToHd, record.upConversionSD != 0);
        showChecked(m_hdToUhd, record.upConversionHD != 0);
    }
    showChecked(m_frameRate, record.frameRateConversion != 0);
    m_threeG.setChecked(record.multiplexLevel);
    // After the controls show the record, the enabled state follows the connector shown.
    validateControls();
}

void VideoInputSettingsTab::validateControls()
{
    int input = -1;
    // No checked connector counts as not component.
    const bool component = m_input.checkedId(input) && input == Component;
    if (m_analog)
        m_analog->showConnector(component);
    // HD to UHD conversion is offered only with a component input.
    if (m_hdToUhd)
        m_hdToUhd->setEnabled(component);
}

void VideoInputSettingsTab::onInputChanged()
{
    // The connector decides which rows are enabled, so validation follows the edit.
    editChoice<Record>(m_input, [](Record &r, int id) { r.source = id; });
    validateControls();
}

void VideoInputSettingsTab::onGainChanged()
{
    // store writes luma, both chroma gains, setup and levels at once, which is why the setup and
    // levels handlers come here too.
    edit<Record>([this](Record &r) { m_analog->store(r); });
}

void VideoInputSettingsTab::onIreChanged()
{
    onGainChanged();
}

void VideoInputSettingsTab::onLevelChanged()
{
    onGainChanged();
}

void VideoInputSettingsTab::onUpConvertModeChanged()
{
    int mode = -1;
    // With no item selected, nothing is written.
    if (m_conversion.currentValue(mode))
        edit<Record>([mode](Record &r) { r.upConversionMode = mode; });
}

void VideoInputSettingsTab::onUpConvertFlagsChanged()
{
    edit<Record>([this](Record &r) {
        r.upConversionSD = m_sdToHd->isChecked() ? 1 : 0;
        r.upConversionHD = m_hdToUhd->isChecked() ? 1 : 0;
    });
}

void VideoInputSettingsTab::onRateChecked(bool checked)
{
    edit<Record>([checked](Record &r) { r.frameRateConversion = checked ? 1 : 0; });
}

void VideoInputSettingsTab::onMultiplexLevelChanged()
{
    editChoice<Record>(m_threeG, [](Record &r, int id) { r.multiplexLevel = id; });
}

void VideoInputSettingsTab::onResetInputSection()
{
    if (!m_analog)
        return;
    // reset emits gainChanged, which writes 0 dB to the record through onGainChanged.
    m_analog->reset();
    // With both chroma sliders now at 128, the pair links.
    m_analog->linkIfEqual();
}

void VideoInputSettingsTab::onConnectionChanged(uint32_t mask)
{
    // Reports for other blocks are ignored; only the video input block is shown again.
    if (mask & VideoInputMask)
        showSettings(m_connection->videoInput());
}
