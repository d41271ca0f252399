#pragma once

// "Audio" of a model that embeds audio into its SDI output: which input
// feeds the embedder, into which SDI channels each input goes, the gains of
// the left and right channels, embed or bypass per channel, the sample rate
// converter and the timecode input. Every edit is sent at once.

#include "AudioSelectors.h"
#include "VorlantMiniSettingsTab.h"

#include "Settings.h"

class FlatImageButton;
class QCheckBox;

class AudioInputSettingsTab : public VorlantMiniSettingsTab
{
    Q_OBJECT
public:
    // The ids of the "Set Audio Input:" choices.
    enum InputChoice { XlrInput = 0, RcaInput = 1, OpticalInput = 2, HdmiInput = 3 };

    AudioInputSettingsTab(VorlantMiniConnection *connection, QWidget *parent = nullptr);

    void apply() override {}
    // Sends the audio input part as it was when the tab was built, once edited here.
    void revert() override;

    // The source whose rows the tab shows (27 when none is embedded).
    int currentSource() const { return m_currentSource; }

    FlatImageButton *resetButton() const { return m_resetButton; }
    const XlrSelectionWidget &xlrSelector() const { return m_xlr; }
    const ChoiceGroup &inputGroup() const { return m_input; }
    const SdiQuadSelectorWidget &aesEbuSelector() const { return m_aesEbu; }
    GainSliderPairRow *aesEbuGains() const { return m_aesEbuGains; }
    QCheckBox *aesEbuBypass(bool right) const { return right ? m_aesEbuBypassRight : m_aesEbuBypassLeft; }
    const SdiStereoSelectorWidget &stereoSelector() const { return m_stereo; }
    GainSliderPairRow *stereoGains() const { return m_stereoGains; }
    QCheckBox *stereoBypass(bool right) const { return right ? m_stereoBypassRight : m_stereoBypassLeft; }
    QCheckBox *rateConverterBox() const { return m_rateConverter; }

public slots:
    void onReset();
    void onXlrChanged();
    void onInputChanged();
    void onAesEbuEmbeddingChanged();
    void onAesEbuGainChanged();
    void onAesEbuBypassToggled();
    void onAnalogEmbeddingChanged();
    void onAnalogGainChanged();
    void onAnalogBypassToggled();
    void onRateChanged();
    void onSettingsChanged(uint32_t mask);

private:
    using Record = VorlantMini::AudioInputSettings;

    void showSettings(const VorlantMini::AudioInputSettings &record);
    void findEmbeddedSource(const VorlantMini::AudioInputSettings &record);
    void updateControls(const VorlantMini::AudioInputSettings &record);
    // The current source's group routed to it, every other route reset.
    void routeCurrentSource(VorlantMini::AudioInputSettings &record) const;
    void showBypass(const VorlantMini::AudioInputSettings &record, int left, int right, QCheckBox *leftBox,
                    QCheckBox *rightBox);
    static void storeBypass(VorlantMini::AudioInputSettings &record, int left, int right, QCheckBox *leftBox,
                            QCheckBox *rightBox);
    bool stereoSourceShown() const;

    VorlantMini::AudioInputSettings m_captured;
    int m_currentSource = VorlantMini::NoSource;
    bool m_xlrTimecode = false;
    FlatImageButton *m_resetButton = nullptr;
    XlrSelectionWidget m_xlr;
    ChoiceGroup m_input;
    SdiQuadSelectorWidget m_aesEbu;
    GainSliderPairRow *m_aesEbuGains = nullptr;
    QCheckBox *m_aesEbuBypassLeft = nullptr;
    QCheckBox *m_aesEbuBypassRight = nullptr;
    SdiStereoSelectorWidget m_stereo;
    GainSliderPairRow *m_stereoGains = nullptr;
    QCheckBox *m_stereoBypassLeft = nullptr;
    QCheckBox *m_stereoBypassRight = nullptr;
    QCheckBox *m_rateConverter = nullptr;
};
