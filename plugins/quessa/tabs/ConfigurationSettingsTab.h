#pragma once

// "Configure" of a video-over-IP device: the shared Configure tab, refreshed
// when the connection reports the network block. The VLAN settings go back
// as they were read.

#include "BlockConfigurationTab.h"

#include "QuessaSettings.h"

class QuessaConnection;

class ConfigurationSettingsTab : public BlockConfigurationTab
{
    Q_OBJECT
public:
    explicit ConfigurationSettingsTab(QuessaConnection *connection, QWidget *parent = nullptr);

public slots:
    void onSettingsChanged(Quessa::Changes changes);
};
