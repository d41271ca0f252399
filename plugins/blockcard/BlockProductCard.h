#pragma once

// The window of one block-protocol device, as far as the families' cards
// are alike: the framework's product card with the device's header over a
// connecting page and, once the connection is open, the family's settings
// page. It follows the family's arrivals and removals of the device (the
// same unit, by its unique id, brings the card back), tells of a lost
// connection in a dialog, runs a firmware update when the About tab asks
// for one, and closes itself after Save or Cancel. A family's card derives
// from it, makes its connection and page through the hooks and calls
// openConnection() at the end of its constructor.

#include "card/ProductCard.h"

#include <QColor>
#include <QPointer>

#include <functional>
#include <string>

class BlockConnection;
class BlockSettingsPage;
class ConnectingStatusPage;
class ConnectionLostDialog;
class VisibleDevice;

class BlockProductCard : public ProductCard
{
    Q_OBJECT
public:
    // The highlight colour of the block-protocol plug-ins.
    static const QColor highlightColour;

    ~BlockProductCard() override;

    BlockConnection *blockConnection() const { return m_connection; }
    ConnectingStatusPage *connectingPage() const { return m_connectingPage; }
    BlockSettingsPage *blockSettingsPage() const { return m_settingsPage; }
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

protected:
    bool event(QEvent *event) override;

    // family: the sender of deviceArrived and deviceRemoved (and, when the
    // card follows them, deviceInfoChanged); window: the host's main window.
    BlockProductCard(VisibleDevice *device, const std::string &uniqueId, QObject *family, QWidget *window,
                     bool followInfoChanges);

    // Opens the connection when there is none, and shows the settings page
    // when it is open.
    void openConnection();
    VisibleDevice *currentDevice() const { return m_device; }

    // A new connection to the current device (the card owns it), or null.
    virtual BlockConnection *createConnection() = 0;
    // The family's settings page over the connection, made with the parent.
    virtual BlockSettingsPage *createSettingsPage(BlockConnection *connection, QWidget *parent) = 0;
    // The unique id of a device of this family; empty for any other.
    virtual std::string uniqueIdOf(VisibleDevice *device) const = 0;
    // Makes and starts the firmware update of the current device at once,
    // its dialog over the window, and has it call done with the outcome;
    // returns the object that runs it (deleted by the card once the outcome
    // is told) or null. Without a way to update, `available` is false.
    virtual QObject *startFirmwareUpdate(QWidget *window, std::function<void(bool succeeded)> done,
                                         bool *available) = 0;

private:
    void showConnectionLost();
    void closeLostDialog();
    void reattach(VisibleDevice *device);
    // Discards the settings page (keeping its tab) and the connection.
    void discardConnection();

    VisibleDevice *m_device;
    std::string m_uniqueId;
    BlockConnection *m_connection = nullptr;
    ConnectingStatusPage *m_connectingPage = nullptr;
    BlockSettingsPage *m_settingsPage = nullptr;
    QPointer<ConnectionLostDialog> m_lostDialog;
    int m_rememberedTab = 0;
    QPointer<QWidget> m_window;
    QPointer<QObject> m_update;
    // Counts the updates asked for: only the outcome of the one that runs
    // counts, once.
    unsigned m_updateSerial = 0;
    bool m_updateRunning = false;
};

// The typed part of a family's card: `Entry` is its gallery entry (with
// createConnection and uniqueId), `Connection` its connection, `Page` its
// settings page (made over the connection). The family's card derives from
// it, with Q_OBJECT, and calls openConnection() in its constructor.
template <typename Entry, typename Connection, typename Page>
class BlockProductCardOf : public BlockProductCard
{
public:
    // Makes and starts the firmware update of a device at once (no offer),
    // its dialog over the parent, and reports the outcome through done.
    // Returns the object that runs the update (the card deletes it once the
    // outcome is told), or null.
    using FirmwareUpdateMaker =
        std::function<QObject *(Entry *device, QWidget *parent, std::function<void(bool succeeded)> done)>;
    // How the family's cards run the update the About tab asks for; without
    // a maker the request does nothing.
    static void setFirmwareUpdateMaker(FirmwareUpdateMaker maker) { updateMaker() = std::move(maker); }

    Entry *device() const { return dynamic_cast<Entry *>(currentDevice()); }
    Connection *connection() const { return static_cast<Connection *>(blockConnection()); }
    Page *settingsPage() const { return static_cast<Page *>(blockSettingsPage()); }

protected:
    BlockProductCardOf(Entry *device, QObject *family, QWidget *window, bool followInfoChanges)
        : BlockProductCard(device, device ? device->uniqueId() : std::string(), family, window, followInfoChanges)
    {
    }

    BlockConnection *createConnection() override
    {
        Entry *entry = device();
        return entry ? entry->createConnection() : nullptr;
    }
    BlockSettingsPage *createSettingsPage(BlockConnection *connection, QWidget *parent) override
    {
        return new Page(static_cast<Connection *>(connection), parent);
    }
    std::string uniqueIdOf(VisibleDevice *device) const override
    {
        auto *entry = dynamic_cast<Entry *>(device);
        return entry ? entry->uniqueId() : std::string();
    }
    QObject *startFirmwareUpdate(QWidget *window, std::function<void(bool succeeded)> done,
                                 bool *available) override
    {
        *available = static_cast<bool>(updateMaker());
        return *available ? updateMaker()(device(), window, std::move(done)) : nullptr;
    }

private:
    static FirmwareUpdateMaker &updateMaker()
    {
        static FirmwareUpdateMaker maker;
        return maker;
    }
};
