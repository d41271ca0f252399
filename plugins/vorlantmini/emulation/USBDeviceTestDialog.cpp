#include "USBDeviceTestDialog.h"

#include "VorlantMiniEmulation.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>

using namespace VorlantMini;

DeviceRow::DeviceRow(uint16_t productId, const std::string &uniqueId, QObject *parent)
    : QObject(parent), m_productId(productId), m_uniqueId(uniqueId)
{}

DeviceRow::~DeviceRow()
{
    // The dialog switches its rows off while it is whole; a row destroyed
    // on its own only lets go of its box.
    if (m_emulation)
        m_emulation->Release();
}

void DeviceRow::onMainToggled(bool on)
{
    if (on == (m_emulation != nullptr))
        return;
    if (on) {
        m_emulation = new VorlantMiniEmulation(m_productId, m_uniqueId);
        m_emulation->setSmartPanel(m_smartPanel);
        m_emulation->setReady(m_ready);
        emit addedDevice(m_emulation);
        return;
    }
    VorlantMiniEmulation *box = m_emulation;
    m_emulation = nullptr;
    emit removedDevice(box);
    box->Release();
}

void DeviceRow::onPanelToggled(bool on)
{
    m_smartPanel = on;
    if (m_emulation)
        m_emulation->setSmartPanel(on);
}

void DeviceRow::onReadyToggled(bool on)
{
    m_ready = on;
    if (m_emulation)
        m_emulation->setReady(on);
}

USBDeviceTestDialog::USBDeviceTestDialog(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(tr("USB Device Test"));
    auto *grid = new QGridLayout(this);
    for (int index = 0; index < modelCount; ++index) {
        const uint16_t productId = modelProductId(index);
        const std::string uniqueId = "e0" + QString::number(productId, 16).toStdString() + "0000" +
                                     QString::number(index, 16).rightJustified(2, QLatin1Char('0')).toStdString();
        auto *row = new DeviceRow(productId, uniqueId, this);
        m_rows.append(row);
        auto *name = new QCheckBox(this);
        name->setText(QStringLiteral("%1 (0x%2)")
                          .arg(QString::fromUtf8(modelName(index)))
                          .arg(productId, 4, 16, QLatin1Char('0')));
        auto *ready = new QCheckBox(tr("Ready"), this);
        ready->setChecked(true);
        auto *panel = new QCheckBox(tr("Smart panel"), this);
        grid->addWidget(name, index, 0);
        grid->addWidget(ready, index, 1);
        grid->addWidget(panel, index, 2);
        m_switches << name << ready << panel;
        connect(name, &QCheckBox::toggled, row, &DeviceRow::onMainToggled);
        connect(ready, &QCheckBox::toggled, row, &DeviceRow::onReadyToggled);
        connect(panel, &QCheckBox::toggled, row, &DeviceRow::onPanelToggled);
        connect(row, &DeviceRow::addedDevice, this, &USBDeviceTestDialog::addedDevice);
        connect(row, &DeviceRow::removedDevice, this, &USBDeviceTestDialog::removedDevice);
    }
}

USBDeviceTestDialog::~USBDeviceTestDialog()
{
    // Boxes still present leave, so that their receivers let go of them.
    for (DeviceRow *row : qAsConst(m_rows))
        row->onMainToggled(false);
}

QCheckBox *USBDeviceTestDialog::presentSwitch(int row) const
{
    return m_switches.value(row * 3);
}

QCheckBox *USBDeviceTestDialog::readySwitch(int row) const
{
    return m_switches.value(row * 3 + 1);
}

QCheckBox *USBDeviceTestDialog::panelSwitch(int row) const
{
    return m_switches.value(row * 3 + 2);
}
