/*
 * Builds the bottom strip of the main window from a fixed-size left region, the page dots and,
 * when the window has a list view, the view selection bar, and relays their clicks as the footer's
 * own signals. The footer listens for the device list's add, remove and select signals. On each
 * one it re-reads whether a device is selected and shows or hides the dots and the view bar to
 * match.
 */
#include "window/WindowFooter.h"

#include "window/DeviceList.h"
#include "window/DotsWidget.h"
#include "widgets/FlatImageButton.h"
#include "style/LookAndFeel.h"
#include "contract/ProductTexts.h"
#include "widgets/SecretButton.h"
#include "contract/VisibleDevice.h"

#include <QHBoxLayout>
#include <QSpacerItem>

FooterLeftRegion::FooterLeftRegion(QWidget *parent) : QFrame(parent)
{
    // The region has no layout, so each child is placed with move() at an absolute position inside
    // these 110 × 64 pixels.
    setFixedSize(110, 64);
    // Without a main menu, menuButton stays null, and WindowFooter::menuButton() returns null too.
    if (productHasMainMenu()) {
        menuButton = new FlatImageButton(QStringLiteral(":/Cross"), this);
        menuButton->setHoverPixmap(QStringLiteral(":/Cross_Hover"));
        menuButton->move(40, 0);
        menuButton->setObjectName(QStringLiteral("menuButton"));
        connect(menuButton, &QAbstractButton::clicked, this, &FooterLeftRegion::menuButtonClicked);
    }
    secretButton = new SecretButton(this);
    secretButton->setFixedSize(20, 20);
    secretButton->move(0, 44);
    secretButton->setObjectName(QStringLiteral("secretButton"));
    connect(secretButton, &SecretButton::secretClick, this, &FooterLeftRegion::easterEggClicked);
}

ViewSelectionBar::ViewSelectionBar(QWidget *parent) : QFrame(parent)
{
    auto *layout = new QHBoxLayout(this);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    galleryButton = new FlatImageButton(QStringLiteral(":/Gallery"), this);
    galleryButton->setHoverPixmap(QStringLiteral(":/GalleryHover"));
    listButton = new FlatImageButton(QStringLiteral(":/List"), this);
    listButton->setHoverPixmap(QStringLiteral(":/ListHover"));
    layout->addWidget(galleryButton);
    // The two buttons stay 20 pixels apart, and the zero margins let the bar shrink to its 50 × 30
    // minimum.
    layout->addSpacing(20);
    layout->addWidget(listButton);
    setMinimumSize(50, 30);
    connect(galleryButton, &QAbstractButton::clicked, this, &ViewSelectionBar::onGalleryViewSelected);
    connect(listButton, &QAbstractButton::clicked, this, &ViewSelectionBar::onListViewSelected);
}

// viewMode is set before the signal is emitted, so any slot that reads it already sees the new
// mode.
void ViewSelectionBar::onListViewSelected()
{
    viewMode = 2;
    emit listViewSelected();
}

void ViewSelectionBar::onGalleryViewSelected()
{
    viewMode = 1;
    emit galleryViewSelected();
}

WindowFooter::WindowFooter(DeviceList *list, QWidget *parent, bool hasListView)
    : QFrame(parent), deviceList(list)
{
    QPalette background = palette();
    background.setColor(QPalette::Window, paletteGrey31);
    setPalette(background);
    setAutoFillBackground(true);

    auto *layout = new QHBoxLayout(this);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    leftRegion = new FooterLeftRegion(this);
    dots = new DotsWidget(list, this);
    dots->setObjectName(QStringLiteral("dots"));
    layout->addWidget(leftRegion);
    // The stretches on both sides of the dots share the free width, and the dots sit at the top of
    // the strip.
    layout->addStretch(0);
    layout->addWidget(dots, 0, Qt::AlignTop);
    layout->addStretch(0);
    if (hasListView) {
        viewBar = new ViewSelectionBar(this);
        layout->addWidget(viewBar, 0, Qt::AlignTop);
        layout->addSpacing(40);
        connect(viewBar, &ViewSelectionBar::galleryViewSelected, this, &WindowFooter::galleryViewSelected);
        connect(viewBar, &ViewSelectionBar::listViewSelected, this, &WindowFooter::listViewSelected);
    } else {
        // Without a view bar, this 100 × 20 spacer fills the right end where the bar and its
        // 40-pixel gap would be.
        layout->addSpacerItem(new QSpacerItem(100, 20, QSizePolicy::Minimum, QSizePolicy::Fixed));
    }

    // With a null list nothing is connected, and updateVisibility then always takes its hide
    // branch.
    if (deviceList) {
        connect(deviceList, &DeviceList::deviceListAdded, this, &WindowFooter::onDeviceListChanged);
        connect(deviceList, &DeviceList::deviceListRemoved, this, &WindowFooter::onDeviceListChanged);
        connect(deviceList, &DeviceList::deviceListSelected, this, &WindowFooter::onDeviceListChanged);
    }
    connect(leftRegion, &FooterLeftRegion::menuButtonClicked, this, &WindowFooter::menuButtonClicked);
    connect(leftRegion, &FooterLeftRegion::easterEggClicked, this, &WindowFooter::easterEggClicked);

    // Sets the first state before any list signal arrives.
    updateVisibility();
}

// The device argument is ignored; visibility depends only on the list's current selection.
void WindowFooter::onDeviceListChanged(VisibleDevice *)
{
    updateVisibility();
}

void WindowFooter::updateVisibility()
{
    // With a view bar and viewMode still 0, dotsAllowed is false, so the dots keep whatever
    // visibility they had; only the view bar changes.
    const bool dotsAllowed = !viewBar || viewBar->viewMode == 1;
    if (deviceList && deviceList->selectedDevice()) {
        if (viewBar)
            viewBar->show();
        if (dotsAllowed)
            dots->show();
    } else {
        if (dotsAllowed)
            dots->hide();
        if (viewBar)
            viewBar->hide();
    }
}
