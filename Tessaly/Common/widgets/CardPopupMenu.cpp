#include "widgets/CardPopupMenu.h"

#include "style/LookAndFeel.h"

#include <QPainterPath>
#include <QRegion>
#include <QResizeEvent>

CardPopupMenu::CardPopupMenu(QWidget *parent) : QMenu(parent)
{
    setFont(scaledFont(3));
    setStyleSheet(QStringLiteral("QMenu {\tbackground-color: white;\tborder: 1px solid %1; border-radius: "
                                 "8px;\tpadding-top: 6px; padding-bottom: 6px;}")
                      .arg(colourName(paletteGrey181)) +
                  QStringLiteral("QMenu:item {\tbackground-color: white;\tcolor: %1;\tpadding-left: 25px; "
                                 "padding-right: 25px; padding-top: 1px; padding-bottom: 1px;}")
                      .arg(textColourName()) +
                  QStringLiteral("QMenu:item:selected {\tbackground-color: %1;}").arg(separatorColourName()) +
                  QStringLiteral("QMenu::indicator:checked {\timage: url(\":/Tick\");}"));
}

QAction *CardPopupMenu::addOption(const QString &text, int tag, bool checkable)
{
    QAction *action = addAction(text);
    // Straight from the action: a signal mapper would go on reading its own
    // tables after the signal, when the receiver may have deleted the menu.
    connect(action, &QAction::triggered, this, [this, tag] { emit menuOptionPressed(tag); });
    action->setCheckable(checkable);
    return action;
}

void CardPopupMenu::popupAt(QWidget *anchor, const QPoint &offset)
{
    if (anchor)
        popup(anchor->mapToGlobal(offset));
}

void CardPopupMenu::resizeEvent(QResizeEvent *event)
{
    QMenu::resizeEvent(event);
    // Cut the corners outside the rounded border, so that the menu's shape
    // shows without a compositing window manager too.
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), cornerRadius, cornerRadius);
    setMask(QRegion(shape.toFillPolygon().toPolygon()));
}
