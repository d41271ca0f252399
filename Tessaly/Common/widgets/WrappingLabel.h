#pragma once

#include <QLabel>

class QTextLayout;

// A label of plain text that wraps between words and at a path's separators
// after its first (keepNamesWhole: a hyphenated name stays whole) and, where
// one piece is wider than the label (a device name without spaces), inside
// that piece, so no part of the text runs past the label's sides. Line
// breaks in the text are kept. Its height for a width is what the wrapped
// text needs; it draws in its palette's window-text colour with its
// alignment. text() is the text as given.
class WrappingLabel : public QLabel
{
    Q_OBJECT

public:
    explicit WrappingLabel(QWidget *parent = nullptr);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    // The text as it is laid out at a label width: one string per line, each
    // with the characters of text() it shows (a line break of the text ends
    // its line).
    QStringList lines(int width) const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // Lays the text out in lines of `width` pixels; the height it takes.
    int layOut(QTextLayout &layout, int width) const;
    int horizontalMargins() const;
    int verticalMargins() const;
};

// A WrappingLabel with makeLabel's font role and colours.
WrappingLabel *makeWrappingLabel(int role, const QColor &colour, QWidget *parent);
