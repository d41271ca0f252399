/*
 * Wraps plain text with QTextLayout, so that measuring and painting break the lines the same way.
 * layOut alone makes the lines. heightForWidth, lines and paintEvent each call it with the width
 * less the margins, and it works on the text with keepNamesWhole's marks while text() stays
 * unchanged. sizeHint takes the widest unwrapped line as its width.
 */
#include "widgets/WrappingLabel.h"

#include "style/LineBreaks.h"
#include "style/LookAndFeel.h"

#include <QPainter>
#include <QTextLayout>

#include <cmath>

WrappingLabel::WrappingLabel(QWidget *parent) : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
    QSizePolicy policy = sizePolicy();
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

int WrappingLabel::horizontalMargins() const
{
    const QMargins m = contentsMargins();
    return m.left() + m.right() + 2 * margin();
}

int WrappingLabel::verticalMargins() const
{
    const QMargins m = contentsMargins();
    return m.top() + m.bottom() + 2 * margin();
}

int WrappingLabel::layOut(QTextLayout &layout, int width) const
{
    // A name stays whole and a path breaks at its separators; text() keeps
    // its own characters.
    QString shown = keepNamesWhole(text());
    // Line breaks given as '\n' become QChar::LineSeparator, which QTextLayout breaks a line at.
    shown.replace(QLatin1Char('\n'), QChar::LineSeparator);
    layout.setText(shown);
    layout.setFont(font());
    QTextOption option(alignment() & Qt::AlignHorizontal_Mask);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    const qreal leading = fontMetrics().leading();
    qreal height = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // A width of zero or less still gives each line one pixel.
        line.setLineWidth(qMax(1, width));
        height = std::ceil(height + qMax<qreal>(0, leading));
        line.setPosition(QPointF(0, height));
        height += line.height();
    }
    layout.endLayout();
    return int(std::ceil(height));
}

int WrappingLabel::heightForWidth(int width) const
{
    if (text().isEmpty())
        return verticalMargins();
    QTextLayout layout;
    return layOut(layout, width - horizontalMargins()) + verticalMargins();
}

QStringList WrappingLabel::lines(int width) const
{
    QTextLayout layout;
    layOut(layout, width - horizontalMargins());
    QStringList shown;
    const QString laidOut = layout.text();
    for (int i = 0; i < layout.lineCount(); ++i) {
        const QTextLine line = layout.lineAt(i);
        QString text = withoutLineBreakMarks(laidOut.mid(line.textStart(), line.textLength()));
        // The separators that stood for '\n' are dropped, so each entry is the line's visible
        // text.
        text.remove(QChar::LineSeparator);
        shown.append(text);
    }
    return shown;
}

QSize WrappingLabel::sizeHint() const
{
    // As wide as the longest line without wrapping, as high as that takes.
    int widest = 0;
    for (const QString &line : text().split(QLatin1Char('\n')))
        widest = qMax(widest, fontMetrics().horizontalAdvance(line));
    const int width = widest + horizontalMargins();
    return QSize(width, heightForWidth(width));
}

QSize WrappingLabel::minimumSizeHint() const
{
    // At its narrowest the label keeps room for one average character. Its height is still the one
    // its text takes at the full preferred width.
    return QSize(horizontalMargins() + fontMetrics().averageCharWidth(), heightForWidth(sizeHint().width()));
}

void WrappingLabel::paintEvent(QPaintEvent *)
{
    if (text().isEmpty())
        return;
    QRect area = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    QTextLayout layout;
    const int height = layOut(layout, area.width());
    int top = area.top();
    // AlignBottom puts the text's last row on the area's last row; AlignVCenter splits the spare
    // height, rounding down.
    if (alignment() & Qt::AlignBottom)
        top = area.bottom() + 1 - height;
    else if (alignment() & Qt::AlignVCenter)
        top = area.top() + (area.height() - height) / 2;
    QPainter painter(this);
    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, foregroundRole()));
    layout.draw(&painter, QPointF(area.left(), top));
}

WrappingLabel *makeWrappingLabel(int role, const QColor &colour, QWidget *parent)
{
    auto *label = new WrappingLabel(parent);
    styleLabel(label, role, colour);
    return label;
}
