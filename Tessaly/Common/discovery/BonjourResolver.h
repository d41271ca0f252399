#pragma once

#include "discovery/BonjourObject.h"

#include <QString>

// Resolves one service instance to its host name and port.
class BonjourResolver : public BonjourObject
{
    Q_OBJECT
public:
    explicit BonjourResolver(QObject *parent = nullptr);

    // False when this object already resolves or the engine refused.
    bool resolve(const BonjourDevice &device);

signals:
    void error(const BonjourDevice &device, DNSServiceErrorType error);
    // The host name as the daemon reports it and the port in host byte order.
    void resolved(const BonjourDevice &device, const QString &host, uint16_t port);

private:
    static void DNSSD_API resolveReply(DNSServiceRef ref, DNSServiceFlags flags, uint32_t interfaceIndex,
                                       DNSServiceErrorType errorCode, const char *fullName,
                                       const char *hostTarget, uint16_t port, uint16_t txtLength,
                                       const unsigned char *txtRecord, void *context);

    BonjourDevice m_device;
};
