#include "ConfigurationSettingsTab.h"

#include "VorlantMiniConnection.h"

#include "settings/SettingsControls.h"
#include "style/LookAndFeel.h"

#include <QButtonGroup>
#include <QLabel>

namespace {

enum IpSetting { StaticIp = 0, Dhcp = 1 };

} // namespace

ConfigurationSettingsTab::AddressFields::AddressFields(bool dhcpOn, const VorlantMini::NetworkSettings &record)
    : dhcp(dhcpOn), address(stdToQString(dhcpOn ? record.currentAddress : record.staticAddress)),
      subnetMask(stdToQString(dhcpOn ? record.currentSubnet : record.staticSubnet)),
      gateway(stdToQString(dhcpOn ? record.currentGateway : record.staticGateway))
{
}

ConfigurationSettingsTab::ConfigurationSettingsTab(VorlantMiniConnection *connection, QWidget *parent)
    : VorlantMiniSettingsTab(connection, parent)
{
    addSection(tr("Network Settings"));
    const QString captions[4] = {tr("IP Setting:"), tr("IP Address:"), tr("Subnet Mask:"), tr("Gateway:")};
    if (connection->isUSB()) {
        RadioChoiceList choices;
        choices.add(tr("DHCP"), Dhcp);
        choices.add(tr("Static IP"), StaticIp);
        m_ipSetting = choices.addToTab(this, captions[0], 1);
        connect(m_ipSetting.group(), &QButtonGroup::idClicked, this, &ConfigurationSettingsTab::onDHCPControlChanged);
        m_address = addLineEdit(captions[1], SettingsLineEdit::IpAddress);
        m_subnetMask = addLineEdit(captions[2], SettingsLineEdit::IpAddress);
        m_gateway = addLineEdit(captions[3], SettingsLineEdit::IpAddress);
    } else {
        // The network settings cannot be changed over the network: the
        // tab says how they can.
        for (int i = 0; i < 4; ++i) {
            m_labels[i] = addLabel(captions[i], QString());
            setRowEnabled(m_labels[i], false);
        }
        m_usbNote = addConnectionWarning(UseUsb, tr("to change the network settings."));
    }
    finishLayout();
    refreshFromConnection();
    connect(connection, &VorlantMiniConnection::settingsChanged, this, &ConfigurationSettingsTab::onSettingsChanged);
}

void ConfigurationSettingsTab::onSettingsChanged(uint32_t mask)
{
    if (mask & VorlantMini::NetworkMask)
        refreshFromConnection();
}

void ConfigurationSettingsTab::refreshFromConnection()
{
    const VorlantMini::NetworkSettings record = m_connection->network();
    const AddressFields fields(record.dynamicIp != 0, record);
    if (m_address) {
        showAddressFields(fields);
        return;
    }
    m_labels[0]->setText(fields.dhcp ? tr("DHCP") : tr("Static IP"));
    m_labels[1]->setText(fields.address);
    m_labels[2]->setText(fields.subnetMask);
    m_labels[3]->setText(fields.gateway);
}

void ConfigurationSettingsTab::showAddressFields(const AddressFields &fields)
{
    m_ipSetting.setChecked(fields.dhcp ? Dhcp : StaticIp);
    m_address->setText(fields.address);
    m_subnetMask->setText(fields.subnetMask);
    m_gateway->setText(fields.gateway);
    for (SettingsLineEdit *field : {m_address, m_subnetMask, m_gateway})
        field->setEnabled(!fields.dhcp);
    revalidate();
}

void ConfigurationSettingsTab::onDHCPControlChanged()
{
    int id = -1;
    if (!m_ipSetting.isValid())
        return;
    m_ipSetting.checkedId(id);
    showAddressFields(AddressFields(id != StaticIp, m_connection->network()));
}

void ConfigurationSettingsTab::apply()
{
    if (!m_connection->isUSB() || !m_address)
        return;
    const VorlantMini::NetworkSettings old = m_connection->network();
    VorlantMini::NetworkSettings edited = old;
    int id = -1;
    if (m_ipSetting.checkedId(id))
        edited.dynamicIp = id != StaticIp ? 1 : 0;
    if (edited.dynamicIp) {
        if (edited.dynamicIp != old.dynamicIp)
            m_connection->setNetwork(edited);
        return;
    }
    edited.staticAddress = qStringToStd(m_address->text());
    edited.staticSubnet = qStringToStd(m_subnetMask->text());
    edited.staticGateway = qStringToStd(m_gateway->text());
    if (edited.dynamicIp != old.dynamicIp || edited.staticAddress != old.staticAddress ||
        edited.staticSubnet != old.staticSubnet || edited.staticGateway != old.staticGateway)
        m_connection->setNetwork(edited);
}
