#pragma once

#include "discovery/BonjourEngine.h"

#include <QByteArray>

#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// A DNS-SD engine for unit tests, behind the same calls as the client
// library. Every operation gets a socket pair; a test queues a reply, which
// makes the socket readable, and the binding's engine thread then reads it
// through processResult, exactly as with the daemon.
class FakeBonjourEngine : public BonjourEngineCalls
{
public:
    enum Kind { Browse, Resolve, QueryRecord };

    struct Operation
    {
        Kind kind;
        int fds[2] = {-1, -1};
        void *callback = nullptr;
        void *context = nullptr;
        std::string name; // browse: type; resolve: instance name; query: full name
        std::string type;
        std::string domain;
        uint16_t rrtype = 0;
        uint16_t rrclass = 0;
        bool deallocated = false;
        DNSServiceErrorType processError = kDNSServiceErr_NoError;
        std::deque<std::function<void(DNSServiceRef)>> replies;
    };

    FakeBonjourEngine();
    ~FakeBonjourEngine() override;

    // The error code with which the next operations are refused (0: accepted).
    DNSServiceErrorType refuseWith = kDNSServiceErr_NoError;

    DNSServiceErrorType browse(DNSServiceRef *ref, DNSServiceFlags flags, uint32_t interfaceIndex,
                               const char *type, const char *domain, DNSServiceBrowseReply reply,
                               void *context) override;
    DNSServiceErrorType resolve(DNSServiceRef *ref, DNSServiceFlags flags, uint32_t interfaceIndex,
                                const char *name, const char *type, const char *domain,
                                DNSServiceResolveReply reply, void *context) override;
    DNSServiceErrorType queryRecord(DNSServiceRef *ref, DNSServiceFlags flags, uint32_t interfaceIndex,
                                    const char *fullName, uint16_t rrtype, uint16_t rrclass,
                                    DNSServiceQueryRecordReply reply, void *context) override;
    int socketOf(DNSServiceRef ref) override;
    DNSServiceErrorType processResult(DNSServiceRef ref) override;
    void deallocate(DNSServiceRef ref) override;

    int operationCount() const;
    int deallocatedCount() const;
    Operation &operation(int index);

    // Queue one reply for operation index (null texts are passed as null).
    void replyBrowse(int index, DNSServiceFlags flags, DNSServiceErrorType error, const char *name,
                     const char *type, const char *domain, uint32_t interfaceIndex = 0);
    void replyResolve(int index, DNSServiceErrorType error, const char *host, uint16_t portNetworkOrder);
    // The record bytes live only during the callback: afterwards the buffer
    // is overwritten and freed.
    void replyRecord(int index, DNSServiceFlags flags, DNSServiceErrorType error, uint16_t rrtype,
                     const QByteArray &rdata);
    // Makes the next read of operation index fail with the code.
    void failRead(int index, DNSServiceErrorType error);

private:
    DNSServiceRef add(Kind kind, void *callback, void *context);
    void queue(int index, std::function<void(DNSServiceRef)> reply);

    mutable std::mutex m_mutex;
    std::vector<std::unique_ptr<Operation>> m_operations;
};
