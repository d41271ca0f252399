#pragma once

#include "discovery/BonjourObject.h"

#include <QString>

// Looks up the IPv4 address of a host name (an A record over DNS-SD).
class BonjourHostnameLookup : public BonjourObject
{
    Q_OBJECT
public:
    explicit BonjourHostnameLookup(QObject *parent = nullptr);

    // keyName is not interpreted: it comes back in lookedUp so a caller can
    // match answers to requests. False when this object already looks up or
    // the engine refused.
    bool lookup(const QString &keyName, const QString &hostname);

signals:
    void error(const QString &hostname, DNSServiceErrorType error);
    // address is dotted decimal, for example "10.0.0.255".
    void lookedUp(const QString &keyName, const QString &address);

private:
    static void DNSSD_API queryReply(DNSServiceRef ref, DNSServiceFlags flags, uint32_t interfaceIndex,
                                     DNSServiceErrorType errorCode, const char *fullName, uint16_t rrtype,
                                     uint16_t rrclass, uint16_t rdlen, const void *rdata, uint32_t ttl,
                                     void *context);

    QString m_keyName;
    QString m_hostname;
};
