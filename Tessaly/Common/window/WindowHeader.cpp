/*
 * Paints the fixed 76-pixel header: a vertical grey gradient, the translated title in a box
 * measured once at construction, and the logo placed from its logical size.
 */
#include "window/WindowHeader.h"

#include "style/LookAndFeel.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QLinearGradient>
#include <QPainter>

WindowHeader::WindowHeader(QWidget *parent) : QWidget(parent)
{
    m_title = QCoreApplication::translate("WindowHeader", "Vorlant Setup");
    m_logo = QPixmap(QStringLiteral(":/Logo"));
    setFixedHeight(76);
    setFont(scaledFont(0));

    const QFontMetrics metrics(font());
    const int width = metrics.horizontalAdvance(m_title);
    const int height = metrics.height();
    const int descent = metrics.descent();
    // Both corners are inclusive, so the box is exactly one text line high. For example, with
    // height 20 and descent 5, it runs from y = 33 to y = 52.
    m_titleRect = QRect(QPoint(29, 48 + descent - height), QPoint(width + 32, 47 + descent));
}

QPoint WindowHeader::logoPosition() const
{
    // The logo's pixel size is divided by its device pixel ratio, which falls back to 1 when not
    // positive. A 200 × 80 logo at ratio 2 on an 800-wide header is drawn at (676, 18).
    const qreal ratio = m_logo.devicePixelRatio() > 0 ? m_logo.devicePixelRatio() : 1.0;
    const int logoWidth = int(m_logo.width() / ratio);
    const int logoHeight = int(m_logo.height() / ratio);
    return QPoint(width() - logoWidth - 24, (height() - logoHeight) / 2);
}

void WindowHeader::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    QLinearGradient gradient(0, 0, 0, height());
    gradient.setColorAt(0, paletteGrey40);
    gradient.setColorAt(0.5, paletteGrey26);
    gradient.setColorAt(1, paletteGrey23);
    painter.fillRect(rect(), gradient);

    painter.setPen(paletteGrey241);
    painter.setFont(font());
    painter.drawText(m_titleRect, Qt::AlignLeft | Qt::AlignVCenter, m_title);

    // A logo resource that fails to load leaves a null pixmap, and only the logo is skipped.
    if (!m_logo.isNull())
        painter.drawPixmap(logoPosition(), m_logo);
}
