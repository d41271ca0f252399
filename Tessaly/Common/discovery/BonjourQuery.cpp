/*
 * Starts a DNS-SD query for the TXT record of one service instance and turns each reply into a
 * queried or error signal that carries a copy of the device. query builds the escaped full name,
 * stores the device in a TxtOperation and lets the base class make the engine call on the engine
 * thread. queryReply also runs on that thread.
 */
#include "discovery/BonjourQuery.h"

#include "discovery/BonjourEngine.h"

#include <vector>

namespace {
constexpr uint16_t recordTypeTXT = 16;
constexpr uint16_t classIN = 1;

struct TxtOperation : BonjourObject::Operation
{
    BonjourDevice device;
};
} // namespace

BonjourQuery::BonjourQuery(QObject *parent) : BonjourObject(parent) {}

bool BonjourQuery::query(const BonjourDevice &device)
{
    if (isRunning())
        return false;
    // The buffer has the size that constructFullName requires.
    std::vector<char> fullName(kDNSServiceMaxDomainName, '\0');
    if (bonjourEngineCalls()->constructFullName(fullName.data(), device.name().c_str(), device.type().c_str(),
                                                device.domain().c_str()) != 0) {
        setLastError(kDNSServiceErr_BadParam);
        return false;
    }
    // Makes sure the name is terminated, whatever the engine wrote into the buffer.
    fullName.back() = '\0';
    auto op = std::make_unique<TxtOperation>();
    op->device = device;
    BonjourObject *self = this;
    op->onFailure = [self, device](DNSServiceErrorType code) {
        deliver(self, [self, device, code] { emit static_cast<BonjourQuery *>(self)->error(device, code); });
    };
    const std::string name(fullName.data());
    const bool started = startOperation(std::move(op), [name](DNSServiceRef *ref, Operation *context) {
        return bonjourEngineCalls()->queryRecord(ref, 0, 0, name.c_str(), recordTypeTXT, classIN, &queryReply,
                                                 context);
    });
    if (started)
        m_device = device;
    return started;
}

void DNSSD_API BonjourQuery::queryReply(DNSServiceRef, DNSServiceFlags, uint32_t,
                                        DNSServiceErrorType errorCode, const char *, uint16_t, uint16_t,
                                        uint16_t rdlen, const void *rdata, uint32_t, void *context)
{
    auto *op = static_cast<TxtOperation *>(static_cast<Operation *>(context));
    BonjourObject *self = op->target;
    // Copied here so that each queued call carries the device by value and does not read the
    // operation later.
    const BonjourDevice device = op->device;
    if (errorCode != kDNSServiceErr_NoError) {
        deliver(self, [self, device, errorCode] {
            emit static_cast<BonjourQuery *>(self)->error(device, errorCode);
        });
        return;
    }
    // The engine's record is valid only during this call: the signal carries a copy.
    const QByteArray data = rdata ? QByteArray(static_cast<const char *>(rdata), rdlen) : QByteArray();
    const uint16_t length = uint16_t(data.size());
    deliver(self, [self, device, length, data] {
        emit static_cast<BonjourQuery *>(self)->queried(device, length, data);
    });
}
