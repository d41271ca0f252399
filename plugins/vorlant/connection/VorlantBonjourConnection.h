#pragma once

#include "connection/VorlantNetworkConnection.h"
#include "discovery/BonjourDevice.h"

#include <QTimer>

#include <dns_sd.h>

class BonjourHostnameLookup;
class BonjourInfo;
class BonjourResolver;

// The connection of a network entry: when the entry's address is not known
// yet it resolves the DNS-SD instance, looks up the host's address, remembers
// it in the entry and then connects. The attempt counts as connecting from
// the start; a failed or overdue resolve or look-up ends it with
// VorlantConnectionErrorAddressNotFound.
class VorlantBonjourConnection : public VorlantNetworkConnection
{
    Q_OBJECT

public:
    // How long the resolve and the look-up together may take.
    static constexpr int defaultAddressTimeoutMs = 10000;

    explicit VorlantBonjourConnection(VisibleVorlant *device, QObject *parent = nullptr);
    ~VorlantBonjourConnection() override;

    // The entry's firmware updater's answer; false without one.
    bool checkFirmwareCurrent() override;
    // Also ends a resolve or look-up in progress.
    void disconnectFromDevice() override;

    // Connects at once when the info carries an address, else resolves first.
    void startResolve(const BonjourInfo &info);
    void setAddressTimeout(int milliseconds) { m_addressTimeoutMs = milliseconds; }

public slots:
    void bonjourResolverError(const BonjourDevice &device, DNSServiceErrorType error);
    void bonjourResolverSuccess(const BonjourDevice &device, const QString &host, uint16_t port);
    void bonjourLookupError(const QString &host, DNSServiceErrorType error);
    void bonjourLookupSuccess(const QString &host, const QString &address);

private:
    void stopResolve();
    void failResolve(const QString &detail);

    BonjourResolver *m_resolver = nullptr;
    BonjourHostnameLookup *m_lookup = nullptr;
    BonjourDevice m_resolving;
    QTimer m_addressTimer;
    int m_addressTimeoutMs = defaultAddressTimeoutMs;
};
