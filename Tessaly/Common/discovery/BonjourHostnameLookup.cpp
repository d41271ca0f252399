/*
 * Starts one DNS-SD A-record query for a host name and turns each added IPv4 answer into a
 * lookedUp signal and each failure into an error signal. lookup puts copies of the key and host
 * name into a LookupOperation, and the base class makes the engine call on the engine thread.
 * queryReply runs on that thread too and hands its results back through deliver.
 */
#include "discovery/BonjourHostnameLookup.h"

#include "discovery/BonjourEngine.h"

namespace {
constexpr uint16_t recordTypeA = 1;
constexpr uint16_t classIN = 1;

// Carries copies to the engine thread, so queryReply never reads the object's members.
struct LookupOperation : BonjourObject::Operation
{
    QString keyName;
    QString hostname;
};
} // namespace

BonjourHostnameLookup::BonjourHostnameLookup(QObject *parent) : BonjourObject(parent) {}

bool BonjourHostnameLookup::lookup(const QString &keyName, const QString &hostname)
{
    if (isRunning())
        return false;
    auto op = std::make_unique<LookupOperation>();
    op->keyName = keyName;
    op->hostname = hostname;
    BonjourObject *self = this;
    // Runs on the engine thread when reading a reply fails; it captures only the pointer and a
    // copy of the name.
    op->onFailure = [self, hostname](DNSServiceErrorType code) {
        deliver(self, [self, hostname, code] {
            emit static_cast<BonjourHostnameLookup *>(self)->error(hostname, code);
        });
    };
    // The UTF-8 bytes are captured by value, so name.constData() stays valid while the engine call
    // runs.
    const QByteArray name = hostname.toUtf8();
    const bool started = startOperation(std::move(op), [name](DNSServiceRef *ref, Operation *context) {
        return bonjourEngineCalls()->queryRecord(ref, 0, 0, name.constData(), recordTypeA, classIN,
                                                 &queryReply, context);
    });
    if (started) {
        m_keyName = keyName;
        m_hostname = hostname;
    }
    return started;
}

void DNSSD_API BonjourHostnameLookup::queryReply(DNSServiceRef, DNSServiceFlags flags, uint32_t,
                                                 DNSServiceErrorType errorCode, const char *, uint16_t rrtype,
                                                 uint16_t, uint16_t rdlen, const void *rdata, uint32_t,
                                                 void *context)
{
    auto *op = static_cast<LookupOperation *>(static_cast<Operation *>(context));
    BonjourObject *self = op->target;
    if (errorCode != kDNSServiceErr_NoError) {
        // Reported whatever the flags say: a failure is never dropped.
        const QString hostname = op->hostname;
        deliver(self, [self, hostname, errorCode] {
            emit static_cast<BonjourHostnameLookup *>(self)->error(hostname, errorCode);
        });
        return;
    }
    // An answer without the Add flag is being withdrawn; only added addresses are reported.
    if (!(flags & kDNSServiceFlagsAdd))
        return;
    // Only a 4-byte A record is an IPv4 address; any other answer is ignored.
    if (rrtype != recordTypeA || rdlen != 4 || rdata == nullptr)
        return;
    const auto *bytes = static_cast<const unsigned char *>(rdata);
    const QString address = QStringLiteral("%1.%2.%3.%4")
                                .arg(unsigned(bytes[0]))
                                .arg(unsigned(bytes[1]))
                                .arg(unsigned(bytes[2]))
                                .arg(unsigned(bytes[3]));
    const QString keyName = op->keyName;
    deliver(self, [self, keyName, address] {
        emit static_cast<BonjourHostnameLookup *>(self)->lookedUp(keyName, address);
    });
}
