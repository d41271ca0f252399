#pragma once

#include "card/StatusPages.h"

class CardFooter;
class CardTabbedPages;
class QMenu;

// The page of a product card on which the user changes a device's settings:
// tab buttons over the tab pages (settings tabs) and a footer with the menu
// button, Cancel and Save. Save is enabled while no tab holds invalid input;
// Cancel always. Save and Cancel run the family's apply or discard step and
// then ask the card to close the page (closePage).
class SettingsPage : public StatusPage
{
    Q_OBJECT

public:
    explicit SettingsPage(QWidget *parent = nullptr);

    // The virtual operations are declared in a fixed order: addTab, the
    // status, Cancel and Save slots, then the family's apply, discard and
    // refresh steps.

    // Appends a settings tab with a tab button showing the title; returns its
    // index.
    virtual int addTab(QWidget *tab, const QString &title);
    // The parent to make a tab with. A tab made without it is styled again,
    // widget by widget, when addTab moves it into the page (a page whose
    // controls carry their own style sheets takes several times as long to
    // open); made with it, its widgets are styled once, as they are made.
    QWidget *tabParent() const;

public slots:
    // Save follows the highest status of the tabs.
    virtual void onTabSettingsStatusChange();
    // The device's panel-lock state; the footer shows nothing for it.
    void onPanelLockChanged(bool locked);
    virtual void onCancelPressed();
    virtual void onSavePressed();

public:
    // The family's steps; they do nothing here.
    virtual void applyChanges();
    virtual void discardChanges();
    // Makes every tab read the device again; the page itself never calls it.
    virtual void refreshTabs();

    void addMenuOption(const QString &text, int tag);
    void addMenuSeparator();
    void addSubMenu(QMenu *menu);
    void clearMenu();
    void setMenuButtonVisible(bool visible);

    // Index of the tab shown now.
    int currentTab() const;
    // Shows the tab of that index; an index without a tab changes nothing.
    void selectTab(int index);

    CardTabbedPages *tabbedPages() const { return m_tabs; }
    CardFooter *footer() const { return m_footer; }

signals:
    void closePage();
    void menuOptionPressed(int tag);
    void panelLockPressed();

private:
    CardTabbedPages *m_tabs;
    CardFooter *m_footer;
};
