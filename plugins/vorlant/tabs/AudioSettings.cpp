/*
 * Builds the Audio tab and keeps it in step with the unit. onPropertyChanged reads gain, delay,
 * routing, meter and analog level into the widgets, and applyChangedValues writes back each
 * pending one. The delay slider shows either milliseconds or frames, and setDelayUnits rescales it
 * from the device's millisecond range using m_frameFactor, which the input video mode's frame rate
 * sets. The meter, analog-level and input-mapping rows exist only on models whose row table has
 * them; on other models their members stay null, empty or invalid. Each reset button restores one
 * group of defaults and marks the tab changed.
 */
#include "tabs/AudioSettings.h"

#include "connection/VorlantConnection.h"
#include "connection/VorlantResetMasks.h"
#include "settings/SettingsControls.h"
#include "tabs/VorlantModelRows.h"
#include "tabs/VorlantValueNames.h"
#include "widgets/CardSection.h"
#include "widgets/FlatImageButton.h"

#include <QButtonGroup>

namespace {

// Audio selection codes 0 to 30; each is queried once, and the offered ones are listed in every
// output combo.
constexpr int audioSelectionCount = 31;
// Input source codes 0 to 15, all listed in each input-pair combo.
constexpr int audioInSourceCount = 16;

} // namespace

// Rounds half away from zero: 2.5 gives 3, -2.5 gives -3 and 2.4 gives 2.
int32_t AudioSettings::roundHalfAway(double value)
{
    return int32_t(value > 0 ? value + 0.5 : value - 0.5);
}

int32_t AudioSettings::framesToDelay(double frames, float frameFactor, int32_t minimum, int32_t maximum)
{
    // Inverts setDelayUnits' frames = ms × frameFactor / 2. At 25 fps the factor is 0.05, so 1.0
    // frame gives round(1.0 × 2 / 0.05) = 40, which is then clamped to the device range.
    int32_t delay = roundHalfAway(frames * 2.0 / double(frameFactor));
    if (delay < minimum)
        delay = minimum;
    if (delay > maximum)
        delay = maximum;
    return delay;
}

AudioSettings::AudioSettings(VorlantConnection *connection, QWidget *parent) : VorlantSettingsTab(connection, parent)
{
    setObjectName(QStringLiteral("audioSettings"));
    VorlantConnection *device = this->connection();
    const int model = modelIndex();

    m_resetGainDelay = resetButton(tr("Audio Gain & Delay"), &AudioSettings::onResetAudioGainDelayPressed);
    m_gain = addEditableSlider(tr("Audio gain:"), 0, 100, 1, tr("dB"), false, 0);
    m_delay = addEditableSlider(tr("Audio delay:"), 0, 100, 0, tr("ms"), false, 0);
    RadioChoiceList units;
    units.add(tr("Time (ms)"), 1);
    units.add(tr("Frames"), 0);
    m_delayUnits = units.addToTab(this, tr("Delay units:"), 1);
    if (m_delayUnits.group())
        connect(m_delayUnits.group(), &QButtonGroup::idClicked, this, &AudioSettings::onDelayUnitsClicked);

    if (vorlantModelHas(model, VorlantRow::AudioMeterChannels)) {
        m_resetMeter = resetButton(tr("Audio Meter Channels"), &AudioSettings::onResetAudioMeterChanPressed);
        m_meter = addComboBox(tr("Channels:"), 240);
        for (int pair = 0; pair <= 7; ++pair)
            m_meter->addItem(audioMeterChannelsName(pair), pair);
    }

    const bool slider = vorlantModelHas(model, VorlantRow::AnalogInLevelSlider);
    const bool choice = vorlantModelHas(model, VorlantRow::AnalogInLevelChoice);
    if (slider || choice) {
        addSection(tr("Audio Setup"));
        if (slider) {
            m_analogInSlider = addEditableSlider(tr("Analog in level:"), -12.0, 12.0, 1, tr("dB"), false, 0);
        } else {
            RadioChoiceList levels;
            levels.add(tr("SMPTE (-20dBFs)"), 0);
            // The EBU choice's id, 12, is the device level itself: the clicked id goes straight to
            // setAudioAnalogInRefLevel, and onPropertyChanged checks the device level as an id.
            levels.add(tr("EBU (-18dBFs)"), 12);
            m_analogInChoice = levels.addToTab(this, tr("Analog in level:"), 1);
            rememberCaption(m_analogInChoice.group(), tr("Analog in level:"));
            if (m_analogInChoice.group())
                connect(m_analogInChoice.group(), &QButtonGroup::idClicked, this,
                        &AudioSettings::onAnalogInRefLevelClicked);
        }
    }

    // The selections the device offers, asked once; a device that denies the
    // first one is taken to offer all of them.
    bool offered[audioSelectionCount];
    for (int code = 0; code < audioSelectionCount; ++code) {
        int32_t answer = 0;
        offered[code] = device->isAudioSelectionAvailable(_VorlantAPIAudioSelect(code), &answer) && answer != 0;
    }
    // If code 0 is reported unavailable, or its query fails, every combo lists all 31 codes.
    const bool all = !offered[0];
    m_resetMapping = resetButton(tr("Audio Output Mapping"), &AudioSettings::onResetAudioMappingPressed);
    // Captions count outputs from 1, while the combo at list position i maps device output i.
    for (int output = 1; output <= vorlantAudioMaxOutputChannels; ++output) {
        SettingsComboBox *box = addComboBox(tr("Audio output %1:").arg(output), 240);
        for (int code = 0; code < audioSelectionCount; ++code)
            if (all || offered[code])
                box->addItem(audioSelectName(code), code);
        m_outputs.append(box);
    }

    if (vorlantModelHas(model, VorlantRow::AudioInputMapping)) {
        m_resetInputMapping = resetButton(tr("Audio Input Mapping"), &AudioSettings::onResetAudioInSrcMapPressed);
        for (int pair = 0; pair < vorlantAudioMaxPairs; ++pair) {
            // Pair 0 is captioned Input 1/2, pair 1 Input 3/4, and so on.
            SettingsComboBox *box = addComboBox(tr("Input %1/%2 source:").arg(2 * pair + 1).arg(2 * pair + 2), 240);
            for (int code = 0; code < audioInSourceCount; ++code)
                box->addItem(audioInSourceName(code), code);
            m_inputs.append(box);
        }
    }

    finishLayout();
    // refreshAll reads the input configuration first, so m_frameFactor is known before the mapping
    // step shows the delay.
    refreshAll();
    setTabStatus(true);
}

FlatImageButton *AudioSettings::resetButton(const QString &title, void (AudioSettings::*slot)())
{
    FlatImageButton *button = addImageButton(addSection(title), QStringLiteral(":/Refresh"));
    connect(button, &QAbstractButton::clicked, this, slot);
    rememberCaption(button, title);
    return button;
}

void AudioSettings::refreshAll()
{
    for (uint32_t id : {vorlantInputConfigurationPropertySetId, vorlantAudioMappingPropertySetId})
        onPropertyChanged(id);
}

void AudioSettings::setDelayUnits(bool milliseconds)
{
    VorlantConnection *device = connection();
    int32_t minimum = 0, maximum = 0, delay = 0;
    device->getAudioDelayRange(&minimum, &maximum);
    // Set before the slider is shown, so that onPropertyChanged and applyChangedValues agree on
    // the slider's unit.
    m_milliseconds = milliseconds;
    device->getAudioDelay(&delay);
    if (milliseconds) {
        m_delayScale = 1.0;
        m_delay->setDecimals(0);
        m_delay->setSuffix(tr("ms"));
        showOnSlider(m_delay, minimum, maximum, delay);
    } else {
        m_delayScale = 2.0;
        m_delay->setDecimals(1);
        m_delay->setSuffix(tr("Fr"));
        // The device delay is in milliseconds, and frames = frameFactor × ms / 2; at 25 fps, 0.05
        // × 80 / 2 = 2.0 frames.
        auto frames = [this](int32_t ms) { return double(m_frameFactor * float(ms) / 2.0f); };
        showOnSlider(m_delay, frames(minimum), frames(maximum), frames(delay));
    }
    // Checks the radio button for the unit now shown: id 1 for milliseconds, 0 for frames.
    m_delayUnits.setChecked(milliseconds ? 1 : 0);
}

void AudioSettings::onPropertyChanged(uint32_t propertySetId)
{
    setTabStatus(false);
    VorlantConnection *device = connection();
    switch (propertySetId) {
    case vorlantInputConfigurationPropertySetId: {
        followPlayback();
        _VorlantAPIVideoMode input = vorlantAPIVideoModeNTSC;
        const FrameRate rate = videoModeFrameRate(device->getInputVideoMode(&input) ? int(input) : -1);
        // Frames per second divided by 500, so 30000/1001 gives about 0.0599; an unreadable mode
        // passes -1 to videoModeFrameRate.
        m_frameFactor = float(rate.numerator) / float(rate.denominator) / 500.0f;
        // A slider showing frames is rescaled at once for the new rate, while a slider showing
        // milliseconds needs no change.
        if (!m_milliseconds)
            setDelayUnits(false);
        break;
    }
    case vorlantAudioMappingPropertySetId: {
        // Any dragged slider skips the whole refresh, the mapping combos included.
        if (isDragging(m_gain) || isDragging(m_delay) || isDragging(m_analogInSlider))
            break;
        int32_t minimum = 0, maximum = 0, gain = 0;
        device->getAudioGainRange(&minimum, &maximum);
        device->getAudioGain(&gain);
        // Gain is shown divided by m_gainScale and written back multiplied by it.
        showOnSlider(m_gain, minimum / m_gainScale, maximum / m_gainScale, gain / m_gainScale);
        setDelayUnits(m_milliseconds);
        for (int i = 0; i < m_outputs.size(); ++i) {
            _VorlantAPIAudioSelect selection = vorlantAudSelIn1;
            // A failed read passes -1 to selectByValue, a value no item carries.
            selectByValue(m_outputs[i], device->getAudioMap(uint32_t(i), &selection) ? int(selection) : -1);
        }
        for (int i = 0; i < m_inputs.size(); ++i) {
            _VorlantAPIAudioInSourceSelect source = vorlantAudInSrcEmbedPair1;
            selectByValue(m_inputs[i], device->getAudioInMap(uint32_t(i), &source) ? int(source) : -1);
        }
        if (m_meter) {
            _VorlantAPIAudioMeterChannels channels = _VorlantAPIAudioMeterChannels(0);
            selectByValue(m_meter, device->getAudioMeterChan(&channels) ? int(channels) : -1);
        }
        int32_t level = 0;
        const bool haveLevel = device->getAudioAnalogInRefLevel(&level);
        if (m_analogInChoice.isValid() && haveLevel)
            m_analogInChoice.setChecked(level);
        // The slider shows the device level halved, and applyChangedValues doubles it back, so a
        // device level of 5 shows as 2.5; a failed read shows 0.
        if (m_analogInSlider)
            m_analogInSlider->setValue(level * 0.5);
        break;
    }
    default:
        break;
    }
    setTabStatus(true);
}

void AudioSettings::applyControlsEnabled(bool enabled)
{
    m_controlsEnabled = enabled;
    for (FlatImageButton *button : {m_resetGainDelay, m_resetMapping, m_resetInputMapping})
        if (button)
            button->setEnabled(enabled);
    for (SettingsComboBox *box : m_outputs + m_inputs)
        box->setEnabled(enabled);
    if (m_meter)
        m_meter->setEnabled(enabled);
    m_gain->setEnabled(enabled);
    m_delay->setEnabled(enabled);
    m_delayUnits.setEnabled(enabled);
    if (m_analogInSlider)
        m_analogInSlider->setEnabled(enabled);
    m_analogInChoice.setEnabled(enabled);
}

void AudioSettings::onDelayUnitsClicked(int unitsMS)
{
    // Switching units only rescales the slider from the device's current delay; nothing is written
    // to the device.
    untracked([&] { setDelayUnits(unitsMS != 0); });
}

void AudioSettings::onAnalogInRefLevelClicked(int level)
{
    // Written at once on click rather than through applyChangedValues, and only on models that
    // have the choice row.
    if (vorlantModelHas(modelIndex(), VorlantRow::AnalogInLevelChoice))
        writtenNow(connection()->setAudioAnalogInRefLevel(level), m_analogInChoice.group());
}

// ----------------------------------------------------------------- writes

void AudioSettings::applyChangedValues()
{
    VorlantConnection *device = connection();
    if (isPending(m_gain))
        written(device->setAudioGain(roundHalfAway(m_gain->value() * m_gainScale)), m_gain);
    if (isPending(m_delay)) {
        if (m_milliseconds) {
            // m_delayScale is 1 here, so the shown milliseconds are rounded and sent as they are.
            written(device->setAudioDelay(roundHalfAway(m_delay->value() * m_delayScale)), m_delay);
        } else {
            int32_t minimum = 0, maximum = 0;
            // Frame values are clamped to the device's range, which is read fresh at write time.
            device->getAudioDelayRange(&minimum, &maximum);
            written(device->setAudioDelay(framesToDelay(m_delay->value(), m_frameFactor, minimum, maximum)), m_delay);
        }
    }
    // Each output combo writes to the device output with its list index, and only a selected value
    // of 0 or more is sent.
    for (int i = 0; i < m_outputs.size(); ++i)
        if (isPending(m_outputs[i]) && selectedValue(m_outputs[i]) >= 0)
            written(device->setAudioMap(uint32_t(i), _VorlantAPIAudioSelect(selectedValue(m_outputs[i]))),
                    m_outputs[i]);
    for (int i = 0; i < m_inputs.size(); ++i)
        if (isPending(m_inputs[i]) && selectedValue(m_inputs[i]) >= 0)
            written(device->setAudioInMap(uint32_t(i), _VorlantAPIAudioInSourceSelect(selectedValue(m_inputs[i]))),
                    m_inputs[i]);
    if (m_meter && isPending(m_meter) && selectedValue(m_meter) >= 0)
        written(device->setAudioMeterChan(_VorlantAPIAudioMeterChannels(selectedValue(m_meter))), m_meter);
    if (m_analogInSlider && isPending(m_analogInSlider))
        written(device->setAudioAnalogInRefLevel(roundHalfAway(m_analogInSlider->value() * 2)), m_analogInSlider);
}

void AudioSettings::onResetAudioGainDelayPressed()
{
    // Each reset restores only the group its mask names, then marks the tab Changed.
    writtenNow(connection()->resetAudioValues(ResetMaskAudioGainDelay), m_resetGainDelay);
    setStatus(Changed);
}

void AudioSettings::onResetAudioMappingPressed()
{
    writtenNow(connection()->resetAudioValues(ResetMaskAudioMapping), m_resetMapping);
    setStatus(Changed);
}

void AudioSettings::onResetAudioInSrcMapPressed()
{
    writtenNow(connection()->resetAudioValues(ResetMaskAudioInSourceMap), m_resetInputMapping);
    setStatus(Changed);
}

void AudioSettings::onResetAudioMeterChanPressed()
{
    writtenNow(connection()->resetAudioValues(ResetMaskAudioMeterChannels), m_resetMeter);
    setStatus(Changed);
}
