#include "USBDeviceTestDialog.h"

#include "QuessaModel.h"

using namespace Quessa;

DeviceRow::DeviceRow(uint16_t productId, const std::string &uniqueId, QObject *parent)
    : QObject(parent), m_row(productId, uniqueId)
{}

void DeviceRow::onMainToggled(bool on)
{
    m_row.setPresent(
        on, [this](IQuessa *box) { emit addedDevice(box); }, [this](IQuessa *box) { emit removedDevice(box); });
}

void DeviceRow::onPanelToggled(bool on)
{
    m_row.setSmartPanel(on);
}

void DeviceRow::onReadyToggled(bool on)
{
    m_row.setReady(on);
}

USBDeviceTestDialog::USBDeviceTestDialog(QWidget *parent) : XmegaBox::BoxTestDialog(parent)
{
    const uint16_t quessa = modelProductId(0);
    const uint16_t ids[] = {quessa, quessa, 0xBDAC};
    for (uint16_t productId : ids) {
        const int index = m_rows.size();
        auto *row = new DeviceRow(productId, rowUniqueId(productId, index), this);
        m_rows.append(row);
        const QString name = productId == quessa ? QString::fromUtf8(modelName(0)) : tr("Other box");
        addRow(QStringLiteral("%1 (0x%2) #%3").arg(name).arg(productId, 4, 16, QLatin1Char('0')).arg(index + 1), row);
        connect(row, &DeviceRow::addedDevice, this, &USBDeviceTestDialog::addedDevice);
        connect(row, &DeviceRow::removedDevice, this, &USBDeviceTestDialog::removedDevice);
    }
}

USBDeviceTestDialog::~USBDeviceTestDialog()
{
    switchAllOff();
}
