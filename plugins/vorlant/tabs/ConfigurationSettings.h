#pragma once

#include "settings/SettingsTab.h"
#include "tabs/VorlantSettingsTab.h"

#include <QList>

class CardPushButton;
class CardSection;
class QLabel;
class SettingsLineEdit;
class VisibleDevice;

// The "Configure" tab: the device's name (changed here), the software version
// or the update offer, the network settings (shown only), the names of the
// six user presets and the factory reset.
class ConfigurationSettings : public VorlantSettingsTab
{
    Q_OBJECT

public:
    ConfigurationSettings(VorlantConnection *connection, QWidget *parent = nullptr);

    // A 32-bit address as "a.b.c.d": most significant byte first, or least
    // significant first on the models that report it so.
    static QString dottedAddress(uint32_t value, bool lowByteFirst);

    SettingsLineEdit *nameEdit() const { return m_name; }
    SettingsLineEdit *ipSettingEdit() const { return m_ipSetting; }
    SettingsLineEdit *ipAddressEdit() const { return m_ipAddress; }
    SettingsLineEdit *subnetEdit() const { return m_subnet; }
    SettingsLineEdit *gatewayEdit() const { return m_gateway; }
    const QList<SettingsLineEdit *> &presetEdits() const { return m_presets; }
    // "Software version:"'s label, or the update offer's.
    QLabel *softwareLabel() const { return m_softwareLabel; }
    CardPushButton *updateButton() const { return m_updateButton; }
    CardPushButton *factoryResetButton() const { return m_resetButton; }

signals:
    void deviceInfoChanged(VisibleDevice *device);
    void pressedFactoryReset();
    void newPresetName(int preset, const QString &name);
    void firmwareUpdateRequested();

public slots:
    void onPropertyChanged(uint32_t propertySetId) override;
    void onNameChanged();
    void onPreset1NameChanged();
    void onPreset2NameChanged();
    void onPreset3NameChanged();
    void onPreset4NameChanged();
    void onPreset5NameChanged();
    void onPreset6NameChanged();

protected:
    // The edits are written by their own slots.
    void applyChangedValues() override {}
    void refreshAll() override;

private:
    void presetNameChanged(int preset);
    QString dotted(uint32_t value) const;

    SettingsLineEdit *m_name = nullptr;
    QLabel *m_softwareLabel = nullptr;
    CardPushButton *m_updateButton = nullptr;
    SettingsLineEdit *m_ipSetting = nullptr;
    SettingsLineEdit *m_ipAddress = nullptr;
    SettingsLineEdit *m_subnet = nullptr;
    SettingsLineEdit *m_gateway = nullptr;
    QList<SettingsLineEdit *> m_presets;
    CardSection *m_resetSection = nullptr;
    CardPushButton *m_resetButton = nullptr;
    bool m_resetEnabled = true;
};
