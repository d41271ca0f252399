#pragma once

// The base of every tab of the mini settings page. A tab edits one part of
// the device's settings record through the connection: it reads the part
// with the connection's getter, changes the fields its control stands for
// and hands the whole part back with the setter, which sends what changed
// to the device at once. When the device reports a part (settingsChanged),
// the tab that shows it reads it again; showing never sends.

#include "GainSliders.h"

#include "Settings.h"

#include "settings/SettingsChoices.h"
#include "settings/SettingsTab.h"

#include <QString>

class QCheckBox;
class QLabel;
class VorlantMiniConnection;

class VorlantMiniSettingsTab : public SettingsTab
{
    Q_OBJECT
public:
    // The links a connection warning asks for.
    enum WarningFlag { UseUsb = 1, UseFrontPanel = 2, UseNetwork = 4 };

    // The tab counts as changed from the start, so the page's Save is
    // enabled before any edit.
    VorlantMiniSettingsTab(VorlantMiniConnection *connection, QWidget *parent = nullptr);
    ~VorlantMiniSettingsTab() override;

    // Save: writes what the tab holds back for it (name, network settings).
    virtual void apply() = 0;
    // Cancel: sends the part as it was when the tab was built, when the
    // user changed it on this page (a part he left alone keeps what the
    // device holds now, front-panel changes included).
    virtual void revert() = 0;
    // A row of two linked gain sliders, appended to the tab.
    virtual GainSliderPairRow *addGainSliderPairRow(const QString &topCaption, const QString &bottomCaption,
                                                    GainLabelFormatter formatter);

    // A row telling the user which link changes the controls this link
    // cannot: the sentence for the flags followed by the tail, under the
    // pictures of the links asked for.
    QLabel *addConnectionWarning(int flags, const QString &tail);

    VorlantMiniConnection *connection() const { return m_connection; }
    // Whether an edit of this tab was handed to the connection.
    bool edited() const { return m_edited; }

protected:
    // Shows a state from code, without the box's signals (nothing is sent).
    static void showChecked(QCheckBox *box, bool checked);

    // Reads the connection's part of that type, lets change alter it and
    // hands it back: the setter sends what changed to the device.
    template <typename Record, typename Change>
    void edit(Change change)
    {
        Record record;
        read(record);
        change(record);
        write(record);
    }
    // The same with the id of the group's choice, only when one is made.
    template <typename Record, typename Change>
    void editChoice(const ChoiceGroup &group, Change change)
    {
        int id = -1;
        if (group.checkedId(id))
            edit<Record>([&](Record &record) { change(record, id); });
    }

    VorlantMiniConnection *m_connection;

private:
    bool m_edited = false;

    void read(VorlantMini::AudioInputSettings &record) const;
    void read(VorlantMini::AudioOutputSettings &record) const;
    void read(VorlantMini::VideoInputSettings &record) const;
    void read(VorlantMini::VideoOutputSettings &record) const;
    void write(const VorlantMini::AudioInputSettings &record);
    void write(const VorlantMini::AudioOutputSettings &record);
    void write(const VorlantMini::VideoInputSettings &record);
    void write(const VorlantMini::VideoOutputSettings &record);
};
