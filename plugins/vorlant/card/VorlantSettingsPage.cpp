/*
 * The settings page of one Vorlant device connection: it builds its tabs once the connection is
 * up, keeps a copy of the device's settings in a spare preset slot above the reported range so
 * Cancel can recall it, and drives the menus for panel lock, presets and settings files. Preset
 * actions wait in m_pendingAction and m_presetNumber until the confirmation dialog is accepted.
 * Still-frame loads and saves are checked here, emitted as signals, and their file name is taken
 * back in stillFrameTransferEnded. Failures from the page, its tabs and the device's refusals all
 * go to one failure dialog on the window. m_lastPresetWrite names the last preset write so that a
 * refusal of the preset property set can be told apart.
 */
#include "card/VorlantSettingsPage.h"

#include "card/CommonDialog.h"
#include "card/VorlantConfirmDialogs.h"
#include "connection/VorlantConnection.h"
#include "contract/VisibleDevice.h"
#include "tabs/AspectSettings.h"
#include "tabs/AudioSettings.h"
#include "tabs/ConfigurationSettings.h"
#include "tabs/DataSettings.h"
#include "tabs/ProcessingSettings.h"
#include "tabs/SetupSettings.h"
#include "tabs/VorlantSettingsTab.h"
#include "widgets/CardPopupMenu.h"
#include "widgets/FileDialogs.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QLabel>
#include <QPointer>

#include <algorithm>
#include <limits>

namespace {

// Everything before the last '/', e.g. "/home/a/b.vrl" gives "/home/a"; a path with no '/' gives
// an empty string, which then becomes the remembered folder.
QString folderOf(const QString &path)
{
    const int slash = path.lastIndexOf(QLatin1Char('/'));
    return slash >= 0 ? path.left(slash) : QString();
}

// Base name, a dot and the suffix, e.g. "/x/still.frame.png" gives "still.frame.png"; a file
// without a suffix keeps a trailing dot, e.g. "/x/still" gives "still.".
QString fileNameOf(const QString &path)
{
    const QFileInfo info(path);
    return info.completeBaseName() + QLatin1Char('.') + info.suffix();
}

// What the user calls the settings of a property set, for a refusal.
QString propertySetText(uint32_t id)
{
    // Ids not listed here fall back to the generic word "settings".
    switch (id) {
    case vorlantInputConfigurationPropertySetId:
        return VorlantSettingsPage::tr("video input");
    case vorlantOutputConfigurationPropertySetId:
        return VorlantSettingsPage::tr("video output");
    case vorlantVideoProcAmpPropertySetId:
        return VorlantSettingsPage::tr("proc amp");
    case vorlantTestPatternPropertySetId:
        return VorlantSettingsPage::tr("test patterns");
    case vorlantVideoAdvancedPropertySetId:
        return VorlantSettingsPage::tr("advanced processing");
    case vorlantNoiseReductionPropertySetId:
        return VorlantSettingsPage::tr("noise reduction");
    case vorlantColorCorrectionPropertySetId:
        return VorlantSettingsPage::tr("color correction");
    case vorlantVideoClipPropertySetId:
        return VorlantSettingsPage::tr("clip levels");
    case vorlantAspectFillPropertySetId:
        return VorlantSettingsPage::tr("aspect fill color");
    case vorlantTimecodePropertySetId:
        return VorlantSettingsPage::tr("timecode");
    case vorlantClosedCaptionPropertySetId:
        return VorlantSettingsPage::tr("closed captions");
    case vorlantVideoIndexPropertySetId:
        return VorlantSettingsPage::tr("video index");
    case vorlantReferencePropertySetId:
        return VorlantSettingsPage::tr("reference");
    case vorlantVariableAspectRatioPropertySetId:
        return VorlantSettingsPage::tr("aspect adjustment");
    case vorlantAudioMappingPropertySetId:
        return VorlantSettingsPage::tr("audio");
    case vorlantNetworkConfigPropertySetId:
        return VorlantSettingsPage::tr("device name");
    case vorlantDeviceFilenamesPropertySetId:
        return VorlantSettingsPage::tr("still frame name");
    case vorlantDeviceControlPropertySetId:
        return VorlantSettingsPage::tr("panel lock");
    case vorlantPresetPropertySetId:
        return VorlantSettingsPage::tr("presets");
    default:
        return VorlantSettingsPage::tr("settings");
    }
}

QString imageFilter()
{
    // The same formats that the still-frame failure messages list as supported.
    return VorlantSettingsPage::tr("Images (*.png *.bmp *.ppm *.xbm *.xpm *.pbm *.pgm)");
}

QString settingsFilter()
{
    return VorlantSettingsPage::tr("Vorlant Settings (*.vrl)");
}

// Whether a picture can be written to the path: a format Qt writes, named by
// the file's suffix, in a folder that takes new files.
bool isWritableImagePath(const QString &path)
{
    const QFileInfo info(path);
    // The suffix is lowercased before the lookup, so "Frame.PNG" passes wherever png is written; a
    // path without a suffix fails.
    const QByteArray suffix = info.suffix().toLower().toLatin1();
    if (suffix.isEmpty() || !QImageWriter::supportedImageFormats().contains(suffix))
        return false;
    const QFileInfo folder(info.absolutePath());
    // An existing file must itself be writable; a new file needs only a writable folder.
    return folder.isDir() && folder.isWritable() && (!info.exists() || info.isWritable());
}

} // namespace

QString &VorlantSettingsPage::settingsFileFolder()
{
    // One folder shared by every page for the life of the program, starting at the home folder;
    // each settings-file dialog replaces it with the folder chosen.
    static QString folder = QDir::homePath();
    return folder;
}

QString &VorlantSettingsPage::stillFrameFolder()
{
    // Kept apart from the settings-file folder, so each kind of dialog opens where that kind was
    // last used.
    static QString folder = QDir::homePath();
    return folder;
}

VorlantSettingsPage::VorlantSettingsPage(VorlantConnection *connection, QWidget *parent)
    : SettingsPage(parent), m_connection(connection)
{
    setObjectName(QStringLiteral("vorlantSettingsPage"));
    // Registered so that VideoMode can be carried by the still-frame signals across queued
    // connections.
    qRegisterMetaType<VideoMode>("VideoMode");
    if (m_connection)
        m_connection->getStillFrameName(&m_stillFrameName);
    setMenuButtonVisible(true);
    connect(this, &SettingsPage::menuOptionPressed, this, &VorlantSettingsPage::onMenuOptionPressed);
    connect(this, &SettingsPage::panelLockPressed, this, &VorlantSettingsPage::onPanelLockPressed);
    // The signals are connected whether or not the device is up yet, so a later connect still
    // takes the copy and builds the tabs.
    if (m_connection) {
        connect(m_connection, &VorlantConnection::connectionChangedSignal, this,
                &VorlantSettingsPage::onConnectionChanged);
        connect(m_connection, &VorlantConnection::propertyChanged, this, &VorlantSettingsPage::onPropertyChanged);
        connect(m_connection, &VorlantConnection::changeRefused, this, &VorlantSettingsPage::onChangeRefused);
        if (m_connection->isConnected()) {
            // The copy for Cancel is taken before any tab exists, so it holds the settings as the
            // page found them.
            saveCurrentSettings();
            buildTabs();
        }
        int32_t lock = 0;
        // When the lock cannot be read, m_panelLock keeps the value it already had.
        if (m_connection->getPanelLock(&lock))
            m_panelLock = lock;
    }
    // Runs even without a connection, so the page's lock state always matches m_panelLock.
    onPanelLockChanged(m_panelLock != 0);
    rebuildMenu();
}

// The failure dialog belongs to the window: it stays when the page closes.
VorlantSettingsPage::~VorlantSettingsPage() = default;

QString VorlantSettingsPage::presetName(int preset) const
{
    // Presets are counted from 1 while the names are kept from index 0: preset 3 reads index 2;
    // anything outside 1 to the number of names gives an empty string.
    return preset >= 1 && preset <= int(m_presetNames.size()) ? m_presetNames[size_t(preset - 1)] : QString();
}

QString VorlantSettingsPage::presetMenuName(int preset) const
{
    // A preset without a name (beyond the six the page keeps, or unnamed) is
    // called as the device calls its unnamed presets.
    const QString name = presetName(preset);
    // E.g. preset 7 with six names kept becomes "Preset 7".
    return name.isEmpty() ? QStringLiteral("Preset %1").arg(preset) : name;
}

bool VorlantSettingsPage::readPresetRange(int32_t *minimum, int32_t *maximum) const
{
    int32_t min = 0;
    int32_t max = 0;
    // The outputs change only on success; a reported range with min above max counts as no range.
    if (!m_connection || !m_connection->getPresetRange(&min, &max) || min > max)
        return false;
    *minimum = min;
    *maximum = max;
    return true;
}

int32_t VorlantSettingsPage::backupSlotAbove(int32_t maximum)
{
    // The backup slot sits one above the user presets, e.g. max 6 gives 7; at the largest int32_t
    // there is no room and -1 means none.
    return maximum <= std::numeric_limits<int32_t>::max() - 1 ? maximum + 1 : -1;
}

int32_t VorlantSettingsPage::factorySlotAbove(int32_t maximum)
{
    // The factory slot sits two above the user presets, e.g. max 6 gives 8; -1 when max + 2 would
    // overflow.
    return maximum <= std::numeric_limits<int32_t>::max() - 2 ? maximum + 2 : -1;
}

// ------------------------------------------------------ Save and Cancel

void VorlantSettingsPage::applyChanges()
{
    // Each tab writes its own controls, in the order the tabs were added.
    for (VorlantSettingsTab *tab : qAsConst(m_tabs))
        tab->apply();
}

void VorlantSettingsPage::discardChanges()
{
    // A negative slot means no copy was ever taken, or the device refused it.
    if (m_backupSlot < 0) {
        // Nothing made here stays: nothing to tell beyond what the user was
        // told when the page opened.
        if (!m_changedHere)
            return;
        reportFailure(tr("The changes could not be undone."),
                      tr("The Vorlant device could not keep a copy of its settings when this page opened, so "
                         "the changes made here stay on the device."));
        return;
    }
    // Recalling the backup slot puts back the settings the page found when the copy was taken.
    if (!m_connection || !m_connection->recallPreset(m_backupSlot))
        reportFailure(tr("The changes could not be undone."),
                      tr("The Vorlant device did not take the recall of the settings kept when this page "
                         "opened."));
}

void VorlantSettingsPage::refreshTabs()
{
    for (VorlantSettingsTab *tab : qAsConst(m_tabs))
        tab->refresh();
}

void VorlantSettingsPage::saveCurrentSettings()
{
    // The settings of the page's opening stay the ones Cancel restores.
    if (m_backupSlot >= 0)
        return;
    int32_t min = 0;
    int32_t max = 0;
    const int32_t slot = readPresetRange(&min, &max) ? backupSlotAbove(max) : -1;
    if (slot < 0) {
        reportFailure(tr("Cancel cannot undo changes."),
                      tr("The Vorlant device reports no preset range with room for a copy of its settings, so "
                         "changes made here cannot be undone with Cancel."));
        return;
    }
    // Recorded before the save, so a refusal of the preset set that arrives afterwards is read by
    // onChangeRefused as the loss of the copy.
    m_lastPresetWrite = tr("Keeping a copy of the settings for Cancel");
    m_lastPresetWriteWasBackup = true;
    if (!m_connection->savePreset(slot)) {
        reportFailure(tr("Cancel cannot undo changes."),
                      tr("The Vorlant device did not take a copy of its settings, so changes made here cannot "
                         "be undone with Cancel."));
        return;
    }
    // Set only once the save was taken; a later refusal resets it to -1.
    m_backupSlot = slot;
}

void VorlantSettingsPage::recallFactorySettings()
{
    int32_t min = 0;
    int32_t max = 0;
    // E.g. a range of 1 to 6 puts the factory settings in slot 8.
    const int32_t slot = readPresetRange(&min, &max) ? factorySlotAbove(max) : -1;
    if (slot < 0) {
        reportFailure(tr("Factory settings were not recalled."),
                      tr("The Vorlant device reports no preset range with room for its factory settings, so "
                         "their slot is not known."));
        return;
    }
    m_lastPresetWrite = tr("Recall Factory Settings");
    m_lastPresetWriteWasBackup = false;
    if (!m_connection->recallPreset(slot)) {
        reportFailure(tr("Factory settings were not recalled."),
                      tr("The Vorlant device did not take the recall of its factory settings."));
        return;
    }
    // The recall counts as a change made on this page.
    noteChange();
}

// -------------------------------------------------------------- tabs

void VorlantSettingsPage::addTab(VorlantSettingsTab *tab, const QString &title)
{
    // The base page shows the tab; m_tabs is the list that apply and refresh walk.
    SettingsPage::addTab(tab, title);
    m_tabs.append(tab);
    connect(tab, &VorlantSettingsTab::writeFailed, this, &VorlantSettingsPage::onTabWriteFailed);
    // A tab marks itself changed when the user changed one of its controls
    // (invalid input that was not written leaves it unchanged).
    connect(tab, &SettingsTab::settingsStatusChanged, this, [this, tab] {
        // Only the Changed status counts; other status changes do not mark the page.
        if (tab->status() == SettingsTab::Changed)
            noteChange();
    });
}

void VorlantSettingsPage::buildTabs()
{
    // Tabs are made once per page: a later connect only refreshes them.
    if (!m_tabs.isEmpty()) {
        refreshTabs();
    } else if (m_connection) {
        QWidget *stack = tabParent();
        // The setup tab is kept in m_setupTab so stillFrameTransferEnded can hand it the new name.
        m_setupTab = new SetupSettings(m_connection, stack);
        connect(m_setupTab, &SetupSettings::stillFrameUpdateRequested, this,
                &VorlantSettingsPage::onStillFrameUpdateRequested);
        connect(m_setupTab, &SetupSettings::stillFrameSaveRequested, this,
                &VorlantSettingsPage::onStillFrameSaveRequested);
        connect(m_setupTab, &SetupSettings::stillFrameNameChanged, this, &VorlantSettingsPage::onStillFrameNameChanged);
        addTab(m_setupTab, tr("Setup"));
        addTab(new ProcessingSettings(m_connection, stack), tr("Processing"));
        addTab(new AspectSettings(m_connection, stack), tr("Aspect"));
        addTab(new DataSettings(m_connection, stack), tr("Data"));
        addTab(new AudioSettings(m_connection, stack), tr("Audio"));
        // The configuration tab relays factory reset, new preset names, device info changes and
        // firmware update requests.
        auto *configuration = new ConfigurationSettings(m_connection, stack);
        connect(configuration, &ConfigurationSettings::pressedFactoryReset, this,
                &VorlantSettingsPage::onResetOptionPressed);
        connect(configuration, &ConfigurationSettings::newPresetName, this, &VorlantSettingsPage::onNewPresetName);
        connect(configuration, &ConfigurationSettings::deviceInfoChanged, this,
                &VorlantSettingsPage::deviceInfoChanged);
        connect(configuration, &ConfigurationSettings::firmwareUpdateRequested, this,
                &VorlantSettingsPage::firmwareUpdateRequested);
        addTab(configuration, tr("Configure"));
    }
    // Names and menu are read again on every connect, since the presets may have changed while the
    // device was away.
    readPresetNames();
    rebuildMenu();
}

void VorlantSettingsPage::readPresetNames()
{
    int32_t min = 0;
    int32_t max = 0;
    if (!readPresetRange(&min, &max))
        return;
    // The page keeps the names of presets 1 to 6; the range may be larger.
    for (int32_t preset = std::max(min, 1); preset <= max && preset <= int32_t(m_presetNames.size()); ++preset) {
        QString name;
        if (m_connection->getPresetName(preset - 1, &name))
            m_presetNames[size_t(preset - 1)] = name;
    }
}

// -------------------------------------------------------------- menu

void VorlantSettingsPage::rebuildMenu()
{
    clearMenu();
    int32_t min = 0;
    int32_t max = 0;
    if (!readPresetRange(&min, &max))
        return;
    // The panel lock and the settings files do not depend on the presets;
    // only the presets' own entries are limited to what the menu can show.
    const int32_t last = int32_t(std::min<int64_t>(max, int64_t(min) + maximumListedPresets - 1));
    addMenuOption(m_panelLock ? QStringLiteral("Panel Unlock") : QStringLiteral("Panel Lock"), PanelLockTag);
    addMenuSeparator();

    // The old submenu is disconnected and deleted before the new one is made, so a press in a
    // stale menu cannot reach the page.
    if (m_saveMenu) {
        disconnect(m_saveMenu, nullptr, this, nullptr);
        delete m_saveMenu;
    }
    m_saveMenu = new CardPopupMenu(this);
    m_saveMenu->setTitle(QStringLiteral("Save Preset"));
    connect(m_saveMenu, &CardPopupMenu::menuOptionPressed, this, &VorlantSettingsPage::onSaveOptionPressed);
    for (int32_t preset = min; preset <= last; ++preset)
        m_saveMenu->addOption(QStringLiteral("Save %1").arg(presetMenuName(preset)), preset);
    m_saveMenu->addSeparator();
    m_saveMenu->addOption(QStringLiteral("Save Current Settings"), SaveSettingsFileTag);
    addSubMenu(m_saveMenu);

    if (m_recallMenu) {
        disconnect(m_recallMenu, nullptr, this, nullptr);
        delete m_recallMenu;
    }
    m_recallMenu = new CardPopupMenu(this);
    m_recallMenu->setTitle(QStringLiteral("Recall Preset"));
    connect(m_recallMenu, &CardPopupMenu::menuOptionPressed, this, &VorlantSettingsPage::onRecallOptionPressed);
    for (int32_t preset = min; preset <= last; ++preset)
        m_recallMenu->addOption(QStringLiteral("Recall %1").arg(presetMenuName(preset)), preset);
    m_recallMenu->addSeparator();
    m_recallMenu->addOption(QStringLiteral("Recall Current Settings"), RecallSettingsFileTag);
    addSubMenu(m_recallMenu);
}

void VorlantSettingsPage::onMenuOptionPressed(int tag)
{
    // Preset and file entries arrive through the submenus' own slots; only the lock entry comes
    // here.
    if (tag == PanelLockTag)
        onPanelLockPressed();
}

void VorlantSettingsPage::onSaveOptionPressed(int option)
{
    if (option == SaveSettingsFileTag) {
        saveSettingsFile();
        return;
    }
    // Number and action wait for onAccepted, which runs only if the user confirms.
    m_presetNumber = option;
    m_pendingAction = SavePreset;
    showPresetConfirmation();
}

void VorlantSettingsPage::onRecallOptionPressed(int option)
{
    if (option == RecallSettingsFileTag) {
        recallSettingsFile();
        return;
    }
    m_presetNumber = option;
    m_pendingAction = RecallPreset;
    showPresetConfirmation();
}

void VorlantSettingsPage::onResetOptionPressed()
{
    // m_presetNumber is left as it was; the factory recall does not use it.
    m_pendingAction = RecallFactory;
    showPresetConfirmation();
}

void VorlantSettingsPage::showPresetConfirmation()
{
    // The dialog is made once and reused; each showing sets its kind anew.
    if (!m_presetDialog) {
        m_presetDialog = new PresetConfirmDialog(this);
        m_presetDialog->hide();
        connect(m_presetDialog, &VorlantOverlayDialog::cancelClicked, this, &VorlantSettingsPage::onCancelled);
        connect(m_presetDialog, &VorlantOverlayDialog::acceptClicked, this, &VorlantSettingsPage::onAccepted);
    }
    m_presetDialog->setKind(m_presetNumber, m_pendingAction);
    m_presetDialog->fitToParent();
    m_presetDialog->show();
    m_presetDialog->raise();
}

void VorlantSettingsPage::onAccepted()
{
    if (m_presetDialog)
        m_presetDialog->hide();
    // The factory recall has its own slot and its own failure text.
    if (m_pendingAction == RecallFactory) {
        recallFactorySettings();
        return;
    }
    // Only a user preset of the device's range: never a spare slot.
    int32_t min = 0;
    int32_t max = 0;
    // The range is read again, since it may have changed while the dialog was open; a number
    // outside it is reported without sending anything.
    const bool inRange = readPresetRange(&min, &max) && m_presetNumber >= min && m_presetNumber <= max;
    const bool save = m_pendingAction == SavePreset;
    const QString what = save ? tr("Save Preset %1").arg(m_presetNumber) : tr("Recall Preset %1").arg(m_presetNumber);
    // Recorded before the request, so a later refusal of the preset set is named after it.
    m_lastPresetWrite = what;
    m_lastPresetWriteWasBackup = false;
    const bool ok = inRange && m_connection &&
                    (save ? m_connection->savePreset(m_presetNumber) : m_connection->recallPreset(m_presetNumber));
    if (!ok) {
        reportFailure(tr("%1 failed.").arg(what), inRange ? tr("The Vorlant device did not take the request.")
                                                          : tr("The device no longer reports this preset."));
        return;
    }
    // A saved preset leaves the device's settings as they are.
    if (!save)
        noteChange();
}

void VorlantSettingsPage::onCancelled()
{
    if (m_presetDialog)
        m_presetDialog->hide();
}

void VorlantSettingsPage::onNewPresetName(int preset, const QString &name)
{
    // Here the preset is a zero-based index, so the label adds one: index 0 is reported as "Preset
    // 1 name".
    if (preset >= 0 && preset < int(m_presetNames.size()))
        m_presetNames[size_t(preset)] = name;
    m_lastPresetWrite = tr("Preset %1 name").arg(preset + 1);
    m_lastPresetWriteWasBackup = false;
    // The menus are rebuilt so the new name shows in both submenus.
    rebuildMenu();
}

// --------------------------------------------------------- panel lock

void VorlantSettingsPage::onPanelLockPressed()
{
    // The lock flips before sending; on failure the device's state is read back, or when that also
    // fails the flip is undone, e.g. 0 sent as 1, refused and unreadable, goes back to 0.
    m_panelLock = m_panelLock ? 0 : 1;
    if (!m_connection || !m_connection->setPanelLock(m_panelLock)) {
        int32_t lock = 0;
        m_panelLock = m_connection && m_connection->getPanelLock(&lock) ? lock : (m_panelLock ? 0 : 1);
        reportFailure(tr("The panel lock did not change."), tr("The Vorlant device did not take the change."));
    } else {
        noteChange();
    }
    // A device that only echoes the change reports nothing more: the menu
    // follows the sent state now (and the device's own state when it reports).
    onPanelLockChanged(m_panelLock != 0);
    rebuildMenu();
}

void VorlantSettingsPage::onPropertyChanged(uint32_t propertySetId)
{
    // Only the device control property set carries the panel lock.
    if (propertySetId != vorlantDeviceControlPropertySetId)
        return;
    int32_t lock = 0;
    if (m_connection && m_connection->getPanelLock(&lock))
        m_panelLock = lock;
    onPanelLockChanged(m_panelLock != 0);
    rebuildMenu();
}

void VorlantSettingsPage::onConnectionChanged(bool connected)
{
    // Both the signal and the connection's own state must say connected before the copy and tabs
    // are made.
    if (connected && m_connection && m_connection->isConnected()) {
        saveCurrentSettings();
        buildTabs();
    }
}

// ------------------------------------------------------ settings files

void VorlantSettingsPage::saveSettingsFile()
{
    // The file dialog runs its own event loop, during which the page may be deleted; the guard
    // notices that.
    const QPointer<VorlantSettingsPage> alive(this);
    const QString path = FileDialogs::saveFileName(this, tr("Save Settings"),
                                                   settingsFileFolder() + tr("/untitled.vrl"), settingsFilter());
    // The page goes with its device, which may leave while the dialog is open.
    if (!alive || path.isEmpty())
        return;
    // The folder is remembered even when the write that follows fails.
    settingsFileFolder() = folderOf(path);
    if (!m_connection || !m_connection->saveSettingsFile(path))
        reportFailure(tr("The settings were not saved."),
                      tr("The settings file %1 could not be written.").arg(QDir::toNativeSeparators(path)));
}

void VorlantSettingsPage::recallSettingsFile()
{
    const QPointer<VorlantSettingsPage> alive(this);
    const QString path =
        FileDialogs::openFileName(this, tr("Recall Settings"), settingsFileFolder(), settingsFilter());
    if (!alive || path.isEmpty())
        return;
    settingsFileFolder() = folderOf(path);
    if (!m_connection || !m_connection->loadSettingsFile(path)) {
        reportFailure(tr("The settings were not recalled."),
                      tr("The file %1 could not be read as Vorlant settings; nothing was sent to the device.")
                          .arg(QDir::toNativeSeparators(path)));
        return;
    }
    // After a load the tabs are refreshed so they show the file's values.
    noteChange();
    refreshTabs();
}

// ------------------------------------------------------- still frames

void VorlantSettingsPage::onStillFrameSaveRequested(VideoMode mode)
{
    const QPointer<VorlantSettingsPage> alive(this);
    // The dialog proposes the device's still-frame name in the last still-frame folder.
    const QString path = FileDialogs::saveFileName(this, tr("Save Still Frame"),
                                                   stillFrameFolder() + QLatin1Char('/') + m_stillFrameName,
                                                   imageFilter());
    if (!alive || path.isEmpty())
        return;
    stillFrameFolder() = folderOf(path);
    // The path is checked before emitting, so an unwritable path never starts a transfer.
    if (!isWritableImagePath(path)) {
        reportFailure(tr("Image failed to save!"), tr("Supported Formats: PNG, BMP, PBM, PGM, PPM, XBM, XPM"));
        return;
    }
    // The name waits until the transfer ends, e.g. "/pics/red.png" keeps "red.png".
    m_pendingStillFrameName = fileNameOf(path);
    emit stillFrameSaveRequested(mode, path);
}

void VorlantSettingsPage::onStillFrameUpdateRequested(VideoMode mode)
{
    const QPointer<VorlantSettingsPage> alive(this);
    const QString path = FileDialogs::openFileName(nullptr, tr("Load Still Frame"), stillFrameFolder(), imageFilter());
    if (!alive || path.isEmpty())
        return;
    stillFrameFolder() = folderOf(path);
    // A file that is no picture never goes to the device.
    if (!QImageReader(path).canRead()) {
        reportFailure(tr("Image failed to load!"), tr("Supported Formats: PNG, BMP, PBM, PGM, PPM, XBM, XPM"));
        return;
    }
    m_pendingStillFrameName = fileNameOf(path);
    emit stillFrameUpdateRequested(mode, path);
}

void VorlantSettingsPage::stillFrameTransferEnded(bool succeeded)
{
    // The pending name is taken and cleared in every case, so a failed transfer cannot leave it
    // for the next one.
    const QString name = m_pendingStillFrameName;
    m_pendingStillFrameName.clear();
    if (!succeeded || name.isEmpty())
        return;
    m_stillFrameName = name;
    // The setup tab writes the name to the device.
    if (m_setupTab) {
        m_setupTab->setStillFrameName(name);
        noteChange();
    }
}

void VorlantSettingsPage::onStillFrameNameChanged(QString name)
{
    // Keeps the page's copy in step with the setup tab; it is the default name for the next save.
    m_stillFrameName = name;
}

// ----------------------------------------------------------- failures

void VorlantSettingsPage::onChangeRefused(uint32_t propertySetId)
{
    // m_lastPresetWrite is not cleared here, so later refusals of the preset set are named after
    // the same write.
    if (propertySetId == vorlantPresetPropertySetId && !m_lastPresetWrite.isEmpty()) {
        if (m_lastPresetWriteWasBackup) {
            // With the slot dropped, Cancel reports instead of recalling a slot that holds no
            // copy.
            m_backupSlot = -1;
            reportFailure(tr("Cancel cannot undo changes."),
                          tr("The Vorlant device refused to keep a copy of its settings, so changes made here "
                             "cannot be undone with Cancel."));
        } else {
            reportFailure(tr("%1 failed.").arg(m_lastPresetWrite), tr("The Vorlant device refused it."));
        }
        return;
    }
    // Refusals of any other set name it through propertySetText.
    reportFailure(tr("The Vorlant device refused a change."),
                  tr("The device refused the change of its %1 settings; the page shows the device's own values.")
                      .arg(propertySetText(propertySetId)));
}

void VorlantSettingsPage::onTabWriteFailed(const QStringList &what, const QString &reason)
{
    // E.g. a list of "Gain" and "Hue" gives "Not changed: Gain, Hue".
    reportFailure(tr("Not changed: %1").arg(what.join(QStringLiteral(", "))),
                  reason + QLatin1Char(' ') + tr("The page shows the device's own values."));
}

void VorlantSettingsPage::reportFailure(const QString &heading, const QString &text)
{
    if (m_failureDialog && m_failureDialog->isVisible()) {
        // Under the first reason, as one more line of its text; the dialog
        // lays itself out for the whole text.
        const QString shown = m_failureDialog->textLabel()->text();
        const QString line = heading + QLatin1Char(' ') + text;
        // An identical line is not added twice, so a repeated refusal does not pile up in the
        // text.
        if (!shown.contains(line))
            m_failureDialog->setMessage(m_failureDialog->headingLabel()->text(), shown + QLatin1Char('\n') + line);
        return;
    }
    // A hidden earlier dialog is deleted later and replaced by a new one.
    if (m_failureDialog)
        m_failureDialog->deleteLater();
    // Over the whole window, so that it stays when the page closes.
    m_failureDialog = new CommonDialog(window());
    m_failureDialog->setObjectName(QStringLiteral("vorlantFailureDialog"));
    m_failureDialog->setTitle(tr("Vorlant device"));
    m_failureDialog->setMessage(heading, text);
    m_failureDialog->showCloseButton(tr("Close"));
    CommonDialog *dialog = m_failureDialog;
    // Close hides the dialog and deletes it later.
    connect(dialog, &CommonDialog::closeClicked, dialog, [dialog] {
        dialog->hide();
        dialog->deleteLater();
    });
    dialog->fitToWindow();
    dialog->show();
    dialog->raise();
}
