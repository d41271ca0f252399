#include "BlockSettingsPage.h"

#include "BlockAboutTab.h"
#include "BlockConnection.h"
#include "BlockSettingsTab.h"

#include "card/CardFooter.h"
#include "widgets/CardPushButton.h"
#include "widgets/MessageBox.h"

BlockSettingsPage::BlockSettingsPage(BlockConnection *connection, QWidget *parent)
    : SettingsPage(parent), m_connection(connection)
{
    setMenuButtonVisible(false);
    connect(connection, &BlockConnection::settingsFlushed, this, &BlockSettingsPage::onSettingsFlushed);
    connect(connection, &BlockConnection::flushFailed, this, &BlockSettingsPage::onFlushFailed);
    connect(connection, &BlockConnection::changesRefused, this, &BlockSettingsPage::onChangesRefused);
}

BlockSettingsPage::~BlockSettingsPage() = default;

void BlockSettingsPage::addSettingsTab(BlockSettingsTab *tab, const QString &title)
{
    m_tabs.append(tab);
    addTab(tab, title);
    if (auto *about = qobject_cast<BlockAboutTab *>(tab))
        connect(about, &BlockAboutTab::firmwareUpdateRequested, this, &BlockSettingsPage::firmwareUpdateRequested);
}

MessageBox *BlockSettingsPage::notice() const
{
    return m_notice;
}

void BlockSettingsPage::onSavePressed()
{
    if (m_ending != Open)
        return;
    // A line edit that has the focus finishes its editing first.
    footer()->setFocus(Qt::OtherFocusReason);
    m_refusedWhileApplying = false;
    for (BlockSettingsTab *tab : qAsConst(m_tabs))
        tab->apply();
    // A change the connection refused is told (onChangesRefused) and the
    // page stays open: nothing of it was saved.
    if (!m_refusedWhileApplying)
        finishWith(Saving);
}

void BlockSettingsPage::onCancelPressed()
{
    if (m_ending != Open)
        return;
    for (BlockSettingsTab *tab : qAsConst(m_tabs))
        tab->revert();
    finishWith(Cancelling);
}

void BlockSettingsPage::finishWith(Ending ending)
{
    m_ending = ending;
    setFooterEnabled(false);
    // The answer (settingsFlushed or flushFailed) may come at once.
    m_connection->flush();
}

void BlockSettingsPage::setFooterEnabled(bool enabled)
{
    footer()->saveButton()->setEnabled(enabled);
    footer()->cancelButton()->setEnabled(enabled);
    if (enabled)
        onTabSettingsStatusChange(); // Save follows the tabs again
}

void BlockSettingsPage::onSettingsFlushed()
{
    if (m_ending != Open)
        emit closePage();
}

void BlockSettingsPage::onFlushFailed(const QString &reason)
{
    if (m_ending == Saving) {
        m_ending = Open;
        setFooterEnabled(true);
        showNotice(this, tr("Settings not saved"), reason);
    } else if (m_ending == Cancelling) {
        // The user asked to leave: tell him what the device still holds,
        // over the window, and close.
        const QString text = cancelFailureText();
        if (!text.isEmpty())
            showNotice(window(), tr("Settings not restored"), text + QStringLiteral("\n\n") + reason);
        emit closePage();
    }
}

void BlockSettingsPage::onChangesRefused(uint32_t groups, const QString &reason)
{
    // During Save or Cancel the flush's answer reports it; some refusals a
    // tab reports itself.
    if (m_ending != Open || !(groups & ~groupsToldByTabs()))
        return;
    m_refusedWhileApplying = true;
    showNotice(this, tr("Change not saved"), reason + QStringLiteral("\n") + tr("The device's own setting is shown again."));
}

void BlockSettingsPage::showNotice(QWidget *parent, const QString &title, const QString &text)
{
    if (m_notice && m_notice->isVisible() && m_notice->parent() == parent) {
        m_notice->setWindowTitle(title);
        m_notice->setMessage(text);
        return;
    }
    // The reason may name a device or a file: the box keeps such names whole.
    auto *box = new MessageBox(QMessageBox::Warning, title, text, QMessageBox::Ok, parent);
    box->setAttribute(Qt::WA_DeleteOnClose);
    m_notice = box;
    box->open();
}
