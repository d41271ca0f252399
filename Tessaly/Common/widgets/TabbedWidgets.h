#pragma once

#include <QColor>
#include <QWidget>

class QButtonGroup;
class QStackedWidget;
class TabButton;
class TightHBoxLayout;

// Pages with a row of tab titles above them: 30 pixels, first title, 15,
// second title, 15, …, then free space; a dark separator under the row.
class TabbedWidgets : public QWidget
{
    Q_OBJECT

public:
    TabbedWidgets(const QColor &accentColour, QWidget *parent = nullptr);

    // Appends a page with its title; returns the page's index.
    int addTab(QWidget *page, const QString &title);

    int currentIndex() const { return m_currentIndex; }
    int count() const;
    QColor accentColour() const { return m_accentColour; }
    TabButton *tabButton(int index) const;
    QButtonGroup *buttonGroup() const { return m_buttonGroup; }
    QStackedWidget *pageStack() const { return m_pageStack; }

public slots:
    // Shows the page of that index.
    virtual void onButtonClicked(int index);

protected:
    QColor m_accentColour;
    int m_currentIndex = 0;
    QButtonGroup *m_buttonGroup;
    TightHBoxLayout *m_tabRow;
    QStackedWidget *m_pageStack;
};
