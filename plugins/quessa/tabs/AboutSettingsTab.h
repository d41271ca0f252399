#pragma once

// The "About" tab: the device's name (written at Save), the identify
// request (repeated every two seconds while its box is ticked) and the
// software version, or the update on offer when the firmware is not current.

#include "QuessaSettingsTab.h"

#include "QuessaSettings.h"

#include <QTimer>

class CardPushButton;
class QLabel;
class SettingsCheckBox;
class SettingsLineEdit;
class VisibleQuessa;

class AboutSettingsTab : public QuessaSettingsTab
{
    Q_OBJECT
public:
    static constexpr int identifyIntervalMs = 2000;
    // The software version the plug-in's firmware package carries.
    static const char *const packageSoftwareVersion;

    explicit AboutSettingsTab(QuessaConnection *connection, QWidget *parent = nullptr);

    // Writes a changed name and tells of it with settingsSaved.
    void apply() override;

    SettingsLineEdit *nameField() const { return m_name; }
    SettingsCheckBox *identifyBox() const { return m_identify; }
    CardPushButton *updateButton() const { return m_updateButton; }

signals:
    void firmwareUpdateRequested();
    void settingsSaved(VisibleQuessa *device);

public slots:
    void onIdentifyChecked(bool checked);
    void onIdentifyTimeout();
    void onSettingsChanged(Quessa::Changes changes);

private:
    SettingsLineEdit *m_name = nullptr;
    SettingsCheckBox *m_identify = nullptr;
    QLabel *m_versionLabel = nullptr;
    CardPushButton *m_updateButton = nullptr;
    QTimer m_identifyTimer;
};
