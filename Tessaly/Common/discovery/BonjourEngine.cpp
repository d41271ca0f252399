#include "discovery/BonjourEngine.h"

#include <QObject>
#include <QThread>

#include <atomic>
#include <cstdlib>

BonjourEngineCalls::~BonjourEngineCalls() = default;

DNSServiceErrorType BonjourEngineCalls::browse(DNSServiceRef *ref, DNSServiceFlags flags,
                                               uint32_t interfaceIndex, const char *type, const char *domain,
                                               DNSServiceBrowseReply reply, void *context)
{
    return DNSServiceBrowse(ref, flags, interfaceIndex, type, domain, reply, context);
}

DNSServiceErrorType BonjourEngineCalls::resolve(DNSServiceRef *ref, DNSServiceFlags flags,
                                                uint32_t interfaceIndex, const char *name, const char *type,
                                                const char *domain, DNSServiceResolveReply reply,
                                                void *context)
{
    return DNSServiceResolve(ref, flags, interfaceIndex, name, type, domain, reply, context);
}

DNSServiceErrorType BonjourEngineCalls::queryRecord(DNSServiceRef *ref, DNSServiceFlags flags,
                                                    uint32_t interfaceIndex, const char *fullName,
                                                    uint16_t rrtype, uint16_t rrclass,
                                                    DNSServiceQueryRecordReply reply, void *context)
{
    return DNSServiceQueryRecord(ref, flags, interfaceIndex, fullName, rrtype, rrclass, reply, context);
}

int BonjourEngineCalls::constructFullName(char *fullName, const char *service, const char *type,
                                          const char *domain)
{
    return DNSServiceConstructFullName(fullName, service, type, domain);
}

int BonjourEngineCalls::socketOf(DNSServiceRef ref)
{
    return DNSServiceRefSockFD(ref);
}

DNSServiceErrorType BonjourEngineCalls::processResult(DNSServiceRef ref)
{
    return DNSServiceProcessResult(ref);
}

void BonjourEngineCalls::deallocate(DNSServiceRef ref)
{
    DNSServiceRefDeallocate(ref);
}

namespace {
BonjourEngineCalls libraryCalls;
std::atomic<BonjourEngineCalls *> installedCalls{nullptr};

// Touched only by the thread that creates and destroys binding objects, under
// the binding objects' user-count lock.
QThread *engineThread = nullptr;
QObject *engineContext = nullptr;
} // namespace

BonjourEngineCalls *bonjourEngineCalls()
{
    BonjourEngineCalls *calls = installedCalls.load();
    return calls ? calls : &libraryCalls;
}

void setBonjourEngineCalls(BonjourEngineCalls *calls)
{
    installedCalls.store(calls);
}

namespace BonjourEngine {

bool start()
{
    if (engineThread)
        return engineThread->isRunning();
    // The DNS-SD client library warns on standard error, at its first call in
    // every process, that it is a compatibility layer; users should not see
    // that on every start. Set before any call of this deliverable's copy of
    // the binding (and before its engine thread exists); a value the user
    // set is kept.
    ::setenv("AVAHI_COMPAT_NOWARN", "1", 0);
    engineThread = new QThread;
    engineThread->setObjectName(QStringLiteral("DNS-SD engine"));
    engineContext = new QObject;
    engineContext->moveToThread(engineThread);
    QObject::connect(engineThread, &QThread::finished, engineContext, &QObject::deleteLater);
    engineThread->start();
    if (!engineThread->isRunning()) {
        delete engineContext;
        engineContext = nullptr;
        delete engineThread;
        engineThread = nullptr;
        return false;
    }
    return true;
}

void stop()
{
    if (!engineThread)
        return;
    engineThread->quit();
    engineThread->wait();
    delete engineThread;
    engineThread = nullptr;
    engineContext = nullptr; // deleted by the thread as it finished
}

bool isRunning()
{
    return engineThread && engineThread->isRunning();
}

bool isEngineThread()
{
    return engineThread && QThread::currentThread() == engineThread;
}

void run(const std::function<void()> &fn)
{
    if (isEngineThread()) {
        fn();
        return;
    }
    QMetaObject::invokeMethod(engineContext, fn, Qt::BlockingQueuedConnection);
}

} // namespace BonjourEngine
