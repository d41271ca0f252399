#pragma once

// "Configure": the device's IP settings. Over USB they can be changed (the
// fields are written on Save); over the network they are shown greyed.

#include "VorlantMiniSettingsTab.h"

#include "Settings.h"

#include "settings/SettingsChoices.h"

class QLabel;
class SettingsLineEdit;

class ConfigurationSettingsTab : public VorlantMiniSettingsTab
{
    Q_OBJECT
public:
    // What the tab shows of a network record: the current addresses when
    // DHCP is on, the stored static ones otherwise.
    struct AddressFields
    {
        AddressFields(bool dhcp, const VorlantMini::NetworkSettings &record);
        bool dhcp;
        QString address;
        QString subnetMask;
        QString gateway;
    };

    ConfigurationSettingsTab(VorlantMiniConnection *connection, QWidget *parent = nullptr);

    // Over USB: writes the IP setting and, for a static address, the three
    // fields, when they differ from the device's.
    void apply() override;
    void revert() override {}

    ChoiceGroup ipSettingGroup() const { return m_ipSetting; }
    SettingsLineEdit *addressField() const { return m_address; }
    SettingsLineEdit *subnetMaskField() const { return m_subnetMask; }
    SettingsLineEdit *gatewayField() const { return m_gateway; }
    // The four value labels of a network link (IP setting, address, subnet
    // mask, gateway); null over USB.
    QLabel *valueLabel(int index) const { return index >= 0 && index < 4 ? m_labels[index] : nullptr; }
    // Over the network: the note that the settings change over USB.
    QLabel *usbNote() const { return m_usbNote; }

public slots:
    void onSettingsChanged(uint32_t mask);
    void onDHCPControlChanged();

private:
    void refreshFromConnection();
    void showAddressFields(const AddressFields &fields);

    ChoiceGroup m_ipSetting;
    SettingsLineEdit *m_address = nullptr;
    SettingsLineEdit *m_subnetMask = nullptr;
    SettingsLineEdit *m_gateway = nullptr;
    QLabel *m_labels[4] = {nullptr, nullptr, nullptr, nullptr};
    QLabel *m_usbNote = nullptr;
};
