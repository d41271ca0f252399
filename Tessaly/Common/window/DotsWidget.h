#pragma once

#include <QFrame>
#include <QList>
#include <QPixmap>
#include <QPointer>

class DeviceList;
class FlatImageButton;
class QHBoxLayout;
class VisibleDevice;

// The page dots of the main window's footer: one dot per listed device, in
// list order, the selected device's dot lit; a click on a dot selects its
// device. A single dot is hidden (there is nothing to choose between).
class DotsWidget : public QFrame
{
    Q_OBJECT

public:
    DotsWidget(DeviceList *deviceList, QWidget *parent = nullptr);

    // The dots now in the row, in device-list order.
    const QList<FlatImageButton *> &dots() const { return dotButtons; }
    FlatImageButton *litDot() const { return m_litDot; }

public slots:
    void onDotClicked();
    void onDeviceListChanged(VisibleDevice *device);

private:
    void addDot();
    void refreshDots();
    void updateDotVisibility();

    QHBoxLayout *row;
    QList<FlatImageButton *> dotButtons;
    QPixmap dotOffPicture;
    QPixmap dotOnPicture;
    FlatImageButton *m_litDot = nullptr;
    QPointer<DeviceList> deviceList;
};
