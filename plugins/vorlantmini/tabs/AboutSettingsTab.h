#pragma once

// "About" of a mini device: the shared About tab, whose name field follows
// the device block the connection reports.

#include "BlockAboutTab.h"

#include <cstdint>

class VorlantMiniConnection;

class AboutSettingsTab : public BlockAboutTab
{
    Q_OBJECT
public:
    AboutSettingsTab(VorlantMiniConnection *connection, QWidget *parent = nullptr);

public slots:
    void onSettingsChanged(uint32_t mask);
};
