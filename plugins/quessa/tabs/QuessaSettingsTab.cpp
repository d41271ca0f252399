#include "QuessaSettingsTab.h"

QuessaSettingsTab::QuessaSettingsTab(QuessaConnection *connection, QWidget *parent)
    : SettingsTab(parent), m_connection(connection)
{
    setStatus(Changed);
}

QuessaSettingsTab::~QuessaSettingsTab() = default;
