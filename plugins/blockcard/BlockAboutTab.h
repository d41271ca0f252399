#pragma once

// "About", as every block-protocol device shows it: the device's name
// (written on Save), an identify switch that acts at once (repeated while
// it is checked), and the software version with the update offer when the
// firmware is not current. A family's About tab derives from it and shows
// the name again when its connection reports the device block.

#include "BlockSettingsTab.h"

#include <QTimer>

#include <string>

class BlockConnection;
class CardPushButton;
class QLabel;
class SettingsCheckBox;
class SettingsLineEdit;

class BlockAboutTab : public BlockSettingsTab
{
    Q_OBJECT
public:
    // The software version the plug-in's firmware packages carry.
    static const char *const packageSoftwareVersion;
    // While Identify is checked the device is asked again this often.
    static constexpr int identifyIntervalMs = 2000;

    explicit BlockAboutTab(BlockConnection *connection, QWidget *parent = nullptr);

    // Writes the edited name, trimmed, when it is not empty and differs.
    void apply() override;

    SettingsLineEdit *nameField() const { return m_name; }
    SettingsCheckBox *identifyBox() const { return m_identify; }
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

protected:
    // Shows the connection's name again (an unsaved edit is replaced).
    void showName();
    // Writes the edited name when it is not empty and differs; true when
    // the connection took it.
    bool writeName();

    BlockConnection *m_blockConnection;

private:
    SettingsLineEdit *m_name = nullptr;
    SettingsCheckBox *m_identify = nullptr;
    QLabel *m_versionLabel = nullptr;
    CardPushButton *m_updateButton = nullptr;
    QTimer m_identifyTimer;
};
