#pragma once

#include "discovery/BonjourInfo.h"

#include <QHostAddress>
#include <QObject>
#include <QTimer>

class DNSQuery;

// Asks a typed address for its device's DNS-SD records, repeating the
// question until a reply comes, and builds the device's BonjourInfo from it.
// The caller ends the search by deleting the object.
class BonjourInfoQuery : public QObject
{
    Q_OBJECT
public:
    static constexpr quint16 defaultPort = 5353;
    static constexpr int defaultRepeatInterval = 2000; // ms

    explicit BonjourInfoQuery(QObject *parent = nullptr);
    ~BonjourInfoQuery() override;

    // Remembers the address, sends the question for the device service and
    // repeats it every repeat interval until a reply comes; the send's result.
    bool start(const QHostAddress &address);

    // The result, valid after bonjourInfoQueryReceived(true).
    const BonjourInfo &info() const { return m_info; }

    // The destination port (5353) and the repeat interval (2000 ms), for tests.
    void setPort(quint16 port) { m_port = port; }
    void setRepeatInterval(int ms) { m_interval = ms; }

signals:
    // Once, for the first reply: true with a usable reply, false otherwise.
    void bonjourInfoQueryReceived(bool found);

public slots:
    void onDNSResponseReceived(bool ok);
    void onTimeout();

private:
    BonjourInfo m_info;
    DNSQuery *m_query;
    QHostAddress m_address;
    QTimer m_timer;
    quint16 m_port = defaultPort;
    int m_interval = defaultRepeatInterval;
    bool m_answered = false;
};
