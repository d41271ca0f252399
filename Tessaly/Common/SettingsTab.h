#pragma once

#include <QWidget>

// A tab page of a settings page. It keeps the tab's change status, which the
// tabbed pages gather into the state of the page's Save button:
// 0 unchanged, 1 changed, 2 invalid input.
class SettingsTab : public QWidget
{
    Q_OBJECT

public:
    enum Status { Unchanged = 0, Changed = 1, Invalid = 2 };

    explicit SettingsTab(QWidget *parent = nullptr);

    int status() const { return m_status; }

    // Stores the status and emits settingsStatusChanged when it differs.
    void setStatus(int status);

    // Called when the tab is left and when it becomes the shown tab.
    virtual void onPageShown();
    virtual void onPageHidden();

signals:
    void settingsStatusChanged();

public slots:
    // A control was changed by the user: an unchanged tab becomes changed.
    virtual void onAnyControlChanged();

private:
    int m_status = Unchanged;
};
