#pragma once

// "About": the device's name (written on Save), an identify switch that
// acts at once, and the software version with the update offer.

#include "VorlantMiniSettingsTab.h"

#include <QTimer>

class CardPushButton;
class QCheckBox;
class QLabel;
class SettingsLineEdit;

class AboutSettingsTab : public VorlantMiniSettingsTab
{
    Q_OBJECT
public:
    // The software version the plug-in's firmware packages carry.
    static const char *const packageSoftwareVersion;
    // While Identify is checked the device is asked again this often.
    static constexpr int identifyIntervalMs = 2000;

    AboutSettingsTab(VorlantMiniConnection *connection, QWidget *parent = nullptr);

    // Writes the edited name, trimmed, when it is not empty and differs.
    void apply() override;
    void revert() override {}

    SettingsLineEdit *nameField() const { return m_name; }
    QCheckBox *identifyBox() const { return m_identify; }
    // The label beside "Software Version:" or "Available Update:".
    QLabel *versionLabel() const { return m_versionLabel; }
    // Null when the firmware is current.
    CardPushButton *updateButton() const { return m_updateButton; }
    QTimer *identifyTimer() { return &m_identifyTimer; }

signals:
    void firmwareUpdateRequested();

public slots:
    void onIdentifyChecked(bool checked);
    void onIdentifyTimeout();
    void onSettingsChanged(uint32_t mask);

private:
    SettingsLineEdit *m_name = nullptr;
    QCheckBox *m_identify = nullptr;
    QLabel *m_versionLabel = nullptr;
    CardPushButton *m_updateButton = nullptr;
    QTimer m_identifyTimer;
};
