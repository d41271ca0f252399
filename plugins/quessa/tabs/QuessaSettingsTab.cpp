/*
 * Keeps the connection for subclasses; the base receives only the parent.
 */
#include "QuessaSettingsTab.h"

QuessaSettingsTab::QuessaSettingsTab(QuessaConnection *connection, QWidget *parent)
    : BlockSettingsTab(parent), m_connection(connection)
{
}

QuessaSettingsTab::~QuessaSettingsTab() = default;
