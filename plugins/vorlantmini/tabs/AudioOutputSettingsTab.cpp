/*
 * Builds the audio de-embedding tab and keeps it in step with the connection's audio output
 * record. The checked XLR format decides which rows are enabled: AES/EBU enables the quad rows,
 * and anything else enables the stereo rows. On models with the all-stereo feature, the stereo
 * selection and gains are written to the XLR analog, RCA and optical outputs together. Slots edit
 * the record through edit<Record>. A connection change that includes the output bit redraws the
 * tab, and m_captured keeps the build-time record for revert.
 */
#include "AudioOutputSettingsTab.h"

#include "ModelFeatures.h"
#include "VorlantMiniConnection.h"

#include "widgets/CardSection.h"
#include "widgets/FlatImageButton.h"

#include <QButtonGroup>
#include <QComboBox>

using namespace VorlantMini;

AudioOutputSettingsTab::AudioOutputSettingsTab(VorlantMiniConnection *connection, QWidget *parent)
    : VorlantMiniSettingsTab(connection, parent),
      m_allStereoOutputs(hasTabFeature(connection->modelIndex(), AudioOutputAllStereo))
{
    CardSection *section = addSection(tr("Audio Output"));
    m_resetButton = addImageButton(section, QStringLiteral(":/Refresh"));
    connect(m_resetButton, &QAbstractButton::clicked, this, &AudioOutputSettingsTab::onReset);

    m_xlr.build(this, tr("Set XLR Output:"));
    connect(m_xlr.group().group(), &QButtonGroup::idClicked, this, &AudioOutputSettingsTab::onXlrChanged);

    m_aesEbu.build(this, tr("AES/EBU De-embedding:"));
    connect(m_aesEbu.combo().comboBox(), qOverload<int>(&QComboBox::currentIndexChanged), this,
            &AudioOutputSettingsTab::onAesEbuEmbeddingChanged);
    m_aesEbuGains = addGainSliderPairRow(QString(), QString(), audioGainLabel);
    connect(m_aesEbuGains, &GainSliderPairRow::gainChanged, this, &AudioOutputSettingsTab::onAesEbuGainChanged);

    m_stereo.build(this, tr("Stereo De-embedding:"));
    connect(m_stereo.combo().comboBox(), qOverload<int>(&QComboBox::currentIndexChanged), this,
            &AudioOutputSettingsTab::onAnalogEmbeddingChanged);
    m_stereoGains = addGainSliderPairRow(QString(), QString(), audioGainLabel);
    m_stereoGains->setModeText(tr("Timecode"));
    connect(m_stereoGains, &GainSliderPairRow::gainChanged, this, &AudioOutputSettingsTab::onAnalogGainChanged);

    finishLayout();
    // The snapshot is taken before any edit, so revert restores what the tab first showed.
    m_captured = connection->audioOutput();
    showSettings(m_captured);
    // Linked after showSettings has loaded the gains, so linkIfEqual compares the device's values.
    m_aesEbuGains->linkIfEqual();
    m_stereoGains->linkIfEqual();
    connect(connection, &VorlantMiniConnection::settingsChanged, this, &AudioOutputSettingsTab::onSettingsChanged);
}

void AudioOutputSettingsTab::revert()
{
    // An untouched tab sends nothing on revert.
    if (edited())
        m_connection->setAudioOutput(m_captured);
}

void AudioOutputSettingsTab::showSettings(const AudioOutputSettings &record)
{
    m_xlr.show(record);
    m_aesEbu.show(record, XlrAesEbuQuad);
    m_aesEbuGains->readGains(record, AesEbuLeft, AesEbuRight);
    const auto aesCaptions = gainRowCaptionsOf(record, XlrAesEbuQuad);
    m_aesEbuGains->setLabels(aesCaptions.first, aesCaptions.second);
    // The stereo rows always show the XLR analog entries. On all-stereo models the RCA and optical
    // entries are written with the same values, so XLR stands for all three.
    m_stereo.show(record, XlrAnalogStereo);
    m_stereoGains->readGains(record, XlrAnalogLeft, XlrAnalogRight);
    const auto stereoCaptions = gainRowCaptionsOf(record, XlrAnalogStereo);
    m_stereoGains->setLabels(stereoCaptions.first, stereoCaptions.second);
    updateRows();
}

// With no XLR format checked, chosen is false: the AES/EBU rows are disabled, the stereo rows
// enabled and the mode Normal. With Timecode checked, the stereo rows are enabled and the right
// slider becomes timecode.
void AudioOutputSettingsTab::updateRows()
{
    int xlr = -1;
    const bool chosen = m_xlr.group().checkedId(xlr);
    const bool aesEbu = chosen && xlr == XlrSelectionWidget::AesEbu;
    setRowEnabled(m_aesEbu.combo().comboBox(), aesEbu);
    setRowEnabled(m_aesEbuGains, aesEbu);
    setRowEnabled(m_stereo.combo().comboBox(), !aesEbu);
    setRowEnabled(m_stereoGains, !aesEbu);
    m_stereoGains->setMode(chosen && xlr == XlrSelectionWidget::Timecode ? GainSliderPairRow::RightIsTimecode
                                                                         : GainSliderPairRow::Normal);
}

void AudioOutputSettingsTab::onXlrChanged()
{
    edit<Record>([this](Record &record) { m_xlr.read(record); });
    // Runs after the edit so that the rows follow the format just picked.
    updateRows();
}

void AudioOutputSettingsTab::onAesEbuEmbeddingChanged()
{
    edit<Record>([this](Record &record) { m_aesEbu.read(record, XlrAesEbuQuad); });
    const auto captions = gainRowCaptionsOf(m_connection->audioOutput(), XlrAesEbuQuad);
    m_aesEbuGains->setLabels(captions.first, captions.second);
}

void AudioOutputSettingsTab::onAesEbuGainChanged()
{
    edit<Record>([this](Record &record) { m_aesEbuGains->writeGains(record, AesEbuLeft, AesEbuRight); });
}

void AudioOutputSettingsTab::onAnalogEmbeddingChanged()
{
    edit<Record>([this](Record &record) {
        m_stereo.read(record, XlrAnalogStereo);
        // The same selector value is written for each of the three stereo outputs.
        if (m_allStereoOutputs) {
            m_stereo.read(record, RcaStereo);
            m_stereo.read(record, OpticalStereo);
        }
    });
    // The captions follow the XLR analog entry only.
    const auto captions = gainRowCaptionsOf(m_connection->audioOutput(), XlrAnalogStereo);
    m_stereoGains->setLabels(captions.first, captions.second);
}

void AudioOutputSettingsTab::onAnalogGainChanged()
{
    edit<Record>([this](Record &record) {
        m_stereoGains->writeGains(record, XlrAnalogLeft, XlrAnalogRight);
        // The same pair of gains goes to the RCA and optical channels as well.
        if (m_allStereoOutputs) {
            m_stereoGains->writeGains(record, RcaLeft, RcaRight);
            m_stereoGains->writeGains(record, OpticalLeft, OpticalRight);
        }
    });
}

void AudioOutputSettingsTab::onReset()
{
    // Unlike the input tab, both rows are reset whether or not they are enabled. Each reset goes
    // through its gain slot, so the new gains are written to the record.
    m_aesEbuGains->resetGains();
    onAesEbuGainChanged();
    m_stereoGains->resetGains();
    onAnalogGainChanged();
}

void AudioOutputSettingsTab::onSettingsChanged(uint32_t mask)
{
    // Changes that do not include the output bit are ignored.
    if (mask & AudioOutputMask)
        showSettings(m_connection->audioOutput());
}
