/*
 * Whenever a settings change the connection reports includes the device bit, the shared About tab
 * shows the name again.
 */
#include "AboutSettingsTab.h"

#include "VorlantMiniConnection.h"

AboutSettingsTab::AboutSettingsTab(VorlantMiniConnection *connection, QWidget *parent)
    : BlockAboutTab(connection, parent)
{
    connect(connection, &VorlantMiniConnection::settingsChanged, this, &AboutSettingsTab::onSettingsChanged);
}

void AboutSettingsTab::onSettingsChanged(uint32_t mask)
{
    if (mask & VorlantMini::DeviceMask)
        showName();
}
