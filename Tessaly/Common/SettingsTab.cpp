/*
 * Keeps a tab's change status and signals only real changes; a user edit turns Unchanged into
 * Changed but leaves Changed and Invalid alone.
 */
#include "SettingsTab.h"

SettingsTab::SettingsTab(QWidget *parent) : QWidget(parent) {}

void SettingsTab::setStatus(int status)
{
    if (status == m_status)
        return;
    m_status = status;
    emit settingsStatusChanged();
}

void SettingsTab::onPageShown() {}

void SettingsTab::onPageHidden() {}

void SettingsTab::onAnyControlChanged()
{
    if (m_status == Unchanged)
        setStatus(Changed);
}
