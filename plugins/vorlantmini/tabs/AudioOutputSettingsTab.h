#pragma once

// "Audio" of a model that de-embeds audio from its SDI input: the format of
// the XLR outputs, which SDI channels feed the AES/EBU and the analog
// outputs, and the gains of their left and right channels. Every edit is
// sent at once.

#include "AudioSelectors.h"
#include "VorlantMiniSettingsTab.h"

#include "Settings.h"

class FlatImageButton;

class AudioOutputSettingsTab : public VorlantMiniSettingsTab
{
    Q_OBJECT
public:
    AudioOutputSettingsTab(VorlantMiniConnection *connection, QWidget *parent = nullptr);

    void apply() override {}
    // Sends the audio output part as it was when the tab was built, once edited here.
    void revert() override;

    FlatImageButton *resetButton() const { return m_resetButton; }
    const XlrSelectionWidget &xlrSelector() const { return m_xlr; }
    const SdiQuadSelectorWidget &aesEbuSelector() const { return m_aesEbu; }
    GainSliderPairRow *aesEbuGains() const { return m_aesEbuGains; }
    const SdiStereoSelectorWidget &stereoSelector() const { return m_stereo; }
    GainSliderPairRow *stereoGains() const { return m_stereoGains; }

public slots:
    void onReset();
    void onXlrChanged();
    void onAesEbuEmbeddingChanged();
    void onAesEbuGainChanged();
    void onAnalogEmbeddingChanged();
    void onAnalogGainChanged();
    void onSettingsChanged(uint32_t mask);

private:
    using Record = VorlantMini::AudioOutputSettings;

    void showSettings(const VorlantMini::AudioOutputSettings &record);
    void updateRows();

    VorlantMini::AudioOutputSettings m_captured;
    bool m_allStereoOutputs;
    FlatImageButton *m_resetButton = nullptr;
    XlrSelectionWidget m_xlr;
    SdiQuadSelectorWidget m_aesEbu;
    GainSliderPairRow *m_aesEbuGains = nullptr;
    SdiStereoSelectorWidget m_stereo;
    GainSliderPairRow *m_stereoGains = nullptr;
};
