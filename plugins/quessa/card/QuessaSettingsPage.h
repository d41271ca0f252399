#pragma once

// The settings page of a video-over-IP device: always the tabs "Configure",
// "Routing" and "About". Save has every tab write what it holds back
// (network settings over USB, the latency mode and direction, the name),
// Cancel takes nothing back; both then close the page once the device took
// every change (the shared page's Save and Cancel). A saved name is passed
// on (settingsSaved).

#include "BlockSettingsPage.h"

class QuessaConnection;
class VisibleQuessa;

class QuessaSettingsPage : public BlockSettingsPage
{
    Q_OBJECT
public:
    explicit QuessaSettingsPage(QuessaConnection *connection, QWidget *parent = nullptr);
    ~QuessaSettingsPage() override;

signals:
    void settingsSaved(VisibleQuessa *device);
};
