/*
 * Builds the card that covers the main window. ProductCardBase sizes itself to its top-level
 * window and re-fits on that window's resize events through an event filter. ProductCard fills the
 * body with the header over a page stack.
 */
#include "card/ProductCard.h"

#include "card/CardHeader.h"
#include "style/LookAndFeel.h"
#include "style/TightLayouts.h"

#include <QEvent>
#include <QMessageBox>
#include <QPointer>
#include <QStackedWidget>

#include <algorithm>

// The parent is the top-level window of the widget passed in, so the card covers the whole window;
// a null window leaves the card without a parent.
ProductCardBase::ProductCardBase(QWidget *window) : QFrame(window ? window->window() : nullptr)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("productCardBackground"));
    // The backdrop gets a translucent grey, and selected menu items get the separator colour.
    setStyleSheet(
        QStringLiteral(
            "QWidget { background: white; }#productCardBackground { background: %1; }#productCardBody { "
            "border-width: 10; border-radius: 10; }#productCardTop { border-width: 10; "
            "border-top-left-radius: 10; border-top-right-radius: 10; }#productCardBottom { border-width: "
            "10; border-bottom-left-radius: 10; border-bottom-right-radius: 10; }QMenu:item:selected { "
            "background-color: %2; }")
            .arg(rgbaColourName(paletteGrey23, 150))
            .arg(separatorColourName()));
    m_body = new QWidget(this);
    m_body->setObjectName(QStringLiteral("productCardBody"));
    fitToWindow();
    // The card follows its top-level window (the main window it covers).
    if (parentWidget())
        parentWidget()->installEventFilter(this);
}

void ProductCardBase::fitToWindow()
{
    QWidget *top = window();
    // A card without a parent is its own window, so there is nothing to fit.
    if (top == this)
        return;
    const int w = top->width();
    const int h = top->height();
    setFixedSize(w, h);
    // For a 1000×700 window, the body is 620×660 at (190, 20); a window under 40 pixels high gives
    // the body zero height.
    m_body->setFixedSize(620, std::max(0, h - 40));
    m_body->move((w - 620) / 2, 20);
}

bool ProductCardBase::eventFilter(QObject *watched, QEvent *event)
{
    // Only resizes of the top-level window re-fit the card; the event is never consumed.
    if (watched == window() && watched != this && event->type() == QEvent::Resize)
        fitToWindow();
    return QFrame::eventFilter(watched, event);
}

ProductCard::ProductCard(VisibleDevice *device, QWidget *window, const QColor &accentColour)
    : ProductCardBase(window)
{
    auto *layout = new TightVBoxLayout;
    body()->setLayout(layout);
    m_header = new CardHeader(device, accentColour);
    layout->addWidget(m_header);
    connect(m_header, &CardHeader::showEasterEgg, this, &ProductCard::onShowProductEasterEgg);
    m_pages = new QStackedWidget;
    m_pages->setObjectName(QStringLiteral("productCardBottom"));
    layout->addWidget(m_pages);
}

int ProductCard::addPage(QWidget *page)
{
    return m_pages->addWidget(page);
}

void ProductCard::showPage(QWidget *page)
{
    // A page that is not in the stack is ignored.
    if (page && m_pages->indexOf(page) >= 0)
        m_pages->setCurrentWidget(page);
}

void ProductCard::setDevice(VisibleDevice *device)
{
    m_header->setDevice(device);
}

void ProductCard::onShowProductEasterEgg()
{
    // The box may outlive a modal loop in which the card is closed (the
    // device went away), so it is held by a guarded pointer.
    QPointer<QMessageBox> box = new QMessageBox(this);
    box->setText(tr("No device specific details"));
    box->exec();
    if (box)
        box->deleteLater();
}
