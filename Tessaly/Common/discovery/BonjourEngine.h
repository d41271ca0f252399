#pragma once

#include <dns_sd.h>

#include <functional>

// The DNS-SD calls that the binding objects make. The default forwards each
// call to the DNS-SD client library, which talks to the system's mDNS daemon;
// unit tests install a fake engine with setBonjourEngineCalls().
class BonjourEngineCalls
{
public:
    virtual ~BonjourEngineCalls();

    virtual DNSServiceErrorType browse(DNSServiceRef *ref, DNSServiceFlags flags, uint32_t interfaceIndex,
                                       const char *type, const char *domain, DNSServiceBrowseReply reply,
                                       void *context);
    virtual DNSServiceErrorType resolve(DNSServiceRef *ref, DNSServiceFlags flags, uint32_t interfaceIndex,
                                        const char *name, const char *type, const char *domain,
                                        DNSServiceResolveReply reply, void *context);
    virtual DNSServiceErrorType queryRecord(DNSServiceRef *ref, DNSServiceFlags flags,
                                            uint32_t interfaceIndex, const char *fullName, uint16_t rrtype,
                                            uint16_t rrclass, DNSServiceQueryRecordReply reply,
                                            void *context);
    // Writes name.type.domain (escaped) into fullName, which holds
    // kDNSServiceMaxDomainName bytes; 0 on success, -1 on failure.
    virtual int constructFullName(char *fullName, const char *service, const char *type, const char *domain);
    // The socket that becomes readable when the operation has a reply waiting.
    virtual int socketOf(DNSServiceRef ref);
    // Reads the waiting reply and runs the operation's callback.
    virtual DNSServiceErrorType processResult(DNSServiceRef ref);
    virtual void deallocate(DNSServiceRef ref);
};

// The calls in use: the installed fake, or the client library.
BonjourEngineCalls *bonjourEngineCalls();
// Installs calls for the binding objects (nullptr restores the client library).
// Only while no binding object exists.
void setBonjourEngineCalls(BonjourEngineCalls *calls);

// The engine thread of this deliverable: every DNS-SD call, reply and
// release of an operation happens on it, so the client library is never used
// from two threads at once. Started by the first binding object, stopped by
// the last (BonjourObject keeps the count).
namespace BonjourEngine {
// Starts the thread; false when it could not be started.
bool start();
void stop();
bool isRunning();
bool isEngineThread();
// Runs fn on the engine thread and waits until it has returned.
void run(const std::function<void()> &fn);
} // namespace BonjourEngine
