/*
 * Shows a plain-text label in a given font and colour. When the text is wider than the contents
 * rectangle, the label paints the text itself, cut at the right with an ellipsis. Otherwise QLabel
 * paints it as usual.
 */
#include "widgets/ElidedLabel.h"

#include <QPainter>
#include <QTextOption>

ElidedLabel::ElidedLabel(const QString &text, const QFont &font, const QColor &colour, QWidget *parent)
    : QLabel(text, parent)
{
    setTextFormat(Qt::PlainText);
    QPalette palette = this->palette();
    // The colour is set for all colour groups, so the text keeps it when the window is inactive.
    palette.setBrush(QPalette::All, QPalette::WindowText, QBrush(colour, Qt::SolidPattern));
    setPalette(palette);
    setFont(font);
}

bool ElidedLabel::isElided() const
{
    return fontMetrics().horizontalAdvance(text()) > contentsRect().width();
}

void ElidedLabel::paintEvent(QPaintEvent *event)
{
    if (!isElided()) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    painter.setFont(font());
    painter.setPen(palette().color(QPalette::WindowText));
    const QString elided = fontMetrics().elidedText(text(), Qt::ElideRight, width(), Qt::TextShowMnemonic);
    painter.drawText(QRectF(rect()), elided, QTextOption());
}
