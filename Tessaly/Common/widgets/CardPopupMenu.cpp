#include "widgets/CardPopupMenu.h"

#include "style/LookAndFeel.h"

#include <QSignalMapper>

CardPopupMenu::CardPopupMenu(QWidget *parent) : QMenu(parent), m_mapper(new QSignalMapper(this))
{
    setFont(scaledFont(3));
    connect(m_mapper, &QSignalMapper::mappedInt, this, &CardPopupMenu::menuOptionPressed);
    setStyleSheet(QStringLiteral("QMenu {\tbackground-color: white;\tborder: 0px transparent; border-radius: "
                                 "8px;\tmargin-top, margin-bottom: 11px; margin-left, margin-right: 0px;}") +
                  QStringLiteral("QMenu:item {\tbackground-color: white;\tcolor: %1;\tpadding-left: 25px; "
                                 "padding-right: 25px; padding-top: 1px; padding-bottom: 1px;}")
                      .arg(textColourName()) +
                  QStringLiteral("QMenu:item:selected {\tbackground-color: %1;}").arg(separatorColourName()) +
                  QStringLiteral("QMenu::indicator:checked {\timage: url(\":/Tick\");}"));
}

QAction *CardPopupMenu::addOption(const QString &text, int tag, bool checkable)
{
    QAction *action = addAction(text);
    connect(action, &QAction::triggered, m_mapper, qOverload<>(&QSignalMapper::map));
    m_mapper->setMapping(action, tag);
    action->setCheckable(checkable);
    return action;
}

void CardPopupMenu::popupAt(QWidget *anchor, const QPoint &offset)
{
    if (anchor)
        popup(anchor->mapToGlobal(offset));
}
