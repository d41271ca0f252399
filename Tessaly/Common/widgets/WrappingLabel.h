#pragma once

#include <QLabel>

class QTextLayout;

// A label of plain text that wraps between words and, where one word is
// wider than the label (a folder's path, a device name without spaces),
// inside that word, so no part of the text runs past the label's sides. Line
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
