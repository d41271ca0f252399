#pragma once

#include "tabs/VorlantSettingsTab.h"

#include <QList>

class FlatImageButton;
class SettingsCheckBox;
class SettingsComboBox;
class SettingsSliderWithEditableValue;

// The "Processing" tab: proc amp, colour correction, clip levels, noise
// reduction and the frame-rate converter's scene detection, source type and
// conversion aperture. The clip sliders keep each low limit below its high
// limit.
class ProcessingSettings : public VorlantSettingsTab
{
    Q_OBJECT

public:
    // The most aperture entries the tab lists; a device range with more (or
    // outside the aperture values) is shown as unavailable.
    static constexpr int maximumApertureEntries = 4;

    ProcessingSettings(VorlantConnection *connection, QWidget *parent = nullptr);

    // The proc-amp sliders in row order: gain, saturation, black level, hue,
    // sharpness, R-Y, B-Y.
    const QList<SettingsSliderWithEditableValue *> &procAmpSliders() const { return m_procAmp; }
    // Red, green, blue.
    const QList<SettingsSliderWithEditableValue *> &colorSliders() const { return m_color; }
    // Luma low, luma high, chroma low, chroma high.
    const QList<SettingsSliderWithEditableValue *> &clipSliders() const { return m_clip; }
    SettingsCheckBox *noiseReductionCheckBox() const { return m_noiseReduction; }
    SettingsCheckBox *splitScreenCheckBox() const { return m_splitScreen; }
    SettingsSliderWithEditableValue *biasSlider() const { return m_bias; }
    SettingsCheckBox *redOverlayCheckBox() const { return m_redOverlay; }
    SettingsCheckBox *sceneDetectCheckBox() const { return m_sceneDetect; }
    SettingsComboBox *sourceTypeCombo() const { return m_sourceType; }
    SettingsComboBox *apertureCombo() const { return m_aperture; }
    // The section reset buttons: proc amp, colour correction, clip.
    const QList<FlatImageButton *> &resetButtons() const { return m_resets; }

public slots:
    void onPropertyChanged(uint32_t propertySetId) override;
    void enableNoiseReductionWidgets(bool enable);
    void onResetProcAmpPressed();
    void onResetColorCorrectionPressed();
    void onResetClipPressed();
    void onLumaLowChanged(double value);
    void onLumaHighChanged(double value);
    void onChromaLowChanged(double value);
    void onChromaHighChanged(double value);

protected:
    void applyChangedValues() override;
    void refreshAll() override;
    void applyControlsEnabled(bool enabled) override;

private:
    void keepBelow(SettingsSliderWithEditableValue *slider, double value, bool low, bool luma);

    QList<SettingsSliderWithEditableValue *> m_procAmp;
    QList<SettingsSliderWithEditableValue *> m_color;
    QList<SettingsSliderWithEditableValue *> m_clip;
    SettingsCheckBox *m_noiseReduction = nullptr;
    SettingsCheckBox *m_splitScreen = nullptr;
    SettingsSliderWithEditableValue *m_bias = nullptr;
    SettingsCheckBox *m_redOverlay = nullptr;
    SettingsCheckBox *m_sceneDetect = nullptr;
    SettingsComboBox *m_sourceType = nullptr;
    SettingsComboBox *m_aperture = nullptr;
    bool m_apertureListed = false;
    QList<FlatImageButton *> m_resets;
    bool m_testPatternOn = false;
};
