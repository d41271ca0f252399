/*
 * Stands in for the DNS-SD client calls: each browse, resolve or record query becomes an Operation
 * holding its callback, context and a Unix socket pair, and the returned DNSServiceRef is simply
 * that Operation's address. A test queues a reply closure and writes one byte to the pair's second
 * end; the binding watches the first end returned by socketOf and calls processResult, which
 * consumes one byte and runs the oldest queued reply on the calling thread. failRead makes
 * processResult return a chosen error instead. Operations are freed only with the engine, so
 * indexes and counts stay stable for assertions; a mutex guards the list and the reply queues.
 */
#include "FakeBonjourEngine.h"

#include <sys/socket.h>
#include <unistd.h>

#include <cstring>

// Installing itself through setBonjourEngineCalls here and clearing it in the destructor means the
// binding reaches this object only while it exists.
FakeBonjourEngine::FakeBonjourEngine()
{
    setBonjourEngineCalls(this);
}

FakeBonjourEngine::~FakeBonjourEngine()
{
    setBonjourEngineCalls(nullptr);
    // Closes both ends of every pair; ends still at -1 are skipped.
    for (auto &op : m_operations) {
        for (int fd : op->fds)
            if (fd >= 0)
                ::close(fd);
    }
}

DNSServiceRef FakeBonjourEngine::add(Kind kind, void *callback, void *context)
{
    auto op = std::make_unique<Operation>();
    op->kind = kind;
    op->callback = callback;
    op->context = context;
    ::socketpair(AF_UNIX, SOCK_STREAM, 0, op->fds);
    // The unique_ptr keeps the Operation at a fixed address while the vector grows, so this handle
    // stays valid until the engine is destroyed.
    auto *ref = reinterpret_cast<DNSServiceRef>(op.get());
    std::lock_guard<std::mutex> lock(m_mutex);
    m_operations.push_back(std::move(op));
    return ref;
}

DNSServiceErrorType FakeBonjourEngine::browse(DNSServiceRef *ref, DNSServiceFlags, uint32_t, const char *type,
                                              const char *domain, DNSServiceBrowseReply reply, void *context)
{
    // Checked before add, so a refused call creates no operation and leaves *ref untouched.
    if (refuseWith != kDNSServiceErr_NoError)
        return refuseWith;
    *ref = add(Browse, reinterpret_cast<void *>(reply), context);
    auto *op = reinterpret_cast<Operation *>(*ref);
    op->name = type;
    // A null domain is stored as the text "(null)" so tests can compare it as a string.
    op->domain = domain ? domain : "(null)";
    return kDNSServiceErr_NoError;
}

DNSServiceErrorType FakeBonjourEngine::resolve(DNSServiceRef *ref, DNSServiceFlags, uint32_t,
                                               const char *name, const char *type, const char *domain,
                                               DNSServiceResolveReply reply, void *context)
{
    if (refuseWith != kDNSServiceErr_NoError)
        return refuseWith;
    *ref = add(Resolve, reinterpret_cast<void *>(reply), context);
    auto *op = reinterpret_cast<Operation *>(*ref);
    op->name = name;
    op->type = type;
    op->domain = domain;
    return kDNSServiceErr_NoError;
}

DNSServiceErrorType FakeBonjourEngine::queryRecord(DNSServiceRef *ref, DNSServiceFlags, uint32_t,
                                                   const char *fullName, uint16_t rrtype, uint16_t rrclass,
                                                   DNSServiceQueryRecordReply reply, void *context)
{
    if (refuseWith != kDNSServiceErr_NoError)
        return refuseWith;
    *ref = add(QueryRecord, reinterpret_cast<void *>(reply), context);
    auto *op = reinterpret_cast<Operation *>(*ref);
    op->name = fullName;
    op->rrtype = rrtype;
    op->rrclass = rrclass;
    return kDNSServiceErr_NoError;
}

int FakeBonjourEngine::socketOf(DNSServiceRef ref)
{
    return reinterpret_cast<Operation *>(ref)->fds[0];
}

DNSServiceErrorType FakeBonjourEngine::processResult(DNSServiceRef ref)
{
    auto *op = reinterpret_cast<Operation *>(ref);
    char byte;
    // One byte is written per queued reply or failRead, so each successful read matches exactly
    // one of them.
    if (::read(op->fds[0], &byte, 1) != 1)
        return kDNSServiceErr_Unknown;
    std::function<void(DNSServiceRef)> reply;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // The error set by failRead is checked before the queue and is never cleared, so every
        // later read returns it; an empty queue returns success without any callback.
        if (op->processError != kDNSServiceErr_NoError)
            return op->processError;
        if (op->replies.empty())
            return kDNSServiceErr_NoError;
        reply = std::move(op->replies.front());
        op->replies.pop_front();
    }
    // Runs after the lock is released, so the callback can call back into the engine, for example
    // deallocate, without deadlocking on the non-recursive mutex.
    reply(ref);
    return kDNSServiceErr_NoError;
}

void FakeBonjourEngine::deallocate(DNSServiceRef ref)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Only marks the operation: it and its sockets stay until the engine is destroyed, so
    // deallocatedCount and index lookups keep working.
    reinterpret_cast<Operation *>(ref)->deallocated = true;
}

int FakeBonjourEngine::operationCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return int(m_operations.size());
}

int FakeBonjourEngine::deallocatedCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    int n = 0;
    for (const auto &op : m_operations)
        n += op->deallocated ? 1 : 0;
    return n;
}

FakeBonjourEngine::Operation &FakeBonjourEngine::operation(int index)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Operations are never removed before destruction, so the returned reference stays valid after
    // the lock is dropped.
    return *m_operations.at(size_t(index));
}

void FakeBonjourEngine::queue(int index, std::function<void(DNSServiceRef)> reply)
{
    int fd;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        Operation &op = *m_operations.at(size_t(index));
        // The reply is in the queue before the byte is written; in the other order processResult
        // could read the byte and find the queue empty.
        op.replies.push_back(std::move(reply));
        fd = op.fds[1];
    }
    const char byte = 1;
    (void)::write(fd, &byte, 1);
}

void FakeBonjourEngine::replyBrowse(int index, DNSServiceFlags flags, DNSServiceErrorType error,
                                    const char *name, const char *type, const char *domain,
                                    uint32_t interfaceIndex)
{
    // Texts are copied into shared strings so the closure owns them after the caller's buffers are
    // gone; null stays null.
    auto copy = [](const char *s) { return s ? std::make_shared<std::string>(s) : nullptr; };
    auto n = copy(name), t = copy(type), d = copy(domain);
    queue(index, [=](DNSServiceRef ref) {
        auto *op = reinterpret_cast<Operation *>(ref);
        auto cb = reinterpret_cast<DNSServiceBrowseReply>(op->callback);
        cb(ref, flags, interfaceIndex, error, n ? n->c_str() : nullptr, t ? t->c_str() : nullptr,
           d ? d->c_str() : nullptr, op->context);
    });
}

void FakeBonjourEngine::replyResolve(int index, DNSServiceErrorType error, const char *host,
                                     uint16_t portNetworkOrder)
{
    auto h = host ? std::make_shared<std::string>(host) : nullptr;
    queue(index, [=](DNSServiceRef ref) {
        auto *op = reinterpret_cast<Operation *>(ref);
        auto cb = reinterpret_cast<DNSServiceResolveReply>(op->callback);
        // Every resolve reply uses the Add flag, interface 0, the full name "full.name." and an
        // empty TXT record.
        cb(ref, kDNSServiceFlagsAdd, 0, error, "full.name.", h ? h->c_str() : nullptr, portNetworkOrder, 0,
           nullptr, op->context);
    });
}

void FakeBonjourEngine::replyRecord(int index, DNSServiceFlags flags, DNSServiceErrorType error,
                                    uint16_t rrtype, const QByteArray &rdata)
{
    queue(index, [=](DNSServiceRef ref) {
        auto *op = reinterpret_cast<Operation *>(ref);
        auto cb = reinterpret_cast<DNSServiceQueryRecordReply>(op->callback);
        // The record gets a fresh heap copy, passed with class 1 (IN) and TTL 120, then filled
        // with a marker byte and freed, so a binding that keeps the pointer past the callback
        // reads overwritten data.
        auto *buffer = new char[size_t(rdata.size()) + 1];
        std::memcpy(buffer, rdata.constData(), size_t(rdata.size()));
        cb(ref, flags, 0, error, op->name.c_str(), rrtype, 1, uint16_t(rdata.size()), buffer, 120,
           op->context);
        // The engine reuses its buffer after the callback.
        std::memset(buffer, 0xEE, size_t(rdata.size()) + 1);
        delete[] buffer;
    });
}

// The error is stored before the wake-up byte is written, so the read that consumes that byte
// already returns it.
void FakeBonjourEngine::failRead(int index, DNSServiceErrorType error)
{
    int fd;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        Operation &op = *m_operations.at(size_t(index));
        op.processError = error;
        fd = op.fds[1];
    }
    const char byte = 1;
    (void)::write(fd, &byte, 1);
}
