/*
 * Builds a frameless scroll area whose native bars are hidden, with a separate thin overlay bar on
 * its right edge. The two bars mirror each other's value, and synchroniseOverlay copies the native
 * maximum and page step to the overlay, showing it only while the content is taller than the area;
 * it runs on range changes, resizes and content layout requests.
 */
#include "widgets/CardScrollArea.h"

#include <QEvent>
#include <QScrollBar>

QString thinScrollBarStyleSheet()
{
    return QStringLiteral(
        "QScrollBar:vertical {\tborder: 0px; background: rgba(0, 0, 0, 0); margin: 0px; padding: "
        "0px;}QScrollBar::handle:vertical {\tbackground: rgba(128, 128, 128, 128); margin: 0px; "
        "margin-top: 4px; margin-bottom: 4px;\twidth: 7px; min-height: 40px; border-radius: "
        "3px;}QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical, "
        "QScrollBar::add-page:vertical,QScrollBar::sub-page:vertical, QScrollBar::up-arrow:vertical, "
        "QScrollBar::down-arrow:vertical {\theight: 0px; width: 0px; border: 0px; background: none;}");
}

CardScrollArea::CardScrollArea(QWidget *parent) : QScrollArea(parent), m_overlay(new QScrollBar(this))
{
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    const QString style = thinScrollBarStyleSheet();
    m_overlay->setOrientation(Qt::Vertical);
    verticalScrollBar()->setStyleSheet(style);
    m_overlay->setStyleSheet(style);
    // Setting an unchanged value emits no valueChanged, so this two-way link does not loop.
    connect(verticalScrollBar(), &QScrollBar::valueChanged, m_overlay, &QScrollBar::setValue);
    connect(m_overlay, &QScrollBar::valueChanged, verticalScrollBar(), &QScrollBar::setValue);
    // Follow the range of the area's own bar, which Qt keeps up to date.
    connect(verticalScrollBar(), &QScrollBar::rangeChanged, this, [this] { synchroniseOverlay(); });
    m_overlay->hide();
}

void CardScrollArea::synchroniseOverlay()
{
    m_overlay->setMaximum(verticalScrollBar()->maximum());
    m_overlay->setPageStep(verticalScrollBar()->pageStep());
    m_overlay->setVisible(widget() && height() < widget()->height());
}

void CardScrollArea::resizeEvent(QResizeEvent *event)
{
    QScrollArea::resizeEvent(event);
    // At width 300 the 7-pixel bar spans x 289 to 295, leaving 4 pixels to the right edge.
    m_overlay->setFixedSize(7, height());
    m_overlay->move(width() - 11, 0);
    synchroniseOverlay();
}

bool CardScrollArea::eventFilter(QObject *watched, QEvent *event)
{
    // Content layout requests resize the content to its size hint, update the overlay and are
    // consumed.
    if (widget() && watched == widget() && event->type() == QEvent::LayoutRequest) {
        widget()->adjustSize();
        synchroniseOverlay();
        return true;
    }
    return QScrollArea::eventFilter(watched, event);
}
