#pragma once

#include "settings/SettingsChoices.h"
#include "tabs/VorlantSettingsTab.h"
#include "tabs/VorlantModelRows.h"
#include "tabs/VorlantValueNames.h"

class CardPushButton;
class QAbstractButton;
class SettingsCheckBox;
class SettingsComboBox;
class SettingsLabel;
class SettingsLineEdit;
class SettingsSliderWithEditableValue;
class StillFrameConfirmDialog;

// The "Setup" tab: the video and audio input, the output format and what the
// output shows, the formats of the individual outputs, the still frame, the
// test patterns and the reference. Rows a model does not have, or whose
// availability the device denies when the tab is made, are not built (their
// members stay null).
class SetupSettings : public VorlantSettingsTab
{
    Q_OBJECT

public:
    SetupSettings(VorlantConnection *connection, QWidget *parent = nullptr);

    // Puts the name into the still-frame name field (when it exists and is
    // enabled) and writes it, as the user's edit would.
    void setStillFrameName(const QString &name);

    // The controls, for the page and for tests; null when not built.
    QButtonGroup *videoInputGroup() const { return m_videoInput.group(); }
    SettingsComboBox *audioInputCombo() const { return m_audioInput; }
    QButtonGroup *audioOutputGroup() const { return m_audioOutput.group(); }
    SettingsLabel *inputFormatLabel() const { return m_inputFormat; }
    SettingsComboBox *noVideoInputCombo() const { return m_noVideoInput; }
    SettingsComboBox *outputFormatCombo() const { return m_outputFormat; }
    QButtonGroup *outputDisplayGroup() const { return m_outputDisplay.group(); }
    SettingsSliderWithEditableValue *transitionSlider() const { return m_transition; }
    QButtonGroup *processingGroup() const { return m_processing.group(); }
    SettingsComboBox *sdiOutputCombo() const { return m_sdiOutput; }
    SettingsComboBox *sdiModeCombo() const { return m_sdiMode; }
    SettingsComboBox *quadSdiCombo() const { return m_quadSdi; }
    SettingsComboBox *videoSamplingCombo() const { return m_videoSampling; }
    SettingsComboBox *analogOutputCombo() const { return m_analogOutput; }
    SettingsComboBox *hdmiOutputCombo() const { return m_hdmiOutput; }
    SettingsLineEdit *stillFrameNameEdit() const { return m_stillName; }
    QButtonGroup *stillFrameOptionsGroup() const { return m_stillOptions.group(); }
    CardPushButton *captureButton() const { return m_capture; }
    CardPushButton *previewButton() const { return m_preview; }
    CardPushButton *deleteButton() const { return m_delete; }
    CardPushButton *saveButton() const { return m_save; }
    CardPushButton *loadButton() const { return m_load; }
    SettingsComboBox *testPatternCombo() const { return m_testPattern; }
    SettingsComboBox *testToneCombo() const { return m_testTone; }
    SettingsCheckBox *motionCheckBox() const { return m_motion; }
    SettingsSliderWithEditableValue *horizontalRateSlider() const { return m_horizontalRate; }
    QButtonGroup *referenceGroup() const { return m_reference.group(); }
    SettingsSliderWithEditableValue *lineOffsetSlider() const { return m_lineOffset; }
    SettingsSliderWithEditableValue *pixelOffsetSlider() const { return m_pixelOffset; }
    QButtonGroup *generateGroup() const { return m_generate.group(); }
    StillFrameConfirmDialog *stillFrameDialog() const { return m_stillDialog; }

signals:
    void stillFrameUpdateRequested(VideoMode mode);
    void stillFrameSaveRequested(VideoMode mode);
    void stillFrameNameChanged(QString name);

public slots:
    void onPropertyChanged(uint32_t propertySetId) override;
    void resetOutputFormats();
    void resetOutputOptionsStillFrame();
    void onProcModeClicked(int id);
    void onOutputOptionClicked(int id);
    void onReferenceTypeClicked(int id);
    void onGenReferenceClicked(int id);
    void onAudioOutputClicked(int id);
    void onStillFrameCaptureClicked();
    void onStillFramePreviewClicked();
    void onStillFrameDeleteClicked();
    void onStillFrameSaveClicked();
    void onStillFrameLoadClicked();
    void onStillFrameNameChanged();
    void onStillFrameOptionsClicked(int id);
    void onInputChanged(int id);
    void onAccepted();
    void onCancelled();

protected:
    void applyChangedValues() override;
    void refreshAll() override;
    void applyControlsEnabled(bool enabled) override;

private:
    void buildInput();
    void buildOutput();
    void buildVideoSetup();
    void buildStillFrame();
    void buildTestPatterns();
    void buildReference();
    void enableOffsets(bool external);
    void enableTestWidgets(int pattern, bool motion);
    void setOffsetRanges(int outputMode);
    void showStillFrameConfirmation(int action);
    bool has(VorlantRow row) const;
    // Adds the list of choices as a row (columns: the radio lists' column
    // count): its clicks go to the slot, and a failed write names it by the
    // caption.
    template <typename List, typename... Columns>
    ChoiceGroup addChoiceRow(List &list, const QString &caption, void (SetupSettings::*onClicked)(int),
                             Columns... columns);

    ChoiceGroup m_videoInput;
    SettingsComboBox *m_audioInput = nullptr;
    ChoiceGroup m_audioOutput;
    SettingsLabel *m_inputFormat = nullptr;
    SettingsComboBox *m_noVideoInput = nullptr;
    SettingsComboBox *m_outputFormat = nullptr;
    ChoiceGroup m_outputDisplay;
    SettingsSliderWithEditableValue *m_transition = nullptr;
    ChoiceGroup m_processing;
    SettingsComboBox *m_sdiOutput = nullptr;
    SettingsComboBox *m_sdiMode = nullptr;
    SettingsComboBox *m_quadSdi = nullptr;
    SettingsComboBox *m_videoSampling = nullptr;
    SettingsComboBox *m_analogOutput = nullptr;
    SettingsComboBox *m_hdmiOutput = nullptr;
    SettingsLineEdit *m_stillName = nullptr;
    ChoiceGroup m_stillOptions;
    CardPushButton *m_capture = nullptr;
    CardPushButton *m_preview = nullptr;
    CardPushButton *m_delete = nullptr;
    CardPushButton *m_save = nullptr;
    CardPushButton *m_load = nullptr;
    SettingsComboBox *m_testPattern = nullptr;
    SettingsComboBox *m_testTone = nullptr;
    SettingsCheckBox *m_motion = nullptr;
    SettingsSliderWithEditableValue *m_horizontalRate = nullptr;
    // Never built; every step that would use it skips it.
    SettingsSliderWithEditableValue *m_verticalRate = nullptr;
    ChoiceGroup m_reference;
    SettingsSliderWithEditableValue *m_lineOffset = nullptr;
    SettingsSliderWithEditableValue *m_pixelOffset = nullptr;
    ChoiceGroup m_generate;
    StillFrameConfirmDialog *m_stillDialog = nullptr;
    double m_transitionScale = 10.0;
    int m_pendingStillAction = 0;
};
