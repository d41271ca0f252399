#include "QuessaProductCard.h"

#include "ConnectionLostDialog.h"
#include "QuessaConnection.h"
#include "QuessaSettingsPage.h"
#include "family/VisibleQuessa.h"

#include "card/StatusPages.h"
#include "window/TessalyWindow.h"

#include <QMessageBox>
#include <QStackedWidget>

namespace {

QuessaProductCard::FirmwareUpdateMaker &updateMaker()
{
    static QuessaProductCard::FirmwareUpdateMaker maker;
    return maker;
}

} // namespace

const QColor QuessaProductCard::highlightColour(57, 115, 221, 255);

void QuessaProductCard::setFirmwareUpdateMaker(FirmwareUpdateMaker maker)
{
    updateMaker() = std::move(maker);
}

QuessaProductCard::QuessaProductCard(VisibleQuessa *device, QObject *family, QWidget *window)
    : ProductCard(device, window, highlightColour), m_device(device),
      m_uniqueId(device ? device->uniqueId() : std::string()), m_window(window)
{
    // A device the family announces as changed does not refresh the card.
    if (family) {
        connect(family, SIGNAL(deviceArrived(VisibleDevice *)), this, SLOT(onDeviceArrived(VisibleDevice *)));
        connect(family, SIGNAL(deviceRemoved(VisibleDevice *)), this, SLOT(onDeviceRemoved(VisibleDevice *)));
    }
    m_connectingPage = new ConnectingStatusPage;
    connect(m_connectingPage, &ConnectingStatusPage::connectionCancelled, this, &QWidget::close);
    addPage(m_connectingPage);
    openConnection();
}

QuessaProductCard::~QuessaProductCard()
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

ConnectionLostDialog *QuessaProductCard::lostDialog() const
{
    return m_lostDialog;
}

void QuessaProductCard::openConnection()
{
    if (!m_connection) {
        if (!m_device)
            return;
        m_connection = m_device->createConnection();
        if (!m_connection)
            return;
        connect(m_connection, &QuessaConnection::connectionLost, this, &QuessaProductCard::onConnectionLost);
        connect(m_connection, &QuessaConnection::connectionOpened, this, &QuessaProductCard::onConnectionOpened);
        connect(m_connection, &QuessaConnection::connectionClosed, this, &QuessaProductCard::onConnectionClosed);
    }
    if (m_connection->isOpen())
        onConnectionOpened();
}

void QuessaProductCard::onConnectionOpened()
{
    closeLostDialog();
    if (m_settingsPage || !m_connection)
        return;
    m_settingsPage = new QuessaSettingsPage(m_connection);
    connect(m_settingsPage, &SettingsPage::closePage, this, &QuessaProductCard::onSettingsClosed);
    connect(m_settingsPage, &QuessaSettingsPage::firmwareUpdateRequested, this,
            &QuessaProductCard::onFirmwareUpdateRequested);
    connect(m_settingsPage, &QuessaSettingsPage::settingsSaved, this, &QuessaProductCard::settingsSaved);
    addPage(m_settingsPage);
    showPage(m_settingsPage);
    m_settingsPage->selectTab(m_rememberedTab);
}

void QuessaProductCard::discardConnection()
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

void QuessaProductCard::onConnectionClosed()
{
    discardConnection();
}

void QuessaProductCard::onConnectionLost()
{
    showConnectionLost();
}

void QuessaProductCard::showConnectionLost()
{
    if (m_lostDialog)
        return;
    QWidget *parent = m_window ? m_window.data() : parentWidget();
    m_lostDialog = new ConnectionLostDialog(parent);
    connect(m_lostDialog, &CommonDialog::closeClicked, this, &QuessaProductCard::onDisconnectClose);
    m_lostDialog->setState(m_update ? ConnectionLostDialog::Rebooting : ConnectionLostDialog::Disconnected);
    m_lostDialog->show();
    m_lostDialog->raise();
}

void QuessaProductCard::closeLostDialog()
{
    if (!m_lostDialog)
        return;
    m_lostDialog->close();
    m_lostDialog->deleteLater();
    m_lostDialog = nullptr;
}

void QuessaProductCard::onDisconnectClose()
{
    closeLostDialog();
    deleteLater();
}

void QuessaProductCard::onDeviceArrived(VisibleDevice *device)
{
    if (m_device)
        return;
    // The same unit back (an empty unique id names none): the card follows it.
    auto *quessa = dynamic_cast<VisibleQuessa *>(device);
    if (!quessa || m_uniqueId.empty() || quessa->uniqueId() != m_uniqueId)
        return;
    m_device = quessa;
    closeLostDialog();
    setDevice(quessa);
    openConnection();
}

void QuessaProductCard::onDeviceRemoved(VisibleDevice *device)
{
    if (!m_device || device != static_cast<VisibleDevice *>(m_device))
        return;
    discardConnection();
    m_device = nullptr;
    showConnectionLost();
}

void QuessaProductCard::onDeviceInfoChanged(VisibleDevice *device)
{
    if (device)
        setDevice(device);
}

void QuessaProductCard::onSettingsClosed()
{
    if (m_window && m_device && m_window->inherits("TessalyWindow"))
        static_cast<TessalyWindow *>(m_window.data())->notifyDeviceChanged(m_device);
    hide();
    deleteLater();
}

void QuessaProductCard::onFirmwareUpdateRequested()
{
    if (m_update || !m_device || !updateMaker())
        return;
    m_update = updateMaker()(m_device, m_window);
    if (!m_update)
        return;
    connect(m_update, SIGNAL(firmwareUpdated(bool)), this, SLOT(onFirmwareUpdated(bool)));
    // At once, without the offer.
    QMetaObject::invokeMethod(m_update, "showUpdate", Q_ARG(bool, true));
}

void QuessaProductCard::onFirmwareUpdated(bool)
{
    if (m_update)
        m_update->deleteLater();
    m_update = nullptr;
}

void QuessaProductCard::onShowProductEasterEgg()
{
    auto *box = new QMessageBox(this);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setText(tr("Not available\n"));
    box->setWindowModality(Qt::ApplicationModal);
    box->open();
}
