#pragma once

#include "settings/SettingsChoices.h"
#include "tabs/VorlantSettingsTab.h"

#include <QList>

class FlatImageButton;
class SettingsComboBox;
class SettingsSliderWithEditableValue;

// The "Audio" tab: gain and delay (the delay shown in milliseconds or in
// frames of the input video), the meter channels, the analog input level, the
// source of each of the sixteen output channels and, on one model, of each of
// the eight input pairs.
class AudioSettings : public VorlantSettingsTab
{
    Q_OBJECT

public:
    AudioSettings(VorlantConnection *connection, QWidget *parent = nullptr);

    // Shows the device's delay in milliseconds or in frames of the input.
    void setDelayUnits(bool milliseconds);

    // Half away from zero: the device's rounding of shown values.
    static int32_t roundHalfAway(double value);
    // The delay in milliseconds that a frames value stands for at the frame
    // factor, kept within the device's range.
    static int32_t framesToDelay(double frames, float frameFactor, int32_t minimum, int32_t maximum);

    SettingsSliderWithEditableValue *gainSlider() const { return m_gain; }
    SettingsSliderWithEditableValue *delaySlider() const { return m_delay; }
    QButtonGroup *delayUnitsGroup() const { return m_delayUnits.group(); }
    SettingsComboBox *meterCombo() const { return m_meter; }
    SettingsSliderWithEditableValue *analogInSlider() const { return m_analogInSlider; }
    QButtonGroup *analogInGroup() const { return m_analogInChoice.group(); }
    const QList<SettingsComboBox *> &outputCombos() const { return m_outputs; }
    const QList<SettingsComboBox *> &inputCombos() const { return m_inputs; }
    bool delayInMilliseconds() const { return m_milliseconds; }
    float frameFactor() const { return m_frameFactor; }
    // The sections' reset buttons; null where the model has no such section.
    FlatImageButton *resetGainDelayButton() const { return m_resetGainDelay; }
    FlatImageButton *resetMappingButton() const { return m_resetMapping; }
    FlatImageButton *resetInputMappingButton() const { return m_resetInputMapping; }
    FlatImageButton *resetMeterButton() const { return m_resetMeter; }

public slots:
    void onPropertyChanged(uint32_t propertySetId) override;
    void onResetAudioGainDelayPressed();
    void onResetAudioMappingPressed();
    void onResetAudioInSrcMapPressed();
    void onResetAudioMeterChanPressed();
    void onDelayUnitsClicked(int unitsMS);
    void onAnalogInRefLevelClicked(int level);

protected:
    void applyChangedValues() override;
    void refreshAll() override;
    void applyControlsEnabled(bool enabled) override;

private:
    FlatImageButton *resetButton(const QString &title, void (AudioSettings::*slot)());

    SettingsSliderWithEditableValue *m_gain = nullptr;
    SettingsSliderWithEditableValue *m_delay = nullptr;
    ChoiceGroup m_delayUnits;
    SettingsComboBox *m_meter = nullptr;
    SettingsSliderWithEditableValue *m_analogInSlider = nullptr;
    ChoiceGroup m_analogInChoice;
    QList<SettingsComboBox *> m_outputs;
    QList<SettingsComboBox *> m_inputs;
    FlatImageButton *m_resetGainDelay = nullptr;
    FlatImageButton *m_resetMapping = nullptr;
    FlatImageButton *m_resetInputMapping = nullptr;
    FlatImageButton *m_resetMeter = nullptr;
    float m_frameFactor = float(30000.0 / 1001.0 / 500.0);
    bool m_milliseconds = true;
    double m_gainScale = 10.0;
    double m_delayScale = 1.0;
};
