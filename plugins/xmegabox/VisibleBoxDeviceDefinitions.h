#pragma once

// The USB entry's operations that use the family's firmware updater, for the
// one source of the family that instantiates the entry.

#include "VisibleBoxDevice.h"

namespace XmegaBox {

template <typename Entry, typename Family>
VisibleBoxDevice<Entry, Family>::VisibleBoxDevice(Box *box, std::shared_ptr<BoxWorker> worker)
    : m_box(box), m_worker(worker ? std::move(worker) : std::make_shared<BoxWorker>())
{
    this->m_displayName = widgetText("Connecting, please wait...");
    m_updater = Family::usbUpdater(m_box.get(), m_worker);
}

template <typename Entry, typename Family>
VisibleBoxDevice<Entry, Family>::~VisibleBoxDevice()
{
    m_updater->reportUpdateFailed();
    m_updater->deleteLater();
}

template <typename Entry, typename Family>
DeviceFirmwareUpdater *VisibleBoxDevice<Entry, Family>::firmwareUpdater()
{
    return m_updater;
}

} // namespace XmegaBox
