#pragma once

#include "discovery/BonjourInfo.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QTimer>

#include <dns_sd.h>

#include <cstdint>

class BonjourBrowser;
class BonjourQuery;

// Finds the maker's devices on the network: browses the service type, keeps
// one record per service instance (matched by instance name alone), reads each
// instance's TXT record as soon as it is found and again on every poll, and
// reports arrivals, TXT changes and removals. Host names and ports are left to
// the families. GUI thread only.
class BonjourDiscovery : public QObject
{
    Q_OBJECT
public:
    static constexpr int pollIntervalMs = 2000;

    explicit BonjourDiscovery(QObject *parent = nullptr);
    ~BonjourDiscovery() override;

    // Starts browsing and polling; later calls do nothing.
    void start();

    // False while the DNS-SD daemon cannot be reached (the browse was refused
    // or broke off); each poll then tries to browse again.
    bool isAvailable() const { return available; }

    // Number of records (instances found and not lost).
    int recordCount() const { return records.size(); }

signals:
    void deviceArrived(const BonjourInfo &info);
    void deviceRemoved(const BonjourInfo &info);
    void deviceUpdated(const BonjourInfo &info);
    // Declared for the families' convenience; never emitted here.
    void deviceResolved(const BonjourInfo &info, const QString &ipAddress, uint16_t port);
    // Discovery stopped or started working again; error is the engine's code
    // (kDNSServiceErr_NoError when available).
    void availabilityChanged(bool available, DNSServiceErrorType error);

public slots:
    void bonjourServiceFound(const BonjourDevice &device);
    void bonjourServiceLost(const BonjourDevice &device);
    void bonjourQueryError(const BonjourDevice &device, DNSServiceErrorType error);
    void bonjourQuerySuccess(const BonjourDevice &device, uint16_t length, const QByteArray &data);
    void bonjourQueryPoll();

private:
    struct Record
    {
        BonjourInfo info;
        // The one TXT query of this record still waiting for its answer.
        BonjourQuery *query = nullptr;
    };

    int indexOf(const BonjourDevice &device) const;
    void queryTxt(Record *record);
    void finishQuery(Record *record);
    bool browse();
    void browseFailed(DNSServiceErrorType error);
    void createBrowser();

    bool started = false;
    bool available = true;
    BonjourBrowser *browser = nullptr;
    QList<Record *> records;
    QTimer pollTimer;
};
