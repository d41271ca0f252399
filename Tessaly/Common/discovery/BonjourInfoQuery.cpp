/*
 * Asks one address for the device service through a DNSQuery, repeating the question on a
 * single-shot timer until the first reply comes, then builds a BonjourInfo from that reply. start
 * resets the state and arms the timer. onTimeout re-sends and re-arms it. onDNSResponseReceived
 * stops it and emits the result once.
 */
#include "discovery/BonjourInfoQuery.h"

#include "discovery/DNSQuery.h"

#include <QStringList>

namespace {
const QString deviceServiceName = QStringLiteral("_pellomaris._tcp.local");
}

BonjourInfoQuery::BonjourInfoQuery(QObject *parent) : QObject(parent), m_query(new DNSQuery(this))
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &BonjourInfoQuery::onTimeout);
    connect(m_query, &DNSQuery::DNSResponseReceived, this, &BonjourInfoQuery::onDNSResponseReceived);
}

BonjourInfoQuery::~BonjourInfoQuery() = default;

bool BonjourInfoQuery::start(const QHostAddress &address)
{
    m_address = address;
    // Cleared so that a second start can report again.
    m_answered = false;
    m_timer.start(m_interval);
    return m_query->send(m_address, m_port, deviceServiceName);
}

void BonjourInfoQuery::onTimeout()
{
    if (m_answered)
        return;
    m_timer.start(m_interval);
    m_query->send(m_address, m_port, deviceServiceName);
}

void BonjourInfoQuery::onDNSResponseReceived(bool ok)
{
    if (m_answered)
        return; // the first reply decides
    m_answered = true;
    m_timer.stop();
    if (ok) {
        const DNSResponse &response = m_query->response();
        // Example: "_pellomaris._tcp.local" gives type "_pellomaris._tcp." and domain "local.".
        const QStringList labels = response.questionName.split(QLatin1Char('.'));
        const QString type = QStringList(labels.mid(0, 2)).join(QLatin1Char('.')) + QLatin1Char('.');
        const QString domain = QStringList(labels.mid(2)).join(QLatin1Char('.')) + QLatin1Char('.');
        const BonjourDevice device(response.answer.instanceName.toStdString(), type.toStdString(),
                                   domain.toStdString());
        m_info = BonjourInfo(device, m_address.toString());
        // Only the first TXT record among the additional records is parsed.
        for (const auto &record : response.additionalRecords) {
            if (record->type == DNSWire::typeTXT) {
                m_info.parseTxtRecord(record->txtData(), record->txtLength());
                break;
            }
        }
    }
    emit bonjourInfoQueryReceived(ok);
}
