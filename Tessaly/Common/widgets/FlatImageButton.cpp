/*
 * Draws a button from up to five pictures and picks one of them at each paint from the button's
 * state. setPixmap stores the normal picture and fixes the button's size to it; the other setters
 * only store their picture. Window activation hides the hover picture until the pointer next
 * enters or leaves. The enter and leave events clear that flag and repaint when a hover picture is
 * set.
 */
#include "widgets/FlatImageButton.h"

#include <QEvent>
#include <QPainter>

#include <cmath>

FlatImageButton::FlatImageButton(const QPixmap &image, QWidget *parent) : QAbstractButton(parent)
{
    setPixmap(image);
}

FlatImageButton::FlatImageButton(const QString &resourcePath, QWidget *parent)
    : FlatImageButton(QPixmap(resourcePath), parent)
{}

void FlatImageButton::setPixmap(const QPixmap &image)
{
    m_normal = image;
    followNormalSize();
    update();
}

void FlatImageButton::setPixmap(const QString &resourcePath)
{
    setPixmap(QPixmap(resourcePath));
}

void FlatImageButton::setHoverPixmap(const QPixmap &image)
{
    // There is no repaint here, unlike in the normal and disabled setters; the picture shows from
    // the next paint on.
    m_hover = image;
}

void FlatImageButton::setHoverPixmap(const QString &resourcePath)
{
    setHoverPixmap(QPixmap(resourcePath));
}

void FlatImageButton::setPressedPixmap(const QPixmap &image)
{
    m_pressed = image;
}

void FlatImageButton::setPressedPixmap(const QString &resourcePath)
{
    setPressedPixmap(QPixmap(resourcePath));
}

void FlatImageButton::setCheckedPixmap(const QPixmap &image)
{
    m_checked = image;
}

void FlatImageButton::setCheckedPixmap(const QString &resourcePath)
{
    setCheckedPixmap(QPixmap(resourcePath));
}

void FlatImageButton::setDisabledPixmap(const QPixmap &image)
{
    m_disabled = image;
    update();
}

void FlatImageButton::followNormalSize()
{
    // A picture without a positive device pixel ratio counts as ratio 1. Example: a 64×48 picture
    // at ratio 2 gives a fixed size of 32×24.
    const qreal ratio = m_normal.devicePixelRatio() > 0 ? m_normal.devicePixelRatio() : 1.0;
    setFixedSize(int(std::lround(m_normal.width() / ratio)), int(std::lround(m_normal.height() / ratio)));
}

bool FlatImageButton::isHovered() const
{
    return testAttribute(Qt::WA_UnderMouse) && !m_hoverSuppressed;
}

QPixmap FlatImageButton::currentPixmap() const
{
    // When enabled, pressed comes before hover and hover before checked, and each is used only if
    // it is set; so a checked button under the pointer shows the hover picture. When disabled, the
    // button shows the disabled picture, or the normal one if no disabled picture is set.
    if (isEnabled()) {
        if (!m_pressed.isNull() && isDown())
            return m_pressed;
        if (!m_hover.isNull() && isHovered())
            return m_hover;
        if (!m_checked.isNull() && isChecked())
            return m_checked;
        return m_normal;
    }
    return m_disabled.isNull() ? m_normal : m_disabled;
}

bool FlatImageButton::event(QEvent *event)
{
    // After the window comes back to the front the pointer may rest on the
    // button without the hover picture being right; show the normal one until
    // the pointer moves in or out.
    if (event->type() == QEvent::WindowActivate || event->type() == QEvent::WindowDeactivate)
        m_hoverSuppressed = true;
    return QAbstractButton::event(event);
}

void FlatImageButton::enterEvent(QEvent *event)
{
    m_hoverSuppressed = false;
    QAbstractButton::enterEvent(event);
    if (!m_hover.isNull())
        update();
}

void FlatImageButton::leaveEvent(QEvent *event)
{
    m_hoverSuppressed = false;
    QAbstractButton::leaveEvent(event);
    if (!m_hover.isNull())
        update();
}

void FlatImageButton::paintEvent(QPaintEvent *)
{
    const QPixmap image = currentPixmap();
    if (image.isNull())
        return;
    QPainter painter(this);
    painter.drawPixmap(0, 0, image);
}
