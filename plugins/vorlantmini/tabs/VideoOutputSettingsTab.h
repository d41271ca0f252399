#pragma once

// "Video" of a model with a video output stage: the preferred digital input,
// the analog output connector and levels, HDMI clipping and instant lock,
// down-conversion, the SDI output link mapping and 3G level, and on the HDMI
// models the device's two 33-point 3D LUTs: which one applies, whether the
// loop output gets it too, and loading a .cube file into either. Every edit
// is sent at once.
//
// Loading a LUT reads and samples the file, sends the 35,937 words while the
// label shows how much has gone out, and sends the LUT's name once the
// device has taken the table. It ends when the device reports the name, or
// with the reason it failed: the file, the name, a refusal by the device, or
// no confirmation within the time-out.

#include "VorlantMiniSettingsTab.h"

#include "Settings.h"

#include "settings/SettingsChoices.h"

#include <string>

class CardPushButton;
class FlatImageButton;
class QCheckBox;
class QLabel;
class QTimer;
class SettingsLabel;
class VideoAnalogSettings;

namespace VorlantMini {
class GrendalLUT;
}

class VideoOutputSettingsTab : public VorlantMiniSettingsTab
{
    Q_OBJECT
public:
    // How long a LUT load may wait for the device without any progress.
    static int lutTimeoutMs();
    static void setLutTimeoutMs(int ms);

    // The LUT name a file gives: its complete base name, without blanks at
    // either end, cut to the 63 bytes of UTF-8 a device keeps. Empty, with
    // the reason in error, for a name that cannot be sent (empty, or holding
    // a line break or another control character).
    static std::string lutNameFromPath(const QString &path, QString *error);

    VideoOutputSettingsTab(VorlantMiniConnection *connection, QWidget *parent = nullptr);
    ~VideoOutputSettingsTab() override;

    void apply() override {}
    // Sends the video output part as it was when the tab was built, once edited here.
    void revert() override;

    // Samples the loaded table on the device's grid and sends it as LUT
    // index (0 or 1) with the name.
    void sendLut(const VorlantMini::GrendalLUT &lut, int index, const std::string &name);

    const ChoiceGroup &inputPreferenceGroup() const { return m_inputPreference; }
    FlatImageButton *resetButton() const { return m_resetButton; }
    const ChoiceGroup &outputGroup() const { return m_output; }
    VideoAnalogSettings *analogSettings() const { return m_analog; }
    QCheckBox *clipBox() const { return m_clip; }
    QCheckBox *instantLockBox() const { return m_instantLock; }
    QLabel *instantLockNote() const { return m_instantLockNote; }
    QLabel *connectionWarning() const { return m_connectionWarning; }
    const ChoiceGroup &downConversionGroup() const { return m_downConversion; }
    const ChoiceGroup &lutSelectionGroup() const { return m_lutSelection; }
    QCheckBox *lutLoopBox() const { return m_lutLoop; }
    SettingsLabel *lutLabel(int index) const { return index == 0 || index == 1 ? m_luts[index].label : nullptr; }
    CardPushButton *loadButton(int index) const { return index == 0 || index == 1 ? m_luts[index].button : nullptr; }
    bool isLoadingLut(int index) const { return (index == 0 || index == 1) && m_luts[index].state != Idle; }
    const ChoiceCombo &sdiOutputCombo() const { return m_sdiOutput; }
    const ChoiceGroup &threeGGroup() const { return m_threeG; }

signals:
    // A LUT load ended: succeeded, or failed with the reason.
    void lutLoadFinished(int index, bool succeeded, const QString &reason);

public slots:
    void onInputSelectChanged();
    void onResetOutputSection();
    void onVideoOutputChanged();
    void onGainChanged();
    void onIreChanged();
    void onLevelChanged();
    void onHdmiClipChanged();
    void onHdmiResyncChange();
    void onDownconversionChanged();
    void onLutSelectionChanged();
    void onLutLoopEnableChanged();
    void onLoadLut(int index);
    void onMultiplexSplitChanged();
    void onMultiplexLevelChanged();
    void validateControls();
    void onConnectionChanged(uint32_t mask);

private slots:
    void onLutProgress(int index, int percent);
    void onChangesConfirmed(uint32_t groups);
    void onChangesRefused(uint32_t groups, const QString &reason);

private:
    using Record = VorlantMini::VideoOutputSettings;
    enum LutState { Idle, SendingTable, SendingName };
    struct LutSlot
    {
        QWidget *row = nullptr;
        SettingsLabel *label = nullptr;
        CardPushButton *button = nullptr;
        LutState state = Idle;
        std::string name;
        QTimer *timer = nullptr;
    };

    void buildLutControls();
    void showSettings(const VorlantMini::VideoOutputSettings &record);
    void showLutName(int index);
    void finishLutLoad(int index, bool succeeded, const QString &reason);
    void showLoadFailure(int index, const QString &text);

    VorlantMini::VideoOutputSettings m_captured;
    int m_lutCount = 0;
    ChoiceGroup m_inputPreference;
    FlatImageButton *m_resetButton = nullptr;
    ChoiceGroup m_output;
    VideoAnalogSettings *m_analog = nullptr;
    QCheckBox *m_clip = nullptr;
    QCheckBox *m_instantLock = nullptr;
    QLabel *m_instantLockNote = nullptr;
    QLabel *m_connectionWarning = nullptr;
    ChoiceGroup m_downConversion;
    ChoiceGroup m_lutSelection;
    QCheckBox *m_lutLoop = nullptr;
    LutSlot m_luts[2];
    ChoiceCombo m_sdiOutput;
    ChoiceGroup m_threeG;
};
