/*
 * Builds a 47-pixel-high section showing an optional grey title at (30, 11) and keeping a list of
 * appended widgets.
 */
#include "widgets/CardSection.h"

#include "style/LookAndFeel.h"

#include <QLabel>

CardSection::CardSection(const QString &title, QWidget *parent) : QWidget(parent)
{
    setFixedHeight(47);
    if (!title.isEmpty()) {
        QLabel *label = makeLabel(4, paletteGrey71, this);
        label->setText(title);
        label->adjustSize();
        label->move(30, 11);
    }
}

void CardSection::appendWidget(QWidget *widget)
{
    m_widgets.append(widget);
}
