#include "window/AddByIpAddressController.h"

#include "window/AddByIpAddressWidget.h"
#include "discovery/BonjourInfoQuery.h"
#include "style/Validators.h"

AddByIpAddressController::AddByIpAddressController(QObject *parent)
    : QObject(parent), m_queryPort(BonjourInfoQuery::defaultPort),
      m_repeatInterval(BonjourInfoQuery::defaultRepeatInterval)
{
    m_searchTimer.setSingleShot(true);
    connect(&m_searchTimer, &QTimer::timeout, this, &AddByIpAddressController::onSearchTimedOut);
}

AddByIpAddressController::~AddByIpAddressController()
{
    discardQuery();
}

void AddByIpAddressController::setWidget(AddByIpAddressWidget *widget)
{
    if (m_widget)
        disconnect(m_widget, nullptr, this, nullptr);
    m_widget = widget;
    if (!widget)
        return;
    connect(widget, &AddByIpAddressWidget::addDevice, this, &AddByIpAddressController::onAdd);
    connect(widget, &AddByIpAddressWidget::closePressed, this, &AddByIpAddressController::cleanUp);
    connect(widget, &AddByIpAddressWidget::searchCancelled, this,
            &AddByIpAddressController::onSearchCancelled);
    widget->setState(AddByIpAddressWidget::Input);
}

void AddByIpAddressController::discardQuery()
{
    m_searchTimer.stop();
    if (!m_query)
        return;
    // A discarded search can no longer report, even if its answer is already
    // waiting in the socket.
    disconnect(m_query, nullptr, this, nullptr);
    m_query->deleteLater();
    m_query = nullptr;
}

void AddByIpAddressController::onAdd()
{
    if (!m_widget)
        return;
    m_widget->setState(AddByIpAddressWidget::Looking);
    discardQuery();

    // Octets with leading zeros are read in decimal, as the user meant them.
    const QHostAddress address = ipv4AddressFromText(m_widget->address());
    if (address.isNull()) {
        m_widget->setState(AddByIpAddressWidget::NotFound);
        return;
    }
    m_query = new BonjourInfoQuery;
    m_query->setPort(m_queryPort);
    m_query->setRepeatInterval(m_repeatInterval);
    connect(m_query, &BonjourInfoQuery::bonjourInfoQueryReceived, this,
            &AddByIpAddressController::onBonjourInfoQueryReceived);
    if (m_searchTimeout > 0)
        m_searchTimer.start(m_searchTimeout);
    m_query->start(address); // a refused send is repeated by the query's timer
}

void AddByIpAddressController::onBonjourInfoQueryReceived(bool ok)
{
    if (!m_query || sender() != m_query)
        return; // a discarded search
    m_searchTimer.stop();
    if (ok) {
        const BonjourInfo info = m_query->info();
        emit deviceAddedByIP(info);
        if (m_widget)
            m_widget->setState(AddByIpAddressWidget::Found); // closes the dialog, which cleans up
        discardQuery();
    } else {
        // The query asks no more after an answer; it has nothing left to do.
        discardQuery();
        if (m_widget)
            m_widget->setState(AddByIpAddressWidget::NotFound);
    }
}

void AddByIpAddressController::onSearchTimedOut()
{
    if (!m_query)
        return;
    discardQuery();
    if (m_widget)
        m_widget->setState(AddByIpAddressWidget::NotFound);
}

void AddByIpAddressController::onSearchCancelled()
{
    discardQuery();
}

void AddByIpAddressController::cleanUp()
{
    discardQuery();
}
