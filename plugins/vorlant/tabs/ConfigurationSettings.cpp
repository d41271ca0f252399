/*
 * Builds the Configure tab and keeps it in step with the device. The constructor lays out the
 * name, software, network, preset and factory-reset sections in that order, reads the device once
 * for their first values, and then calls refreshAll. refreshAll feeds three property-set ids to
 * onPropertyChanged, which rewrites only the widgets of that set between setTabStatus(false) and
 * setTabStatus(true). The editable name and preset edits write back through their own
 * editingFinished slots rather than applyChangedValues. The six preset slots all funnel into
 * presetNameChanged.
 */
#include "tabs/ConfigurationSettings.h"

#include "connection/VorlantConnection.h"
#include "contract/DeviceFirmwareUpdater.h"
#include "contract/ProductTexts.h"
#include "family/VisibleVorlant.h"
#include "family/VorlantModels.h"
#include "settings/SettingsControls.h"
#include "tabs/VorlantModelRows.h"
#include "widgets/CardPushButton.h"
#include "widgets/CardSection.h"

#include <QLabel>

namespace {

// Raw PCIe mode value compared in onPropertyChanged: while the device reports it, the
// factory-reset button is disabled.
constexpr int pcieModePlayback = 2;
// Sizes both the slot table and the number of preset rows, so the two must stay equal.
constexpr int presetCount = 6;

} // namespace

QString ConfigurationSettings::dottedAddress(uint32_t value, bool lowByteFirst)
{
    int bytes[4];
    for (int i = 0; i < 4; ++i) {
        const int shift = lowByteFirst ? 8 * i : 24 - 8 * i;
        bytes[i] = int((value >> shift) & 0xFF);
    }
    return QString::asprintf("%d.%d.%d.%d", bytes[0], bytes[1], bytes[2], bytes[3]);
}

QString ConfigurationSettings::dotted(uint32_t value) const
{
    // The byte order comes from the model table, so subnet and gateway are shown the way this
    // model reports them.
    return dottedAddress(value, vorlantModelHas(modelIndex(), VorlantRow::AddressLowByteFirst));
}

ConfigurationSettings::ConfigurationSettings(VorlantConnection *connection, QWidget *parent)
    : VorlantSettingsTab(connection, parent)
{
    setObjectName(QStringLiteral("configurationSettings"));
    VorlantConnection *device = this->connection();

    addSection(tr("Details"));
    // Starts from the device name read below; onPropertyChanged later replaces it with the network
    // friendly name when that read succeeds.
    m_name = addLineEdit(tr("Name:"), SettingsLineEdit::NonEmpty);
    QString deviceName;
    device->getDeviceName(&deviceName);
    m_name->setText(deviceName);
    m_name->setValidator(nameValidator());
    connect(m_name, &QLineEdit::editingFinished, this, &ConfigurationSettings::onNameChanged);

    // Decided once: the release the device announces, or the update offer
    // when it runs other firmware than this plug-in carries. Without a
    // version to compare nothing is offered, and without the firmware
    // package the row says so instead of offering an update that cannot run.
    const VorlantModelInfo *model = vorlantModelInfo(modelIndex());
    uint32_t version = 0;
    // A null model or a failed version read both fall to the plain "Software version:" label.
    if (model && device->getSoftwareVersion(&version) && version != model->expectedChecksum) {
        VisibleVorlant *entry = device->visibleDevice();
        DeviceFirmwareUpdater *updater = entry ? entry->firmwareUpdater() : nullptr;
        const QString problem = updater ? updater->packageProblem() : QString();
        if (problem.isEmpty()) {
            const LabelButtonRow row = addLabelButtonRow(
                tr("Software:"), tr("Version %1 is available for update").arg(productVersionText()),
                tr("Update now"), true);
            m_softwareLabel = row.label;
            m_updateButton = row.button;
            connect(m_updateButton, &QAbstractButton::clicked, this,
                    &ConfigurationSettings::firmwareUpdateRequested);
        } else {
            m_softwareLabel = addLabel(
                tr("Software:"), tr("Version %1: its firmware package is missing").arg(productVersionText()));
            m_softwareLabel->setToolTip(problem);
        }
    } else {
        m_softwareLabel = addLabel(tr("Software version:"), device->softwareVersionText());
    }

    addSection(tr("Network Settings"));
    m_ipSetting = addLineEdit(tr("IP setting:"), SettingsLineEdit::NonEmpty);
    int32_t dhcp = 0;
    // A failed DHCP read short-circuits to "Static IP", the same text as DHCP off.
    m_ipSetting->setText(device->getNetworkDHCPEnabled(&dhcp) && dhcp ? tr("DHCP") : tr("Static IP"));
    m_ipSetting->setEnabled(false);
    m_ipAddress = addLineEdit(tr("IP address:"), SettingsLineEdit::NonEmpty);
    m_ipAddress->setText(device->addressText());
    m_ipAddress->setEnabled(false);
    // One variable serves both reads; a field is only filled when its own read succeeds, otherwise
    // it stays empty.
    uint32_t address = 0;
    m_subnet = addLineEdit(tr("Subnet mask:"), SettingsLineEdit::IpAddress);
    if (device->getNetworkSubnet(&address))
        m_subnet->setText(dotted(address));
    m_subnet->setEnabled(false);
    m_gateway = addLineEdit(tr("Gateway:"), SettingsLineEdit::IpAddress);
    if (device->getNetworkGateway(&address))
        m_gateway->setText(dotted(address));
    m_gateway->setEnabled(false);

    addSection(tr("Preset Names"));
    // Table of member-function pointers indexed by preset - 1, so each row connects to the slot
    // that passes its 1-based number back.
    void (ConfigurationSettings::*nameSlots[presetCount])() = {
        &ConfigurationSettings::onPreset1NameChanged, &ConfigurationSettings::onPreset2NameChanged,
        &ConfigurationSettings::onPreset3NameChanged, &ConfigurationSettings::onPreset4NameChanged,
        &ConfigurationSettings::onPreset5NameChanged, &ConfigurationSettings::onPreset6NameChanged};
    for (int preset = 1; preset <= presetCount; ++preset) {
        SettingsLineEdit *edit = addLineEdit(tr("Preset %1:").arg(preset), SettingsLineEdit::NonEmpty);
        // Placeholder text shown until the preset set is read in refreshAll.
        edit->setText(tr("Preset %1").arg(preset));
        edit->setValidator(nameValidator());
        connect(edit, &QLineEdit::editingFinished, this, nameSlots[preset - 1]);
        m_presets.append(edit);
    }

    m_resetSection = addSection(tr("Factory Reset"));
    QWidget *row = addRow(QString(), 31);
    m_resetButton = new CardPushButton(QStringLiteral("Reset %1").arg(deviceName), row);
    // 230 pixels wide on models with the WideResetButton row, 200 otherwise; the button is placed
    // by hand inside the 31-pixel row.
    m_resetButton->setButtonSize(vorlantModelHas(modelIndex(), VorlantRow::WideResetButton) ? 230 : 200, 25);
    m_resetButton->applyStyleSheet();
    m_resetButton->move(198, 3);
    rememberCaption(m_resetButton, tr("Factory Reset"));
    connect(m_resetButton, &QAbstractButton::clicked, this, &ConfigurationSettings::pressedFactoryReset);

    // Layout is finished before refreshAll so the refresh writes into widgets that are already
    // placed.
    finishLayout();
    setTabStatus(true);
    refreshAll();
}

void ConfigurationSettings::refreshAll()
{
    // Each id goes through the same path as a change notification from the device.
    for (uint32_t id : {vorlantInputConfigurationPropertySetId, vorlantNetworkConfigPropertySetId,
                        vorlantPresetPropertySetId})
        onPropertyChanged(id);
}

void ConfigurationSettings::onPropertyChanged(uint32_t propertySetId)
{
    // Every case, including the early break when the PCIe mode cannot be read, ends at the
    // setTabStatus(true) below.
    setTabStatus(false);
    VorlantConnection *device = connection();
    switch (propertySetId) {
    case vorlantInputConfigurationPropertySetId: {
        _VorlantAPIPCIeMode pcie = vorlantAPIPCIeNone;
        // Without an answer the reset stays as it is.
        if (!device->getInputPCIeMode(&pcie))
            break;
        const bool allowed = pcie != pcieModePlayback;
        // Acts only on a change from the cached state, which starts true. For example, mode 2
        // disables the button; a later different mode re-enables it and refreshes.
        if (allowed != m_resetEnabled) {
            m_resetEnabled = allowed;
            m_resetButton->setEnabled(allowed);
            if (allowed) {
                refresh();
                // refresh() is followed by setTabStatus(false) so the status stays false until the
                // end of this method.
                setTabStatus(false);
            }
        }
        break;
    }
    case vorlantNetworkConfigPropertySetId: {
        QString name;
        if (device->getNetworkFriendlyName(&name))
            m_name->setText(name);
        int32_t dhcp = 0;
        if (device->getNetworkDHCPEnabled(&dhcp))
            m_ipSetting->setText(dhcp ? tr("DHCP") : tr("Static IP"));
        uint32_t address = 0;
        if (device->getNetworkSubnet(&address))
            m_subnet->setText(dotted(address));
        if (device->getNetworkGateway(&address))
            m_gateway->setText(dotted(address));
        break;
    }
    case vorlantPresetPropertySetId:
        // A preset whose name the device does not give is not one of its
        // user presets: its name cannot be changed either.
        for (int index = 0; index < m_presets.size(); ++index) {
            QString name;
            const bool known = device->getPresetName(index, &name);
            if (known)
                m_presets[index]->setText(name);
            m_presets[index]->setEnabled(known);
        }
        break;
    default:
        break;
    }
    setTabStatus(true);
}

void ConfigurationSettings::onNameChanged()
{
    // Text that fails the validator or the NonEmpty rule is not sent.
    if (!m_name->hasAcceptableInput())
        return;
    QString current;
    // An unchanged name is not written: the device would be expected back
    // under a new name for nothing.
    if (connection()->getNetworkFriendlyName(&current) && current == m_name->text())
        return;
    // deviceInfoChanged is emitted only when writtenNow returns true.
    if (writtenNow(connection()->setNetworkFriendlyName(m_name->text()), m_name))
        emit deviceInfoChanged(connection()->visibleDevice());
}

void ConfigurationSettings::presetNameChanged(int preset)
{
    // QList::value gives null for an index outside the list; disabled rows belong to presets the
    // device gave no name for.
    SettingsLineEdit *edit = m_presets.value(preset - 1);
    if (!edit || !edit->isEnabled() || !edit->hasAcceptableInput())
        return;
    QString current;
    if (connection()->getPresetName(preset - 1, &current) && current == edit->text())
        return;
    // The signal carries the zero-based preset index, as the device calls do.
    if (writtenNow(connection()->setPresetName(preset - 1, edit->text()), edit))
        emit newPresetName(preset - 1, edit->text());
}

// editingFinished carries no argument, so each of these six slots forwards its fixed preset
// number.
void ConfigurationSettings::onPreset1NameChanged()
{
    presetNameChanged(1);
}

void ConfigurationSettings::onPreset2NameChanged()
{
    presetNameChanged(2);
}

void ConfigurationSettings::onPreset3NameChanged()
{
    presetNameChanged(3);
}

void ConfigurationSettings::onPreset4NameChanged()
{
    presetNameChanged(4);
}

void ConfigurationSettings::onPreset5NameChanged()
{
    presetNameChanged(5);
}

void ConfigurationSettings::onPreset6NameChanged()
{
    presetNameChanged(6);
}
