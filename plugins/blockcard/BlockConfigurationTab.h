#pragma once

// "Configure", as every block-protocol device shows it: the device's IP
// settings. Over USB they can be changed (DHCP, or a static address, subnet
// mask and gateway, written on Save); over the network they are shown
// greyed, with a note that they change over USB. A family's Configure tab
// derives from it and refreshes it when its connection reports the network
// block. The record's other network fields (the current addresses, a
// VLAN) go back as they were read.

#include "BlockSettingsTab.h"

#include "DeviceAddresses.h"

#include "settings/SettingsChoices.h"

class BlockConnection;
class QLabel;
class SettingsLineEdit;

class BlockConfigurationTab : public BlockSettingsTab
{
    Q_OBJECT
public:
    // What the tab shows of a network record: the current addresses when
    // DHCP is on, the stored static ones otherwise.
    struct AddressFields
    {
        AddressFields(bool dhcp, const BlockProtocol::DeviceAddresses &record);
        bool dhcp;
        QString address;
        QString subnetMask;
        QString gateway;
    };

    explicit BlockConfigurationTab(BlockConnection *connection, QWidget *parent = nullptr);

    // Over USB: writes the IP setting and, for a static address, the three
    // fields, when they differ from the device's.
    void apply() override;

    const ChoiceGroup &ipSetting() const { return m_ipSetting; }
    ChoiceGroup ipSettingGroup() const { return m_ipSetting; }
    SettingsLineEdit *addressField() const { return m_address; }
    SettingsLineEdit *subnetMaskField() const { return m_subnetMask; }
    SettingsLineEdit *subnetField() const { return m_subnetMask; }
    SettingsLineEdit *gatewayField() const { return m_gateway; }
    // The four value labels of a network link (IP setting, address, subnet
    // mask, gateway); null over USB.
    QLabel *valueLabel(int index) const { return index >= 0 && index < 4 ? m_labels[index] : nullptr; }
    // Over the network: the note that the settings change over USB.
    QLabel *usbNote() const { return m_usbNote; }

public slots:
    void onDHCPControlChanged();

protected:
    // Shows the connection's network settings again (unsaved edits are
    // replaced).
    void refreshFromConnection();

private:
    void showAddressFields(const AddressFields &fields);

    BlockConnection *m_blockConnection;
    ChoiceGroup m_ipSetting;
    SettingsLineEdit *m_address = nullptr;
    SettingsLineEdit *m_subnetMask = nullptr;
    SettingsLineEdit *m_gateway = nullptr;
    QLabel *m_labels[4] = {nullptr, nullptr, nullptr, nullptr};
    QLabel *m_usbNote = nullptr;
};
