/*
 * Stacks a row of tab titles, a dark separator and the pages. addTab puts each page in the stack
 * and its TabButton in the button group under the page's index, so a click's id goes straight
 * through onButtonClicked to the stack.
 */
#include "widgets/TabbedWidgets.h"

#include "widgets/CardSeparator.h"
#include "style/LookAndFeel.h"
#include "widgets/TabButton.h"
#include "style/TightLayouts.h"

#include <QButtonGroup>
#include <QStackedWidget>

TabbedWidgets::TabbedWidgets(const QColor &accentColour, QWidget *parent)
    : QWidget(parent), m_accentColour(accentColour), m_buttonGroup(new QButtonGroup(this)),
      m_tabRow(new TightHBoxLayout), m_pageStack(new QStackedWidget(this))
{
    auto *outer = new TightVBoxLayout;
    setLayout(outer);
    m_tabRow->addStrut(26);
    m_tabRow->addSpacing(30);
    m_tabRow->addStretch();
    outer->addLayout(m_tabRow);
    connect(m_buttonGroup, &QButtonGroup::idClicked, this, &TabbedWidgets::onButtonClicked);
    outer->addWidget(new CardSeparatorDark(paletteGrey208, this));
    outer->addWidget(m_pageStack, 1);
}

int TabbedWidgets::addTab(QWidget *page, const QString &title)
{
    const int index = m_pageStack->addWidget(page);
    auto *button = new TabButton(title);
    m_buttonGroup->addButton(button, index);
    // The stretch is always the row's last item. An empty row holds the 30-pixel spacing and the
    // stretch (count 2), so the first button goes at 1 and its 15-pixel spacing at 2. The next tab
    // then goes in at 3.
    const int beforeStretch = m_tabRow->count() - 1;
    m_tabRow->insertWidget(beforeStretch, button);
    m_tabRow->insertSpacing(beforeStretch + 1, 15);
    // Only the button of the current index starts checked; at first this is index 0.
    if (index == m_currentIndex)
        button->setChecked(true);
    return index;
}

int TabbedWidgets::count() const
{
    return m_pageStack->count();
}

TabButton *TabbedWidgets::tabButton(int index) const
{
    return qobject_cast<TabButton *>(m_buttonGroup->button(index));
}

void TabbedWidgets::onButtonClicked(int index)
{
    m_currentIndex = index;
    m_pageStack->setCurrentIndex(index);
}
