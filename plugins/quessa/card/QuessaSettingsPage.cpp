#include "QuessaSettingsPage.h"

#include "AboutSettingsTab.h"
#include "ConfigurationSettingsTab.h"
#include "QuessaConnection.h"
#include "RoutingSettingsTab.h"
#include "family/VisibleQuessa.h"

#include "card/CardFooter.h"
#include "widgets/CardPushButton.h"

#include <QMessageBox>

QuessaSettingsPage::QuessaSettingsPage(QuessaConnection *connection, QWidget *parent)
    : SettingsPage(parent), m_connection(connection)
{
    setObjectName(QStringLiteral("quessaSettingsPage"));
    setMenuButtonVisible(false);
    auto *about = new AboutSettingsTab(connection);
    const QList<QPair<QuessaSettingsTab *, QString>> tabs = {
        {new ConfigurationSettingsTab(connection), tr("Configure")},
        {new RoutingSettingsTab(connection), tr("Routing")},
        {about, tr("About")},
    };
    for (const auto &tab : tabs) {
        m_tabs.append(tab.first);
        addTab(tab.first, tab.second);
    }
    connect(about, &AboutSettingsTab::firmwareUpdateRequested, this, &QuessaSettingsPage::firmwareUpdateRequested);
    connect(about, &AboutSettingsTab::settingsSaved, this, &QuessaSettingsPage::settingsSaved);
    connect(connection, &QuessaConnection::settingsFlushed, this, &QuessaSettingsPage::onSettingsFlushed);
    connect(connection, &QuessaConnection::flushFailed, this, &QuessaSettingsPage::onFlushFailed);
    connect(connection, &QuessaConnection::changesRefused, this, &QuessaSettingsPage::onChangesRefused);
}

QuessaSettingsPage::~QuessaSettingsPage() = default;

QMessageBox *QuessaSettingsPage::notice() const
{
    return m_notice;
}

void QuessaSettingsPage::onSavePressed()
{
    if (m_ending != Open)
        return;
    // A line edit that has the focus finishes its editing first.
    footer()->setFocus(Qt::OtherFocusReason);
    m_refusedWhileApplying = false;
    for (QuessaSettingsTab *tab : qAsConst(m_tabs))
        tab->apply();
    // A change the connection refused is told and the page stays open.
    if (!m_refusedWhileApplying)
        finishWith(Saving);
}

void QuessaSettingsPage::onCancelPressed()
{
    if (m_ending != Open)
        return;
    for (QuessaSettingsTab *tab : qAsConst(m_tabs))
        tab->revert();
    finishWith(Cancelling);
}

void QuessaSettingsPage::finishWith(Ending ending)
{
    m_ending = ending;
    setFooterEnabled(false);
    // The answer (settingsFlushed or flushFailed) may come at once.
    m_connection->flush();
}

void QuessaSettingsPage::setFooterEnabled(bool enabled)
{
    footer()->saveButton()->setEnabled(enabled);
    footer()->cancelButton()->setEnabled(enabled);
    if (enabled)
        onTabSettingsStatusChange(); // Save follows the tabs again
}

void QuessaSettingsPage::onSettingsFlushed()
{
    if (m_ending != Open)
        emit closePage();
}

void QuessaSettingsPage::onFlushFailed(const QString &reason)
{
    if (m_ending == Open)
        return;
    if (m_ending == Cancelling) {
        emit closePage();
        return;
    }
    m_ending = Open;
    setFooterEnabled(true);
    showNotice(tr("Settings not saved"), reason);
}

void QuessaSettingsPage::onChangesRefused(uint32_t, const QString &reason)
{
    // During Save the flush's answer reports it.
    if (m_ending != Open)
        return;
    m_refusedWhileApplying = true;
    showNotice(tr("Change not saved"), reason + QStringLiteral("\n") + tr("The device's own setting is shown again."));
}

void QuessaSettingsPage::showNotice(const QString &title, const QString &text)
{
    if (m_notice && m_notice->isVisible()) {
        m_notice->setWindowTitle(title);
        m_notice->setText(text);
        return;
    }
    auto *box = new QMessageBox(QMessageBox::Warning, title, text, QMessageBox::Ok, this);
    box->setAttribute(Qt::WA_DeleteOnClose);
    m_notice = box;
    box->open();
}
