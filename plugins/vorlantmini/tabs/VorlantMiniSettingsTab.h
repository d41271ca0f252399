#pragma once

// The base of every tab of the mini settings page. A tab edits one part of
// the device's settings record through the connection: it reads the part
// with the connection's getter, changes the fields its control stands for
// and hands the whole part back with the setter, which sends what changed
// to the device at once. When the device reports a part (settingsChanged),
// the tab that shows it reads it again; showing never sends.

#include "BlockSettingsTab.h"
#include "GainSliders.h"

#include "Settings.h"

#include "settings/SettingsChoices.h"

#include <QString>

class VorlantMiniConnection;

class VorlantMiniSettingsTab : public BlockSettingsTab
{
    Q_OBJECT
public:
    VorlantMiniSettingsTab(VorlantMiniConnection *connection, QWidget *parent = nullptr);
    ~VorlantMiniSettingsTab() override;

    // Cancel: sends the part as it was when the tab was built, when the
    // user changed it on this page (a part he left alone keeps what the
    // device holds now, front-panel changes included).
    void revert() override = 0;
    // A row of two linked gain sliders, appended to the tab.
    virtual GainSliderPairRow *addGainSliderPairRow(const QString &topCaption, const QString &bottomCaption,
                                                    GainLabelFormatter formatter);

    VorlantMiniConnection *connection() const { return m_connection; }
    // Whether an edit of this tab was handed to the connection.
    bool edited() const { return m_edited; }

protected:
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
