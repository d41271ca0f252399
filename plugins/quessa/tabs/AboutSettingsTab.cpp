#include "AboutSettingsTab.h"

#include "QuessaConnection.h"
#include "family/VisibleQuessa.h"

AboutSettingsTab::AboutSettingsTab(QuessaConnection *connection, QWidget *parent)
    : BlockAboutTab(connection, parent), m_connection(connection)
{
    // The page and the card pass the signal on by this name, also queued.
    qRegisterMetaType<VisibleQuessa *>("VisibleQuessa*");
    connect(connection, &QuessaConnection::settingsChanged, this, &AboutSettingsTab::onSettingsChanged);
}

void AboutSettingsTab::onSettingsChanged(Quessa::Changes changes)
{
    if (changes.has(Quessa::Changes::Label))
        showName();
}

void AboutSettingsTab::apply()
{
    if (writeName())
        emit settingsSaved(dynamic_cast<VisibleQuessa *>(m_connection->visibleDevice()));
}
