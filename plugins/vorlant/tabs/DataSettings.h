#pragma once

#include "tabs/VorlantSettingsTab.h"

#include <QHash>
#include <QList>

class CardPushButton;
class FlatImageButton;
class SettingsCheckBox;
class SettingsComboBox;
class TimecodeEdit;

// The "Data" tab: timecode (mode, source, drop frame, generator and jam-sync
// start values, input and output lines), closed captions and the video index.
// Line lists are built from the device's line ranges; a range that cannot be
// a frame's lines is shown as unavailable instead of listed.
class DataSettings : public VorlantSettingsTab
{
    Q_OBJECT

public:
    DataSettings(VorlantConnection *connection, QWidget *parent = nullptr);

    SettingsComboBox *timecodeModeCombo() const { return m_mode; }
    SettingsComboBox *timecodeSourceCombo() const { return m_source; }
    SettingsComboBox *dropFrameCombo() const { return m_dropFrame; }
    TimecodeEdit *startEdit() const { return m_start; }
    TimecodeEdit *jamSyncEdit() const { return m_jamSync; }
    CardPushButton *startButton() const { return m_startButton; }
    SettingsComboBox *inputLineCombo() const { return m_inputLine; }
    SettingsComboBox *outputLineCombo() const { return m_outputLine; }
    SettingsCheckBox *closedCaptionCheckBox() const { return m_closedCaption; }
    SettingsComboBox *ccInputLineCombo() const { return m_ccInputLine; }
    SettingsComboBox *ccOutputLineCombo() const { return m_ccOutputLine; }
    SettingsComboBox *service1Combo() const { return m_service1; }
    SettingsComboBox *service2Combo() const { return m_service2; }
    SettingsComboBox *service2SourceCombo() const { return m_service2Source; }
    SettingsCheckBox *videoIndexCheckBox() const { return m_videoIndex; }
    SettingsComboBox *afdLineCombo() const { return m_afdLine; }
    SettingsComboBox *afdInsertCombo() const { return m_afdInsert; }
    const QList<FlatImageButton *> &resetButtons() const { return m_resets; }

public slots:
    void onPropertyChanged(uint32_t propertySetId) override;
    void onResetTimecodePressed();
    void onResetClosedCaptionsPressed();
    void onResetAFDPressed();
    void onTimecodeOutputStartPressed();

protected:
    void applyChangedValues() override;
    void refreshAll() override;
    void applyControlsEnabled(bool enabled) override;

private:
    // Fills a line list with the range (after "Auto" when asked); a range
    // that cannot be listed leaves one entry saying so. True when listed.
    // The range by reference: it is read after the query beside it ran.
    bool fillLines(SettingsComboBox *box, bool answered, const uint32_t &minimum, const uint32_t &maximum,
                   bool withAuto);
    void enableLines(SettingsComboBox *box, bool enabled);
    void fillDropFrame(int outputMode);
    void enableEdits(int mode);
    bool writeTimecode(TimecodeEdit *edit, bool (VorlantConnection::*set)(uint32_t));

    SettingsComboBox *m_mode = nullptr;
    SettingsComboBox *m_source = nullptr;
    SettingsComboBox *m_dropFrame = nullptr;
    TimecodeEdit *m_start = nullptr;
    TimecodeEdit *m_jamSync = nullptr;
    CardPushButton *m_startButton = nullptr;
    SettingsComboBox *m_inputLine = nullptr;
    SettingsComboBox *m_outputLine = nullptr;
    SettingsCheckBox *m_closedCaption = nullptr;
    SettingsComboBox *m_ccInputLine = nullptr;
    SettingsComboBox *m_ccOutputLine = nullptr;
    SettingsComboBox *m_service1 = nullptr;
    SettingsComboBox *m_service2 = nullptr;
    SettingsComboBox *m_service2Source = nullptr;
    SettingsCheckBox *m_videoIndex = nullptr;
    SettingsComboBox *m_afdLine = nullptr;
    SettingsComboBox *m_afdInsert = nullptr;
    QList<FlatImageButton *> m_resets;
    // Whether each line list holds the device's lines.
    QHash<SettingsComboBox *, bool> m_listed;
    bool m_signalPresent = true;
};
