#pragma once

// The settings page of a mini device: a tab per part of the device that the
// model has (video, audio), then "Configure" and "About". Edits reach the
// device at once; Save writes what waits for it (name, network settings),
// Cancel sends back the parts the user changed as they were when the page
// opened, and both close the page only once the device has confirmed every
// change (the shared page's Save and Cancel).

#include "BlockSettingsPage.h"

class AboutSettingsTab;
class VorlantMiniConnection;

class VorlantMiniSettingsPage : public BlockSettingsPage
{
    Q_OBJECT
public:
    VorlantMiniSettingsPage(VorlantMiniConnection *connection, QWidget *parent = nullptr);
    ~VorlantMiniSettingsPage() override;

    AboutSettingsTab *aboutTab() const { return m_about; }

protected:
    QString cancelFailureText() const override;
    // The LUT loads tell their refusals themselves.
    uint32_t groupsToldByTabs() const override;

private:
    AboutSettingsTab *m_about = nullptr;
};
