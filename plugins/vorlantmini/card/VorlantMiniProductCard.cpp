#include "VorlantMiniProductCard.h"

#include "ConnectionLostDialog.h"
#include "family/VisibleVorlantMini.h"
#include "VorlantMiniConnection.h"
#include "VorlantMiniSettingsPage.h"

#include "card/StatusPages.h"
#include "window/TessalyWindow.h"

#include <QMessageBox>
#include <QStackedWidget>

namespace {

VorlantMiniProductCard::FirmwareUpdateMaker &updateMaker()
{
    static VorlantMiniProductCard::FirmwareUpdateMaker maker;
    return maker;
}

} // namespace

const QColor VorlantMiniProductCard::highlightColour(57, 115, 221, 255);

void VorlantMiniProductCard::setFirmwareUpdateMaker(FirmwareUpdateMaker maker)
{
    updateMaker() = std::move(maker);
}

VorlantMiniProductCard::VorlantMiniProductCard(VisibleVorlantMini *device, QObject *family, QWidget *window)
    : ProductCard(device, window, highlightColour), m_device(device),
      m_uniqueId(device ? device->uniqueId() : std::string()), m_window(window)
{
    if (family) {
        connect(family, SIGNAL(deviceArrived(VisibleDevice *)), this, SLOT(onDeviceArrived(VisibleDevice *)));
        connect(family, SIGNAL(deviceRemoved(VisibleDevice *)), this, SLOT(onDeviceRemoved(VisibleDevice *)));
        connect(family, SIGNAL(deviceInfoChanged(VisibleDevice *)), this,
                SLOT(onDeviceInfoChanged(VisibleDevice *)));
    }
    m_connectingPage = new ConnectingStatusPage;
    connect(m_connectingPage, &ConnectingStatusPage::connectionCancelled, this, &QWidget::close);
    addPage(m_connectingPage);
    openConnection();
}

VorlantMiniProductCard::~VorlantMiniProductCard()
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

ConnectionLostDialog *VorlantMiniProductCard::lostDialog() const
{
    return m_lostDialog;
}

void VorlantMiniProductCard::openConnection()
{
    if (!m_connection) {
        if (!m_device)
            return;
        m_connection = m_device->createConnection();
        if (!m_connection)
            return;
        connect(m_connection, &VorlantMiniConnection::connectionLost, this, &VorlantMiniProductCard::onConnectionLost);
        connect(m_connection, &VorlantMiniConnection::connectionOpened, this,
                &VorlantMiniProductCard::onConnectionOpened);
        connect(m_connection, &VorlantMiniConnection::connectionClosed, this,
                &VorlantMiniProductCard::onConnectionClosed);
    }
    if (m_connection->isOpen())
        onConnectionOpened();
}

void VorlantMiniProductCard::onConnectionOpened()
{
    closeLostDialog();
    if (m_settingsPage || !m_connection)
        return;
    m_settingsPage = new VorlantMiniSettingsPage(m_connection);
    connect(m_settingsPage, &SettingsPage::closePage, this, &VorlantMiniProductCard::onSettingsClosed);
    connect(m_settingsPage, &VorlantMiniSettingsPage::firmwareUpdateRequested, this,
            &VorlantMiniProductCard::onFirmwareUpdateRequested);
    addPage(m_settingsPage);
    showPage(m_settingsPage);
    // A page with fewer tabs than the last one starts on its first.
    m_settingsPage->selectTab(m_rememberedTab < m_settingsPage->tabs().size() ? m_rememberedTab : 0);
}

void VorlantMiniProductCard::discardConnection()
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

void VorlantMiniProductCard::onConnectionClosed()
{
    discardConnection();
}

void VorlantMiniProductCard::onConnectionLost()
{
    showConnectionLost();
}

void VorlantMiniProductCard::showConnectionLost()
{
    if (m_lostDialog)
        return;
    QWidget *parent = m_window ? m_window.data() : parentWidget();
    m_lostDialog = new ConnectionLostDialog(parent);
    connect(m_lostDialog, &CommonDialog::closeClicked, this, &VorlantMiniProductCard::onDisconnectClose);
    m_lostDialog->setState(m_updateRunning ? ConnectionLostDialog::Rebooting : ConnectionLostDialog::Disconnected);
    m_lostDialog->show();
    m_lostDialog->raise();
}

void VorlantMiniProductCard::closeLostDialog()
{
    if (!m_lostDialog)
        return;
    m_lostDialog->close();
    m_lostDialog->deleteLater();
    m_lostDialog = nullptr;
}

void VorlantMiniProductCard::onDisconnectClose()
{
    closeLostDialog();
    deleteLater();
}

void VorlantMiniProductCard::onDeviceArrived(VisibleDevice *device)
{
    if (!m_device)
        reattach(device);
}

void VorlantMiniProductCard::onDeviceRemoved(VisibleDevice *device)
{
    if (!m_device || device != static_cast<VisibleDevice *>(m_device))
        return;
    discardConnection();
    m_device = nullptr;
    showConnectionLost();
}

void VorlantMiniProductCard::onDeviceDisplayRequested(VisibleDevice *) {}

void VorlantMiniProductCard::onDeviceInfoChanged(VisibleDevice *device)
{
    if (!m_device)
        reattach(device);
    else if (device == static_cast<VisibleDevice *>(m_device))
        setDevice(device);
}

void VorlantMiniProductCard::reattach(VisibleDevice *device)
{
    auto *mini = dynamic_cast<VisibleVorlantMini *>(device);
    // An empty unique id names no unit: it never brings the card back.
    if (!mini || m_uniqueId.empty() || mini->uniqueId() != m_uniqueId)
        return;
    m_device = mini;
    closeLostDialog();
    setDevice(mini);
    openConnection();
}

void VorlantMiniProductCard::onSettingsClosed()
{
    if (m_window && m_device && m_window->inherits("TessalyWindow"))
        static_cast<TessalyWindow *>(m_window.data())->notifyDeviceChanged(m_device);
    hide();
    deleteLater();
}

void VorlantMiniProductCard::onFirmwareUpdateRequested()
{
    if (m_updateRunning || !m_device)
        return;
    if (!updateMaker()) {
        qWarning("VorlantMini: this build cannot update a device's firmware");
        return;
    }
    const unsigned serial = ++m_updateSerial;
    m_updateRunning = true;
    QPointer<VorlantMiniProductCard> self(this);
    QObject *update = updateMaker()(m_device, m_window, [self, serial](bool succeeded) {
        if (self && self->m_updateRunning && serial == self->m_updateSerial)
            self->onFirmwareUpdated(succeeded);
    });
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

void VorlantMiniProductCard::onFirmwareUpdated(bool)
{
    m_updateRunning = false;
    if (m_update)
        m_update->deleteLater();
    m_update = nullptr;
}

void VorlantMiniProductCard::onShowProductEasterEgg()
{
    auto *box = new QMessageBox(this);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setText(tr("Not available\n"));
    box->setWindowModality(Qt::ApplicationModal);
    box->open();
}
