/*
 * Refreshes the shared Configure tab from the connection whenever a settings change includes the
 * network part, and ignores every other part.
 */
#include "ConfigurationSettingsTab.h"

#include "QuessaConnection.h"

ConfigurationSettingsTab::ConfigurationSettingsTab(QuessaConnection *connection, QWidget *parent)
    : BlockConfigurationTab(connection, parent)
{
    connect(connection, &QuessaConnection::settingsChanged, this, &ConfigurationSettingsTab::onSettingsChanged);
}

void ConfigurationSettingsTab::onSettingsChanged(Quessa::Changes changes)
{
    if (changes.has(Quessa::Changes::Network))
        refreshFromConnection();
}
