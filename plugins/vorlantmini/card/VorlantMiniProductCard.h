#pragma once

// The window of one mini device: the framework's product card with the
// device's header over a connecting page and, once the connection is open,
// the settings page. It follows the family's announcements of the device
// (removal, return of the same unit, new details), tells of a lost
// connection in a dialog, runs a firmware update when the About tab asks for
// one, and closes itself after Save or Cancel.

#include "card/ProductCard.h"

#include <QColor>
#include <QPointer>

#include <functional>
#include <string>

class ConnectingStatusPage;
class ConnectionLostDialog;
class VisibleDevice;
class VisibleVorlantMini;
class VorlantMiniConnection;
class VorlantMiniSettingsPage;

class VorlantMiniProductCard : public ProductCard
{
    Q_OBJECT
public:
    // The mini plug-in's highlight colour.
    static const QColor highlightColour;

    // Makes and starts the firmware update of a device at once (no offer),
    // its dialog over the parent, and reports the outcome through done; the
    // shape of the family's firmware check. Returns the object that runs the
    // update (the card deletes it once the outcome is told), or null.
    using FirmwareUpdateMaker = std::function<QObject *(VisibleVorlantMini *device, QWidget *parent,
                                                        std::function<void(bool succeeded)> done)>;
    // How the card runs the update the About tab asks for; without a maker
    // the request does nothing.
    static void setFirmwareUpdateMaker(FirmwareUpdateMaker maker);

    // family: the sender of deviceArrived, deviceRemoved and
    // deviceInfoChanged; window: the host's main window.
    VorlantMiniProductCard(VisibleVorlantMini *device, QObject *family, QWidget *window);
    ~VorlantMiniProductCard() override;

    VisibleVorlantMini *device() const { return m_device; }
    VorlantMiniConnection *connection() const { return m_connection; }
    ConnectingStatusPage *connectingPage() const { return m_connectingPage; }
    VorlantMiniSettingsPage *settingsPage() const { return m_settingsPage; }
    ConnectionLostDialog *lostDialog() const;
    QObject *firmwareUpdate() const { return m_update; }
    int rememberedTab() const { return m_rememberedTab; }

public slots:
    void onShowProductEasterEgg() override;
    virtual void onDeviceArrived(VisibleDevice *device);
    virtual void onDeviceRemoved(VisibleDevice *device);
    virtual void onDeviceDisplayRequested(VisibleDevice *device);
    virtual void onDeviceInfoChanged(VisibleDevice *device);
    void onConnectionOpened();
    void onConnectionClosed();
    void onConnectionLost();
    void onDisconnectClose();
    void onSettingsClosed();
    void onFirmwareUpdated(bool succeeded);
    void onFirmwareUpdateRequested();

private:
    void openConnection();
    void showConnectionLost();
    void closeLostDialog();
    void reattach(VisibleDevice *device);
    // Discards the settings page (keeping its tab) and the connection.
    void discardConnection();

    VisibleVorlantMini *m_device;
    std::string m_uniqueId;
    VorlantMiniConnection *m_connection = nullptr;
    ConnectingStatusPage *m_connectingPage = nullptr;
    VorlantMiniSettingsPage *m_settingsPage = nullptr;
    QPointer<ConnectionLostDialog> m_lostDialog;
    int m_rememberedTab = 0;
    QPointer<QWidget> m_window;
    QPointer<QObject> m_update;
    // Counts the updates asked for: only the outcome of the one that runs
    // counts, once.
    unsigned m_updateSerial = 0;
    bool m_updateRunning = false;
};
