#pragma once

// The window of one video-over-IP device: the framework's product card with
// the device's header over a connecting page and, once the connection is
// open, the settings page. It follows the family's arrivals and removals of
// the device (not its changed details), tells of a lost connection in a
// dialog, runs a firmware update when the About tab asks for one, passes a
// saved name on to the family (settingsSaved) and closes itself after Save
// or Cancel.

#include "card/ProductCard.h"

#include <QColor>
#include <QPointer>

#include <functional>
#include <string>

class ConnectingStatusPage;
class ConnectionLostDialog;
class QuessaConnection;
class QuessaSettingsPage;
class VisibleDevice;
class VisibleQuessa;

class QuessaProductCard : public ProductCard
{
    Q_OBJECT
public:
    // The plug-in's highlight colour.
    static const QColor highlightColour;

    // Makes the firmware update of a device, its dialog over the parent: an
    // object with the signal firmwareUpdated(bool) and the invokable
    // showUpdate(bool). Without a maker "Update Now" does nothing.
    using FirmwareUpdateMaker = std::function<QObject *(VisibleQuessa *device, QWidget *parent)>;
    static void setFirmwareUpdateMaker(FirmwareUpdateMaker maker);

    // family: the sender of deviceArrived and deviceRemoved; window: the
    // host's main window.
    QuessaProductCard(VisibleQuessa *device, QObject *family, QWidget *window);
    ~QuessaProductCard() override;

    VisibleQuessa *device() const { return m_device; }
    QuessaConnection *connection() const { return m_connection; }
    ConnectingStatusPage *connectingPage() const { return m_connectingPage; }
    QuessaSettingsPage *settingsPage() const { return m_settingsPage; }
    ConnectionLostDialog *lostDialog() const;

signals:
    void settingsSaved(VisibleQuessa *device);

public slots:
    void onShowProductEasterEgg() override;
    virtual void onDeviceArrived(VisibleDevice *device);
    virtual void onDeviceRemoved(VisibleDevice *device);
    virtual void onDeviceDisplayRequested(VisibleDevice *) {}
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
    // Discards the settings page (keeping its tab) and the connection.
    void discardConnection();

    VisibleQuessa *m_device;
    std::string m_uniqueId;
    QuessaConnection *m_connection = nullptr;
    ConnectingStatusPage *m_connectingPage = nullptr;
    QuessaSettingsPage *m_settingsPage = nullptr;
    QPointer<ConnectionLostDialog> m_lostDialog;
    int m_rememberedTab = 0;
    QPointer<QWidget> m_window;
    QPointer<QObject> m_update;
};
