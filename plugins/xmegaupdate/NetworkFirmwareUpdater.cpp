/*
 * Plugs a family's NetworkUpdateBuild into the shared network worker: the product-id check and the
 * package come from the build. With queuedSteps, the commit after the last image and the end after
 * a lost connection are posted to the run's event loop instead of running inside the callback that
 * reported them. The visible updater wraps a worker of this class and routes an entry's abort to
 * it.
 */
#include "NetworkFirmwareUpdater.h"

NetworkFirmwareUpdater::NetworkFirmwareUpdater(uint16_t productId, NetworkUpdateBuild build,
                                               const UpdateProtocolConnectionSettings &settings, QObject *parent)
    : NetworkUpdateWorker(productId, settings, parent), m_build(std::move(build))
{
}

NetworkFirmwareUpdater::~NetworkFirmwareUpdater()
{
    endAndJoin();
}

bool NetworkFirmwareUpdater::acceptsProductId(uint16_t productId) const
{
    // An empty function accepts no product id.
    return m_build.acceptsProductId && m_build.acceptsProductId(productId);
}

std::unique_ptr<NetworkUpdatePackage> NetworkFirmwareUpdater::createPackage() const
{
    // An empty maker gives no package (nullptr).
    if (!m_build.makePackage)
        return nullptr;
    return m_build.makePackage(productId());
}

void NetworkFirmwareUpdater::abortIfRunning()
{
    if (!m_build.queuedSteps) {
        abortTransfer();
        return;
    }
    // Before the run has reached its event loop the shared abort keeps the
    // request for it.
    if (isRunningJob() && !postToRun([this] { connectionLost(); }))
        abortTransfer();
}

void NetworkFirmwareUpdater::connectionLost()
{
    if (!m_build.queuedSteps) {
        NetworkUpdateWorker::connectionLost();
        return;
    }
    postToRun([this] { delayedDeviceRemovedHandling(); });
}

void NetworkFirmwareUpdater::allImagesSent()
{
    if (!m_build.queuedSteps) {
        NetworkUpdateWorker::allImagesSent();
        return;
    }
    postToRun([this] { whatToDoAfterUpload(); });
}

void NetworkFirmwareUpdater::whatToDoAfterUpload()
{
    // Only the firmware job commits; for any other job the queued step does nothing.
    if (currentJob() == Firmware)
        sendCommit();
}

void NetworkFirmwareUpdater::delayedDeviceRemovedHandling()
{
    // endRun does nothing once the transfer has ended meanwhile.
    endRun(ConnectionFailed, deviceText("The connection to the %1 was lost."));
}

VisibleNetworkFirmwareUpdater::VisibleNetworkFirmwareUpdater(uint16_t productId, const BonjourInfo &info,
                                                             NetworkUpdateBuild build,
                                                             const UpdateProtocolConnectionSettings &settings,
                                                             QObject *parent)
    : VisibleNetworkFirmwareUpdaterBase(new NetworkFirmwareUpdater(productId, std::move(build), settings), info,
                                        parent)
{
}

void VisibleNetworkFirmwareUpdater::abortTransfer()
{
    networkWorker()->abortIfRunning();
}
