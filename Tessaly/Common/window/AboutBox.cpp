#include "window/AboutBox.h"

#include "style/LookAndFeel.h"

#include <QEvent>
#include <QPainter>

AboutBox::AboutBox(QWidget *parent) : QDialog(parent, Qt::FramelessWindowHint)
{
    setFixedSize(285, 288);
    QPalette palette = this->palette();
    palette.setColor(QPalette::All, QPalette::Window, paletteGrey241);
    setPalette(palette);
    setFocusPolicy(Qt::StrongFocus);
}

void AboutBox::setIcon(const QPixmap &icon)
{
    m_icon = icon;
    update();
}

void AboutBox::setTitle(const QString &title)
{
    m_title = title;
    update();
}

void AboutBox::setVersion(const QString &version)
{
    m_version = version;
    update();
}

void AboutBox::setYear(const QString &year)
{
    m_year = year;
    update();
}

QString AboutBox::legalNotice() const
{
    return tr("Copyright \u00a9 %1 Pellomaris Design.\nAll rights reserved.").arg(m_year);
}

void AboutBox::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const int w = width();
    if (!m_icon.isNull()) {
        const int iconWidth = qRound(m_icon.width() / m_icon.devicePixelRatio());
        painter.drawPixmap((w - iconWidth) / 2, 52, m_icon);
    }
    painter.setPen(Qt::black);
    if (!m_title.isEmpty()) {
        painter.setFont(scaledFont(11));
        painter.drawText(QRect(0, 125, w, 154 - 125), Qt::AlignCenter, m_title);
    }
    painter.setFont(scaledFont(3));
    painter.drawText(QRect(0, 165, w, 184 - 165), Qt::AlignCenter, tr("Version %1").arg(m_version));
    painter.setPen(paletteGrey181);
    painter.drawLine(30, 205, w - 31, 205);
    painter.setPen(Qt::black);
    painter.setFont(scaledFont(5));
    painter.drawText(QRect(0, 220, w, 259 - 220), Qt::AlignCenter, legalNotice());
}

void AboutBox::mousePressEvent(QMouseEvent *)
{
    accept();
}

void AboutBox::focusOutEvent(QFocusEvent *event)
{
    QDialog::focusOutEvent(event);
    if (isVisible())
        accept();
}

bool AboutBox::event(QEvent *event)
{
    if (event->type() == QEvent::WindowDeactivate && isVisible())
        accept();
    return QDialog::event(event);
}
