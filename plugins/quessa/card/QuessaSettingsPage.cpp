/*
 * Builds the device's settings page from three tabs over one connection, and relays the About
 * tab's settingsSaved as the page's own signal.
 */
#include "QuessaSettingsPage.h"

#include "AboutSettingsTab.h"
#include "ConfigurationSettingsTab.h"
#include "QuessaConnection.h"
#include "RoutingSettingsTab.h"

QuessaSettingsPage::QuessaSettingsPage(QuessaConnection *connection, QWidget *parent)
    : BlockSettingsPage(connection, parent)
{
    setObjectName(QStringLiteral("quessaSettingsPage"));
    // Kept in a variable so its signal can be connected after it is added last, which puts the
    // tabs in the order Configure, Routing, About.
    auto *about = new AboutSettingsTab(connection, tabParent());
    addSettingsTab(new ConfigurationSettingsTab(connection, tabParent()), tr("Configure"));
    addSettingsTab(new RoutingSettingsTab(connection, tabParent()), tr("Routing"));
    addSettingsTab(about, tr("About"));
    connect(about, &AboutSettingsTab::settingsSaved, this, &QuessaSettingsPage::settingsSaved);
}

QuessaSettingsPage::~QuessaSettingsPage() = default;
