#pragma once

// "Configure" of a mini device: the shared Configure tab, refreshed when the
// connection reports the network block.

#include "BlockConfigurationTab.h"

#include <cstdint>

class VorlantMiniConnection;

class ConfigurationSettingsTab : public BlockConfigurationTab
{
    Q_OBJECT
public:
    ConfigurationSettingsTab(VorlantMiniConnection *connection, QWidget *parent = nullptr);

public slots:
    void onSettingsChanged(uint32_t mask);
};
