/*
 * Wraps the tab widget so the page's status is the highest status among its settings tabs. It is
 * gathered again whenever a tab reports a change, and settingsStatusChanged is emitted only when
 * that highest status moves. Switching tabs marks a tab left while invalid and tells the old and
 * new tabs that they were hidden and shown.
 */
#include "card/CardTabbedPages.h"

#include "settings/SettingsTab.h"
#include "widgets/TabButton.h"

#include <QStackedWidget>

namespace {

int statusOf(QWidget *page)
{
    auto *tab = qobject_cast<SettingsTab *>(page);
    return tab ? tab->status() : SettingsTab::Unchanged;
}

} // namespace

CardTabbedPages::CardTabbedPages(const QColor &accentColour, QWidget *parent)
    : TabbedWidgets(accentColour, parent)
{}

int CardTabbedPages::addTab(QWidget *page, const QString &title)
{
    // UniqueConnection keeps a page added twice from being recounted twice per change.
    if (auto *tab = qobject_cast<SettingsTab *>(page))
        connect(tab, &SettingsTab::settingsStatusChanged, this, &CardTabbedPages::onPageStatusChange,
                Qt::UniqueConnection);
    const int index = TabbedWidgets::addTab(page, title);
    // Counted at once, so a tab added while already changed or invalid shows in the page's status.
    onPageStatusChange();
    return index;
}

void CardTabbedPages::onPageStatusChange()
{
    int highest = SettingsTab::Unchanged;
    for (int i = 0; i < m_pageStack->count(); ++i) {
        const int status = statusOf(m_pageStack->widget(i));
        highest = std::max(highest, status);
        // Alerts are only cleared here, once a tab is no longer invalid; onButtonClicked is what
        // sets them.
        if (status != SettingsTab::Invalid) {
            if (TabButton *button = tabButton(i))
                button->setAlert(false);
        }
    }
    if (highest != m_status) {
        m_status = highest;
        emit settingsStatusChanged();
    }
}

void CardTabbedPages::onButtonClicked(int index)
{
    if (index < 0 || index >= m_pageStack->count())
        return;
    QWidget *shown = m_pageStack->currentWidget();
    // The alert goes on the tab being left, read before the switch changes the current index.
    if (statusOf(shown) == SettingsTab::Invalid) {
        if (TabButton *button = tabButton(m_pageStack->currentIndex()))
            button->setAlert(true);
    }
    QWidget *next = m_pageStack->widget(index);
    const bool other = next != shown;
    if (other) {
        if (auto *tab = qobject_cast<SettingsTab *>(shown))
            tab->onPageHidden();
    }
    TabbedWidgets::onButtonClicked(index);
    if (other) {
        if (auto *tab = qobject_cast<SettingsTab *>(next))
            tab->onPageShown();
    }
}
