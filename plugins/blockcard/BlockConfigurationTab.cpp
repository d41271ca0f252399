/*
 * Shows and edits the IP settings of a block-protocol device, choosing the layout once from the
 * connection. Over USB it shows a DHCP/Static radio group and three address line edits. Otherwise
 * it shows four greyed labels and a note to use USB. Both layouts are filled from the connection's
 * DeviceAddresses record through AddressFields. A non-null m_address is what marks the USB layout
 * for refreshFromConnection and apply. Apply writes back a copy of the record as read, with only
 * the IP mode and static fields replaced.
 */
#include "BlockConfigurationTab.h"

#include "BlockConnection.h"

#include "settings/SettingsControls.h"
#include "style/LookAndFeel.h"

#include <QButtonGroup>
#include <QLabel>

namespace {

// These values are the radio button ids; the code below treats any id other than StaticIp as DHCP.
enum IpSetting { StaticIp = 0, Dhcp = 1 };

} // namespace

// With DHCP on, the live current* addresses are picked; with it off, the stored static* ones.
BlockConfigurationTab::AddressFields::AddressFields(bool dhcpOn, const BlockProtocol::DeviceAddresses &record)
    : dhcp(dhcpOn), address(stdToQString(dhcpOn ? record.currentAddress : record.staticAddress)),
      subnetMask(stdToQString(dhcpOn ? record.currentSubnet : record.staticSubnet)),
      gateway(stdToQString(dhcpOn ? record.currentGateway : record.staticGateway))
{
}

BlockConfigurationTab::BlockConfigurationTab(BlockConnection *connection, QWidget *parent)
    : BlockSettingsTab(parent), m_blockConnection(connection)
{
    addSection(tr("Network Settings"));
    const QString captions[4] = {tr("IP Setting:"), tr("IP Address:"), tr("Subnet Mask:"), tr("Gateway:")};
    if (connection->isUSB()) {
        RadioChoiceList choices;
        choices.add(tr("DHCP"), Dhcp);
        choices.add(tr("Static IP"), StaticIp);
        m_ipSetting = choices.addToTab(this, captions[0], 1);
        // A click re-fills the fields from the device's record, so choosing Static shows the
        // stored static addresses rather than earlier typing.
        connect(m_ipSetting.group(), &QButtonGroup::idClicked, this, &BlockConfigurationTab::onDHCPControlChanged);
        m_address = addLineEdit(captions[1], SettingsLineEdit::IpAddress);
        m_subnetMask = addLineEdit(captions[2], SettingsLineEdit::IpAddress);
        m_gateway = addLineEdit(captions[3], SettingsLineEdit::IpAddress);
    } else {
        // The network settings cannot be changed over the network: the
        // tab says how they can.
        for (int i = 0; i < 4; ++i) {
            // The labels start empty; refreshFromConnection fills them once the layout is
            // finished.
            m_labels[i] = addLabel(captions[i], QString());
            setRowEnabled(m_labels[i], false);
        }
        m_usbNote = addConnectionWarning(UseUsb, tr("to change the network settings."));
    }
    finishLayout();
    refreshFromConnection();
}

void BlockConfigurationTab::refreshFromConnection()
{
    const BlockProtocol::DeviceAddresses record = m_blockConnection->addresses();
    // Any non-zero dynamicIp counts as DHCP.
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

void BlockConfigurationTab::showAddressFields(const AddressFields &fields)
{
    m_ipSetting.setChecked(fields.dhcp ? Dhcp : StaticIp);
    m_address->setText(fields.address);
    m_subnetMask->setText(fields.subnetMask);
    m_gateway->setText(fields.gateway);
    // Under DHCP the fields show the device's live addresses and cannot be edited.
    for (SettingsLineEdit *field : {m_address, m_subnetMask, m_gateway})
        field->setEnabled(!fields.dhcp);
    // The fields' validity follows what they show now (DHCP shows the
    // device's addresses, which an invalid static edit must not outlive).
    revalidate();
}

void BlockConfigurationTab::onDHCPControlChanged()
{
    int id = -1;
    if (!m_ipSetting.isValid())
        return;
    // If no button is checked, id stays -1, which is not StaticIp, so the DHCP view is shown.
    m_ipSetting.checkedId(id);
    showAddressFields(AddressFields(id != StaticIp, m_blockConnection->addresses()));
}

void BlockConfigurationTab::apply()
{
    if (!m_blockConnection->isUSB() || !m_address)
        return;
    const BlockProtocol::DeviceAddresses old = m_blockConnection->addresses();
    BlockProtocol::DeviceAddresses edited = old;
    int id = -1;
    // With nothing checked, dynamicIp stays as the device reported it.
    if (m_ipSetting.checkedId(id))
        edited.dynamicIp = id != StaticIp ? 1 : 0;
    // The edits are not read under DHCP: they hold the live addresses, which would otherwise
    // replace the stored static ones. Switching Static to DHCP writes once; staying on DHCP writes
    // nothing.
    if (edited.dynamicIp) {
        if (edited.dynamicIp != old.dynamicIp)
            m_blockConnection->setAddresses(edited);
        return;
    }
    edited.staticAddress = qStringToStd(m_address->text());
    edited.staticSubnet = qStringToStd(m_subnetMask->text());
    edited.staticGateway = qStringToStd(m_gateway->text());
    // A change in any single field, or a switch from DHCP to Static with the old static values,
    // causes one write.
    if (edited.dynamicIp != old.dynamicIp || edited.staticAddress != old.staticAddress ||
        edited.staticSubnet != old.staticSubnet || edited.staticGateway != old.staticGateway)
        m_blockConnection->setAddresses(edited);
}
