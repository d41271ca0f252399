#pragma once

#include "discovery/BonjourObject.h"

#include <QByteArray>

// Reads the TXT record of one service instance, and every change of it.
class BonjourQuery : public BonjourObject
{
    Q_OBJECT
public:
    explicit BonjourQuery(QObject *parent = nullptr);

    // False when this object already queries, the full name cannot be made
    // or the engine refused.
    bool query(const BonjourDevice &device);

signals:
    void error(const BonjourDevice &device, DNSServiceErrorType error);
    // Every TXT answer, also one being withdrawn. data is the record's own
    // copy of the TXT bytes (length of them), parsed with
    // BonjourInfo::parseTxtRecord(data.constData(), length).
    void queried(const BonjourDevice &device, uint16_t length, const QByteArray &data);

private:
    static void DNSSD_API queryReply(DNSServiceRef ref, DNSServiceFlags flags, uint32_t interfaceIndex,
                                     DNSServiceErrorType errorCode, const char *fullName, uint16_t rrtype,
                                     uint16_t rrclass, uint16_t rdlen, const void *rdata, uint32_t ttl,
                                     void *context);

    BonjourDevice m_device;
};
