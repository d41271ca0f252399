#pragma once

#include "widgets/TabbedWidgets.h"

// The tab pages of a settings page. It keeps the highest change status of its
// tabs (0 unchanged, 1 changed, 2 invalid input) and marks the button of a
// tab that the user left while its input was invalid.
class CardTabbedPages : public TabbedWidgets
{
    Q_OBJECT

public:
    CardTabbedPages(const QColor &accentColour, QWidget *parent = nullptr);

    // Appends a settings tab; returns its index. A page that is not a
    // settings tab counts as unchanged.
    int addTab(QWidget *page, const QString &title);

    int status() const { return m_status; }

signals:
    void settingsStatusChanged();

public slots:
    void onPageStatusChange();
    void onButtonClicked(int index) override;

private:
    int m_status = 0;
};
