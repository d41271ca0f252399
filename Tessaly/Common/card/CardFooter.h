#pragma once

#include <QFrame>

class CardPopupMenu;
class CardPushButton;
class FlatImageButton;
class QMenu;

// The bottom of a settings page (66 pixels high): the menu button on the
// left with its popup menu, Cancel and Save on the right.
class CardFooter : public QFrame
{
    Q_OBJECT

public:
    explicit CardFooter(QWidget *parent = nullptr);

    // 0 (unchanged) or 1 (changed) enables Save, 2 (invalid input) disables
    // it; other values change nothing. Cancel stays enabled.
    void setSettingsStatus(int status);

    void addMenuOption(const QString &text, int tag);
    void addMenuSeparator();
    void addSubMenu(QMenu *menu);
    void clearMenu();
    void setMenuButtonVisible(bool visible);

    FlatImageButton *menuButton() const { return m_menuButton; }
    CardPopupMenu *popupMenu() const { return m_popup; }
    CardPushButton *cancelButton() const { return m_cancel; }
    CardPushButton *saveButton() const { return m_save; }

signals:
    void menuOptionPressed(int tag);
    // No control of the footer emits it; kept for pages that forward it.
    void panelLockPressed();
    void cancelPressed();
    void savePressed();

public slots:
    // Opens the popup menu above the menu button.
    void onSettingsPressed();

private:
    FlatImageButton *m_menuButton;
    CardPopupMenu *m_popup;
    CardPushButton *m_cancel;
    CardPushButton *m_save;
};
