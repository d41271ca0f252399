#pragma once

// The network firmware update of an Xmega box family (mini or video-over-IP):
// the shared worker over the update protocol (port 9994) with the family's
// package and the product ids it updates over the network; the
// firmware-info record is sent after the items the device lacks.
// VisibleNetworkFirmwareUpdater is a DNS-SD entry's updater over it.

#include "BroadcastXmegaFirmware.h"
#include "NetworkUpdateWorker.h"
#include "VisibleNetworkFirmwareUpdaterBase.h"

#include <functional>
#include <memory>

// Where the families' builds of the network update differ.
struct NetworkUpdateBuild
{
    // Whether a product id is updated over the network; another one ends
    // the run with result 2 before anything is reached.
    std::function<bool(uint16_t productId)> acceptsProductId;
    // The family's package of a product id.
    std::function<std::unique_ptr<BroadcastXmegaFirmware>(uint16_t productId)> makePackage;
    // Whether the commit after the last image and the end of a lost
    // connection are queued to the worker's event loop (to run after the
    // controller's callback has returned) instead of being done inside it.
    bool queuedSteps = false;
};

class NetworkFirmwareUpdater : public NetworkUpdateWorker
{
    Q_OBJECT

public:
    NetworkFirmwareUpdater(uint16_t productId, NetworkUpdateBuild build,
                           const UpdateProtocolConnectionSettings &settings =
                               UpdateProtocolConnectionSettings::compactFamily(),
                           QObject *parent = nullptr);
    // The run uses this class's hooks: it ends before they go.
    ~NetworkFirmwareUpdater() override;

    // The device went away: a running transfer ends with result 1. With
    // queued steps this is the lost connection's own road (its end queued on
    // the worker's thread); otherwise the shared abort. Any thread.
    void abortIfRunning();

protected:
    bool acceptsProductId(uint16_t productId) const override;
    std::unique_ptr<NetworkUpdatePackage> createPackage() const override;
    void connectionLost() override;
    void allImagesSent() override;

    // The queued steps; they run on the worker's thread inside the run's
    // event loop, and only while the firmware transfer still runs (a step
    // left over from an ended run never reaches a controller).
    // Starts the commit after the last image was accepted.
    void whatToDoAfterUpload();
    // Ends the transfer after the connection was lost.
    void delayedDeviceRemovedHandling();

private:
    const NetworkUpdateBuild m_build;
};

// The firmware updater of a DNS-SD entry of an Xmega box family.
class VisibleNetworkFirmwareUpdater : public VisibleNetworkFirmwareUpdaterBase
{
    Q_OBJECT

public:
    VisibleNetworkFirmwareUpdater(uint16_t productId, const BonjourInfo &info, NetworkUpdateBuild build,
                                  const UpdateProtocolConnectionSettings &settings =
                                      UpdateProtocolConnectionSettings::compactFamily(),
                                  QObject *parent = nullptr);

    // The entry goes away: a running transfer ends as failed.
    void abortTransfer();

    NetworkFirmwareUpdater *networkWorker() const { return static_cast<NetworkFirmwareUpdater *>(worker()); }
};
