#include "discovery/BonjourDiscovery.h"

#include "discovery/BonjourBrowser.h"
#include "discovery/BonjourQuery.h"

#include <QPointer>

namespace {
const char serviceType[] = "_pellomaris._tcp";
}

BonjourDiscovery::BonjourDiscovery(QObject *parent) : QObject(parent)
{
    createBrowser();
    pollTimer.setInterval(pollIntervalMs);
    connect(&pollTimer, &QTimer::timeout, this, &BonjourDiscovery::bonjourQueryPoll);
    settleTimer.setSingleShot(true);
    settleTimer.setInterval(browseSettleMs);
    connect(&settleTimer, &QTimer::timeout, this, &BonjourDiscovery::bonjourBrowseSettled);
}

BonjourDiscovery::~BonjourDiscovery()
{
    pollTimer.stop();
    settleTimer.stop();
    for (Record *record : qAsConst(records)) {
        delete record->query;
        delete record;
    }
    records.clear();
}

void BonjourDiscovery::createBrowser()
{
    browser = new BonjourBrowser(this);
    connect(browser, &BonjourBrowser::found, this, &BonjourDiscovery::bonjourServiceFound);
    connect(browser, &BonjourBrowser::lost, this, &BonjourDiscovery::bonjourServiceLost);
    connect(browser, &BonjourBrowser::error, this, &BonjourDiscovery::browseFailed);
}

void BonjourDiscovery::start()
{
    if (started)
        return;
    started = true;
    if (!browse())
        browseFailed(browser->lastError());
    pollTimer.start();
}

bool BonjourDiscovery::browse()
{
    return browser->browse(serviceType);
}

void BonjourDiscovery::browseFailed(DNSServiceErrorType error)
{
    if (!available)
        return;
    available = false;
    // A browse that broke off before it settled proves nothing; the next
    // one starts settling anew.
    settling = false;
    settleTimer.stop();
    emit availabilityChanged(false, error);
}

int BonjourDiscovery::indexOf(const BonjourDevice &device) const
{
    for (int i = 0; i < records.size(); ++i) {
        if (records[i]->info.device().name() == device.name())
            return i;
    }
    return -1;
}

void BonjourDiscovery::bonjourServiceFound(const BonjourDevice &device, uint32_t interfaceIndex)
{
    const int index = indexOf(device);
    if (index >= 0) {
        Record *record = records[index];
        ++record->announcements[interfaceIndex];
        record->found = true;
        return;
    }
    auto *record = new Record{BonjourInfo(device, QString()), nullptr, {{interfaceIndex, 1}}, true};
    records.append(record);
    queryTxt(record);
}

void BonjourDiscovery::bonjourServiceLost(const BonjourDevice &device, uint32_t interfaceIndex)
{
    const int index = indexOf(device);
    if (index < 0)
        return;
    QMap<uint32_t, int> &announcements = records[index]->announcements;
    const auto it = announcements.find(interfaceIndex);
    if (it != announcements.end() && --it.value() == 0)
        announcements.erase(it);
    // Still announced on another interface or protocol: still reachable.
    if (!announcements.isEmpty())
        return;
    removeRecord(index);
}

void BonjourDiscovery::removeRecord(int index)
{
    Record *record = records.takeAt(index);
    delete record->query;
    emit deviceRemoved(record->info);
    delete record;
}

void BonjourDiscovery::bonjourBrowseSettled()
{
    if (!settling)
        return;
    settling = false;
    settleTimer.stop();
    QList<Record *> gone;
    for (Record *record : qAsConst(records))
        if (!record->found)
            gone.append(record);
    // Each removal is told at once; whoever hears it may run an event loop
    // meanwhile, so each record is looked up again, and nothing is touched
    // once this object is gone.
    const QPointer<BonjourDiscovery> alive(this);
    for (Record *record : qAsConst(gone)) {
        if (!alive)
            return;
        const int index = records.indexOf(record);
        if (index >= 0 && !records[index]->found)
            removeRecord(index);
    }
}

void BonjourDiscovery::queryTxt(Record *record)
{
    // At most one query per record: one still unanswered after a poll
    // interval is ended before the next is asked, so an instance that went
    // silent does not collect queries.
    delete record->query;
    record->query = nullptr;
    auto *query = new BonjourQuery(this);
    connect(query, &BonjourQuery::error, this, &BonjourDiscovery::bonjourQueryError);
    connect(query, &BonjourQuery::queried, this, &BonjourDiscovery::bonjourQuerySuccess);
    if (!query->query(record->info.device())) {
        delete query;
        return;
    }
    record->query = query;
}

void BonjourDiscovery::finishQuery(Record *record)
{
    if (record && record->query == sender())
        record->query = nullptr;
    if (sender())
        sender()->deleteLater();
}

void BonjourDiscovery::bonjourQueryError(const BonjourDevice &device, DNSServiceErrorType)
{
    const int index = indexOf(device);
    finishQuery(index < 0 ? nullptr : records[index]);
}

void BonjourDiscovery::bonjourQuerySuccess(const BonjourDevice &device, uint16_t length,
                                           const QByteArray &data)
{
    const int index = indexOf(device);
    Record *record = index < 0 ? nullptr : records[index];
    finishQuery(record);
    if (!record)
        return;
    const QMap<QString, QString> before = record->info.txtRecord();
    record->info.parseTxtRecord(data.constData(), qMin(int(length), data.size()));
    if (record->info.isAnnounced()) {
        if (record->info.txtRecord() != before)
            emit deviceUpdated(record->info);
        return;
    }
    record->info.setAnnounced(true);
    emit deviceArrived(record->info);
}

void BonjourDiscovery::bonjourQueryPoll()
{
    if (!available) {
        // The browse broke off or was refused: try again with a new browser,
        // so discovery recovers when the daemon comes back.
        delete browser;
        createBrowser();
        // What the last browse announced is void: the new one must find
        // every instance again before it has settled.
        for (Record *record : qAsConst(records)) {
            record->announcements.clear();
            record->found = false;
        }
        if (!browse())
            return;
        available = true;
        settling = true;
        settleTimer.start();
        emit availabilityChanged(true, kDNSServiceErr_NoError);
    }
    const QList<Record *> current = records;
    for (Record *record : current)
        queryTxt(record);
}
