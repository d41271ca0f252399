#pragma once

#include "discovery/BonjourObject.h"

#include <string>

// Browses for the instances of one DNS-SD service type in the default domain.
class BonjourBrowser : public BonjourObject
{
    Q_OBJECT
public:
    explicit BonjourBrowser(QObject *parent = nullptr);

    // Starts browsing for the service type (for example "_pellomaris._tcp").
    // False when this object already browses or the engine refused.
    bool browse(const std::string &serviceType);

signals:
    // An instance announced, or withdrawn, on one network interface (the
    // engine's interface index). The daemon reports an instance once per
    // interface and protocol it is seen on, so one instance may be found
    // several times on one interface and is gone only when every report
    // has been withdrawn.
    void found(const BonjourDevice &device, uint32_t interfaceIndex);
    void lost(const BonjourDevice &device, uint32_t interfaceIndex);
    // The engine reported a failure of the browse (for example the daemon
    // went away); the code is the engine's, unchanged.
    void error(DNSServiceErrorType error);

private:
    static void DNSSD_API browseReply(DNSServiceRef ref, DNSServiceFlags flags, uint32_t interfaceIndex,
                                      DNSServiceErrorType errorCode, const char *serviceName,
                                      const char *regtype, const char *replyDomain, void *context);
};
