#include "ConfigurationSettingsTab.h"

#include "QuessaConnection.h"

#include "settings/SettingsControls.h"
#include "style/LookAndFeel.h"

#include <QButtonGroup>

using Quessa::NetworkSettings;

ConfigurationSettingsTab::ConfigurationSettingsTab(QuessaConnection *connection, QWidget *parent)
    : QuessaSettingsTab(connection, parent)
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
        // The network settings cannot be changed over the network.
        for (int i = 0; i < 4; ++i) {
            m_labels[i] = addLabel(captions[i], QString());
            setRowEnabled(m_labels[i], false);
        }
    }
    finishLayout();
    refresh();
    connect(connection, &QuessaConnection::settingsChanged, this, &ConfigurationSettingsTab::onSettingsChanged);
}

void ConfigurationSettingsTab::onSettingsChanged(Quessa::Changes changes)
{
    if (changes.has(Quessa::Changes::Network))
        refresh();
}

void ConfigurationSettingsTab::refresh()
{
    const NetworkSettings record = m_connection->network();
    const bool dhcp = record.dynamicIp != 0;
    if (m_address) {
        m_ipSetting.setChecked(dhcp ? Dhcp : StaticIp);
        showAddresses(dhcp, record);
        return;
    }
    m_labels[0]->setText(dhcp ? tr("DHCP") : tr("Static IP"));
    m_labels[1]->setText(stdToQString(dhcp ? record.currentAddress : record.staticAddress));
    m_labels[2]->setText(stdToQString(dhcp ? record.currentSubnet : record.staticSubnet));
    m_labels[3]->setText(stdToQString(dhcp ? record.currentGateway : record.staticGateway));
}

void ConfigurationSettingsTab::showAddresses(bool dhcp, const NetworkSettings &record)
{
    // With DHCP the device's current addresses are shown, not editable.
    m_address->setText(stdToQString(dhcp ? record.currentAddress : record.staticAddress));
    m_subnetMask->setText(stdToQString(dhcp ? record.currentSubnet : record.staticSubnet));
    m_gateway->setText(stdToQString(dhcp ? record.currentGateway : record.staticGateway));
    for (SettingsLineEdit *field : {m_address, m_subnetMask, m_gateway})
        field->setEnabled(!dhcp);
}

void ConfigurationSettingsTab::onDHCPControlChanged()
{
    int id = -1;
    m_ipSetting.checkedId(id);
    showAddresses(id != StaticIp, m_connection->network());
}

void ConfigurationSettingsTab::apply()
{
    if (!m_connection->isUSB() || !m_address)
        return;
    // Only the addressing is edited here: the VLAN settings and the current
    // addresses go back as they were read.
    const NetworkSettings old = m_connection->network();
    NetworkSettings edited = old;
    int id = -1;
    if (m_ipSetting.checkedId(id))
        edited.dynamicIp = id != StaticIp ? 1 : 0;
    if (!edited.dynamicIp) {
        edited.staticAddress = qStringToStd(m_address->text());
        edited.staticSubnet = qStringToStd(m_subnetMask->text());
        edited.staticGateway = qStringToStd(m_gateway->text());
    }
    m_connection->setNetwork(edited);
}
