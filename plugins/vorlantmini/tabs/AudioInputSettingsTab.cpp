/*
 * Builds the audio embedding tab and keeps it in step with the connection's audio input record.
 * Optional rows exist only on models whose features ask for them. The tab tracks one current
 * source: the source whose assign group is routed back to it. Only that source's rows are enabled.
 * Each slot changes the record inside edit<Record>. Changes from the connection redraw the tab
 * from the fresh record, and m_captured keeps the record from build time so that revert can send
 * it back.
 */
#include "AudioInputSettingsTab.h"

#include "ModelFeatures.h"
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

// The gain entries of a stereo source's left and right channels.
bool stereoChannels(int source, int *left, int *right)
{
    // Any other source, HDMI and the AES/EBU quad among them, returns false and leaves *left and
    // *right as the caller set them; callers start both at 0.
    switch (source) {
    case XlrAnalogStereo:
        *left = XlrAnalogLeft;
        *right = XlrAnalogRight;
        return true;
    case RcaStereo:
        *left = RcaLeft;
        *right = RcaRight;
        return true;
    case OpticalStereo:
        *left = OpticalLeft;
        *right = OpticalRight;
        return true;
    default:
        return false;
    }
}

// A source counts as embedded only when it has an assign group and that group is routed back to
// it. For example, RcaStereo assigned to group 2 with group 2 routed to RcaStereo gives true, but
// gives false if group 2 is routed to OpticalStereo. When a find fails, && stops there, so the -1
// starting values never reach the comparison.
bool isEmbedded(const AudioInputSettings &record, int source)
{
    int32_t group = -1;
    int32_t routed = -1;
    return record.findAssign(source, &group) && record.findRouting(group, &routed) && routed == source;
}

} // namespace

AudioInputSettingsTab::AudioInputSettingsTab(VorlantMiniConnection *connection, QWidget *parent)
    : VorlantMiniSettingsTab(connection, parent)
{
    // The model is read once. The choices of which rows exist are fixed for the tab's lifetime.
    const int model = connection->modelIndex();
    CardSection *section = addSection(tr("Audio Input"));
    m_resetButton = addImageButton(section, QStringLiteral(":/Refresh"));
    connect(m_resetButton, &QAbstractButton::clicked, this, &AudioInputSettingsTab::onReset);

    m_xlr.build(this, tr("Set XLR Input:"));
    connect(m_xlr.group().group(), &QButtonGroup::idClicked, this, &AudioInputSettingsTab::onXlrChanged);

    // Without HDMI or RCA/optical inputs, m_input is never built and stays invalid. showSettings
    // then skips it and always shows the XLR selector.
    const bool hdmi = hasTabFeature(model, AudioInputHdmi);
    const bool rcaOptical = hasTabFeature(model, AudioInputRcaOptical);
    if (hdmi || rcaOptical) {
        ImageChoiceList inputs;
        inputs.add(QPixmap(QStringLiteral(":/XLR")), XlrInput, tr("XLR"));
        if (hdmi)
            inputs.add(QPixmap(QStringLiteral(":/HDMI")), HdmiInput, tr("HDMI"));
        if (rcaOptical) {
            inputs.add(QPixmap(QStringLiteral(":/RCA")), RcaInput, tr("RCA"));
            inputs.add(QPixmap(QStringLiteral(":/Optical")), OpticalInput, tr("Optical"));
        }
        m_input = inputs.addToTab(this, tr("Set Audio Input:"));
        connect(m_input.group(), &QButtonGroup::idClicked, this, &AudioInputSettingsTab::onInputChanged);
    }

    m_rateConverter = addCheckBox(QString(), tr("Sample Rate Converter"));
    connect(m_rateConverter, &QAbstractButton::clicked, this, &AudioInputSettingsTab::onRateChanged);

    const bool bypass = hasTabFeature(model, AudioInputBypass);
    // Builds a captioned grid of two bypass boxes and stores them in the members given. On models
    // without the bypass feature the members stay null, which is why showBypass and the bypass
    // slots test the left box before use.
    auto bypassPair = [this](QCheckBox **left, QCheckBox **right, void (AudioInputSettingsTab::*slot)()) {
        beginCheckBoxGrid(tr("Embed / Bypass:"));
        const CheckBoxPair pair = addCheckBoxPair(tr("Bypass Left"), tr("Bypass Right"));
        endCheckBoxGrid();
        *left = pair.first;
        *right = pair.second;
        connect(*left, &QAbstractButton::toggled, this, slot);
        connect(*right, &QAbstractButton::toggled, this, slot);
    };

    m_aesEbu.build(this, tr("AES/EBU Embedding:"));
    connect(m_aesEbu.combo().comboBox(), qOverload<int>(&QComboBox::currentIndexChanged), this,
            &AudioInputSettingsTab::onAesEbuEmbeddingChanged);
    m_aesEbuGains = addGainSliderPairRow(QString(), QString(), audioGainLabel);
    connect(m_aesEbuGains, &GainSliderPairRow::gainChanged, this, &AudioInputSettingsTab::onAesEbuGainChanged);
    if (bypass)
        bypassPair(&m_aesEbuBypassLeft, &m_aesEbuBypassRight, &AudioInputSettingsTab::onAesEbuBypassToggled);

    m_stereo.build(this, tr("Stereo Embedding:"));
    connect(m_stereo.combo().comboBox(), qOverload<int>(&QComboBox::currentIndexChanged), this,
            &AudioInputSettingsTab::onAnalogEmbeddingChanged);
    m_stereoGains = addGainSliderPairRow(QString(), QString(), audioGainLabel);
    m_stereoGains->setModeText(tr("Timecode"));
    connect(m_stereoGains, &GainSliderPairRow::gainChanged, this, &AudioInputSettingsTab::onAnalogGainChanged);
    if (bypass)
        bypassPair(&m_stereoBypassLeft, &m_stereoBypassRight, &AudioInputSettingsTab::onAnalogBypassToggled);

    // The snapshot is taken before anything can be edited, so revert restores the state the user
    // first saw.
    finishLayout();
    m_captured = connection->audioInput();
    showSettings(m_captured);
    // The rows are linked only after showSettings has read the record's gains, so linkIfEqual
    // compares the loaded left and right values.
    m_aesEbuGains->linkIfEqual();
    m_stereoGains->linkIfEqual();
    connect(connection, &VorlantMiniConnection::settingsChanged, this, &AudioInputSettingsTab::onSettingsChanged);
}

void AudioInputSettingsTab::revert()
{
    // An untouched tab sends nothing on revert.
    if (edited())
        m_connection->setAudioInput(m_captured);
}

// Prefers the source shown before while it is still embedded, so a record with several embedded
// sources does not make the view jump. Otherwise it takes the first embedded source in a fixed
// order. If none is embedded, it leaves NoSource.
void AudioInputSettingsTab::findEmbeddedSource(const AudioInputSettings &record)
{
    const int previous = m_currentSource;
    // Reset first, so that when nothing is embedded the result is NoSource.
    m_currentSource = NoSource;
    if (previous != NoSource && isEmbedded(record, previous)) {
        m_currentSource = previous;
        return;
    }
    // This order sets the priority when several sources are embedded at once. For example, with
    // RCA and XLR analog both embedded and no previous source, RcaStereo wins.
    for (int source : {RcaStereo, OpticalStereo, HdmiSource, XlrAnalogStereo, XlrAesEbuQuad}) {
        if (isEmbedded(record, source)) {
            m_currentSource = source;
            return;
        }
    }
}

void AudioInputSettingsTab::showSettings(const AudioInputSettings &record)
{
    findEmbeddedSource(record);
    // The timecode flag is taken only while XLR analog is current. It survives a switch to another
    // input, so onInputChanged can restore it when XLR is picked again.
    if (m_currentSource == XlrAnalogStereo)
        m_xlrTimecode = record.timecodeEnabled != 0;
    bool showXlr = true;
    if (m_input.isValid()) {
        // NoSource and the AES/EBU quad both map to the XLR choice. HDMI, RCA and optical pick
        // their own choice and blank the XLR selector.
        int input = XlrInput;
        if (m_currentSource == HdmiSource)
            input = HdmiInput;
        else if (m_currentSource == RcaStereo)
            input = RcaInput;
        else if (m_currentSource == OpticalStereo)
            input = OpticalInput;
        m_input.setChecked(input);
        if (input != XlrInput) {
            m_xlr.clear();
            showXlr = false;
        }
    }
    if (showXlr)
        m_xlr.show(record);
    updateControls(record);
}

bool AudioInputSettingsTab::stereoSourceShown() const
{
    // HDMI and the AES/EBU quad have no stereo gain row, so they are left out.
    return m_currentSource == XlrAnalogStereo || m_currentSource == RcaStereo || m_currentSource == OpticalStereo;
}

// A box is checked only for mode 1. If there are no boxes, or either channel has no bypass entry,
// both boxes keep what they showed.
void AudioInputSettingsTab::showBypass(const AudioInputSettings &record, int left, int right, QCheckBox *leftBox,
                                       QCheckBox *rightBox)
{
    int32_t leftMode = 0;
    int32_t rightMode = 0;
    if (!leftBox || !record.findBypass(left, &leftMode) || !record.findBypass(right, &rightMode))
        return;
    showChecked(leftBox, leftMode == 1);
    showChecked(rightBox, rightMode == 1);
}

// Both channels are written on every toggle, as 1 or 0, even when only one box changed.
void AudioInputSettingsTab::storeBypass(AudioInputSettings &record, int left, int right, QCheckBox *leftBox,
                                        QCheckBox *rightBox)
{
    record.setBypass(left, leftBox->isChecked() ? 1 : 0);
    record.setBypass(right, rightBox->isChecked() ? 1 : 0);
}

// The AES/EBU rows are always filled from the record, even while disabled. The stereo rows are
// filled only while a stereo source is current. Otherwise they keep their last values and are only
// disabled.
void AudioInputSettingsTab::updateControls(const AudioInputSettings &record)
{
    const bool aesEbu = m_currentSource == XlrAesEbuQuad;
    setRowEnabled(m_aesEbu.combo().comboBox(), aesEbu);
    setRowEnabled(m_aesEbuGains, aesEbu);
    setRowEnabled(m_aesEbuBypassLeft, aesEbu);
    m_aesEbu.show(record, XlrAesEbuQuad);
    const auto aesCaptions = gainRowCaptionsOf(record, XlrAesEbuQuad);
    m_aesEbuGains->setLabels(aesCaptions.first, aesCaptions.second);
    m_aesEbuGains->readGains(record, AesEbuLeft, AesEbuRight);
    showBypass(record, AesEbuLeft, AesEbuRight, m_aesEbuBypassLeft, m_aesEbuBypassRight);

    const bool stereo = stereoSourceShown();
    setRowEnabled(m_stereo.combo().comboBox(), stereo);
    setRowEnabled(m_stereoGains, stereo);
    setRowEnabled(m_stereoBypassLeft, stereo);
    if (stereo) {
        m_stereo.show(record, m_currentSource);
        const auto captions = gainRowCaptionsOf(record, m_currentSource);
        m_stereoGains->setLabels(captions.first, captions.second);
        int left = 0;
        int right = 0;
        // stereo guarantees a stereo source here, so this lookup always succeeds.
        stereoChannels(m_currentSource, &left, &right);
        m_stereoGains->readGains(record, left, right);
        // After the gains, so that a new mode links by the new values.
        int mode = GainSliderPairRow::Normal;
        if (m_currentSource == XlrAnalogStereo && m_xlrTimecode)
            mode = GainSliderPairRow::RightIsTimecode;
        else if (m_currentSource == OpticalStereo)
            mode = GainSliderPairRow::Locked;
        m_stereoGains->setMode(mode);
        showBypass(record, left, right, m_stereoBypassLeft, m_stereoBypassRight);
        // The right bypass is disabled while the right slider carries timecode.
        if (m_stereoBypassRight)
            m_stereoBypassRight->setEnabled(mode != GainSliderPairRow::RightIsTimecode);
    }

    showChecked(m_rateConverter, record.sampleRateConversion != 0);
    // The box always shows the record's value, but it can be changed only for the AES/EBU quad or
    // optical.
    setRowEnabled(m_rateConverter, m_currentSource == XlrAesEbuQuad || m_currentSource == OpticalStereo);
}

// If the current source has no assign group, including NoSource, the record's routing is left as
// it was and nothing is reset.
void AudioInputSettingsTab::routeCurrentSource(AudioInputSettings &record) const
{
    int32_t group = -1;
    if (!record.findAssign(m_currentSource, &group))
        return;
    record.resetRouting();
    record.setRouting(group, m_currentSource);
}

void AudioInputSettingsTab::onXlrChanged()
{
    edit<Record>([this](Record &record) {
        m_xlr.read(record);
        m_xlrTimecode = record.timecodeEnabled != 0;
        // A format of 1 means the AES/EBU quad; any other format means XLR analog stereo. Picking
        // an XLR format also selects the XLR input.
        m_currentSource = record.xlrFormat == 1 ? XlrAesEbuQuad : XlrAnalogStereo;
        m_input.setChecked(XlrInput);
        routeCurrentSource(record);
        updateControls(record);
    });
}

// Timecode is cleared for every non-XLR input. It is restored from m_xlrTimecode only when XLR is
// chosen.
void AudioInputSettingsTab::onInputChanged()
{
    edit<Record>([this](Record &record) {
        record.timecodeEnabled = 0;
        int input = XlrInput;
        // With no choice checked, the slot falls back to XLR.
        if (!m_input.checkedId(input))
            input = XlrInput;
        switch (input) {
        case RcaInput:
            m_currentSource = RcaStereo;
            m_xlr.clear();
            break;
        case OpticalInput:
            m_currentSource = OpticalStereo;
            m_xlr.clear();
            break;
        case HdmiInput:
            m_currentSource = HdmiSource;
            m_xlr.clear();
            break;
        default:
            record.timecodeEnabled = m_xlrTimecode ? 1 : 0;
            m_currentSource = record.xlrFormat == 1 ? XlrAesEbuQuad : XlrAnalogStereo;
            m_xlr.show(record);
            break;
        }
        routeCurrentSource(record);
        updateControls(record);
    });
}

void AudioInputSettingsTab::onAesEbuEmbeddingChanged()
{
    // The captions are read from the connection's record after edit returns, so they follow the
    // new embedding.
    edit<Record>([this](Record &record) { m_aesEbu.read(record, XlrAesEbuQuad); });
    const auto captions = gainRowCaptionsOf(m_connection->audioInput(), XlrAesEbuQuad);
    m_aesEbuGains->setLabels(captions.first, captions.second);
}

void AudioInputSettingsTab::onAesEbuGainChanged()
{
    edit<Record>([this](Record &record) { m_aesEbuGains->writeGains(record, AesEbuLeft, AesEbuRight); });
}

void AudioInputSettingsTab::onAesEbuBypassToggled()
{
    // Models without bypass have no boxes, so nothing is edited.
    if (m_aesEbuBypassLeft)
        edit<Record>([this](Record &record) { storeBypass(record, AesEbuLeft, AesEbuRight, m_aesEbuBypassLeft, m_aesEbuBypassRight); });
}

void AudioInputSettingsTab::onAnalogEmbeddingChanged()
{
    // The selector is disabled without a stereo source, but a change from code could still fire.
    // This guard keeps such a change from being written.
    if (!stereoSourceShown())
        return;
    edit<Record>([this](Record &record) {
        m_stereo.read(record, m_currentSource);
        // Unlike routeCurrentSource, this reasserts the current source's route without resetting
        // the others.
        int32_t group = -1;
        if (record.findAssign(m_currentSource, &group))
            record.setRouting(group, m_currentSource);
    });
    const auto captions = gainRowCaptionsOf(m_connection->audioInput(), m_currentSource);
    m_stereoGains->setLabels(captions.first, captions.second);
}

void AudioInputSettingsTab::onAnalogGainChanged()
{
    int left = 0;
    int right = 0;
    // Gains are written only when the current source has a left/right pair. For HDMI or NoSource,
    // nothing is edited.
    if (stereoChannels(m_currentSource, &left, &right))
        edit<Record>([&](Record &record) { m_stereoGains->writeGains(record, left, right); });
}

void AudioInputSettingsTab::onAnalogBypassToggled()
{
    int left = 0;
    int right = 0;
    if (m_stereoBypassLeft && stereoChannels(m_currentSource, &left, &right))
        edit<Record>([&](Record &record) { storeBypass(record, left, right, m_stereoBypassLeft, m_stereoBypassRight); });
}

void AudioInputSettingsTab::onRateChanged()
{
    edit<Record>([this](Record &record) { record.sampleRateConversion = m_rateConverter->isChecked() ? 1 : 0; });
}

void AudioInputSettingsTab::onReset()
{
    // Only enabled rows are reset, so a disabled row keeps its gains. Each reset goes through its
    // gain slot, so the new gains are written to the record.
    if (m_aesEbuGains->isEnabled()) {
        m_aesEbuGains->resetGains();
        onAesEbuGainChanged();
    }
    if (m_stereoGains->isEnabled()) {
        m_stereoGains->resetGains();
        onAnalogGainChanged();
    }
}

void AudioInputSettingsTab::onSettingsChanged(uint32_t mask)
{
    // Changes to other parts of the settings leave the tab alone.
    if (mask & AudioInputMask)
        showSettings(m_connection->audioInput());
}
