#include "USBDeviceTestDialog.h"

#include "ModelTable.h"

using namespace VorlantMini;

DeviceRow::DeviceRow(uint16_t productId, const std::string &uniqueId, QObject *parent)
    : QObject(parent), m_row(productId, uniqueId)
{}

void DeviceRow::onMainToggled(bool on)
{
    m_row.setPresent(
        on, [this](IVorlantMini *box) { emit addedDevice(box); }, [this](IVorlantMini *box) { emit removedDevice(box); });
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
    for (int index = 0; index < modelCount; ++index) {
        const uint16_t productId = modelProductId(index);
        auto *row = new DeviceRow(productId, rowUniqueId(productId, index), this);
        m_rows.append(row);
        addRow(QStringLiteral("%1 (0x%2)")
                   .arg(QString::fromUtf8(modelName(index)))
                   .arg(productId, 4, 16, QLatin1Char('0')),
               row);
        connect(row, &DeviceRow::addedDevice, this, &USBDeviceTestDialog::addedDevice);
        connect(row, &DeviceRow::removedDevice, this, &USBDeviceTestDialog::removedDevice);
    }
}

USBDeviceTestDialog::~USBDeviceTestDialog()
{
    switchAllOff();
}
