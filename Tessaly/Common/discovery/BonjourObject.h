#pragma once

#include "discovery/BonjourDevice.h"

#include <QMutex>
#include <QObject>

#include <dns_sd.h>

#include <functional>
#include <memory>

class QSocketNotifier;

// Base of the DNS-SD binding objects: one object per outstanding DNS-SD
// operation, whose replies become Qt signals. Construct with a parent, call
// the operation once, listen to the signals and delete the object to end the
// operation.
//
// The first binding object starts this deliverable's DNS-SD engine thread and
// the last one stops it. Each operation's socket is watched on that thread,
// which reads the replies; the replies reach the object's own thread as queued
// calls, where the signals are emitted with copies of the reply data. A reply
// still on its way when the object is deleted is dropped.
class BonjourObject : public QObject
{
    Q_OBJECT
public:
    explicit BonjourObject(QObject *parent = nullptr);
    ~BonjourObject() override;

    // The engine's code for the last refused operation of this object
    // (kDNSServiceErr_NoError when none was refused): lets a caller tell the
    // user that DNS-SD is unavailable when the daemon cannot be reached.
    DNSServiceErrorType lastError() const { return m_lastError; }

    // Registers "BonjourDevice", "uint16_t" and "DNSServiceErrorType" (and
    // "BonjourInfo" and "uint32_t") with Qt's meta-type system. Done by every constructor.
    static void registerMetaTypes();

    // Number of live binding objects of this deliverable.
    static int engineUsers();

    // State of one running operation, handed to the engine's callbacks as
    // their context. It holds copies of everything a callback needs, so a
    // callback never touches the object's own members.
    struct Operation
    {
        virtual ~Operation();
        BonjourObject *target = nullptr;
        DNSServiceRef ref = nullptr;
        QSocketNotifier *notifier = nullptr;
        // Called on the engine thread when reading a reply fails.
        std::function<void(DNSServiceErrorType)> onFailure;
    };

protected:
    // Starts an operation: `create` runs on the engine thread and makes the
    // engine call with `op` as context. False (and nothing running) when the
    // object already runs an operation, the engine is not running, or the
    // engine refused the request.
    bool startOperation(std::unique_ptr<Operation> op,
                        const std::function<DNSServiceErrorType(DNSServiceRef *, Operation *)> &create);
    bool isRunning() const { return serviceRef != nullptr; }
    void setLastError(DNSServiceErrorType error) { m_lastError = error; }

    // Runs fn on the object's thread, unless the object is gone by then.
    static void deliver(BonjourObject *target, std::function<void()> fn);

    // The engine's operation handle; null while the object is idle.
    DNSServiceRef serviceRef = nullptr;

private:
    static void processReply(Operation *op);

    std::unique_ptr<Operation> m_operation;
    DNSServiceErrorType m_lastError = kDNSServiceErr_NoError;

    static int s_engineUsers;
    static QMutex s_engineMutex;
};
