/*
 * Reloads the shared Configure tab from the connection whenever a settings report includes the
 * network block; other blocks are ignored.
 */
#include "ConfigurationSettingsTab.h"

#include "VorlantMiniConnection.h"

ConfigurationSettingsTab::ConfigurationSettingsTab(VorlantMiniConnection *connection, QWidget *parent)
    : BlockConfigurationTab(connection, parent)
{
    connect(connection, &VorlantMiniConnection::settingsChanged, this, &ConfigurationSettingsTab::onSettingsChanged);
}

void ConfigurationSettingsTab::onSettingsChanged(uint32_t mask)
{
    if (mask & VorlantMini::NetworkMask)
        refreshFromConnection();
}
