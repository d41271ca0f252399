#pragma once

// The base of every tab of the video-over-IP settings page. A tab edits one
// part of the device's settings record through the connection: it reads the
// part with the connection's getter, changes the fields its controls stand
// for and hands the whole part back with the setter, which sends what
// changed to the device. When the device reports a part (settingsChanged),
// the tab that shows it reads it again; showing never sends.

#include "settings/SettingsTab.h"

class QuessaConnection;

class QuessaSettingsTab : public SettingsTab
{
    Q_OBJECT
public:
    // The tab counts as changed from the start, so the page's Save is
    // enabled before any edit.
    explicit QuessaSettingsTab(QuessaConnection *connection, QWidget *parent = nullptr);
    ~QuessaSettingsTab() override;

    // Save: writes what the tab holds back until then.
    virtual void apply() = 0;
    // Cancel: the tabs of this family have nothing to take back.
    virtual void revert() {}

    QuessaConnection *connection() const { return m_connection; }

protected:
    QuessaConnection *m_connection;
};
