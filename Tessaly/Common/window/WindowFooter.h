#pragma once

#include <QFrame>
#include <QPointer>

class DeviceList;
class DotsWidget;
class FlatImageButton;
class SecretButton;
class VisibleDevice;

// The footer's left part (110 × 64, no layout): the menu button at (40, 0)
// when the product has a main-window menu, and the invisible 20 × 20 spot at
// (0, 44) whose Shift + double click asks for the build details.
class FooterLeftRegion : public QFrame
{
    Q_OBJECT

public:
    explicit FooterLeftRegion(QWidget *parent = nullptr);

    FlatImageButton *menuButton = nullptr; // null without a main-window menu
    SecretButton *secretButton = nullptr;

signals:
    void menuButtonClicked();
    void easterEggClicked();
};

// The two buttons that switch between the gallery and a list view; only a
// window that has a list view makes one.
class ViewSelectionBar : public QFrame
{
    Q_OBJECT

public:
    explicit ViewSelectionBar(QWidget *parent = nullptr);

    FlatImageButton *galleryButton = nullptr;
    FlatImageButton *listButton = nullptr;
    // 0 nothing chosen yet, 1 gallery, 2 list.
    int viewMode = 0;

signals:
    void galleryViewSelected();
    void listViewSelected();

public slots:
    void onListViewSelected();
    void onGalleryViewSelected();
};

// The strip under the gallery: the menu button (with the hidden build-details
// spot), the page dots and, in a window with a list view, the view buttons.
// The dots show while a device is selected (and, with a list view, while the
// gallery is the chosen view).
class WindowFooter : public QFrame
{
    Q_OBJECT

public:
    WindowFooter(DeviceList *deviceList, QWidget *parent, bool hasListView);

    FooterLeftRegion *leftRegion = nullptr;
    DotsWidget *dots = nullptr;
    ViewSelectionBar *viewBar = nullptr; // null without a list view

    // The menu button, the anchor of the footer menu; null without a menu.
    FlatImageButton *menuButton() const { return leftRegion->menuButton; }

signals:
    void menuButtonClicked();
    void easterEggClicked();
    void galleryViewSelected();
    void listViewSelected();

public slots:
    void onDeviceListChanged(VisibleDevice *device);

private:
    void updateVisibility();

    QPointer<DeviceList> deviceList;
};
