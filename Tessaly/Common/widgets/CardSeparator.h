#pragma once

#include <QColor>
#include <QWidget>

// A line one pixel high in the given colour.
class CardSeparator : public QWidget
{
    Q_OBJECT

public:
    explicit CardSeparator(const QColor &colour, QWidget *parent = nullptr);
};

// The dark separator (the framework makes it in paletteGrey208); a type of
// its own so that rows can find the separators next to them.
class CardSeparatorDark : public CardSeparator
{
    Q_OBJECT

public:
    explicit CardSeparatorDark(const QColor &colour, QWidget *parent = nullptr);
};

// A dark separator 560 pixels wide, centred in its row.
class CardSeparatorDarkMiddle : public QWidget
{
    Q_OBJECT

public:
    explicit CardSeparatorDarkMiddle(QWidget *parent = nullptr);
};
