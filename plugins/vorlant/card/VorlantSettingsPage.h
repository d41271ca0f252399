#pragma once

#include "card/SettingsPage.h"
#include "tabs/VorlantValueNames.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>

class CardPopupMenu;
class CommonDialog;
class PresetConfirmDialog;
class SetupSettings;
class VisibleDevice;
class VorlantConnection;
class VorlantSettingsTab;

// The settings page of a connected large-family device: the six settings
// tabs over the footer with the menu, Cancel and Save. Every change on a tab
// reaches the device at once, so the page keeps the device's settings of the
// moment it opened in a spare preset slot (one above the highest user
// preset) and Cancel recalls that slot; Save writes what is still pending.
// Without that copy (the user is told so when the page opens) Cancel can undo
// nothing: it says so again only when something was changed through the page
// (a tab, a preset or the factory settings recalled, a settings file loaded,
// the panel lock, a still frame's name).
// The footer menu holds the panel lock, the user presets (save and recall,
// confirmed first) and the settings files; the configuration tab's factory
// reset recalls the slot two above the highest user preset.
//
// The spare slots are used only when the device reports a usable preset
// range; a user preset is never written or recalled in their place. What the
// device or the control library does not take (a preset, a settings file, the
// panel lock, a change on a tab) is told to the user with its reason, and the
// controls show the device's own values again.
class VorlantSettingsPage : public SettingsPage
{
    Q_OBJECT

public:
    // Pending preset confirmation.
    enum PresetAction { RecallPreset = 0, SavePreset = 1, RecallFactory = 2 };
    // Footer menu tags besides the preset numbers.
    enum MenuTag { PanelLockTag = 0, SaveSettingsFileTag = 100, RecallSettingsFileTag = 101 };
    // The most user presets the menus list; of a larger range they list the
    // first ones.
    static constexpr int maximumListedPresets = 64;

    VorlantSettingsPage(VorlantConnection *connection, QWidget *parent = nullptr);
    ~VorlantSettingsPage() override;

    void applyChanges() override;
    void discardChanges() override;
    void refreshTabs() override;
    virtual void recallFactorySettings();
    virtual void saveCurrentSettings();

    // The card tells the page how a still-frame transfer it asked for ended;
    // the still frame's name follows the file only when it succeeded.
    void stillFrameTransferEnded(bool succeeded);

    // The folders of the settings and still-frame file dialogs, shared by
    // every page of the process (the user's home folder at first).
    static QString &settingsFileFolder();
    static QString &stillFrameFolder();

    // Reads the device's preset range; true for a range that holds a
    // preset (minimum <= maximum).
    bool readPresetRange(int32_t *minimum, int32_t *maximum) const;
    // The spare slots above a range's maximum: the backup slot one above it,
    // the factory slot two above; -1 where the number would overflow.
    static int32_t backupSlotAbove(int32_t maximum);
    static int32_t factorySlotAbove(int32_t maximum);

    const QList<VorlantSettingsTab *> &tabs() const { return m_tabs; }
    SetupSettings *setupTab() const { return m_setupTab; }
    PresetConfirmDialog *presetConfirmDialog() const { return m_presetDialog; }
    CardPopupMenu *saveMenu() const { return m_saveMenu; }
    CardPopupMenu *recallMenu() const { return m_recallMenu; }
    CommonDialog *failureDialog() const { return m_failureDialog; }
    QString presetName(int preset) const;
    QString stillFrameName() const { return m_stillFrameName; }
    bool panelLock() const { return m_panelLock != 0; }
    // The slot holding the settings of the page's opening; -1 when none.
    int32_t backupSlot() const { return m_backupSlot; }

signals:
    void deviceInfoChanged(VisibleDevice *device);
    void firmwareUpdateRequested();
    void panelLockChanged(bool locked);
    void stillFrameUpdateRequested(VideoMode mode, QString file);
    void stillFrameSaveRequested(VideoMode mode, QString file);
    void stillFrameNameChanged(QString name);

public slots:
    virtual void onPropertyChanged(uint32_t propertySetId);
    virtual void onConnectionChanged(bool connected);
    virtual void onMenuOptionPressed(int tag);
    virtual void onResetOptionPressed();
    virtual void onPanelLockPressed();
    virtual void onNewPresetName(int preset, const QString &name);
    virtual void onSaveOptionPressed(int option);
    virtual void onRecallOptionPressed(int option);
    virtual void onStillFrameUpdateRequested(VideoMode mode);
    virtual void onStillFrameSaveRequested(VideoMode mode);
    virtual void onStillFrameNameChanged(QString name);
    virtual void buildTabs();
    void onAccepted();
    void onCancelled();
    // The device refused (NACK) a change of the property set.
    void onChangeRefused(uint32_t propertySetId);
    // A tab could not write some of its controls.
    void onTabWriteFailed(const QStringList &what, const QString &reason);

private:
    void rebuildMenu();
    // The preset's name for the menus.
    QString presetMenuName(int preset) const;
    void showPresetConfirmation();
    void readPresetNames();
    // Tells the user that something was not done; while the dialog is open
    // further failures are added to it.
    void reportFailure(const QString &heading, const QString &text);
    void saveSettingsFile();
    void recallSettingsFile();
    void addTab(VorlantSettingsTab *tab, const QString &title);
    // Something was changed on the device through the page.
    void noteChange() { m_changedHere = true; }

    VorlantConnection *m_connection;
    QList<VorlantSettingsTab *> m_tabs;
    PresetConfirmDialog *m_presetDialog = nullptr;
    SetupSettings *m_setupTab = nullptr;
    CardPopupMenu *m_saveMenu = nullptr;
    CardPopupMenu *m_recallMenu = nullptr;
    QPointer<CommonDialog> m_failureDialog;
    int m_presetNumber = 0;
    int m_pendingAction = RecallPreset;
    std::array<QString, 6> m_presetNames;
    QString m_stillFrameName;
    QString m_pendingStillFrameName;
    int32_t m_panelLock = 0;
    int32_t m_backupSlot = -1;
    bool m_changedHere = false;
    // What the last preset block sent was, for a refusal of it.
    QString m_lastPresetWrite;
    bool m_lastPresetWriteWasBackup = false;
};
