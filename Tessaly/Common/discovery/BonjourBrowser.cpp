/*
 * Runs one DNS-SD browse through the installed engine calls and turns each engine reply into a
 * found, lost or error signal of the browser. browseReply gets the browser back from the Operation
 * passed as context, and every emission goes through deliver with that browser as its target.
 */
#include "discovery/BonjourBrowser.h"

#include "discovery/BonjourEngine.h"

namespace {
std::string copyText(const char *text)
{
    // Turns a null pointer from the engine into an empty string; constructing std::string from
    // null is undefined.
    return text ? std::string(text) : std::string();
}
} // namespace

BonjourBrowser::BonjourBrowser(QObject *parent) : BonjourObject(parent)
{
    registerMetaTypes();
}

bool BonjourBrowser::browse(const std::string &serviceType)
{
    // One browse per object: a second call while one runs returns false and leaves the first
    // untouched.
    if (isRunning())
        return false;
    auto op = std::make_unique<Operation>();
    BonjourObject *self = this;
    // A failure the operation reports later reaches listeners through the same error signal as a
    // failed reply.
    op->onFailure = [self](DNSServiceErrorType code) {
        deliver(self, [self, code] { emit static_cast<BonjourBrowser *>(self)->error(code); });
    };
    // serviceType is captured by value, so its c_str pointer stays valid whenever startOperation
    // runs the lambda.
    return startOperation(std::move(op), [serviceType](DNSServiceRef *ref, Operation *context) {
        // Flags 0, interface index 0 (every interface) and a null domain (the default domains), as
        // the DNS-SD API defines them.
        return bonjourEngineCalls()->browse(ref, 0, 0, serviceType.c_str(), nullptr, &browseReply, context);
    });
}

void DNSSD_API BonjourBrowser::browseReply(DNSServiceRef, DNSServiceFlags flags, uint32_t interfaceIndex,
                                           DNSServiceErrorType errorCode, const char *serviceName,
                                           const char *regtype, const char *replyDomain, void *context)
{
    BonjourObject *self = static_cast<Operation *>(context)->target;
    if (errorCode != kDNSServiceErr_NoError) {
        // A failed browse carries no names; it is reported as such rather
        // than as the loss of an empty instance.
        deliver(self, [self, errorCode] { emit static_cast<BonjourBrowser *>(self)->error(errorCode); });
        return;
    }
    // The engine's strings are copied into the value here, before deliver, since the engine's
    // buffers belong to this callback only.
    const BonjourDevice device(copyText(serviceName), copyText(regtype), copyText(replyDomain));
    // A reply carrying the Add flag is an announcement; every other successful reply is a
    // withdrawal.
    if (flags & kDNSServiceFlagsAdd)
        deliver(self, [self, device, interfaceIndex] {
            emit static_cast<BonjourBrowser *>(self)->found(device, interfaceIndex);
        });
    else
        deliver(self, [self, device, interfaceIndex] {
            emit static_cast<BonjourBrowser *>(self)->lost(device, interfaceIndex);
        });
}
