#pragma once

// The "Configure" tab: the device's network settings. Over USB they can be
// edited (DHCP or a static address, subnet mask and gateway) and are written
// at Save; over the network they are only shown. The VLAN settings and the
// current addresses go back as they were read.

#include "QuessaSettingsTab.h"

#include "QuessaSettings.h"

#include "settings/SettingsChoices.h"

class SettingsLabel;
class SettingsLineEdit;

class ConfigurationSettingsTab : public QuessaSettingsTab
{
    Q_OBJECT
public:
    explicit ConfigurationSettingsTab(QuessaConnection *connection, QWidget *parent = nullptr);

    void apply() override;

    SettingsLineEdit *addressField() const { return m_address; }
    SettingsLineEdit *subnetField() const { return m_subnetMask; }
    SettingsLineEdit *gatewayField() const { return m_gateway; }
    const ChoiceGroup &ipSetting() const { return m_ipSetting; }

public slots:
    void onSettingsChanged(Quessa::Changes changes);
    void onDHCPControlChanged();

private:
    enum IpSetting { StaticIp = 0, Dhcp = 1 };
    void refresh();
    void showAddresses(bool dhcp, const Quessa::NetworkSettings &record);

    ChoiceGroup m_ipSetting;
    SettingsLineEdit *m_address = nullptr;
    SettingsLineEdit *m_subnetMask = nullptr;
    SettingsLineEdit *m_gateway = nullptr;
    SettingsLabel *m_labels[4] = {nullptr, nullptr, nullptr, nullptr};
};
