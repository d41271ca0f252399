/*
 * Builds and drives the Routing tab. The constructor lays out a direction choice, two read-only
 * stream sections and a latency choice, fills them from the connection, and then listens for
 * connection changes and for user clicks on a direction. refreshStreams copies the transmitted and
 * received stream settings into the fields and the latency choice. refreshDirection maps the
 * reported direction onto the two radios and clears m_directionChosen, which a click sets again.
 * apply writes the received stream with the latency mode shown on screen, then the direction, but
 * the direction only when the user picked one.
 */
#include "RoutingSettingsTab.h"

#include "PortAddressValidator.h"
#include "QuessaConnection.h"

#include "settings/SettingsControls.h"
#include "style/LookAndFeel.h"

#include <QAbstractButton>
#include <QButtonGroup>

using namespace Quessa;

namespace {

// One validator is shared by every port field and lives until the program ends, so the pointer
// handed to setValidator stays valid for as long as any field exists.
PortAddressValidator *portValidator()
{
    static PortAddressValidator validator;
    return &validator;
}

// Sets one button's check state by id and does nothing when the group or that id has no button.
void checkExactly(const ChoiceGroup &group, int id, bool checked)
{
    if (QAbstractButton *button = group.group() ? group.group()->button(id) : nullptr)
        button->setChecked(checked);
}

// False when the group has no button for that id.
bool isChecked(const ChoiceGroup &group, int id)
{
    QAbstractButton *button = group.group() ? group.group()->button(id) : nullptr;
    return button && button->isChecked();
}

} // namespace

RoutingSettingsTab::RoutingSettingsTab(QuessaConnection *connection, QWidget *parent)
    : QuessaSettingsTab(connection, parent)
{
    setObjectName(QStringLiteral("RoutingSettingsTab"));
    addSection(tr("Device"));
    RadioChoiceList directions;
    directions.add(tr("Destination"), ChooseDestination);
    directions.add(tr("Source"), ChooseSource);
    m_direction = directions.addToTab(this, tr("Direction:"));

    // The stream addresses and ports are shown, never edited.
    auto streamSection = [this](const QString &title, SettingsLineEdit **address, SettingsLineEdit **port) {
        // Each call adds a section titled after the stream and writes the two new fields back
        // through the out-parameters, so all four members are set before refresh reads them.
        addSection(title);
        *address = addLineEdit(tr("IP Address:"), SettingsLineEdit::IpAddress);
        *port = addLineEdit(tr("Base Port:"), SettingsLineEdit::IpAddress);
        (*port)->setValidator(portValidator());
        (*address)->setEnabled(false);
        (*port)->setEnabled(false);
    };
    streamSection(tr("Source"), &m_sourceAddress, &m_sourcePort);
    streamSection(tr("Destination"), &m_destinationAddress, &m_destinationPort);

    RadioChoiceList latency;
    latency.add(tr("Low Latency"), LowLatency);
    latency.add(tr("Clean Switch"), CleanSwitch);
    // Passes no label, so the latency choice sits under the Destination section added just above.
    m_latency = latency.addToTab(this, QString());

    finishLayout();
    // Runs only after every field and group exists, because it dereferences all of them.
    refresh();
    connect(connection, &QuessaConnection::settingsChanged, this, &RoutingSettingsTab::onSettingsChanged);
    // idClicked comes from clicks, not from setChecked, so the checking done in refreshDirection
    // never marks a direction as chosen.
    connect(m_direction.group(), &QButtonGroup::idClicked, this, &RoutingSettingsTab::onDirectionChanged);
}

void RoutingSettingsTab::refresh()
{
    refreshStreams();
    refreshDirection();
}

void RoutingSettingsTab::refreshStreams()
{
    const VoipStreamSettings tx = m_connection->txSettings();
    m_sourceAddress->setText(stdToQString(tx.baseAddress));
    m_sourcePort->setText(QString::number(tx.basePort));

    const VoipStreamSettings rx = m_connection->rxSettings();
    m_destinationAddress->setText(stdToQString(rx.baseAddress));
    m_destinationPort->setText(QString::number(rx.basePort));
    // Any non-zero lowLatency checks Low Latency; zero checks Clean Switch.
    m_latency.setChecked(rx.lowLatency ? LowLatency : CleanSwitch);
}

void RoutingSettingsTab::refreshDirection()
{
    // Source for source and bidirectional, destination for destination,
    // neither for none (or a value the tab does not know).
    const int32_t direction = m_connection->direction();
    QButtonGroup *group = m_direction.group();
    // An exclusive group cannot uncheck its only checked button. Exclusivity is therefore lifted
    // while checking, so that DirectionNone or an unknown value can leave both radios unchecked.
    group->setExclusive(false);
    checkExactly(m_direction, ChooseSource, direction == DirectionSource || direction == DirectionBoth);
    checkExactly(m_direction, ChooseDestination, direction == DirectionDestination);
    group->setExclusive(true);
    // The radios match the device again, so apply writes no direction until the next click.
    m_directionChosen = false;
    enableLatency();
}

void RoutingSettingsTab::enableLatency()
{
    // With neither radio checked (none or an unknown value), the latency choice stays disabled, as
    // it does for Source.
    m_latency.setEnabled(isChecked(m_direction, ChooseDestination));
}

void RoutingSettingsTab::onSettingsChanged(Changes changes)
{
    // A Tx or Rx change refreshes both stream sections and the latency choice but leaves the
    // direction radios as they are.
    if (changes.has(Changes::Tx) || changes.has(Changes::Rx))
        refreshStreams();
    // A direction picked but not saved yet stays until the device reports
    // its own.
    if (changes.has(Changes::Device))
        refreshDirection();
}

void RoutingSettingsTab::onDirectionChanged()
{
    m_directionChosen = true;
    enableLatency();
}

void RoutingSettingsTab::apply()
{
    // The connection gets setRxSettings before setVoipDeviceSettings; the transmitted stream is
    // not written from this tab.
    onApplyRx();
    onApplyDevice();
}

void RoutingSettingsTab::onApplyRx()
{
    // The device's current stream, with the latency mode on screen.
    VoipStreamSettings rx = m_connection->rxSettings();
    int id = -1;
    // When checkedId returns false, rx keeps the device's reported lowLatency and is written back
    // unchanged.
    if (m_latency.checkedId(id))
        rx.lowLatency = id != CleanSwitch ? 1 : 0;
    m_connection->setRxSettings(rx);
}

void RoutingSettingsTab::onApplyDevice()
{
    // Only a direction the user picked is written: none and bidirectional,
    // which the tab cannot show, stay as the device reported them.
    if (!m_directionChosen)
        return;
    // The other device settings, such as the PTP priority, are written back as the connection
    // holds them.
    VoipDeviceSettings device = m_connection->voipDeviceSettings();
    // Source checked gives DirectionSource; anything else gives DirectionDestination, so a picked
    // direction is never written as none or bidirectional.
    device.direction = isChecked(m_direction, ChooseSource) ? DirectionSource : DirectionDestination;
    m_connection->setVoipDeviceSettings(device);
}
