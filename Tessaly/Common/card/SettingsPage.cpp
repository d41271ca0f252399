/*
 * Puts the settings tabs over a dark separator and the footer. It routes the footer's Cancel and
 * Save through the family's discard or apply step before closePage. It passes the tabs' status to
 * the footer and forwards the menu calls to it.
 */
#include "card/SettingsPage.h"

#include "card/CardFooter.h"
#include "widgets/CardSeparator.h"
#include "card/CardTabbedPages.h"
#include "style/LookAndFeel.h"
#include "widgets/TabButton.h"
#include "style/TightLayouts.h"

#include <QStackedWidget>

SettingsPage::SettingsPage(QWidget *parent) : StatusPage(parent)
{
    // The parts are made in the page, so that their widgets are styled once
    // (see tabParent).
    auto *layout = new TightVBoxLayout;
    m_tabs = new CardTabbedPages(accentColour, this);
    // Stretch 1 gives the tabs all the spare height.
    layout->addWidget(m_tabs, 1);
    layout->addWidget(new CardSeparatorDark(paletteGrey208, this));
    connect(m_tabs, &CardTabbedPages::settingsStatusChanged, this, &SettingsPage::onTabSettingsStatusChange);

    m_footer = new CardFooter(this);
    connect(m_footer, &CardFooter::cancelPressed, this, &SettingsPage::onCancelPressed);
    connect(m_footer, &CardFooter::savePressed, this, &SettingsPage::onSavePressed);
    // The menu and panel-lock presses are forwarded unchanged as this page's own signals.
    connect(m_footer, &CardFooter::menuOptionPressed, this, &SettingsPage::menuOptionPressed);
    connect(m_footer, &CardFooter::panelLockPressed, this, &SettingsPage::panelLockPressed);
    layout->addWidget(m_footer);
    setLayout(layout);
}

int SettingsPage::addTab(QWidget *tab, const QString &title)
{
    return m_tabs->addTab(tab, title);
}

QWidget *SettingsPage::tabParent() const
{
    return m_tabs->pageStack();
}

void SettingsPage::addMenuOption(const QString &text, int tag)
{
    m_footer->addMenuOption(text, tag);
}

void SettingsPage::addMenuSeparator()
{
    m_footer->addMenuSeparator();
}

void SettingsPage::addSubMenu(QMenu *menu)
{
    m_footer->addSubMenu(menu);
}

void SettingsPage::clearMenu()
{
    m_footer->clearMenu();
}

void SettingsPage::setMenuButtonVisible(bool visible)
{
    m_footer->setMenuButtonVisible(visible);
}

int SettingsPage::currentTab() const
{
    return m_tabs->currentIndex();
}

void SettingsPage::selectTab(int index)
{
    // An index without a button yields null, and nothing changes.
    TabButton *button = m_tabs->tabButton(index);
    if (!button)
        return;
    // Checking the button alone does not emit clicked, so the tabbed pages' click handler is
    // called directly to switch the page.
    button->setChecked(true);
    m_tabs->onButtonClicked(index);
}

void SettingsPage::onTabSettingsStatusChange()
{
    // The footer enables Save from the tabs' combined status.
    m_footer->setSettingsStatus(m_tabs->status());
}

void SettingsPage::onPanelLockChanged(bool) {}

void SettingsPage::onCancelPressed()
{
    // Discarding runs before closePage, so the family restores its state while the page still
    // exists.
    discardChanges();
    emit closePage();
}

void SettingsPage::onSavePressed()
{
    // A line edit that has the focus finishes its editing before anything is
    // applied.
    m_footer->setFocus(Qt::OtherFocusReason);
    applyChanges();
    emit closePage();
}

void SettingsPage::applyChanges() {}

void SettingsPage::discardChanges() {}

void SettingsPage::refreshTabs() {}
