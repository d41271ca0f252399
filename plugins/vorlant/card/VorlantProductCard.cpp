/*
 * Shows one Vorlant device: the card starts on a connecting page, binds a connection made by the
 * device, and builds a settings page once that connection is up. When the connection fails or
 * drops, a ConnectionLostDialog opens whose kind comes from the connection's error. The card keeps
 * the device's unique id, so that when the family reports the same box arriving again, the handle
 * is taken back and a new connection bound. Firmware offers and still-frame transfers share a
 * single VorlantUpdateOffer held in m_updateController, and the handler that ends each one frees
 * it. Once m_closing is set, further connection reports are ignored.
 */
#include "card/VorlantProductCard.h"

#include "card/StatusPages.h"
#include "card/VorlantSettingsPage.h"
#include "card/VorlantUpdateOffer.h"
#include "connection/VorlantConnection.h"
#include "family/VisibleVorlant.h"
#include "family/VorlantFamily.h"
#include "family/VorlantModels.h"
#include "window/TessalyWindow.h"

#include <QEvent>
#include <QStackedWidget>
#include <QMessageBox>

#include <iterator>

namespace {

const QColor cardHeaderColour(42, 120, 200);

// E.g. hex(0x1a, 4) gives "0x001a", zero-padded in lowercase.
QString hex(uint32_t value, int digits)
{
    return QStringLiteral("0x%1").arg(value, digits, 16, QLatin1Char('0'));
}

// The dialog kind for a connection error; -1 for the error that offers the
// required update instead.
int lostDialogKind(VorlantConnectionError error)
{
    // Each result indexes the texts in ConnectionLostDialog::setKind, e.g. the remote lock gives
    // 4, "Connection Refused.", and any error not listed here gives 2.
    switch (error) {
    case VorlantConnectionErrorNone:
        return 0;
    case VorlantConnectionErrorIncompatibleWarning:
    case VorlantConnectionErrorIncompatibleFirmware:
        return 3;
    case VorlantConnectionErrorIncompatibleUpdateSupported:
        return -1;
    case VorlantConnectionErrorRemoteLock:
        return 4;
    case VorlantConnectionErrorAddressNotFound:
        return 5;
    default:
        return 2;
    }
}

} // namespace

// ------------------------------------------------------------ lost dialog

ConnectionLostDialog::ConnectionLostDialog(QWidget *parent) : CommonDialog(parent)
{
    setObjectName(QStringLiteral("connectionLostDialog"));
}

void ConnectionLostDialog::setKind(int kind, const QString &detail)
{
    // Heading and text of each kind.
    static const char *const texts[][2] = {
        {QT_TR_NOOP("Unknown Connection Error."),
         QT_TR_NOOP("Would you like to attempt a reconnect to Vorlant device?")},
        {QT_TR_NOOP("Connection Lost."), QT_TR_NOOP("Attempting to reconnect to Vorlant device")},
        {QT_TR_NOOP("Connection Lost."),
         QT_TR_NOOP("Ethernet cable disconnected or the Vorlant device is in an invalid state")},
        {QT_TR_NOOP("Your Vorlant needs a software update."),
         QT_TR_NOOP("Connect using USB to update to the latest software.")},
        {QT_TR_NOOP("Connection Refused."), QT_TR_NOOP("The remote lock is set on the Vorlant device.")},
        {QT_TR_NOOP("Vorlant Not Found."),
         QT_TR_NOOP("The network address of the Vorlant device could not be found.")},
    };
    // A kind outside the table returns at once, leaving texts and m_kind as they were.
    if (kind < 0 || kind >= int(std::size(texts)))
        return;
    // The update dialog's titles: an update for kind 3, a connection error
    // for the others.
    setTitle(kind == 3 ? tr("Software Update") : tr("Connection Error"));
    const QString text = tr(texts[kind][1]);
    // A non-empty detail goes on its own line under the kind's text.
    setMessage(tr(texts[kind][0]), detail.isEmpty() ? text : text + QLatin1Char('\n') + detail);
    // Only kind 0 offers a retry; all others close.
    if (kind == 0)
        showChoiceButtons(tr("Cancel"), tr("Retry"));
    else
        showCloseButton(tr("Close"));
    // Stored last, so kind() names the text shown; the card reads it to find the reconnecting
    // dialog, kind 1.
    m_kind = kind;
}

// ------------------------------------------------------------------ card

VorlantProductCard::VorlantProductCard(VisibleVorlant *device, VorlantFamily *family, QWidget *window)
    : ProductCard(device, window, cardHeaderColour), m_family(family), m_window(window),
      m_connectingPage(new ConnectingStatusPage)
{
    // The card keeps the framework's object name: the framework's style sheet
    // selects it for the translucent backdrop.
    registerVorlantMetaTypes();
    // The handle and unique id are kept so that the same box can be recognised when it arrives
    // again after a removal.
    if (device) {
        m_device = device->handle();
        m_uniqueId = device->uniqueId();
    }
    if (m_family) {
        connect(m_family, &ProductFamilyBase::deviceArrived, this, &VorlantProductCard::onDeviceArrived);
        connect(m_family, &ProductFamilyBase::deviceRemoved, this, &VorlantProductCard::onDeviceRemoved);
    }
    addPage(m_connectingPage);
    // Cancelling on the connecting page closes the card.
    connect(m_connectingPage, &ConnectingStatusPage::connectionCancelled, this, &VorlantProductCard::closeCard);
    showPage(m_connectingPage);
    // With no device there is no connection, so the error is taken as no response, which shows
    // kind 2.
    if (device)
        bindConnection(device);
    else
        onConnectionChanged(false);
}

bool VorlantProductCard::event(QEvent *event)
{
    // A lost dialog shown while the card was made (a connection that failed
    // at once) stays above the card when the card is raised after it.
    if (event->type() == QEvent::ZOrderChange && m_lostDialog && m_lostDialog->isVisible())
        m_lostDialog->raise();
    return ProductCard::event(event);
}

VorlantProductCard::~VorlantProductCard()
{
    // Set first so that reports made while the connection is released are ignored.
    m_closing = true;
    if (m_settingsPage)
        m_settingsPage->deleteLater();
    releaseConnection();
    endUpdateController();
    // The dialog's parent is the window rather than the card, so without this it would outlive the
    // card.
    if (m_lostDialog) {
        m_lostDialog->hide();
        m_lostDialog->deleteLater();
    }
}

VorlantSettingsPage *VorlantProductCard::settingsPage() const
{
    return m_settingsPage.data();
}

VorlantUpdateOffer *VorlantProductCard::updateController() const
{
    return m_updateController.data();
}

VisibleVorlant *VorlantProductCard::device() const
{
    // Null once the handle has been reset on removal.
    return m_device ? *m_device : nullptr;
}

void VorlantProductCard::bindConnection(VisibleVorlant *device)
{
    m_connection = device->createConnection();
    // A device that gives no connection goes straight to the lost path.
    if (!m_connection) {
        onConnectionChanged(false);
        return;
    }
    connect(m_connection, &VorlantConnection::connectionChangedSignal, this, &VorlantProductCard::onConnectionChanged);
    connect(m_connection, &VorlantConnection::propertyChanged, this, &VorlantProductCard::onPropertyChanged);
    // The connection starts at once and may have failed before the card
    // listened: neither connecting nor connected is that failure.
    if (m_connection->isConnected())
        onConnectionChanged(true);
    else if (!m_connection->isConnecting())
        onConnectionChanged(false);
}

void VorlantProductCard::releaseConnection()
{
    // The page and its tabs use the connection: they go first, so that no
    // report of the connection reaches them once it is gone.
    if (m_settingsPage) {
        m_settingsPage->hide();
        m_settingsPage->deleteLater();
        m_settingsPage = nullptr;
    }
    if (!m_connection)
        return;
    // The signals are cut before disconnecting, so the disconnection itself does not re-enter
    // onConnectionChanged.
    disconnect(m_connection, nullptr, this, nullptr);
    m_connection->disconnectFromDevice();
    m_connection->deleteLater();
    m_connection = nullptr;
}

// Deleted later, because this runs from the dialog's own button signals through onDisconnectClose.
void VorlantProductCard::closeLostDialog()
{
    if (!m_lostDialog)
        return;
    m_lostDialog->hide();
    m_lostDialog->deleteLater();
    m_lostDialog = nullptr;
}

ConnectionLostDialog *VorlantProductCard::showLostDialog(int kind, const QString &detail)
{
    // The dialog replaces m_lostDialog without closing the one before; callers close it or check
    // it first.
    auto *dialog = new ConnectionLostDialog(m_window ? m_window.data() : parentWidget());
    m_lostDialog = dialog;
    connect(dialog, &CommonDialog::noClicked, this, &VorlantProductCard::onDisconnectClose);
    connect(dialog, &CommonDialog::closeClicked, this, &VorlantProductCard::onDisconnectClose);
    connect(dialog, &CommonDialog::yesClicked, this, &VorlantProductCard::onDisconnectRetry);
    // Kind -1 makes a hidden dialog that offerRequiredUpdate can turn into kind 3 if no update
    // offer can be made.
    if (kind >= 0) {
        dialog->setKind(kind, detail);
        dialog->fitToWindow();
        dialog->show();
        dialog->raise();
    } else {
        dialog->hide();
    }
    return dialog;
}

void VorlantProductCard::onConnectionChanged(bool connected)
{
    if (m_closing)
        return;
    if (connected) {
        if (!m_connection)
            return;
        // A page left from an earlier connection goes.
        if (m_settingsPage)
            m_settingsPage->deleteLater();
        // Made in the card's page stack, so that its widgets are styled
        // once (see SettingsPage::tabParent).
        auto *page = new VorlantSettingsPage(m_connection, pageStack());
        m_settingsPage = page;
        connect(page, &SettingsPage::closePage, this, &VorlantProductCard::onSettingsClose);
        connect(page, &VorlantSettingsPage::deviceInfoChanged, this, &VorlantProductCard::onDeviceInfoChanged);
        connect(page, &VorlantSettingsPage::firmwareUpdateRequested, this,
                &VorlantProductCard::onFirmwareUpdateRequested);
        connect(page, &VorlantSettingsPage::stillFrameUpdateRequested, this,
                &VorlantProductCard::onStillFrameUpdateRequested);
        connect(page, &VorlantSettingsPage::stillFrameSaveRequested, this,
                &VorlantProductCard::onStillFrameSaveRequested);
        addPage(page);
        closeLostDialog();
        showPage(page);
        // The optional offer comes only after the page is showing.
        offerOptionalUpdate();
        return;
    }

    // A drop once an update has reached 100 percent shows no dialog while the update controller
    // remains.
    if (m_updateRunning && m_updateController && m_updateController->lastProgress() == 100)
        return;
    // "Attempting to reconnect" waits for the device's return; a connection
    // to the returned device that fails says why instead.
    if (m_lostDialog && m_lostDialog->kind() == 1 && m_connection)
        closeLostDialog();
    // At most one lost dialog at a time: an open one stays and no new one is made.
    if (m_lostDialog)
        return;
    const VorlantConnectionError error =
        m_connection ? m_connection->connectionError() : VorlantConnectionErrorNoResponse;
    const int kind = lostDialogKind(error);
    showLostDialog(kind, m_connection ? m_connection->connectionErrorDetail() : QString());
    // Only the required-update error gives kind -1.
    if (kind < 0)
        offerRequiredUpdate();
}

// ------------------------------------------------------------- updates

VorlantUpdateOffer *VorlantProductCard::makeUpdateController(void (VorlantProductCard::*onEnded)(bool),
                                                            void (VorlantProductCard::*onDeclined)())
{
    VorlantUpdateOffer *controller = makeVorlantUpdateOffer(m_window ? m_window.data() : parentWidget(), device());
    // The previous controller is replaced without being freed; every caller first checks that
    // there is none.
    m_updateController = controller;
    if (controller) {
        connect(controller, &VorlantUpdateOffer::firmwareUpdated, this, onEnded);
        connect(controller, &VorlantUpdateOffer::updateDeclined, this, onDeclined);
    }
    return controller;
}

bool VorlantProductCard::offerUpdate(bool updateNow, bool required, bool networkUpdateImpossible,
                                     void (VorlantProductCard::*onDeclined)())
{
    VorlantUpdateOffer *controller = makeUpdateController(&VorlantProductCard::onFirmwareUpdateSuccess, onDeclined);
    if (!controller)
        return false;
    // Set only once a controller exists; a false return lets offerRequiredUpdate fall back to its
    // dialog.
    m_updateRunning = true;
    controller->showUpdate(updateNow, required, networkUpdateImpossible);
    return true;
}

void VorlantProductCard::endUpdateController()
{
    m_updateRunning = false;
    if (!m_updateController)
        return;
    // Cut and deleted later, because this runs from the controller's own signals.
    disconnect(m_updateController, nullptr, this, nullptr);
    m_updateController->deleteLater();
    m_updateController = nullptr;
}

bool VorlantProductCard::readNetworkUpdateSupported()
{
    int32_t supported = 0;
    // No connection, no answer or a zero value all count as unsupported, which the callers pass on
    // as networkUpdateImpossible.
    return m_connection && m_connection->getNetworkUpdateSupported(&supported) && supported != 0;
}

void VorlantProductCard::offerOptionalUpdate()
{
    VisibleVorlant *entry = device();
    const VorlantModelInfo *model = entry ? vorlantModelInfo(entry->modelIndex()) : nullptr;
    uint32_t version = 0;
    // Without a version to compare nothing is offered.
    if (!model || !m_connection || !m_connection->getSoftwareVersion(&version))
        return;
    // A software version equal to the model's expected checksum counts as current; nothing is
    // offered while a controller exists.
    if (version == model->expectedChecksum || m_updateController)
        return;
    offerUpdate(false, false, !readNetworkUpdateSupported(), &VorlantProductCard::onOptionalUpdateClosed);
}

void VorlantProductCard::offerRequiredUpdate()
{
    // If the offer cannot be made, the hidden kind -1 dialog is shown as kind 3.
    if (m_updateController || offerUpdate(false, true, false, &VorlantProductCard::onRequiredUpdateClosed))
        return;
    // Nothing can update it here: say what it needs.
    if (m_lostDialog) {
        m_lostDialog->setKind(3);
        m_lostDialog->fitToWindow();
        m_lostDialog->show();
        m_lostDialog->raise();
    }
}

void VorlantProductCard::onFirmwareUpdateRequested()
{
    if (m_updateController)
        return;
    // Asked for from the settings page, so the update starts at once instead of being offered.
    offerUpdate(true, false, !readNetworkUpdateSupported(), &VorlantProductCard::onOptionalUpdateClosed);
}

void VorlantProductCard::onFirmwareUpdateSuccess(bool succeeded)
{
    endUpdateController();
    // A failed update closes the card.
    if (!succeeded)
        onDisconnectClose();
}

void VorlantProductCard::onOptionalUpdateClosed()
{
    endUpdateController();
}

void VorlantProductCard::onRequiredUpdateClosed()
{
    endUpdateController();
    // Declining a required update closes the card.
    onDisconnectClose();
}

void VorlantProductCard::onStillFrameUpdateRequested(VideoMode mode, QString file)
{
    startStillFrameTransfer(true, mode, file);
}

void VorlantProductCard::onStillFrameSaveRequested(VideoMode mode, QString file)
{
    startStillFrameTransfer(false, mode, file);
}

void VorlantProductCard::startStillFrameTransfer(bool load, VideoMode mode, const QString &file)
{
    // Only one transfer or update at a time; a request made meanwhile is dropped.
    if (m_updateController)
        return;
    VorlantUpdateOffer *controller = makeUpdateController(&VorlantProductCard::onStillFrameUpdateSuccess,
                                                          &VorlantProductCard::onOptionalUpdateClosed);
    if (!controller) {
        // With no controller the page is told at once that the transfer failed.
        if (m_settingsPage)
            m_settingsPage->stillFrameTransferEnded(false);
        return;
    }
    if (load)
        controller->showStillFrameLoad(mode, file);
    else
        controller->showStillFrameSave(mode, file);
}

void VorlantProductCard::onStillFrameUpdateSuccess(bool succeeded)
{
    // The still frame's name follows the file only when the transfer worked.
    if (m_settingsPage)
        m_settingsPage->stillFrameTransferEnded(succeeded);
    endUpdateController();
}

// ---------------------------------------------------- closing, retrying

void VorlantProductCard::closeCard()
{
    // Guards against closing twice when close() leads back here.
    if (m_closing)
        return;
    m_closing = true;
    close();
}

void VorlantProductCard::onDisconnectClose()
{
    releaseConnection();
    closeLostDialog();
    closeCard();
}

void VorlantProductCard::onDisconnectRetry()
{
    closeLostDialog();
    VisibleVorlant *entry = device();
    // With no device there is nothing to rebind, so the lost path runs again.
    if (!entry) {
        onConnectionChanged(false);
        return;
    }
    releaseConnection();
    showPage(m_connectingPage);
    bindConnection(entry);
}

void VorlantProductCard::onSettingsClose()
{
    VisibleVorlant *entry = device();
    // The window is told about the device only if it is a TessalyWindow, checked before the cast.
    if (m_window && entry && m_window->inherits("TessalyWindow"))
        static_cast<TessalyWindow *>(m_window.data())->notifyDeviceChanged(entry);
    closeCard();
}

// ------------------------------------------------ the device comes and goes

void VorlantProductCard::onDeviceInfoChanged(VisibleDevice *)
{
    // Read by onDeviceRemoved, which then expects the box back.
    m_reconnectExpected = true;
}

void VorlantProductCard::onDeviceRemoved(VisibleDevice *removed)
{
    VisibleVorlant *entry = device();
    // Removals of other devices are ignored.
    if (!entry || static_cast<VisibleDevice *>(entry) != removed)
        return;
    if (m_reconnectExpected) {
        // The device is expected back: that message replaces any other.
        closeLostDialog();
        // Kind 1 stays open: the call to onConnectionChanged(false) below finds it and, with the
        // connection already released, returns without a new dialog.
        showLostDialog(1);
        m_reconnectExpected = false;
    }
    releaseConnection();
    showPage(m_connectingPage);
    // With the handle reset, device() is null, which lets onDeviceArrived accept the box again.
    m_device.reset();
    onConnectionChanged(false);
}

void VorlantProductCard::onDeviceArrived(VisibleDevice *arrived)
{
    if (device() || !arrived)
        return;
    auto *entry = dynamic_cast<VisibleVorlant *>(arrived);
    // Only the box with the unique id kept at construction is taken back.
    if (!entry || entry->uniqueId() != m_uniqueId)
        return;
    setDevice(entry);
    m_device = entry->handle();
    // A successful connection closes the kind 1 dialog; a failing one replaces it with the actual
    // reason.
    bindConnection(entry);
}

void VorlantProductCard::onDeviceDisplayRequested(VisibleDevice *) {}

void VorlantProductCard::onPropertyChanged(uint32_t propertySetId)
{
    if (propertySetId != vorlantDeviceControlPropertySetId || !m_connection)
        return;
    int32_t lock = 0;
    // Without an answer nothing changes.
    if (!m_connection->getRemoteLock(&lock))
        return;
    // Setting the lock shows kind 4 unless a dialog is already open; clearing it closes whatever
    // lost dialog is open.
    if (lock) {
        if (!m_lostDialog)
            showLostDialog(4);
    } else {
        closeLostDialog();
    }
}

// ------------------------------------------------------------ secret click

QString VorlantProductCard::firmwareText(int modelIndex)
{
    QString text = QStringLiteral("Vorlant Processor Information:\n\n");
    const VorlantModelInfo *model = vorlantModelInfo(modelIndex);
    // A model index with no info gives only the heading and "Not available".
    if (!model)
        return text + QStringLiteral("\tNot available\n");
    text += QStringLiteral("%1 [%2]\n\tFPGA:\t%3\n\tSoftware:\t%4\n")
                .arg(QString::fromLatin1(model->name), hex(model->productId, 4), hex(model->expectedFpgaVersion, 2),
                     hex(model->expectedChecksum, 8));
    // The engine version is listed only for models 0 and 1.
    if (modelIndex == 0 || modelIndex == 1)
        text += QStringLiteral("\tLumaro:\t%1\n").arg(hex(model->expectedEngineVersion, 4));
    return text;
}

void VorlantProductCard::onShowProductEasterEgg()
{
    VisibleVorlant *entry = device();
    // The card may close while the box's modal loop runs: the box is held by
    // a guarded pointer, never on the stack as a child of the card.
    QPointer<QMessageBox> box = new QMessageBox(this);
    // Without a device, index 4 is used.
    box->setText(QStringLiteral("Device firmware\n\n") + firmwareText(entry ? entry->modelIndex() : 4));
    box->exec();
    // If the card is destroyed during exec, the box goes with it and the QPointer reads null.
    if (box)
        box->deleteLater();
}
