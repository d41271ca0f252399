/*
 * Keeps an ordered list of heap-allocated entries, each pairing an announced device with the
 * family that sent it. The selection is held as a device pointer, not an index, so insertions and
 * removals leave it on the same device. The families' signals drive onDeviceAdded, onDeviceRemoved
 * and onDeviceInfoChanged, which update the list and then re-emit as deviceList signals.
 */
#include "window/DeviceList.h"

#include "contract/ProductFamilyBase.h"
#include "contract/VisibleDevice.h"

DeviceList::DeviceList(QObject *parent) : QObject(parent)
{
    registerContractMetaTypes();
}

DeviceList::~DeviceList()
{
    // Only the Entry records are deleted; devices and families are left alone.
    qDeleteAll(entries);
}

int DeviceList::count() const
{
    return entries.size();
}

VisibleDevice *DeviceList::selectedDevice() const
{
    return selected;
}

int DeviceList::selectedIndex() const
{
    // The position is found by a linear search on each call.
    return selected ? indexOf(selected) : -1;
}

int DeviceList::indexOf(VisibleDevice *device) const
{
    for (int i = 0; i < entries.size(); ++i) {
        if (entries[i]->device == device)
            return i;
    }
    return -1;
}

VisibleDevice *DeviceList::deviceAt(int index) const
{
    if (index < 0 || index >= entries.size())
        return nullptr;
    return entries[index]->device;
}

ProductFamily *DeviceList::familyOf(VisibleDevice *device) const
{
    const int index = indexOf(device);
    return index < 0 ? nullptr : entries[index]->family;
}

void DeviceList::select(int index)
{
    if (index < 0 || index >= entries.size())
        return;
    setSelected(index);
}

void DeviceList::selectNext()
{
    const int next = selectedIndex() + 1;
    // With nothing selected, selectedIndex is −1, so next is 0 and the first device is selected
    // when the list is not empty.
    if (next < entries.size())
        setSelected(next);
}

void DeviceList::selectPrevious()
{
    const int index = selectedIndex();
    if (index >= 1)
        setSelected(index - 1);
}

void DeviceList::setSelected(int index)
{
    selected = entries[index]->device;
    // The signal is emitted even when the index names the device that is already selected.
    emit deviceListSelected(selected);
}

void DeviceList::onDeviceAdded(VisibleDevice *device)
{
    ProductFamily *family = productFamilyCast(sender());
    if (!family || !device || indexOf(device) >= 0)
        return;
    entries.insert(insertPosition(device), new Entry{device, family});
    // The first arrival selects whichever device sorts first; this and later arrivals emit no
    // deviceListSelected.
    if (!selected)
        selected = entries.first()->device;
    emit deviceListAdded(device);
}

void DeviceList::onDeviceRemoved(VisibleDevice *device)
{
    const int index = indexOf(device);
    if (index >= 0) {
        delete entries.takeAt(index);
        if (selected == device)
            selected = entries.isEmpty() ? nullptr : entries.first()->device;
    }
    emit deviceListRemoved(device);
}

void DeviceList::onDeviceInfoChanged(VisibleDevice *device)
{
    emit deviceListChanged(device);
}

int DeviceList::insertPosition(VisibleDevice *device) const
{
    const int n = entries.size();
    int usb = 0;
    for (const Entry *entry : entries) {
        if (entry->device->isUSB())
            ++usb;
    }
    const QString name = device->displayName();
    const bool isUsb = device->isUSB();
    // USB entries always come first, so only one group is searched. For [USB "b", net "a", net
    // "c"], usb is 1. A network "b" searches 1..3 and returns 2, before "c". A USB "a" searches
    // 0..1 and returns 0.
    const int first = isUsb ? 0 : usb;
    const int end = isUsb ? usb : n;
    for (int i = first; i < end; ++i) {
        // QString's operator< compares UTF-16 code units, case-sensitive and
        // without locale; an equal name goes after the existing one.
        if (name < entries[i]->device->displayName())
            return i;
    }
    return end;
}
