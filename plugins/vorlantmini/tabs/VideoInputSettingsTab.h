#pragma once

// "Video" of a model with a video input stage: the analog input connector
// and levels on the analog models, and the model's processing options
// (up-conversion, frame-rate conversion, 3G level). Every edit is sent at
// once.

#include "VorlantMiniSettingsTab.h"

#include "Settings.h"

#include "settings/SettingsChoices.h"

class FlatImageButton;
class QCheckBox;
class VideoAnalogSettings;

class VideoInputSettingsTab : public VorlantMiniSettingsTab
{
    Q_OBJECT
public:
    VideoInputSettingsTab(VorlantMiniConnection *connection, QWidget *parent = nullptr);

    void apply() override {}
    // Sends the video input part as it was when the tab was built, once edited here.
    void revert() override;

    FlatImageButton *resetButton() const { return m_resetButton; }
    const ChoiceGroup &inputGroup() const { return m_input; }
    VideoAnalogSettings *analogSettings() const { return m_analog; }
    const ChoiceCombo &conversionCombo() const { return m_conversion; }
    QCheckBox *sdToHdBox() const { return m_sdToHd; }
    QCheckBox *hdToUhdBox() const { return m_hdToUhd; }
    QCheckBox *frameRateBox() const { return m_frameRate; }
    const ChoiceGroup &threeGGroup() const { return m_threeG; }

public slots:
    void onResetInputSection();
    void onInputChanged();
    void onGainChanged();
    void onIreChanged();
    void onLevelChanged();
    void onUpConvertModeChanged();
    void onUpConvertFlagsChanged();
    void onRateChecked(bool checked);
    void onMultiplexLevelChanged();
    void validateControls();
    void onConnectionChanged(uint32_t mask);

private:
    using Record = VorlantMini::VideoInputSettings;

    void showSettings(const VorlantMini::VideoInputSettings &record);

    VorlantMini::VideoInputSettings m_captured;
    FlatImageButton *m_resetButton = nullptr;
    ChoiceGroup m_input;
    VideoAnalogSettings *m_analog = nullptr;
    ChoiceCombo m_conversion;
    QCheckBox *m_sdToHd = nullptr;
    QCheckBox *m_hdToUhd = nullptr;
    QCheckBox *m_frameRate = nullptr;
    ChoiceGroup m_threeG;
};
