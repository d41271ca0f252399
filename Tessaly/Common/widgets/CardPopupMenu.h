#pragma once

#include <QMenu>
#include <QPoint>

// The popup menu of cards (the settings page's footer menu, bookmark lists):
// each entry is mapped to an integer tag that menuOptionPressed carries.
// The receiver of menuOptionPressed may run a modal dialog in which the menu
// goes with its page: nothing of the menu is used after the signal.
class CardPopupMenu : public QMenu
{
    Q_OBJECT

public:
    explicit CardPopupMenu(QWidget *parent = nullptr);

    // Adds an entry whose choice emits menuOptionPressed(tag).
    QAction *addOption(const QString &text, int tag, bool checkable = false);

    // Pops the menu up at the point of the anchor widget.
    void popupAt(QWidget *anchor, const QPoint &offset);

signals:
    void menuOptionPressed(int tag);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    static constexpr int cornerRadius = 8;
};
