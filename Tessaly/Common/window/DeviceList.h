#pragma once

#include <QList>
#include <QObject>

class ProductFamily;
class VisibleDevice;

// The devices the product families have announced, each with the family that
// announced it, in display order (USB devices first, each group by display
// name), and which of them is selected. Owns neither devices nor families.
// GUI thread only.
class DeviceList : public QObject
{
    Q_OBJECT
public:
    explicit DeviceList(QObject *parent = nullptr);
    ~DeviceList() override;

    int count() const;
    // Null exactly when the list is empty.
    VisibleDevice *selectedDevice() const;
    // -1 when nothing is selected.
    int selectedIndex() const;
    // -1 when the device is not listed.
    int indexOf(VisibleDevice *device) const;
    // The device at a position; null outside 0 .. count() - 1.
    VisibleDevice *deviceAt(int index) const;
    // The family that announced the device; null when it is not listed.
    ProductFamily *familyOf(VisibleDevice *device) const;

    // Selects the device at the position; a position outside the list is
    // ignored.
    void select(int index);
    // Moves the selection one step; nothing happens at either end.
    void selectNext();
    void selectPrevious();

signals:
    void deviceListAdded(VisibleDevice *device);
    void deviceListRemoved(VisibleDevice *device);
    void deviceListSelected(VisibleDevice *device);
    void deviceListChanged(VisibleDevice *device);

public slots:
    // Connected to a family's deviceArrived: the sender is the family. A call
    // from anything other than a product family is ignored, and so is a device
    // that is already listed (its family deletes it after one removal, so a
    // second entry would be left dangling).
    void onDeviceAdded(VisibleDevice *device);
    // Connected to a family's deviceRemoved; emits deviceListRemoved also when
    // the device was not listed.
    void onDeviceRemoved(VisibleDevice *device);
    // Emits deviceListChanged; the position is kept.
    void onDeviceInfoChanged(VisibleDevice *device);

private:
    struct Entry
    {
        VisibleDevice *device;
        ProductFamily *family;
    };

    int insertPosition(VisibleDevice *device) const;
    void setSelected(int index);

    QList<Entry *> entries;
    VisibleDevice *selected = nullptr;
};
