/*
 * Draws and drives the chain-button link between two slider rows. SliderLinkBase stacks a top
 * LinkBar, a checkable image button and a bottom LinkBar into a bracket, and reports every link
 * change through onSliderLinkClicked. SliderLink uses that signal to record anchors, listens to
 * each slider's valueChanged(double) and makes the other slider follow in its mode. As an event
 * filter on the sliders, their rows and its parent, it keeps its place, height and visibility in
 * step with them.
 */
#include "settings/SliderLink.h"

#include "widgets/FlatImageButton.h"
#include "style/LookAndFeel.h"
#include "settings/SettingsControls.h"
#include "style/TightLayouts.h"

#include <QEvent>
#include <QPainter>
#include <QSignalBlocker>

#include <algorithm>
#include <cmath>

LinkBar::LinkBar(int kind) : m_kind(kind)
{
    // 26 is also the width that resizeBars gives the whole link, so the bars fill its column.
    setFixedWidth(26);
}

void LinkBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setPen(QPen(isEnabled() ? paletteGrey94 : paletteGrey208, 1));
    const int w = width();
    const int h = height();
    // The vertical stroke sits 7 px from the right edge. The Top bar joins it to its top edge and
    // the Bottom bar to its bottom edge, so the two bars, with the button between them, read as
    // one bracket open to the left.
    const int x = w - 7;
    painter.drawLine(x, 1, x, h - 2);
    if (m_kind == Top)
        painter.drawLine(0, 1, x, 1);
    else
        painter.drawLine(0, h - 2, x, h - 2);
}

SliderLinkBase::SliderLinkBase(QWidget *parent)
    : QFrame(parent), m_linkPicture(QStringLiteral(":/Link")), m_unlinkPicture(QStringLiteral(":/Unlink")),
      m_linkDisabledPicture(QStringLiteral(":/Link_Disabled")),
      m_unlinkDisabledPicture(QStringLiteral(":/Unlink_Disabled"))
{
    auto *layout = new TightVBoxLayout;
    setLayout(layout);
    m_topBar = new LinkBar(LinkBar::Top);
    m_bottomBar = new LinkBar(LinkBar::Bottom);
    m_button = new FlatImageButton(m_unlinkPicture, this);
    m_button->setCheckedPixmap(m_linkPicture);
    m_button->setDisabledPixmap(m_unlinkDisabledPicture);
    m_button->setCheckable(true);
    connect(m_button, &QAbstractButton::clicked, this, &SliderLinkBase::onLinkButtonClicked);
    layout->addWidget(m_topBar);
    layout->addWidget(m_button, 0, Qt::AlignRight);
    layout->addWidget(m_bottomBar);
    // Sets the unlinked pictures and state. The signal emitted here reaches no receiver, because
    // nothing can connect to the object before construction ends.
    onLinkButtonClicked(false);
}

void SliderLinkBase::setLinked(bool linked)
{
    // Goes through the click handler, so a change from code emits onSliderLinkClicked too. The
    // button's setChecked does not emit clicked, so this does not loop.
    onLinkButtonClicked(linked);
}

void SliderLinkBase::onLinkButtonClicked(bool linked)
{
    m_linked = linked;
    // The disabled picture is swapped as well, so a disabled button still shows whether the pair
    // is linked.
    m_button->setDisabledPixmap(linked ? m_linkDisabledPicture : m_unlinkDisabledPicture);
    m_button->setChecked(linked);
    m_topBar->update();
    m_bottomBar->update();
    update();
    emit onSliderLinkClicked(linked);
}

SliderLink::SliderLink(SettingsSliderWithEditableValue *a, SettingsSliderWithEditableValue *b, int mode,
                       QWidget *parent)
    : SliderLinkBase(parent), m_a(a), m_b(b), m_aWidget(a), m_bWidget(b), m_aRow(a->parentWidget()),
      m_bRow(b->parentWidget()), m_mode(mode)
{
    connect(a, qOverload<double>(&SettingsSliderWithEditableValue::valueChanged), this,
            &SliderLink::onSliderAValueChanged);
    connect(b, qOverload<double>(&SettingsSliderWithEditableValue::valueChanged), this,
            &SliderLink::onSliderBValueChanged);
    connect(this, &SliderLinkBase::onSliderLinkClicked, this, &SliderLink::onSliderLinkChanged);
    // Watches both sliders, both rows and the link's own parent. A null entry, such as a missing
    // parent, is skipped.
    for (QObject *watched : {static_cast<QObject *>(a), static_cast<QObject *>(a->parentWidget()),
                             static_cast<QObject *>(parent), static_cast<QObject *>(b),
                             static_cast<QObject *>(b->parentWidget())}) {
        if (watched)
            watched->installEventFilter(this);
    }
}

void SliderLink::onSliderLinkChanged(bool linked)
{
    // Anchors are taken only when the link is switched on; switching it off keeps the old ones.
    // Only Proportional mode reads them.
    if (!linked || !m_aWidget || !m_bWidget)
        return;
    m_anchorA = m_a->value();
    m_anchorB = m_b->value();
}

void SliderLink::onSliderAValueChanged(double value)
{
    // The guarded pointers become null once a slider is destroyed, so following stops rather than
    // touching it.
    if (m_linked && m_aWidget && m_bWidget)
        follow(m_b, m_a, m_anchorB, m_anchorA, value);
}

void SliderLink::onSliderBValueChanged(double value)
{
    if (m_linked && m_aWidget && m_bWidget)
        follow(m_a, m_b, m_anchorA, m_anchorB, value);
}

void SliderLink::follow(SettingsSliderWithEditableValue *target, SettingsSliderWithEditableValue *source,
                        double targetAnchor, double sourceAnchor, double sourceValue)
{
    if (m_mode == EqualSteps) {
        const double delta = sourceValue - source->previousValue();
        double overshoot = 0.0;
        bool inside;
        {
            // Blocking the target keeps its valueChanged from reaching the other slot and driving
            // the source back.
            const QSignalBlocker blocker(target);
            inside = target->addToValue(delta, &overshoot);
        }
        // The source is pulled back by the overshoot. For example, if the source moved from 10 to
        // 15 (delta 5) and the target reports an overshoot of 2, the source is set to 13.
        if (!inside) {
            const QSignalBlocker blocker(source);
            source->setValue(source->previousValue() + delta - overshoot);
        }
    } else if (m_mode == Proportional) {
        const double targetRange = target->maximum() - target->minimum();
        const double sourceRange = source->maximum() - source->minimum();
        // A slider without a range cannot move: nothing can follow it and it
        // follows nothing, so the pair is not coupled (no division by zero).
        if (!(targetRange > 0.0) || !(sourceRange > 0.0))
            return;
        // low and high are the source values that map onto the target's minimum and maximum around
        // the anchors. Example: target 0..100 anchored at 80, source 0..10 anchored at 5. The
        // ratio is 0.1, low is −3 and high is 7. Dragging the source to 9 clamps it to 7, and t =
        // (7−5)/10×100+80 = 100, the target's maximum.
        const double ratio = sourceRange / targetRange;
        const double low = (target->minimum() - targetAnchor) * ratio + sourceAnchor;
        const double high = (target->maximum() - targetAnchor) * ratio + sourceAnchor;
        double v = sourceValue;
        if (v < low)
            v = low;
        if (v > high)
            v = high;
        // The source is written back only when clamping moved it by more than 0.1, so an ordinary
        // drag is left alone.
        if (std::fabs(source->value() - v) > 0.1) {
            const QSignalBlocker blocker(source);
            source->setValue(v);
        }
        double t = (v - sourceAnchor) / sourceRange * targetRange + targetAnchor;
        t = std::clamp(t, target->minimum(), target->maximum());
        const QSignalBlocker blocker(target);
        target->setValue(t);
    } else {
        // EqualValues, and any other mode value, copy the value without clamping.
        const QSignalBlocker blocker(target);
        target->setValue(sourceValue);
    }
    // This is the parameterless overload, sent after every blocker has ended. The link connects
    // only the double overload, so this does not re-enter follow.
    emit target->valueChanged();
}

bool SliderLink::bothShown() const
{
    if (!m_aWidget || !m_bWidget)
        return false;
    QWidget *within = parentWidget();
    // Relative to the parent, isVisibleTo counts a slider as shown even before the window is on
    // screen. Without a parent, only the explicit hide flags count.
    if (!within)
        return !m_aWidget->isHidden() && !m_bWidget->isHidden();
    return m_aWidget->isVisibleTo(within) && m_bWidget->isVisibleTo(within);
}

void SliderLinkBase::resizeBars(int distance)
{
    // The picture's height is taken in device-independent pixels. Example: a 40 px picture at
    // ratio 2 counts as 20; a distance of 50 then gives bars of (50−20)/2+2 = 17 and a link 54
    // tall. A distance below the picture's height leaves each bar at 2.
    const qreal ratio = m_linkPicture.devicePixelRatio() > 0 ? m_linkPicture.devicePixelRatio() : 1.0;
    const int pictureHeight = int(std::lround(m_linkPicture.height() / ratio));
    const int bar = std::max(0, (distance - pictureHeight) / 2) + 2;
    m_topBar->setFixedHeight(bar);
    m_bottomBar->setFixedHeight(bar);
    setFixedSize(26, pictureHeight + 2 * bar);
}

void SliderLink::reposition()
{
    QWidget *within = parentWidget();
    if (!within || !bothShown())
        return;
    const auto pointOf = [within](SettingsSliderWithEditableValue *slider) {
        // The point used is left of the slider's unit text, at half its height. It is mapped
        // directly when the slider lies inside the parent, and through global coordinates
        // otherwise.
        const QPoint local(slider->width() - slider->unitWidth(), slider->height() / 2);
        if (within->isAncestorOf(slider))
            return slider->mapTo(within, local);
        return within->mapFromGlobal(slider->mapToGlobal(local));
    };
    const QPoint a = pointOf(m_a);
    const QPoint b = pointOf(m_b);
    resizeBars(std::abs(b.y() - a.y()));
    // The link's top edge goes to slider a's centre line, 32 px to the right of that point.
    move(a.x() + 32, a.y());
}

bool SliderLink::eventFilter(QObject *watched, QEvent *event)
{
    // Once either slider has gone, the filter only passes events on.
    if (!m_aWidget || !m_bWidget)
        return QFrame::eventFilter(watched, event);
    const bool slider = watched == m_aWidget || watched == m_bWidget;
    // A row that has gone is a null QPointer and matches nothing.
    const bool sliderOrRow = slider || (m_aRow && watched == m_aRow) || (m_bRow && watched == m_bRow);
    switch (event->type()) {
    case QEvent::Resize:
        if (slider || watched == parentWidget()) {
            reposition();
            update();
        }
        break;
    case QEvent::ShowToParent:
    case QEvent::HideToParent:
        if (sliderOrRow) {
            // Shown only while both sliders are: hiding either row hides it.
            const bool shown = bothShown();
            if (shown)
                reposition();
            setVisible(shown);
            update();
        }
        break;
    case QEvent::LayoutRequest:
        if (watched == parentWidget()) {
            reposition();
            update();
        }
        break;
    default:
        break;
    }
    // Events are always forwarded and never consumed, so the watched widgets still get every
    // event.
    return QFrame::eventFilter(watched, event);
}
