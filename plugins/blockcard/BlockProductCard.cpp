#include "BlockProductCard.h"

#include "BlockConnection.h"
#include "BlockSettingsPage.h"
#include "ConnectionLostDialog.h"

#include "card/StatusPages.h"
#include "contract/VisibleDevice.h"
#include "window/TessalyWindow.h"

#include <QEvent>
#include <QMessageBox>
#include <QStackedWidget>

const QColor BlockProductCard::highlightColour(57, 115, 221, 255);

BlockProductCard::BlockProductCard(VisibleDevice *device, const std::string &uniqueId, QObject *family,
                                   QWidget *window, bool followInfoChanges)
    : ProductCard(device, window, highlightColour), m_device(device), m_uniqueId(uniqueId), m_window(window)
{
    if (family) {
        connect(family, SIGNAL(deviceArrived(VisibleDevice *)), this, SLOT(onDeviceArrived(VisibleDevice *)));
        connect(family, SIGNAL(deviceRemoved(VisibleDevice *)), this, SLOT(onDeviceRemoved(VisibleDevice *)));
        if (followInfoChanges)
            connect(family, SIGNAL(deviceInfoChanged(VisibleDevice *)), this,
                    SLOT(onDeviceInfoChanged(VisibleDevice *)));
    }
    m_connectingPage = new ConnectingStatusPage;
    connect(m_connectingPage, &ConnectingStatusPage::connectionCancelled, this, &QWidget::close);
    addPage(m_connectingPage);
}

bool BlockProductCard::event(QEvent *event)
{
    // A lost dialog shown while the card was made (a connection lost at
    // once) stays above the card when the family raises the card after it.
    if (event->type() == QEvent::ZOrderChange && m_lostDialog && m_lostDialog->isVisible())
        m_lostDialog->raise();
    return ProductCard::event(event);
}

BlockProductCard::~BlockProductCard()
{
    // The tabs use the connection: the page goes first.
    delete m_settingsPage;
    m_settingsPage = nullptr;
    if (m_connection) {
        m_connection->disconnect(this);
        delete m_connection;
        m_connection = nullptr;
    }
    closeLostDialog();
    if (m_update)
        m_update->deleteLater();
}

ConnectionLostDialog *BlockProductCard::lostDialog() const
{
    return m_lostDialog;
}

void BlockProductCard::openConnection()
{
    if (!m_connection) {
        if (!m_device)
            return;
        m_connection = createConnection();
        if (!m_connection)
            return;
        connect(m_connection, &BlockConnection::connectionLost, this, &BlockProductCard::onConnectionLost);
        connect(m_connection, &BlockConnection::connectionOpened, this, &BlockProductCard::onConnectionOpened);
        connect(m_connection, &BlockConnection::connectionClosed, this, &BlockProductCard::onConnectionClosed);
    }
    // A connection that opened (or failed) before the card listened is read
    // once here.
    if (m_connection->isOpen())
        onConnectionOpened();
    else if (m_connection->isLost())
        onConnectionLost();
}

void BlockProductCard::onConnectionOpened()
{
    closeLostDialog();
    if (m_settingsPage || !m_connection)
        return;
    // Made in the card's page stack, so that its widgets are styled once
    // (see SettingsPage::tabParent).
    m_settingsPage = createSettingsPage(m_connection, pageStack());
    connect(m_settingsPage, &SettingsPage::closePage, this, &BlockProductCard::onSettingsClosed);
    connect(m_settingsPage, &BlockSettingsPage::firmwareUpdateRequested, this,
            &BlockProductCard::onFirmwareUpdateRequested);
    addPage(m_settingsPage);
    showPage(m_settingsPage);
    // A page with fewer tabs than the last one starts on its first.
    m_settingsPage->selectTab(m_rememberedTab < m_settingsPage->tabs().size() ? m_rememberedTab : 0);
}

void BlockProductCard::discardConnection()
{
    if (m_settingsPage) {
        m_rememberedTab = m_settingsPage->currentTab();
        // The page may be on the stack of one of its own signals: it goes
        // after this event, the connection after it.
        m_settingsPage->hide();
        pageStack()->removeWidget(m_settingsPage);
        m_settingsPage->deleteLater();
        m_settingsPage = nullptr;
    }
    if (m_connection) {
        // This may run inside the connection's own signal: nothing of it
        // reaches the card or the old tabs any more, and it goes later.
        m_connection->disconnect();
        m_connection->deleteLater();
        m_connection = nullptr;
    }
    showPage(m_connectingPage);
}

void BlockProductCard::onConnectionClosed()
{
    discardConnection();
}

void BlockProductCard::onConnectionLost()
{
    showConnectionLost();
}

void BlockProductCard::showConnectionLost()
{
    if (m_lostDialog)
        return;
    QWidget *parent = m_window ? m_window.data() : parentWidget();
    m_lostDialog = new ConnectionLostDialog(parent);
    connect(m_lostDialog, &CommonDialog::closeClicked, this, &BlockProductCard::onDisconnectClose);
    m_lostDialog->setState(m_updateRunning ? ConnectionLostDialog::Rebooting : ConnectionLostDialog::Disconnected);
    m_lostDialog->show();
    m_lostDialog->raise();
}

void BlockProductCard::closeLostDialog()
{
    if (!m_lostDialog)
        return;
    m_lostDialog->close();
    m_lostDialog->deleteLater();
    m_lostDialog = nullptr;
}

void BlockProductCard::onDisconnectClose()
{
    closeLostDialog();
    deleteLater();
}

void BlockProductCard::onDeviceArrived(VisibleDevice *device)
{
    if (!m_device)
        reattach(device);
}

void BlockProductCard::onDeviceRemoved(VisibleDevice *device)
{
    if (!m_device || device != m_device)
        return;
    discardConnection();
    m_device = nullptr;
    showConnectionLost();
}

void BlockProductCard::onDeviceDisplayRequested(VisibleDevice *) {}

void BlockProductCard::onDeviceInfoChanged(VisibleDevice *device)
{
    if (!m_device)
        reattach(device);
    else if (device == m_device)
        setDevice(device);
}

void BlockProductCard::reattach(VisibleDevice *device)
{
    // The same unit back (an empty unique id names none): the card follows it.
    if (!device || m_uniqueId.empty() || uniqueIdOf(device) != m_uniqueId)
        return;
    m_device = device;
    closeLostDialog();
    setDevice(device);
    openConnection();
}

void BlockProductCard::onSettingsClosed()
{
    if (m_window && m_device && m_window->inherits("TessalyWindow"))
        static_cast<TessalyWindow *>(m_window.data())->notifyDeviceChanged(m_device);
    hide();
    deleteLater();
}

void BlockProductCard::onFirmwareUpdateRequested()
{
    if (m_updateRunning || !m_device)
        return;
    const unsigned serial = ++m_updateSerial;
    m_updateRunning = true;
    QPointer<BlockProductCard> self(this);
    bool available = false;
    QObject *update = startFirmwareUpdate(
        m_window, [self, serial](bool succeeded) {
            if (self && self->m_updateRunning && serial == self->m_updateSerial)
                self->onFirmwareUpdated(succeeded);
        },
        &available);
    if (!available) {
        m_updateRunning = false;
        qWarning("%s: this build cannot update a device's firmware", metaObject()->className());
        return;
    }
    if (!m_updateRunning || serial != m_updateSerial) {
        // Told before the maker returned.
        if (update)
            update->deleteLater();
        return;
    }
    if (!update) {
        m_updateRunning = false;
        return;
    }
    m_update = update;
    // An update that goes away without telling its outcome ends too.
    connect(update, &QObject::destroyed, this, [this, serial] {
        if (serial == m_updateSerial)
            m_updateRunning = false;
    });
}

void BlockProductCard::onFirmwareUpdated(bool)
{
    m_updateRunning = false;
    if (m_update)
        m_update->deleteLater();
    m_update = nullptr;
}

void BlockProductCard::onShowProductEasterEgg()
{
    auto *box = new QMessageBox(this);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setText(tr("Not available\n"));
    box->setWindowModality(Qt::ApplicationModal);
    box->open();
}
