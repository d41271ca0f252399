#pragma once

// The "Routing" tab: where the device's video streams go and the device's
// role. The transmitted stream ("Source") and the received stream
// ("Destination") are shown as read-only address and port fields; the
// direction (destination or source) and, for a destination, low latency or
// clean switch are chosen here and written at Save. A direction the device
// reports that the tab cannot show (none, bidirectional) is kept unless the
// user picks one.

#include "QuessaSettingsTab.h"

#include "QuessaSettings.h"

#include "settings/SettingsChoices.h"

class SettingsLineEdit;

class RoutingSettingsTab : public QuessaSettingsTab
{
    Q_OBJECT
public:
    enum DirectionChoice { ChooseDestination = 0, ChooseSource = 1 };
    enum LatencyChoice { CleanSwitch = 0, LowLatency = 1 };

    explicit RoutingSettingsTab(QuessaConnection *connection, QWidget *parent = nullptr);

    // Save: the received stream's latency mode, then the direction.
    void apply() override;

    SettingsLineEdit *sourceAddressField() const { return m_sourceAddress; }
    SettingsLineEdit *sourcePortField() const { return m_sourcePort; }
    SettingsLineEdit *destinationAddressField() const { return m_destinationAddress; }
    SettingsLineEdit *destinationPortField() const { return m_destinationPort; }
    const ChoiceGroup &directionGroup() const { return m_direction; }
    const ChoiceGroup &latencyGroup() const { return m_latency; }

public slots:
    void onSettingsChanged(Quessa::Changes changes);
    // A direction radio was clicked by the user.
    void onDirectionChanged();
    // The transmitted stream is not edited here: nothing to write.
    void onApplyTx() {}
    void onApplyRx();
    void onApplyDevice();

private:
    void refresh();
    void refreshStreams();
    void refreshDirection();
    void enableLatency();

    SettingsLineEdit *m_sourceAddress = nullptr;
    SettingsLineEdit *m_sourcePort = nullptr;
    SettingsLineEdit *m_destinationAddress = nullptr;
    SettingsLineEdit *m_destinationPort = nullptr;
    ChoiceGroup m_direction;
    ChoiceGroup m_latency;
    // Whether the user picked a direction since the device's last report.
    bool m_directionChosen = false;
};
