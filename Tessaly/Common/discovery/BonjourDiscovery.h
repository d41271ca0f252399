#pragma once

#include "discovery/BonjourInfo.h"

#include <QByteArray>
#include <QList>
#include <QMap>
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
//
// The daemon announces an instance once per interface and protocol it is seen
// on; a record counts those announcements and is lost only when all of them
// are withdrawn, so a device that leaves one link but is still reachable on
// another stays. When the daemon goes away and comes back, the new browse
// finds the instances again; the records it has not found once it has
// settled (browseSettleMs) belong to devices that left meanwhile and are
// lost.
class BonjourDiscovery : public QObject
{
    Q_OBJECT
public:
    static constexpr int pollIntervalMs = 2000;
    // How long a browse started again after the daemon came back runs before
    // the records it has not found are taken as gone: time for a few rounds
    // of the daemon's questions on the network.
    static constexpr int browseSettleMs = 5000;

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
    void bonjourServiceFound(const BonjourDevice &device, uint32_t interfaceIndex = 0);
    void bonjourServiceLost(const BonjourDevice &device, uint32_t interfaceIndex = 0);
    void bonjourQueryError(const BonjourDevice &device, DNSServiceErrorType error);
    void bonjourQuerySuccess(const BonjourDevice &device, uint16_t length, const QByteArray &data);
    void bonjourQueryPoll();
    // The browse started again after the daemon came back has settled: every
    // record it has not found is lost. Nothing unless such a browse runs.
    void bonjourBrowseSettled();

private:
    struct Record
    {
        BonjourInfo info;
        // The one TXT query of this record still waiting for its answer.
        BonjourQuery *query = nullptr;
        // Announcements of the current browse not yet withdrawn, per
        // interface index (one per protocol on that interface).
        QMap<uint32_t, int> announcements;
        // Found by the current browse (false from a new browse until it
        // finds the instance again).
        bool found = true;
    };

    int indexOf(const BonjourDevice &device) const;
    void queryTxt(Record *record);
    void finishQuery(Record *record);
    bool browse();
    void browseFailed(DNSServiceErrorType error);
    void createBrowser();
    void removeRecord(int index);

    bool started = false;
    bool available = true;
    // A browse started again after the daemon came back, not yet settled.
    bool settling = false;
    BonjourBrowser *browser = nullptr;
    QList<Record *> records;
    QTimer pollTimer;
    QTimer settleTimer;
};
