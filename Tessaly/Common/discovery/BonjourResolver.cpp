/*
 * Starts a DNS-SD resolve of one service instance and turns the reply into resolved, with the host
 * name and port, or into error. resolve stores a copy of the device in a ResolveOperation and in
 * the create lambda. resolveReply runs on the engine thread and queues the signals through
 * deliver.
 */
#include "discovery/BonjourResolver.h"

#include "discovery/BonjourEngine.h"

#include <arpa/inet.h>

namespace {
struct ResolveOperation : BonjourObject::Operation
{
    BonjourDevice device;
};
} // namespace

BonjourResolver::BonjourResolver(QObject *parent) : BonjourObject(parent) {}

bool BonjourResolver::resolve(const BonjourDevice &device)
{
    if (isRunning())
        return false;
    auto op = std::make_unique<ResolveOperation>();
    op->device = device;
    BonjourObject *self = this;
    op->onFailure = [self, device](DNSServiceErrorType code) {
        deliver(self,
                [self, device, code] { emit static_cast<BonjourResolver *>(self)->error(device, code); });
    };
    // The device is captured by value, so its name, type and domain strings stay alive through the
    // engine call.
    const bool started = startOperation(std::move(op), [device](DNSServiceRef *ref, Operation *context) {
        return bonjourEngineCalls()->resolve(ref, 0, 0, device.name().c_str(), device.type().c_str(),
                                             device.domain().c_str(), &resolveReply, context);
    });
    if (started)
        m_device = device;
    return started;
}

void DNSSD_API BonjourResolver::resolveReply(DNSServiceRef, DNSServiceFlags, uint32_t,
                                             DNSServiceErrorType errorCode, const char *,
                                             const char *hostTarget, uint16_t port, uint16_t,
                                             const unsigned char *, void *context)
{
    auto *op = static_cast<ResolveOperation *>(static_cast<Operation *>(context));
    BonjourObject *self = op->target;
    const BonjourDevice device = op->device;
    if (errorCode != kDNSServiceErr_NoError) {
        deliver(self, [self, device, errorCode] {
            emit static_cast<BonjourResolver *>(self)->error(device, errorCode);
        });
        return;
    }
    // Host names are UTF-8 on the wire, and are looked up again as UTF-8.
    const QString host = hostTarget ? QString::fromUtf8(hostTarget) : QString();
    // The port arrives in network byte order: port 80 comes as bytes 0x00 0x50, which read 20480
    // on a little-endian host, and ntohs turns that into 80.
    const uint16_t hostPort = ntohs(port);
    deliver(self, [self, device, host, hostPort] {
        emit static_cast<BonjourResolver *>(self)->resolved(device, host, hostPort);
    });
}
