#pragma once

#include "card/CommonDialog.h"
#include "card/ProductCard.h"
#include "tabs/VorlantValueNames.h"

#include <QPointer>

#include <cstdint>
#include <memory>
#include <string>

class ConnectingStatusPage;
class VisibleDevice;
class VisibleVorlant;
class VorlantConnection;
class VorlantFamily;
class VorlantSettingsPage;
class VorlantUpdateOffer;

// The message shown when a connection is lost or refused. Kinds: 0 unknown
// error (Cancel, Retry), 1 the device is expected back after a change of its
// name or address, 2 cable or device state, 3 the device needs a software
// update over USB, 4 the remote lock, 5 the device's network address was not
// found (each with Close).
class ConnectionLostDialog : public CommonDialog
{
    Q_OBJECT

public:
    explicit ConnectionLostDialog(QWidget *parent);

    // The detail (what the connection knows of the cause) follows the kind's
    // own text.
    void setKind(int kind, const QString &detail = QString());
    int kind() const { return m_kind; }

private:
    int m_kind = -1;
};

// The window in which a large-family network device is shown: "Connecting..."
// until the device's connection is up, then the device's settings page. A
// lost or refused connection is explained by its reason (Retry where that can
// help). The card stays bound to the device's unique id: when the device
// leaves the network and an entry with the same unique id arrives, the card
// connects to the new entry by itself. It offers firmware updates and hands
// still-frame transfers to the device's update controller. It deletes itself
// when it closes and tells the main window that the device changed.
class VorlantProductCard : public ProductCard
{
    Q_OBJECT

public:
    VorlantProductCard(VisibleVorlant *device, VorlantFamily *family, QWidget *window);
    ~VorlantProductCard() override;

    VisibleVorlant *device() const;
    VorlantConnection *connection() const { return m_connection; }
    VorlantSettingsPage *settingsPage() const;
    ConnectingStatusPage *connectingPage() const { return m_connectingPage; }
    ConnectionLostDialog *lostDialog() const { return m_lostDialog.data(); }
    VorlantUpdateOffer *updateController() const;
    bool isReconnectExpected() const { return m_reconnectExpected; }
    bool isUpdateRunning() const { return m_updateRunning; }

    // The text of the secret click for a model: the firmware this plug-in
    // carries for it.
    static QString firmwareText(int modelIndex);

protected:
    bool event(QEvent *event) override;

public slots:
    virtual void onDeviceArrived(VisibleDevice *device);
    virtual void onDeviceRemoved(VisibleDevice *device);
    virtual void onDeviceDisplayRequested(VisibleDevice *device);
    virtual void onDeviceInfoChanged(VisibleDevice *device);
    virtual void onPropertyChanged(uint32_t propertySetId);
    void onShowProductEasterEgg() override;

    void onConnectionChanged(bool connected);
    void onDisconnectClose();
    void onDisconnectRetry();
    void onSettingsClose();
    void onFirmwareUpdateSuccess(bool succeeded);
    void onStillFrameUpdateSuccess(bool succeeded);
    void onRequiredUpdateClosed();
    void onOptionalUpdateClosed();
    void onFirmwareUpdateRequested();
    void onStillFrameUpdateRequested(VideoMode mode, QString file);
    void onStillFrameSaveRequested(VideoMode mode, QString file);

private:
    // Hands a still-frame load (or save) to a new update controller; none
    // while one runs.
    void startStillFrameTransfer(bool load, VideoMode mode, const QString &file);
    void bindConnection(VisibleVorlant *device);
    void releaseConnection();
    void closeLostDialog();
    ConnectionLostDialog *showLostDialog(int kind, const QString &detail = QString());
    void offerOptionalUpdate();
    void offerRequiredUpdate();
    // Makes the update controller with its two ends connected to the slots
    // (null when none could be made).
    VorlantUpdateOffer *makeUpdateController(void (VorlantProductCard::*onEnded)(bool),
                                             void (VorlantProductCard::*onDeclined)());
    // Makes the controller of a firmware update, marks an update running and
    // shows the offer; false when no controller could be made.
    bool offerUpdate(bool updateNow, bool required, bool networkUpdateImpossible,
                     void (VorlantProductCard::*onDeclined)());
    void endUpdateController();
    bool readNetworkUpdateSupported();
    void closeCard();

    std::shared_ptr<VisibleVorlant *> m_device;
    std::string m_uniqueId;
    QPointer<VorlantFamily> m_family;
    QPointer<QWidget> m_window;
    VorlantConnection *m_connection = nullptr;
    QPointer<VorlantSettingsPage> m_settingsPage;
    ConnectingStatusPage *m_connectingPage;
    QPointer<ConnectionLostDialog> m_lostDialog;
    QPointer<VorlantUpdateOffer> m_updateController;
    bool m_reconnectExpected = false;
    bool m_updateRunning = false;
    bool m_closing = false;
};
