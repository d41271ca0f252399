/*
 * Draws the About box directly rather than through child widgets. Each setter stores its value and
 * schedules a repaint. texts() works out each string's font and band from the current width, and
 * paintEvent draws the icon, a divider and those texts. Three events close the box with accept():
 * a mouse press, losing the keyboard focus while visible, and its window being deactivated while
 * visible.
 */
#include "window/AboutBox.h"

#include "style/LookAndFeel.h"

#include <QEvent>
#include <QPainter>

AboutBox::AboutBox(QWidget *parent) : QDialog(parent, Qt::FramelessWindowHint)
{
    // The y positions in texts() and paintEvent are fixed pixel offsets, so they only fit a box of
    // this size.
    setFixedSize(285, 288);
    QPalette palette = this->palette();
    palette.setColor(QPalette::All, QPalette::Window, paletteGrey241);
    setPalette(palette);
    // StrongFocus lets the box hold the keyboard focus, so focusOutEvent has a focus to lose.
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

QList<AboutBox::Text> AboutBox::texts() const
{
    const auto text = [this](const QString &shown, int role, int top, int bottom) {
        const QFont font = scaledFont(role);
        QRect band(0, top, width(), bottom - top);
        // needed is how much taller the drawn text is than its band. For a 35 px text in the 29 px
        // title band (125..154), needed is 6 and the band becomes 122..157. When needed is 5, the
        // band grows 3 px up and 2 px down, so an odd pixel goes above.
        const int needed =
            QFontMetrics(font).boundingRect(band, Qt::AlignCenter, shown).height() - band.height();
        if (needed > 0)
            band.adjust(0, -(needed + 1) / 2, 0, needed / 2);
        return Text{shown, font, band};
    };
    QList<Text> all;
    if (!m_title.isEmpty())
        all << text(m_title, 11, 125, 154);
    all << text(tr("Version %1").arg(m_version), 3, 165, 184);
    all << text(legalNotice(), 5, 220, 259);
    return all;
}

void AboutBox::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const int w = width();
    if (!m_icon.isNull()) {
        // Centring uses the logical width. A 200 px pixmap at ratio 2 is 100 px wide on screen, so
        // it goes at x (285 − 100) / 2 = 92.
        const int iconWidth = qRound(m_icon.width() / m_icon.devicePixelRatio());
        painter.drawPixmap((w - iconWidth) / 2, 52, m_icon);
    }
    // The line between the version and the notice.
    painter.setPen(paletteGrey181);
    // The last pixel column is w − 1, so ending at w − 31 leaves the same 30 px inset on both
    // sides.
    painter.drawLine(30, 205, w - 31, 205);
    painter.setPen(Qt::black);
    for (const Text &text : texts()) {
        painter.setFont(text.font);
        painter.drawText(text.band, Qt::AlignCenter, text.text);
    }
}

void AboutBox::mousePressEvent(QMouseEvent *)
{
    accept();
}

void AboutBox::focusOutEvent(QFocusEvent *event)
{
    QDialog::focusOutEvent(event);
    // The box is accepted only while visible, so focus changes that come with hiding it do not
    // accept it again.
    if (isVisible())
        accept();
}

bool AboutBox::event(QEvent *event)
{
    // Another window becoming active also closes the box; the event still goes on to QDialog.
    if (event->type() == QEvent::WindowDeactivate && isVisible())
        accept();
    return QDialog::event(event);
}
