/*
 * Cycles the button's picture through twelve numbered frames on a 100 ms timer; setAnimating
 * records the wish, while the show and hide events start and stop the timer so frames advance only
 * while the button is visible.
 */
#include "widgets/BusyButton.h"

#include "style/LookAndFeel.h"

#include <QTimer>

BusyButton::BusyButton(QWidget *parent)
    : FlatImageButton(QString::fromLatin1(busyFramePattern).arg(1), parent), m_frameTimer(new QTimer(this))
{
    setHoverPixmap(QStringLiteral(":/Busy_Close"));
    m_frameTimer->setInterval(100);
    connect(m_frameTimer, &QTimer::timeout, this, &BusyButton::updatePixmap);
}

void BusyButton::setAnimating(bool animating)
{
    m_animating = animating;
    if (m_animating && isVisible())
        m_frameTimer->start();
    else
        m_frameTimer->stop();
}

bool BusyButton::isCycling() const
{
    return m_frameTimer->isActive();
}

void BusyButton::updatePixmap()
{
    ++m_frameCounter;
    setPixmap(QString::fromLatin1(busyFramePattern).arg(m_frameCounter));
    // After frame 12 is shown the counter resets to 0, so the next tick shows frame 1.
    if (m_frameCounter >= 12)
        m_frameCounter = 0;
}

void BusyButton::showEvent(QShowEvent *event)
{
    FlatImageButton::showEvent(event);
    if (m_animating)
        m_frameTimer->start();
}

void BusyButton::hideEvent(QHideEvent *event)
{
    FlatImageButton::hideEvent(event);
    m_frameTimer->stop();
}
