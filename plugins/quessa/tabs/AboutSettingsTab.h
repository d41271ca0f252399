#pragma once

// "About" of a video-over-IP device: the shared About tab, whose name field
// follows the device block the connection reports, and which tells of a
// saved name (settingsSaved) so that the family shows it in the gallery.

#include "BlockAboutTab.h"

#include "QuessaSettings.h"

class QuessaConnection;
class VisibleQuessa;

class AboutSettingsTab : public BlockAboutTab
{
    Q_OBJECT
public:
    explicit AboutSettingsTab(QuessaConnection *connection, QWidget *parent = nullptr);

    // Writes a changed name and tells of it with settingsSaved.
    void apply() override;

signals:
    void settingsSaved(VisibleQuessa *device);

public slots:
    void onSettingsChanged(Quessa::Changes changes);

private:
    QuessaConnection *m_connection;
};
