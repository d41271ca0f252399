/*
 * Keeps the shared engine running while any binding object exists and runs each object's single
 * DNS-SD operation on the engine thread. The constructor and destructor count users under
 * s_engineMutex, starting the engine for the first user and stopping it after the last.
 * startOperation makes the engine call and a socket notifier on the engine thread, processReply
 * reads a reply when the socket is readable, and deliver queues results back to the object's
 * thread.
 */
#include "discovery/BonjourObject.h"

#include "discovery/BonjourEngine.h"
#include "discovery/BonjourInfo.h"

#include <QMetaType>
#include <QMutexLocker>
#include <QSocketNotifier>

#include <cstdint>
#include <mutex>

int BonjourObject::s_engineUsers = 0;
QMutex BonjourObject::s_engineMutex;

BonjourObject::Operation::~Operation() = default;

void BonjourObject::registerMetaTypes()
{
    // call_once registers the types only once, even when objects are built on several threads.
    static std::once_flag once;
    std::call_once(once, [] {
        BonjourDevice::registerMetaType();
        BonjourInfo::registerMetaType();
        qRegisterMetaType<uint16_t>("uint16_t");
        qRegisterMetaType<uint32_t>("uint32_t");
        qRegisterMetaType<DNSServiceErrorType>("DNSServiceErrorType");
    });
}

int BonjourObject::engineUsers()
{
    QMutexLocker lock(&s_engineMutex);
    return s_engineUsers;
}

BonjourObject::BonjourObject(QObject *parent) : QObject(parent)
{
    registerMetaTypes();
    QMutexLocker lock(&s_engineMutex);
    if (s_engineUsers == 0)
        BonjourEngine::start(); // a failed start makes every operation fail
    ++s_engineUsers;
}

BonjourObject::~BonjourObject()
{
    if (m_operation) {
        Operation *op = m_operation.get();
        // Releasing on the engine thread waits for a reply being read there;
        // afterwards no callback can run for this operation.
        BonjourEngine::run([op] {
            delete op->notifier;
            op->notifier = nullptr;
            bonjourEngineCalls()->deallocate(op->ref);
            op->ref = nullptr;
        });
        serviceRef = nullptr;
        m_operation.reset();
    }
    QMutexLocker lock(&s_engineMutex);
    // The > 0 check keeps the count from going below zero.
    if (s_engineUsers > 0 && --s_engineUsers == 0)
        BonjourEngine::stop();
}

bool BonjourObject::startOperation(
    std::unique_ptr<Operation> op,
    const std::function<DNSServiceErrorType(DNSServiceRef *, Operation *)> &create)
{
    if (isRunning())
        return false;
    if (!BonjourEngine::isRunning()) {
        m_lastError = kDNSServiceErr_NotInitialized;
        return false;
    }
    op->target = this;
    Operation *raw = op.get();
    DNSServiceErrorType error = kDNSServiceErr_NoError;
    // run waits for the lambda to return, so capturing error, raw and create by reference stays
    // valid.
    BonjourEngine::run([&] {
        DNSServiceRef ref = nullptr;
        error = create(&ref, raw);
        if (error != kDNSServiceErr_NoError)
            return;
        // Without a socket no reply could ever be read, so the operation is released and refused.
        const int fd = bonjourEngineCalls()->socketOf(ref);
        if (fd < 0) {
            bonjourEngineCalls()->deallocate(ref);
            error = kDNSServiceErr_Unknown;
            return;
        }
        raw->ref = ref;
        // Created inside run, so the notifier belongs to the engine thread and processReply runs
        // there.
        raw->notifier = new QSocketNotifier(fd, QSocketNotifier::Read);
        QObject::connect(raw->notifier, &QSocketNotifier::activated, raw->notifier,
                         [raw] { processReply(raw); });
    });
    m_lastError = error;
    if (error != kDNSServiceErr_NoError)
        return false;
    // Stored only on success, so a refused start leaves the object idle and able to try again.
    serviceRef = raw->ref;
    m_operation = std::move(op);
    return true;
}

void BonjourObject::processReply(Operation *op)
{
    const DNSServiceErrorType error = bonjourEngineCalls()->processResult(op->ref);
    if (error == kDNSServiceErr_NoError)
        return;
    // The connection to the daemon is broken: stop watching it (its socket
    // would stay readable) and report the failure once.
    op->notifier->setEnabled(false);
    if (op->onFailure)
        op->onFailure(error);
}

void BonjourObject::deliver(BonjourObject *target, std::function<void()> fn)
{
    // The call is queued with target as its context object, so Qt drops it if target is destroyed
    // first.
    QMetaObject::invokeMethod(target, std::move(fn), Qt::QueuedConnection);
}
