#pragma once

#include <QColor>
#include <QFrame>

class CardHeader;
class QStackedWidget;
class VisibleDevice;

// The window in which a plug-in shows one device: a child of the main window
// that covers it with a translucent backdrop and holds, centred on it, a white
// body 620 pixels wide, 20 pixels from the top and from the bottom. It follows
// every resize of the window and deletes itself when closed.
class ProductCardBase : public QFrame
{
    Q_OBJECT

public:
    explicit ProductCardBase(QWidget *window);

    // Sizes the card to its window and places the body.
    void fitToWindow();

    QWidget *body() const { return m_body; }

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *m_body;
};

// A product card with the header (name, model line, picture) over a stack of
// pages. The card keeps no pointer to the device: the header copies what it
// shows, so the device may disappear while the card is open.
class ProductCard : public ProductCardBase
{
    Q_OBJECT

public:
    ProductCard(VisibleDevice *device, QWidget *window, const QColor &accentColour);

    // Appends a page to the stack (the stack owns it); returns its index.
    int addPage(QWidget *page);
    void showPage(QWidget *page);
    // The header shows this device (the family's object for the same unit was
    // replaced).
    void setDevice(VisibleDevice *device);

    CardHeader *header() const { return m_header; }
    QStackedWidget *pageStack() const { return m_pages; }

public slots:
    // Shift + double-click on the header's hidden spot. Family cards show
    // their own details; this one says that there are none.
    virtual void onShowProductEasterEgg();

private:
    CardHeader *m_header;
    QStackedWidget *m_pages;
};
