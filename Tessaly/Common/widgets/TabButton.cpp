#include "widgets/TabButton.h"

#include "style/LookAndFeel.h"

#include <QFontMetrics>
#include <QPainter>

TabButton::TabButton(const QString &title)
    : m_title(title), m_alertImage(QStringLiteral(":/Field_Icon_Alert"))
{
    const QFontMetrics metrics(scaledFont(3));
    const int w = metrics.horizontalAdvance(title);
    const int h = metrics.height();
    const int d = metrics.descent();
    m_textRect = QRect(0, 21 - h + d, w + 14, h);
    setFixedSize(w + 24, 36);
    setCheckable(true);
    // The title is painted, not the button's text: this names the button
    // for assistive tools (and for tests that find it as a user does).
    setAccessibleName(title);
}

void TabButton::setAlert(bool alert)
{
    m_alert = alert;
    update();
}

void TabButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (isChecked()) {
        painter.setFont(scaledFont(4));
        painter.setPen(QPen(accentColour, 3));
        painter.drawLine(0, 35, width() - 10, 35);
        painter.setPen(paletteGrey71);
    } else {
        painter.setFont(scaledFont(3));
        painter.setPen(paletteGrey94);
    }
    painter.drawText(m_textRect, Qt::AlignCenter, m_title);
    if (m_alert)
        painter.drawPixmap(width() - 17, 0, m_alertImage);
}
