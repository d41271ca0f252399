#pragma once

// The base of every tab of the video-over-IP settings page: the shared tab
// base over a video-over-IP connection. Cancel takes nothing back on this
// family's tabs.

#include "BlockSettingsTab.h"

class QuessaConnection;

class QuessaSettingsTab : public BlockSettingsTab
{
    Q_OBJECT
public:
    explicit QuessaSettingsTab(QuessaConnection *connection, QWidget *parent = nullptr);
    ~QuessaSettingsTab() override;

    QuessaConnection *connection() const { return m_connection; }

protected:
    QuessaConnection *m_connection;
};
