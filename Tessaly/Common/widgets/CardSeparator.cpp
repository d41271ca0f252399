/*
 * Builds the one-pixel separator lines. CardSeparator paints its colour as a style-sheet
 * background. CardSeparatorDark is the same line under a type of its own. CardSeparatorDarkMiddle
 * puts a 560-pixel dark line in a one-pixel-high row with no margins and centres it there.
 */
#include "widgets/CardSeparator.h"

#include "style/LookAndFeel.h"

#include <QHBoxLayout>

CardSeparator::CardSeparator(const QColor &colour, QWidget *parent) : QWidget(parent)
{
    // A plain widget paints its style-sheet background only when asked to.
    setAttribute(Qt::WA_StyledBackground, true);
    setFixedHeight(1);
    setStyleSheet(QStringLiteral("QWidget { background: %1; }").arg(colourName(colour)));
}

CardSeparatorDark::CardSeparatorDark(const QColor &colour, QWidget *parent) : CardSeparator(colour, parent) {}

CardSeparatorDarkMiddle::CardSeparatorDarkMiddle(QWidget *parent) : QWidget(parent)
{
    setFixedHeight(1);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    auto *line = new CardSeparatorDark(paletteGrey208, this);
    line->setFixedSize(560, 1);
    layout->addWidget(line);
}
